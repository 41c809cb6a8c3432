// SPDX-License-Identifier: GPL-3.0-or-later
#include "FoundFrame.h"

namespace rastelo {

uint8_t FoundFrame::Hooks(const GridScene& /*scene*/) const { return hit_ ? DrawsOverCells : 0; }

void FoundFrame::DrawOverCells(Canvas& canvas, const GridScene& scene, const PaintedByte& byte,
                               const CellColours& cells) const
{
    if (byte.Offset < hit_->Offset || byte.Offset >= hit_->Offset + hit_->Length)
        return;
    // The frame keeps inside the cells: the grid lines between them are
    // painted by nothing else, and a frame drawn over them would stay there
    // once the hit scrolls away.
    constexpr int32_t last = PixelFormat::CellsAByte - 1;
    const Geometry& geometry = scene.Geo;
    const int32_t s = byte.ScreenPosition, r = byte.Row;
    const Rect first = geometry.Cell(s, 0, r), end = geometry.Cell(s, last, r);
    const int32_t insets = cells.Coloured() ? 2 : 1;
    for (int32_t inset = 0; inset < insets; ++inset) {
        canvas.SetBrush(inset == 0 ? clHit : Companion(clHit));
        for (int32_t j = 0; j <= last; ++j) {
            const Rect cell = geometry.Cell(s, j, r);
            canvas.FillRect({cell.Left, cell.Top + inset, cell.Right, cell.Top + inset + 1});
            canvas.FillRect({cell.Left, cell.Bottom - inset - 1, cell.Right, cell.Bottom - inset});
        }
        canvas.FillRect({first.Left + inset, first.Top, first.Left + inset + 1, first.Bottom});
        canvas.FillRect({end.Right - inset - 1, end.Top, end.Right - inset, end.Bottom});
    }
}

} // namespace rastelo
