// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewSettings.h"

#include <cstdint>
#include <functional>

class QImage;
class QWidget;

namespace rastelo {

class Dialogs;
class Overview;
class StatusLine;

// What the features ask of the main window: how it shows the file, and the
// places where they speak to the user. The window implements it; the
// features never see the window's own class.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;

    virtual ViewFlags Flags() const = 0;
    // Whole rows in the client area.
    virtual int32_t VisibleRows() const = 0;
    // Whether a file's grid is shown (a file loaded and its handlers on).
    virtual bool GridShown() const = 0;
    virtual void RepaintDirect() = 0;
    // Fits the window to the view after a change of its layout.
    virtual void RunResizeProcedure() = 0;
    // Scrolls the selected column so that `offset` is in its top row.
    virtual void ScrollTo(int32_t offset) = 0;
    // Brings the bytes from low to high into sight unless one shows already.
    virtual void ShowBytes(int32_t low, int32_t high) = 0;
    virtual void UpdateActions() = 0;
    // Ends a painting stroke as one step of the history, if one is going.
    virtual void EndDrag() = 0;
    // Runs a handler as an entry from Qt: an error ends it and shows the box.
    virtual bool Guard(const std::function<void()>& handler) = 0;
    virtual Dialogs& Boxes() = 0;
    // The top-level window, parent of the features' boxes.
    virtual QWidget& Frame() = 0;
    // The client area and its pixels as shown.
    virtual QWidget& ClientWidget() = 0;
    virtual const QImage& Picture() const = 0;
    virtual StatusLine& StatusBarLine() = 0;
    virtual Overview& OverviewPane() = 0;
};

} // namespace rastelo
