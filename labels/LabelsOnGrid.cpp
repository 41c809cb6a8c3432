// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabelsOnGrid.h"

namespace rastelo {

// Marks label starts in the margin and names the pointed byte's label; drawing dereferences the
// table unchecked, relying on Hooks returning 0 without one.
uint8_t LabelMarks::Hooks(const GridScene& /*scene*/) const { return labels_ ? DrawsOverMargin : 0; }

void LabelMarks::DrawOverMargin(Canvas& canvas, const GridScene& scene, const Rect& margin, int32_t offset) const
{
    if (!labels_->StartsAt(offset))
        return;
    canvas.SetBrush(clLabel);
    // At zoom 4 the strip is 12 wide.
    canvas.FillRect({margin.Right - 3 * scene.View.Zoom, margin.Top, margin.Right, margin.Bottom});
}

std::string LabelNote::After(const PointedCell& cell) const
{
    return labels_ ? labels_->NearestText(cell.Offset) : std::string();
}

} // namespace rastelo
