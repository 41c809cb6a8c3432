// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TileStream.h"
#include "ViewSettings.h"

#include <cstdint>
#include <optional>

namespace rastelo {

// Whether the view shows one bit a cell, the 2600's way.
inline bool ShowsBits(const ViewSettings& view) { return view.Form == TileForm{}; }

// The rows of pixels of a file read as a stream of tiles: every tile that
// begins in the file, the last one going on from the file's start.
int32_t TileRowCount(const TileForm& form, int32_t bufferSize);

// What the scroll bar counts: bytes in one bit a cell, rows of pixels in a
// tile form. Scrolling, Descend and the offsets work on these units alike.
inline int32_t ScrollUnits(const ViewSettings& view, int32_t bufferSize)
{
    return ShowsBits(view) ? bufferSize : TileRowCount(view.Form, bufferSize);
}

// The row of pixels that data column c shows in screen row `row`, as
// ByteOffsetAt says it for bytes.
int32_t TileRowAt(const ViewSettings& view, bool descend, int32_t rowCount, int32_t column, int32_t row);

// A column's offset in scroll units to the byte it shows first, and a byte
// to the offset whose top row holds it.
int32_t FirstByteOfUnit(const ViewSettings& view, int32_t bufferSize, int32_t unit);
int32_t UnitOfByte(const ViewSettings& view, int32_t bufferSize, int32_t offset);

// The pixel under a cell of a tile form's grid: its row of pixels in the
// stream and its place in the row; none right of a narrow tile's pixels.
struct TilePixel {
    int32_t Column = 0; // data column
    int32_t Row = 0;
    int32_t X = 0;
};
std::optional<TilePixel> TilePixelAt(const ViewSettings& view, bool mirror, bool descend, int32_t bufferSize,
                                     int32_t screenPosition, int32_t screenRow, int32_t cell);

} // namespace rastelo
