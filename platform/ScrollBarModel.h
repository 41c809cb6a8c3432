// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace rastelo {

// Raised when a scroll range would exclude the minimum or the page.
class ScrollBarRangeError : public std::runtime_error {
public:
    ScrollBarRangeError() : std::runtime_error("Scrollbar property out of range") {}
};

// The position model of a vertical scroll bar. The minimum is always 0.
// Its rules differ from QScrollBar's on purpose: a bad maximum is refused
// rather than moving the minimum, the maximum includes the page, and a
// change is reported only when the clamped position really moves.
class ScrollBarModel {
public:
    int32_t Position() const { return position_; }
    int32_t Max() const { return max_; }
    int32_t PageSize() const { return pageSize_; }
    int32_t LargeChange() const { return largeChange_; }
    static constexpr int32_t SmallChange = 1;
    bool Enabled() const { return enabled_; }

    // Clamps into 0..Max; a real change enables the bar and runs OnChange.
    void SetPosition(int32_t value);
    // Throws ScrollBarRangeError below 0 or below PageSize; re-clamps the position.
    void SetMax(int32_t value);
    // Ignored when above Max (or below 0).
    void SetPageSize(int32_t value);
    void SetLargeChange(int32_t value) { largeChange_ = value; notifyView(); }
    void SetEnabled(bool enabled);

    // The furthest position that dragging the thumb reaches: Max itself, so
    // that the bottom of the track shows the file's last rows.
    int32_t ThumbLimit() const { return max_; }

    // Runs after every real change of Position.
    std::function<void()> OnChange;
    // Runs after any property changes, for a view that mirrors the model.
    std::function<void()> OnPropertiesChanged;

private:
    void notifyView() const
    {
        if (OnPropertiesChanged)
            OnPropertiesChanged();
    }

    int32_t position_ = 0;
    int32_t max_ = 100;
    int32_t pageSize_ = 0;
    int32_t largeChange_ = 1;
    bool enabled_ = true;
};

} // namespace rastelo
