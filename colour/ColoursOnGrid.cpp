// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColoursOnGrid.h"

#include "Geometry.h"

namespace rastelo {

namespace {

// The colour a source gives at a row whose bytes are at `offsets`, or
// `otherwise` where there is no source.
Colour sourceColour(const ColourSource& source, Palette palette, const Document& doc,
                    const std::array<int32_t, MaxColumns>& offsets, Colour otherwise)
{
    switch (source.From) {
    case ColourSource::Kind::Column:
        return ConsoleColour(palette, doc.Buffer[static_cast<size_t>(offsets[static_cast<size_t>(source.Column)])]);
    case ColourSource::Kind::Fixed:
        return ConsoleColour(palette, source.Value);
    case ColourSource::Kind::None:
        break;
    }
    return otherwise;
}

} // namespace

uint8_t ColouredCells::Hooks(const GridScene& /*scene*/) const
{
    return colouring_ && colouring_->Any() ? ColoursCells : 0;
}

void ColouredCells::ColourCells(const GridScene& scene, const PaintedByte& byte, CellColours& cells) const
{
    const ColumnColours& column = colouring_->Columns[static_cast<size_t>(byte.Column)];
    if (!column.Coloured())
        return;
    if (column.AsColours) {
        // A colour table: the row's byte as the console shows it, whatever
        // Invert says of bits.
        cells.On = cells.Off = ConsoleColour(colouring_->Standard, byte.Value);
        cells.Kind = CellColours::Look::Whole;
        return;
    }
    // Set bits in the set colour, clear bits in the clear one; Invert swaps
    // them, as it swaps black and white.
    const Colour set = sourceColour(column.Set, colouring_->Standard, scene.Doc, byte.RowOffsets,
                                    scene.Colours.WindowText);
    const Colour clear = sourceColour(column.Clear, colouring_->Standard, scene.Doc, byte.RowOffsets,
                                      scene.Colours.Window);
    cells.On = scene.Flags.Invert ? clear : set;
    cells.Off = scene.Flags.Invert ? set : clear;
    cells.Kind = CellColours::Look::Bits;
}

std::optional<std::string> ColourNote::InsteadOfBit(const PointedCell& cell) const
{
    if (!colouring_ || !colouring_->Columns[static_cast<size_t>(cell.Column)].AsColours)
        return std::nullopt;
    return ColourText(colouring_->Standard, cell.Value);
}

std::string ColourNote::After(const PointedCell& cell) const
{
    if (!colouring_)
        return {};
    const ColumnColours& column = colouring_->Columns[static_cast<size_t>(cell.Column)];
    if (column.AsColours)
        return {};
    // A bit in colour: the colour the console gives it at this row.
    const ColourSource& source = (cell.Value & cell.Mask) ? column.Set : column.Clear;
    if (source.From == ColourSource::Kind::Fixed)
        return "in " + ColourText(colouring_->Standard, source.Value);
    if (source.From == ColourSource::Kind::Column)
        return "in " + ColourText(colouring_->Standard,
                                  cell.Doc.Buffer[static_cast<size_t>(ByteOffsetAt(
                                      cell.View, cell.Flags.Descend, cell.Doc.BufferSize, source.Column, cell.Row))]);
    return {};
}

} // namespace rastelo
