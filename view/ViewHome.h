// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewState.h"

#include <QObject>

namespace rastelo {

// The window's view: the one place that holds it, and announces each change
// to whoever shows it (the grid, the menu's checks, the rows selected).
class ViewHome : public QObject {
    Q_OBJECT
public:
    explicit ViewHome(QObject* parent = nullptr) : QObject(parent) {}

    const ViewState& State() const { return state_; }
    const ViewSettings& Settings() const { return state_.Settings(); }
    // A change made through this reference does not pass announce, so no signal follows it.
    ViewSettings& Settings() { return state_.Settings(); }
    const ViewFlags& Flags() const { return state_.Flags(); }

    // The state changes first, as the argument of announce, so a slot called directly already
    // reads the new view. The setters below work the same way.
    void SetZoom(int32_t zoom) { announce(state_.SetZoom(zoom)); }
    void SetMap(const std::optional<AddressMap>& map, int32_t minMarginWidth)
    {
        announce(state_.SetMap(map, minMarginWidth));
    }
    void SetStretch(bool on) { announce(state_.SetStretch(on)); }
    void SetDescend(bool on) { announce(state_.SetDescend(on)); }
    void SetInvert(bool on) { announce(state_.SetInvert(on)); }
    void SetPlayfield(bool on) { announce(state_.SetPlayfield(on)); }
    void SetToggleBit(bool on) { announce(state_.SetToggleBit(on)); }
    // The size serves to carry each column's offset over to the new form's units; at 0 the offsets
    // stay as they are.
    void SetForm(const TileForm& form, int32_t bufferSize) { announce(state_.SetForm(form, bufferSize)); }
    void SetMirror(bool on) { announce(state_.SetMirror(on)); }
    void SetWidth(int32_t width) { announce(state_.SetWidth(width)); }
    void CycleWidth() { announce(state_.CycleWidth()); }
    void SelectColumn(int32_t column) { announce(state_.SelectColumn(column)); }
    void Scroll(int32_t position, int32_t max) { announce(state_.Scroll(position, max)); }
    void SyncOffsets() { announce(state_.SyncOffsets()); }
    void SetOffsets(const std::array<int32_t, MaxColumns>& offsets) { announce(state_.SetOffsets(offsets)); }
    // The caller gets the same notices the signals were made from, and gets them after the signals
    // have gone out.
    ViewNotices Replace(const ViewState& other)
    {
        const ViewNotices notices = state_.Replace(other);
        announce(notices);
        return notices;
    }

signals:
    // One change can emit several of these: a new tile form emits both LayoutChanged and
    // LookChanged.
    void LayoutChanged();
    void Scrolled();
    void LookChanged();

private:
    void announce(const ViewNotices& notices);

    ViewState state_;
};

} // namespace rastelo
