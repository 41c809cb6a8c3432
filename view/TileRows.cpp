// SPDX-License-Identifier: GPL-3.0-or-later
#include "TileRows.h"

#include "Geometry.h"

namespace rastelo {

// The division rounds up, so a last tile cut short still counts whole: at 16 bytes a tile and
// height 8, 20 bytes make 35 / 16 = 2 tiles and 16 rows.
int32_t TileRowCount(const TileForm& form, int32_t bufferSize)
{
    if (bufferSize <= 0)
        return 0;
    const int64_t tiles = (int64_t{bufferSize} + form.BytesATile - 1) / form.BytesATile;
    return static_cast<int32_t>(tiles * form.Height);
}

int32_t TileRowAt(const ViewSettings& view, bool descend, int32_t rowCount, int32_t column, int32_t row)
{
    const int64_t offset = view.ColumnOffsets[static_cast<size_t>(column)];
    // Under Descend the offset counts back from the last row: of 16 rows, offset 3 and screen row
    // 2 give 16 - 1 - 3 - 2 = 10. The result may lie outside the rows until it is reduced.
    const int64_t at = descend ? int64_t{rowCount} - 1 - offset - row : offset + row;
    return ReduceOffset(at, rowCount);
}

int32_t FirstByteOfUnit(const ViewSettings& view, int32_t bufferSize, int32_t unit)
{
    if (ShowsBits(view) || bufferSize <= 0)
        return unit;
    const TileStream stream(view.Form);
    const int64_t row = ReduceOffset(unit, TileRowCount(view.Form, bufferSize));
    // The last tile may run on beyond the buffer, so a row's first byte is wrapped back to the
    // start.
    return ReduceOffset(stream.FirstByteOfRow(row), bufferSize);
}

int32_t UnitOfByte(const ViewSettings& view, int32_t bufferSize, int32_t offset)
{
    if (ShowsBits(view) || bufferSize <= 0)
        return offset;
    const TileStream stream(view.Form);
    return static_cast<int32_t>(stream.RowOfByte(ReduceOffset(offset, bufferSize)));
}

std::optional<TilePixel> TilePixelAt(const ViewSettings& view, bool mirror, bool descend, int32_t bufferSize,
                                     int32_t screenPosition, int32_t screenRow, int32_t cell)
{
    const TileForm& form = view.Form;
    const int32_t x = cell / form.CellsAPixel;
    if (bufferSize <= 0 || x >= form.Width)
        return std::nullopt;
    const int32_t c = DataColumn(screenPosition, view.ByteWidth, mirror);
    // Mirror counts the pixels from the other edge: at width 8, x 3 becomes 4.
    return TilePixel{c, TileRowAt(view, descend, TileRowCount(form, bufferSize), c, screenRow),
                     mirror ? form.Width - 1 - x : x};
}

} // namespace rastelo
