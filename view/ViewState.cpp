// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewState.h"

#include "Geometry.h"
#include "Scrolling.h"
#include "TileRows.h"

#include <utility>

namespace rastelo {

namespace {

ViewNotices look(bool changed) { return {.Look = changed}; }

} // namespace

ViewNotices ViewState::SetZoom(int32_t zoom)
{
    // Kept to tell afterwards whether anything really changed: the same zoom again gives no
    // notice.
    const ViewSettings before = settings_;
    settings_.Zoom = zoom;
    // Zoom 2 with Stretch gives 12 * 2 * 2 = 48. The row height below is 11 * 2 + 1 = 23: the grid
    // line's one pixel does not grow with the zoom.
    settings_.CellWidth = BaseCellWidth * zoom * (flags_.Stretch ? 2 : 1);
    settings_.RowHeight = BaseCellHeight * zoom + 1;
    return look(settings_.Zoom != before.Zoom || settings_.CellWidth != before.CellWidth
                || settings_.RowHeight != before.RowHeight);
}

ViewNotices ViewState::SetMap(const std::optional<AddressMap>& map, int32_t minMarginWidth)
{
    const bool changed = map != settings_.Map || minMarginWidth != settings_.MinMarginWidth;
    settings_.Map = map;
    settings_.MinMarginWidth = minMarginWidth;
    return look(changed);
}

ViewNotices ViewState::SetStretch(bool on)
{
    // The width is changed relative to what it is now, so setting the same state twice must not
    // double or halve it again.
    if (on == flags_.Stretch)
        return {};
    flags_.Stretch = on;
    settings_.CellWidth = on ? settings_.CellWidth * 2 : settings_.CellWidth / 2;
    return look(true);
}

ViewNotices ViewState::SetDescend(bool on)
{
    if (on == flags_.Descend)
        return {};
    // The offsets keep their numbers but are now counted from the other end, so the rows show
    // other bytes.
    flags_.Descend = on;
    return {.Layout = true};
}

// std::exchange stores the new value and hands back the old one, so a notice goes out only when
// the two differ.
ViewNotices ViewState::SetInvert(bool on) { return look(std::exchange(flags_.Invert, on) != on); }

ViewNotices ViewState::SetPlayfield(bool on) { return look(std::exchange(flags_.Playfield, on) != on); }

ViewNotices ViewState::SetToggleBit(bool on) { return look(std::exchange(flags_.ToggleBit, on) != on); }

ViewNotices ViewState::SetForm(const TileForm& form, int32_t bufferSize)
{
    if (form == settings_.Form)
        return {};
    // The new form goes into a copy, because the conversion reads the offsets' old meaning from
    // settings_ and their new one from `after`.
    ViewSettings after = settings_;
    after.Form = form;
    if (bufferSize > 0) {
        const bool descend = flags_.Descend;
        const int32_t unitsBefore = ScrollUnits(settings_, bufferSize), unitsAfter = ScrollUnits(after, bufferSize);
        // Every column is converted, also those beyond ByteWidth, so that one drawn later does not
        // carry an offset in the old units.
        for (int32_t& offset : after.ColumnOffsets) {
            // From the old offset to the top unit, to its first byte, to the new unit holding it,
            // and back to an offset. Under Descend with 64 bytes in one bit a cell, offset 53
            // means byte 64 - 1 - 53 = 10; if that byte lies in row 2 of 32, the new offset is 32
            // - 1 - 2 = 29. The subtraction is done in 64 bits since an offset may lie anywhere.
            const int32_t top = ReduceOffset(descend ? int64_t{unitsBefore} - 1 - offset : offset, unitsBefore);
            const int32_t unit = UnitOfByte(after, bufferSize, FirstByteOfUnit(settings_, bufferSize, top));
            offset = descend ? unitsAfter - 1 - unit : unit;
        }
    }
    settings_ = after;
    return {.Layout = true, .Look = true};
}

ViewNotices ViewState::SetMirror(bool on)
{
    if (on == flags_.Mirror)
        return {};
    flags_.Mirror = on;
    // Read before the selection moves, to compare with the column selected after it: at width 4,
    // column 1 becomes column 2.
    const int32_t shown = settings_.ColumnOffsets[static_cast<size_t>(settings_.SelectedColumn)];
    settings_.SelectedColumn = settings_.ByteWidth - 1 - settings_.SelectedColumn;
    // The rows selected are bytes, which Mirror only shows the other way
    // round: they stay while the selected column shows the same bytes.
    return {.Layout = settings_.ColumnOffsets[static_cast<size_t>(settings_.SelectedColumn)] != shown, .Look = true};
}

ViewNotices ViewState::SetWidth(int32_t width)
{
    SetByteWidth(settings_, width);
    return {.Layout = true};
}

ViewNotices ViewState::CycleWidth()
{
    CycleByteWidth(settings_);
    return {.Layout = true};
}

ViewNotices ViewState::SelectColumn(int32_t column)
{
    settings_.SelectedColumn = column;
    return {.Layout = true};
}

ViewNotices ViewState::Scroll(int32_t position, int32_t max)
{
    const auto before = settings_.ColumnOffsets;
    ApplyScrollDelta(settings_, flags_.Mirror, position, max);
    return {.Scrolled = settings_.ColumnOffsets != before};
}

ViewNotices ViewState::SyncOffsets()
{
    const auto before = settings_.ColumnOffsets;
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function over the settings.
    rastelo::SyncOffsets(settings_);
    return {.Scrolled = settings_.ColumnOffsets != before};
}

ViewNotices ViewState::SetOffsets(const std::array<int32_t, MaxColumns>& offsets)
{
    return {.Scrolled = std::exchange(settings_.ColumnOffsets, offsets) != offsets};
}

ViewNotices ViewState::Replace(const ViewState& other)
{
    const ViewSettings& to = other.settings_;
    const ViewSettings& from = settings_;
    // The notices must be complete before the assignment below, since `from` refers to this view's
    // own settings and would then equal `to`. A change of Mirror counts as Layout here whatever
    // the offsets are, while SetMirror compares them first.
    const ViewNotices notices{
        .Layout = to.ByteWidth != from.ByteWidth || to.SelectedColumn != from.SelectedColumn
               || other.flags_.Descend != flags_.Descend || other.flags_.Mirror != flags_.Mirror
               || to.Form != from.Form,
        .Scrolled = to.ColumnOffsets != from.ColumnOffsets,
        .Look = to.CellWidth != from.CellWidth || to.RowHeight != from.RowHeight || to.Zoom != from.Zoom
             || to.Map != from.Map || to.MinMarginWidth != from.MinMarginWidth
             || other.flags_.Stretch != flags_.Stretch || other.flags_.Invert != flags_.Invert
             || other.flags_.Mirror != flags_.Mirror || other.flags_.Playfield != flags_.Playfield
             || other.flags_.ToggleBit != flags_.ToggleBit || to.Form != from.Form,
    };
    *this = other;
    return notices;
}

} // namespace rastelo
