// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReversedBits.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rastelo {

// How a column's byte becomes cells, and a cell its bits: one bit a cell,
// eight cells a byte. Every place that turns bytes into cells or cells into
// bits goes through here.
struct PixelFormat {
    static constexpr int32_t BitsACell = 1;
    static constexpr int32_t CellsAByte = 8 / BitsACell;
    using Cells = std::array<uint8_t, CellsAByte>;

    bool Mirror = false;
    bool Playfield = false;

    // Whether data column c shows its byte least significant bit leftmost.
    // Playfield mode draws every column but 1 and 4 that way, as the Atari
    // 2600 playfield registers PF0 and PF2 read; Mirror flips every column.
    constexpr bool LowBitLeft(int32_t column) const
    {
        const bool reversed = Playfield && column != 1 && column != 4;
        return Mirror != reversed;
    }

    // The bits that cell j (0 = leftmost) of data column c shows.
    constexpr uint8_t Mask(int32_t column, int32_t cell) const
    {
        return LowBitLeft(column) ? static_cast<uint8_t>(0x01 << cell) : static_cast<uint8_t>(0x80 >> cell);
    }

    // The cell of data column c that shows the bits of `mask`, or -1 where
    // no one cell shows exactly those bits.
    constexpr int32_t CellOfMask(int32_t column, uint8_t mask) const
    {
        for (int32_t cell = 0; cell < CellsAByte; ++cell)
            if (Mask(column, cell) == mask)
                return cell;
        return -1;
    }

    // The value cell j of data column c has in `byte`.
    constexpr uint8_t Value(uint8_t byte, int32_t column, int32_t cell) const
    {
        return (byte & Mask(column, cell)) != 0 ? 1 : 0;
    }

    // The masks of data column c's cells, left to right.
    constexpr Cells Masks(int32_t column) const
    {
        Cells masks{};
        for (int32_t cell = 0; cell < CellsAByte; ++cell)
            masks[static_cast<size_t>(cell)] = Mask(column, cell);
        return masks;
    }

    // The values of `byte`'s cells in data column c, left to right.
    constexpr Cells CellsOf(uint8_t byte, int32_t column) const
    {
        Cells values{};
        for (int32_t cell = 0; cell < CellsAByte; ++cell)
            values[static_cast<size_t>(cell)] = Value(byte, column, cell);
        return values;
    }

    // `byte` with data column c's cells packed leftmost first from the top
    // bit, as a picture of one bit a pixel keeps its row.
    constexpr uint8_t LeftmostFirst(uint8_t byte, int32_t column) const
    {
        return LowBitLeft(column) ? ReversedBits[byte] : byte;
    }

    // How many cells `columns` columns are wide.
    static constexpr int32_t CellsWide(int32_t columns) { return columns * CellsAByte; }

    // A cell counted from the margin: the screen position of its column and
    // the cell within the byte; and back.
    struct Place {
        int32_t ScreenPosition;
        int32_t Cell;
    };
    static constexpr Place PlaceOfCell(int32_t cell) { return {cell / CellsAByte, cell % CellsAByte}; }
    static constexpr int32_t CellOfPlace(int32_t screenPosition, int32_t cell)
    {
        return screenPosition * CellsAByte + cell;
    }
};

} // namespace rastelo
