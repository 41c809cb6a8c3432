// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Colouring.h"
#include "GridLayer.h"
#include "PointerNote.h"

namespace rastelo {

// The columns in colour: a colour table's bytes as the console shows them,
// a bit column's set and clear bits in the colours that its sources give
// at each row. Columns without colours stay black and white.
class ColouredCells final : public GridLayer {
public:
    explicit ColouredCells(const Colouring* colouring) : colouring_(colouring) {}

    uint8_t Hooks(const GridScene& scene) const override;
    void ColourCells(const GridScene& scene, const PaintedByte& byte, CellColours& cells) const override;

private:
    const Colouring* colouring_;
};

// Over a column shown as colours, the byte is named with its colour instead
// of a bit, "0620 $1E hue 1 lum 7"; over a bit in colour, the colour follows
// the bit, "... %10000001 in $1E hue 1 lum 7".
class ColourNote final : public PointerNote {
public:
    explicit ColourNote(const Colouring* colouring) : colouring_(colouring) {}

    std::optional<std::string> InsteadOfBit(const PointedCell& cell) const override;
    std::string After(const PointedCell& cell) const override;

private:
    const Colouring* colouring_;
};

} // namespace rastelo
