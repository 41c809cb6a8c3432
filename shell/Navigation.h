// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace rastelo {

enum class NavigationKey { PageUp, PageDown, End, Home, Up, Down };

// The scroll position a key asks for; the scroll bar clamps it.
int32_t PositionForKey(NavigationKey key, int32_t position, int32_t visibleRows, int32_t max);

// One wheel notch: 4 rows, or 1 with Shift.
int32_t WheelRows(bool shift);

// Adds up wheel deltas (120 units a notch) so that high-resolution wheels
// and touchpads scroll once a whole notch has gathered. A turn the other
// way starts afresh.
class WheelAccumulator {
public:
    // The whole notches gathered: positive away from the user (up).
    int32_t Add(int32_t delta);

private:
    int32_t pending_ = 0;
};

} // namespace rastelo
