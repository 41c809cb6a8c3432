// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Document.h"
#include "Geometry.h"
#include "ViewSettings.h"

#include <array>
#include <cstdint>

namespace rastelo {

// What one paint of the grid shows, as every layer reads it.
struct GridScene {
    const Document& Doc;
    const ViewSettings& View;
    const ViewFlags& Flags;
    const SystemColours& Colours;
    Geometry Geo;
};

// One byte of a drawn column as it is painted.
struct PaintedByte {
    int32_t Row;
    int32_t ScreenPosition;
    int32_t Column; // the data column
    int32_t Offset;
    uint8_t Value;
    // Every column's offset at this row, drawn or not: a colour may come
    // from a column that is not drawn.
    const std::array<int32_t, MaxColumns>& RowOffsets;
};

// The colours of one byte's cells, as the layers before leave them.
struct CellColours {
    enum class Look : uint8_t {
        Plain, // black and white, as Invert has them
        Bits,  // set and clear bits in colours
        Whole, // the byte one colour throughout: On and Off alike
    };
    Colour On;  // the cells of set bits
    Colour Off; // the cells of clear bits
    Look Kind = Look::Plain;

    // A marker line drawn over coloured cells needs its companion beside it.
    bool Coloured() const { return Kind != Look::Plain; }
};

// A feature's part in painting the grid. The painter knows no feature: it
// draws the margin text, the cells and the grid lines, and asks each layer
// of the paint's list, in the list's order, for what it adds. A layer is
// made for one paint, or lives as long as what it shows.
class GridLayer {
public:
    // The hooks a layer takes part in, or'ed together.
    enum Hook : uint8_t {
        ColoursCells = 1,
        DrawsOverCells = 2,
        MarksLines = 4,
        DrawsOverMargin = 8,
    };

    virtual ~GridLayer() = default;

    // Which hooks this paint of `scene` needs of the layer; none where it
    // has nothing to show.
    virtual uint8_t Hooks(const GridScene& scene) const = 0;
    // Colours a byte's cells over what the layers before gave: a colour,
    // then a tint over it.
    virtual void ColourCells(const GridScene& /*scene*/, const PaintedByte& /*byte*/, CellColours& /*cells*/) const {}
    // Draws over a byte's cells once the row's cells are drawn, inside them:
    // the grid lines between cells are painted by nothing else, and a mark
    // drawn there would stay once the byte scrolls away.
    virtual void DrawOverCells(Canvas& /*canvas*/, const GridScene& /*scene*/, const PaintedByte& /*byte*/,
                               const CellColours& /*cells*/) const
    {
    }
    // The colour of the grid line under a byte's row where the layer marks
    // it; returns whether it did.
    virtual bool MarkLineUnder(const GridScene& /*scene*/, const PaintedByte& /*byte*/, Colour& /*line*/) const
    {
        return false;
    }
    // Draws over a row's margin once its text is drawn, inside
    // `margin`; `offset` is the byte of the selected column at the row.
    virtual void DrawOverMargin(Canvas& /*canvas*/, const GridScene& /*scene*/, const Rect& /*margin*/,
                                int32_t /*offset*/) const
    {
    }
};

// Half one colour, half the other: selected rows over colours.
constexpr Colour Blend(Colour a, Colour b)
{
    return (((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F));
}

// The colour drawn beside a marker line over coloured cells, so that the
// marker shows on every colour: black beside a light marker, white beside
// a dark one. Any colour is far from one of the two.
constexpr Colour Companion(Colour marker)
{
    const uint32_t r = marker >> 16, g = (marker >> 8) & 0xFF, b = marker & 0xFF;
    return 299 * r + 587 * g + 114 * b > 128000 ? 0x000000 : 0xFFFFFF;
}

} // namespace rastelo
