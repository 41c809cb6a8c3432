// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scrolling.h"

#include "Geometry.h"

#include <algorithm>

namespace rastelo {

namespace {

// Offsets wrap in 32 bits on purpose: columns may run past the file's end
// any number of times.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    // Unsigned addition wraps by definition, where signed overflow would be undefined behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

void ApplyScrollDelta(ViewSettings& view, bool mirror, int32_t position, int32_t max)
{
    const auto selected = static_cast<size_t>(view.SelectedColumn);
    // FittedScrollRange gives an empty file a max of -1; raising it to 0 keeps std::clamp's upper
    // bound from falling below its lower one, which is undefined.
    const int32_t old = std::clamp(view.ColumnOffsets[selected], int32_t{0}, std::max(max, int32_t{0}));
    // With old at 40 and position 50, delta is 10. Negating old cannot overflow, since the clamp
    // leaves it at 0 or more.
    const int32_t delta = wrappingAdd(position, -old);
    if (view.SelectedColumn == LeadColumn(view.ByteWidth, mirror)) {
        for (auto& offset : view.ColumnOffsets)
            offset = wrappingAdd(offset, delta);
    } else {
        view.ColumnOffsets[selected] = wrappingAdd(view.ColumnOffsets[selected], delta);
    }
}

int32_t NextColumn(int32_t selected, int32_t byteWidth, bool mirror)
{
    // Mirrored, a step to the right lowers the index: of three columns, 0 wraps to 2.
    if (mirror)
        return selected - 1 < 0 ? byteWidth - 1 : selected - 1;
    return selected + 1 >= byteWidth ? 0 : selected + 1;
}

int32_t PreviousColumn(int32_t selected, int32_t byteWidth, bool mirror)
{
    return NextColumn(selected, byteWidth, !mirror);
}

void SyncOffsets(ViewSettings& view)
{
    const int32_t offset = view.ColumnOffsets[static_cast<size_t>(view.SelectedColumn)];
    std::fill_n(view.ColumnOffsets.begin(), view.ByteWidth, offset);
}

void SetByteWidth(ViewSettings& view, int32_t width)
{
    view.ByteWidth = width;
    // Narrowing to 2 with column 4 selected selects column 1. The width must be at least 1, or the
    // selection would become -1.
    if (view.SelectedColumn >= width)
        view.SelectedColumn = width - 1;
}

void CycleByteWidth(ViewSettings& view)
{
    if (view.ByteWidth >= MaxColumns) {
        view.ByteWidth = 1;
        view.SelectedColumn = 0;
    } else {
        ++view.ByteWidth;
    }
}

ScrollRange FittedScrollRange(int32_t bufferSize, int32_t visibleRows)
{
    if (bufferSize <= visibleRows)
        return {bufferSize - 1, 0, visibleRows};
    // The last byte lands in the last whole row: the partial row below it
    // may be a single pixel high, or none.
    return {bufferSize - std::max(visibleRows, 1), visibleRows, visibleRows};
}

int32_t FlippedPosition(int32_t bufferSize, int32_t position, int32_t visibleRows)
{
    // Of 100 bytes in 20 rows, position 30 becomes 69, but 0 becomes 80 rather than 99, the cap
    // that keeps the window full.
    return std::min(bufferSize - 1 - position, std::max(bufferSize - std::max(visibleRows, 1), 0));
}

void SetScrollMax(ScrollBarModel& scrollBar, int32_t max)
{
    if (max >= 0 && max < scrollBar.PageSize())
        scrollBar.SetPageSize(0);
    scrollBar.SetMax(max);
}

} // namespace rastelo
