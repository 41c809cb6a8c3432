// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScrollBarModel.h"

#include <algorithm>

namespace rastelo {

void ScrollBarModel::SetPosition(int32_t value)
{
    // std::clamp needs ordered bounds; SetMax refuses a negative maximum, so max_ stays at 0 or
    // more.
    const int32_t clamped = std::clamp(value, int32_t{0}, max_);
    if (clamped == position_)
        return;
    position_ = clamped;
    enabled_ = true;
    notifyView();
    if (OnChange)
        OnChange();
}

void ScrollBarModel::SetMax(int32_t value)
{
    if (value < 0 || value < pageSize_)
        throw ScrollBarRangeError();
    max_ = value;
    // With position 80 and a new maximum of 50, this notice still carries 80; SetPosition then
    // moves it to 50, notifies again, enables the bar and runs OnChange.
    notifyView();
    SetPosition(position_); // re-clamps into the new range
}

void ScrollBarModel::SetPageSize(int32_t value)
{
    if (value > max_ || value < 0)
        return;
    pageSize_ = value;
    notifyView();
}

void ScrollBarModel::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    notifyView();
}

} // namespace rastelo
