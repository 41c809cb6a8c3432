// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "PixelFormat.h"
#include "ViewSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rastelo {

// Screen position <-> data column; the mapping is its own inverse.
constexpr int32_t DataColumn(int32_t screenPosition, int32_t byteWidth, bool mirror)
{
    return mirror ? byteWidth - 1 - screenPosition : screenPosition;
}

// The data column drawn leftmost.
constexpr int32_t LeadColumn(int32_t byteWidth, bool mirror) { return DataColumn(0, byteWidth, mirror); }

// The bit that cell j (0 = leftmost) of data column c shows; see PixelFormat.
constexpr uint8_t CellMask(int32_t column, int32_t cell, bool mirror, bool playfield)
{
    return PixelFormat{mirror, playfield}.Mask(column, cell);
}

// The pixel format the options give.
constexpr PixelFormat PixelFormatOf(const ViewFlags& flags) { return {flags.Mirror, flags.Playfield}; }

constexpr int32_t VisibleRows(int32_t clientHeight, int32_t rowHeight) { return clientHeight / rowHeight; }

// The scroll position that puts the byte at `offset` in the selected
// column's top row, and the offset at a position: in Descend positions
// count from the file's end. The rule is its own inverse.
constexpr int32_t PositionOfOffset(int32_t offset, int32_t bufferSize, bool descend)
{
    return descend ? bufferSize - 1 - offset : offset;
}

// Reduces any offset into 0..size-1.
constexpr int32_t ReduceOffset(int64_t offset, int32_t size)
{
    const int64_t r = offset % size;
    return static_cast<int32_t>(r < 0 ? r + size : r);
}

// The byte that data column c shows in row `row`.
int32_t ByteOffsetAt(const ViewSettings& view, bool descend, int32_t bufferSize, int32_t column, int32_t row);

// The offsets of every byte in the drawn columns' whole rows (at least the
// top one), sorted.
std::vector<int32_t> ShownOffsets(const ViewSettings& view, bool descend, int32_t bufferSize, int32_t visibleRows);

// A run of neighbouring offsets, both ends included.
struct OffsetRun {
    int32_t Low;
    int32_t High;
    bool operator==(const OffsetRun&) const = default;
};

// The same offsets as ShownOffsets, as one or two runs a drawn column (two
// where the column wraps past the file's end), in column order: no list of
// every byte and no sorting.
std::vector<OffsetRun> ShownRuns(const ViewSettings& view, bool descend, int32_t bufferSize, int32_t visibleRows);

// Pixel geometry in client coordinates, right and bottom edges exclusive.
struct Geometry {
    int32_t MarginWidth;
    int32_t CellWidth;
    int32_t RowHeight;

    int32_t ColumnPitch() const { return PixelFormat::CellsWide(1) * (CellWidth + 1); }
    Rect Margin(int32_t row) const { return {0, row * RowHeight + 1, MarginWidth, (row + 1) * RowHeight}; }
    Rect Cell(int32_t screenPosition, int32_t cell, int32_t row) const
    {
        const int32_t left = MarginWidth + 1 + PixelFormat::CellOfPlace(screenPosition, cell) * (CellWidth + 1);
        return {left, row * RowHeight + 1, left + CellWidth, (row + 1) * RowHeight};
    }
    // The rectangle whose 1-pixel outline frames the selected column.
    Rect Frame(int32_t screenPosition, int32_t clientHeight) const
    {
        const int32_t left = MarginWidth + screenPosition * ColumnPitch();
        return {left, 0, left + ColumnPitch() + 1, clientHeight};
    }
};

// The margin as drawn: the file's address margin grown with the zoom.
constexpr int32_t ShownMarginWidth(const ViewSettings& view, int32_t marginWidth)
{
    return (marginWidth > view.MinMarginWidth ? marginWidth : view.MinMarginWidth) * view.Zoom;
}

// What the margin shows for a byte: its offset in the file's format, or its
// address through the map.
std::string MarginText(const ViewSettings& view, int32_t bufferSize, const std::string& addressFormat, int32_t offset);

inline Geometry GeometryOf(const ViewSettings& view, int32_t marginWidth)
{
    return {ShownMarginWidth(view, marginWidth), view.CellWidth, view.RowHeight};
}

// The cell under a client point, or nothing in the margin, right of the
// last column, above or below the client area.
struct CellHit {
    int32_t Cell; // counted from the margin, PixelFormat::CellsAByte a column
    int32_t Row;
    int32_t ScreenPosition;
    int32_t BitCell; // within the byte, 0 = leftmost
};
std::optional<CellHit> HitTest(const Geometry& geometry, int32_t byteWidth, int32_t clientHeight, int32_t x, int32_t y);

// The main window's fitted outer width.
constexpr int32_t FittedOuterWidth(int32_t byteWidth, int32_t cellWidth, int32_t marginWidth)
{
    return PixelFormat::CellsWide(byteWidth) * (cellWidth + 1) + marginWidth + 26;
}

} // namespace rastelo
