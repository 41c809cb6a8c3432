// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScrollBarModel.h"
#include "ViewSettings.h"

#include <cstdint>

namespace rastelo {

// Turns the scroll position into offset changes. The change is measured from
// the selected column's own offset clamped into 0..max, never from the old
// position, so the selected column lands on the position. The lead column
// carries all six offsets with it; any other column moves alone.
void ApplyScrollDelta(ViewSettings& view, bool mirror, int32_t position, int32_t max);

// The selection one screen position to the right or left, wrapping round.
int32_t NextColumn(int32_t selected, int32_t byteWidth, bool mirror);
int32_t PreviousColumn(int32_t selected, int32_t byteWidth, bool mirror);

// Copies the selected column's offset into every drawn column.
void SyncOffsets(ViewSettings& view);

// Sets the byte width, keeping the selection among the drawn columns.
void SetByteWidth(ViewSettings& view, int32_t width);

// Ctrl+W: one column more, from six back to one with the first selected.
void CycleByteWidth(ViewSettings& view);

// The scroll range for a file shown with `visibleRows` whole rows. At the
// end, the last byte of the file shows in the last whole row (in Descend the
// first byte does). A file no longer than the window keeps every byte
// reachable at the top row.
struct ScrollRange {
    int32_t Max;
    int32_t PageSize;
    int32_t LargeChange;
};
ScrollRange FittedScrollRange(int32_t bufferSize, int32_t visibleRows);

// The scroll position when the direction flips. The byte at the top stays
// there, except near the end of the scroll range, where the view shows the
// same bytes as before in the other order; a file no longer than the window
// is shown whole from its other end.
int32_t FlippedPosition(int32_t bufferSize, int32_t position, int32_t visibleRows);

// Sets a new maximum, lowering the page size first where it would be refused.
void SetScrollMax(ScrollBarModel& scrollBar, int32_t max);

} // namespace rastelo
