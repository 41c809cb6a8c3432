// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeaturesOnGrid.h"

#include "AddressLabels.h"
#include "ColourCommands.h"
#include "ColoursOnGrid.h"
#include "FindCommands.h"
#include "FoundFrame.h"
#include "LabelsOnGrid.h"
#include "RowSelection.h"
#include "SelectedRowsTint.h"
#include "WrapAndBankLines.h"

namespace rastelo {

// Builds the five layers as locals and lends them to paint for the length of one call. The
// pointers and the span over them dangle once this returns, so paint must draw at once and keep
// none.
void FeaturesOnGrid::WithLayers(const std::function<void(std::span<const GridLayer* const>)>& paint) const
{
    const auto selected = rows_.Selected();
    // Tints go over colours; the lines and marks over both.
    const ColouredCells colours(&colours_.Current());
    // With no rows selected the tint gets nullopt; otherwise a span of start and length, not of
    // two ends.
    const SelectedRowsTint tint(selected ? std::optional<ByteSpan>({selected->Low, selected->Length()}) : std::nullopt);
    const FoundFrame found(find_.Shown());
    const LabelMarks marks(labels_.Marks());
    const WrapAndBankLines lines;
    const GridLayer* const layers[] = {&colours, &tint, &found, &marks, &lines};
    paint(layers);
}

bool FeaturesOnGrid::SelectingRows() const { return rows_.Selecting(); }

void FeaturesOnGrid::PressRows(int y) { rows_.Press(y); }

void FeaturesOnGrid::DragRowsTo(int y) { rows_.DragTo(y); }

// Asked of the current colours at every call, so nothing here goes stale.
uint8_t FeaturesOnGrid::LockedColumns() const { return colours_.Current().ColourColumns(); }

} // namespace rastelo
