// SPDX-License-Identifier: GPL-3.0-or-later
#include "Navigation.h"

#include <algorithm>
#include <limits>

namespace rastelo {

namespace {

// Turns keys and wheel movement into scroll steps. Key positions are worked out in 64 bits and
// saturated here, so a step near either end of int32_t cannot wrap round to the other.
int32_t saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t PositionForKey(NavigationKey key, int32_t position, int32_t visibleRows, int32_t max)
{
    switch (key) {
    case NavigationKey::PageUp: return saturate(int64_t{position} - visibleRows);
    case NavigationKey::PageDown: return saturate(int64_t{position} + visibleRows);
    case NavigationKey::End: return max;
    case NavigationKey::Home: return 0;
    case NavigationKey::Up: return saturate(int64_t{position} - 1);
    case NavigationKey::Down: return saturate(int64_t{position} + 1);
    }
    return position;
}

int32_t WheelRows(bool shift) { return shift ? 1 : 4; }

int32_t WheelAccumulator::Add(int32_t delta)
{
    constexpr int32_t notch = 120;
    // A leftover from the other direction would swallow the start of the new turn.
    if ((delta > 0 && pending_ < 0) || (delta < 0 && pending_ > 0))
        pending_ = 0;
    pending_ += delta;
    // Division truncates towards zero, so both directions behave alike: 150 gives 1 and leaves 30,
    // -150 gives -1 and leaves -30.
    const int32_t notches = pending_ / notch;
    pending_ -= notches * notch;
    return notches;
}

} // namespace rastelo
