// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GridFeatures.h"

namespace rastelo {

class AddressLabels;
class ColourCommands;
class FindCommands;
class RowSelection;

// The window's features as the grid sees them: colours, the selected rows'
// tint, the hit's frame, the label marks and the wrap and bank lines, in
// that order; Select rows; the columns in colour.
class FeaturesOnGrid : public GridFeatures {
public:
    FeaturesOnGrid(FindCommands& find, RowSelection& rows, AddressLabels& labels, ColourCommands& colours) :
        find_(find), rows_(rows), labels_(labels), colours_(colours)
    {
    }

    void WithLayers(const std::function<void(std::span<const GridLayer* const>)>& paint) const override;
    bool SelectingRows() const override;
    void PressRows(int y) override;
    void DragRowsTo(int y) override;
    uint8_t LockedColumns() const override;

private:
    FindCommands& find_;
    RowSelection& rows_;
    AddressLabels& labels_;
    ColourCommands& colours_;
};

} // namespace rastelo
