// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewSettings.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rastelo {

// What a change of the view means to those who show it.
struct ViewNotices {
    // The rows on screen mean other bytes now: another column, width or
    // direction, or the columns mirrored so that the selected one shows
    // other bytes.
    bool Layout = false;
    // A column's offset moved.
    bool Scrolled = false;
    // The same bytes are shown or edited another way: the cells' size, an
    // option flag.
    bool Look = false;

    friend bool operator==(const ViewNotices&, const ViewNotices&) = default;
    ViewNotices& operator|=(const ViewNotices& other)
    {
        Layout = Layout || other.Layout;
        Scrolled = Scrolled || other.Scrolled;
        Look = Look || other.Look;
        return *this;
    }
};

// The view: its settings, its option flags and each column's offset, in one
// place. Every command returns the notices its change calls for; a command
// that changes nothing returns none, except that a column or a width chosen,
// even the one shown, starts the rows anew.
class ViewState {
public:
    ViewState() = default;
    ViewState(const ViewSettings& settings, const ViewFlags& flags) : settings_(settings), flags_(flags) {}

    const ViewSettings& Settings() const { return settings_; }
    // The zoom and the scroll rules are free functions over the settings;
    // they work on them in place.
    ViewSettings& Settings() { return settings_; }
    const ViewFlags& Flags() const { return flags_; }

    // Cells and the margin at `zoom` times their size at 1, a zoom step.
    ViewNotices SetZoom(int32_t zoom);
    // Addresses as the processor sees them in the margin, which is then at
    // least `minMarginWidth` wide; none: the file's offsets.
    ViewNotices SetMap(const std::optional<AddressMap>& map, int32_t minMarginWidth);
    // Stretch doubles the cells' width; off halves it again.
    ViewNotices SetStretch(bool on);
    ViewNotices SetDescend(bool on);
    ViewNotices SetInvert(bool on);
    ViewNotices SetPlayfield(bool on);
    ViewNotices SetToggleBit(bool on);
    // Shows the bytes as `form`'s pixels; each column's top row becomes the
    // row holding the byte it showed first, in a file of `bufferSize` bytes.
    ViewNotices SetForm(const TileForm& form, int32_t bufferSize);
    // Mirror also selects the column at the mirrored place.
    ViewNotices SetMirror(bool on);
    // The selection stays among the drawn columns.
    ViewNotices SetWidth(int32_t width);
    // One column more, from six back to one with the first selected.
    ViewNotices CycleWidth();
    ViewNotices SelectColumn(int32_t column);
    // The scroll bar's position taken into the offsets (ApplyScrollDelta).
    ViewNotices Scroll(int32_t position, int32_t max);
    // The selected column's offset copied into every drawn column.
    ViewNotices SyncOffsets();
    ViewNotices SetOffsets(const std::array<int32_t, MaxColumns>& offsets);
    // Takes another view whole, announcing what differs.
    ViewNotices Replace(const ViewState& other);

private:
    ViewSettings settings_;
    ViewFlags flags_;
};

} // namespace rastelo
