// SPDX-License-Identifier: GPL-3.0-or-later
#include "Geometry.h"

#include "Format.h"

#include <algorithm>

namespace rastelo {

// Maps between the file's bytes and places in the grid: the offset a row shows, its margin text,
// the cell under a point and the offsets in sight. ByteOffsetAt holds the wrapping rule and needs
// a bufferSize above zero, as it divides by it. ShownRuns works out by arithmetic what
// ShownOffsets collects byte by byte, so the two must change together.
int32_t ByteOffsetAt(const ViewSettings& view, bool descend, int32_t bufferSize, int32_t column, int32_t row)
{
    const int64_t offset = view.ColumnOffsets[static_cast<size_t>(column)];
    // With 6 bytes, offset 1 and row 5, this gives 6, reduced to 0; in Descend -1, reduced to 5.
    const int64_t at = descend ? int64_t{bufferSize} - 1 - offset - row : offset + row;
    return ReduceOffset(at, bufferSize);
}

std::string MarginText(const ViewSettings& view, int32_t bufferSize, const std::string& addressFormat, int32_t offset)
{
    return view.Map ? MappedText(*view.Map, bufferSize, offset) : FormatAddress(addressFormat, offset);
}

std::optional<CellHit> HitTest(const Geometry& geometry, int32_t byteWidth, int32_t clientHeight, int32_t x, int32_t y)
{
    // Checked before dividing, which rounds towards zero: a point just inside the margin would
    // otherwise hit cell 0.
    if (x < geometry.MarginWidth || y < 0 || y >= clientHeight)
        return std::nullopt;
    const int32_t cell = (x - geometry.MarginWidth) / (geometry.CellWidth + 1);
    const PixelFormat::Place place = PixelFormat::PlaceOfCell(cell);
    if (place.ScreenPosition >= byteWidth)
        return std::nullopt;
    return CellHit{cell, y / geometry.RowHeight, place.ScreenPosition, place.Cell};
}

std::vector<int32_t> ShownOffsets(const ViewSettings& view, bool descend, int32_t bufferSize, int32_t visibleRows)
{
    std::vector<int32_t> shown;
    if (bufferSize <= 0)
        return shown;
    for (int32_t column = 0; column < view.ByteWidth; ++column)
        for (int32_t row = 0; row < std::max(visibleRows, 1); ++row)
            shown.push_back(ByteOffsetAt(view, descend, bufferSize, column, row));
    // Columns that overlap leave duplicates in the list.
    std::sort(shown.begin(), shown.end());
    return shown;
}

std::vector<OffsetRun> ShownRuns(const ViewSettings& view, bool descend, int32_t bufferSize, int32_t visibleRows)
{
    std::vector<OffsetRun> runs;
    if (bufferSize <= 0)
        return runs;
    const int64_t rows = std::max(visibleRows, 1);
    // Every column shows the whole file here; below, a run is shorter than the file and so wraps
    // at most once.
    if (rows >= bufferSize)
        return view.ByteWidth > 0 ? std::vector<OffsetRun>{{0, bufferSize - 1}} : runs;
    for (int32_t column = 0; column < view.ByteWidth; ++column) {
        // A descending column shows from its top row's byte down: the same
        // run, read from its other end.
        const int64_t offset = view.ColumnOffsets[static_cast<size_t>(column)];
        // Ten bytes, offset 2, four rows: Descend shows 7 down to 4, so low is 4.
        const int32_t low = ReduceOffset(descend ? int64_t{bufferSize} - offset - rows : offset, bufferSize);
        const int64_t high = low + rows - 1;
        if (high < bufferSize) {
            runs.push_back({low, static_cast<int32_t>(high)});
        } else {
            // Ten bytes, low 8, four rows: high is 11, giving 8-9 and 0-1.
            runs.push_back({low, bufferSize - 1});
            runs.push_back({0, static_cast<int32_t>(high - bufferSize)});
        }
    }
    return runs;
}

} // namespace rastelo
