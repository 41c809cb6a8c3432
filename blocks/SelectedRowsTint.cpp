// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelectedRowsTint.h"

namespace rastelo {

// Shades the selected rows' cells: Hooks offers ColoursCells only while there is a selection, and
// ColourCells depends on that, as it reads selection_ without testing it.
uint8_t SelectedRowsTint::Hooks(const GridScene& /*scene*/) const { return selection_ ? ColoursCells : 0; }

void SelectedRowsTint::ColourCells(const GridScene& scene, const PaintedByte& byte, CellColours& cells) const
{
    // The end is exclusive: Offset 100 with Length 16 tints bytes 100 to 115.
    if (byte.Column != scene.View.SelectedColumn || byte.Offset < selection_->Offset
        || byte.Offset >= selection_->Offset + selection_->Length)
        return;
    const bool invert = scene.Flags.Invert;
    switch (cells.Kind) {
    case CellColours::Look::Plain:
        cells.On = invert ? clSelectedLight : clSelectedDark;
        cells.Off = invert ? clSelectedDark : clSelectedLight;
        break;
    // Each colour is blended with the green a plain cell would get, so On and Off stay apart.
    case CellColours::Look::Bits:
        cells.On = Blend(cells.On, invert ? clSelectedLight : clSelectedDark);
        cells.Off = Blend(cells.Off, invert ? clSelectedDark : clSelectedLight);
        break;
    case CellColours::Look::Whole:
        // A colour table's byte is its colour, whatever Invert says of bits.
        cells.On = cells.Off = Blend(cells.On, clSelectedDark);
        break;
    }
}

} // namespace rastelo
