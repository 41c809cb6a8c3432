// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpanStep.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rastelo {

class Overview;
class StatusLine;
class TForm1;

// The main window's status bar and overview window, kept up to date with its
// document, view and pointer; both hear of changed bytes and of the history's
// state (Modified) from the session themselves. Made once the fonts can be
// measured.
class WindowStatus {
public:
    explicit WindowStatus(TForm1& form);
    ~WindowStatus();

    StatusLine* const Line;
    Overview* const Map;

    // The byte under the pointer, the columns' top offsets, the unsaved
    // state and the name Save writes to.
    void Update();
    // The pointer over the client area, or nothing once it has left.
    void PointerAt(std::optional<QPoint> pointer);
    // The overview: drawn anew after a load, and the shown rows' outline
    // after every repaint. A hidden overview is drawn when it is shown.
    void Rebuild();
    void Outline();
    // View, "Status bar" and "Overview".
    void ToggleBar();
    void ToggleOverview();
    // Keeps the overview beside the main window, wholly on its screen.
    void PlaceOverview();

private:
    void showPointer();

    TForm1& form_;
    std::optional<QPoint> pointer_;
    std::vector<QMetaObject::Connection> heard_;
};

} // namespace rastelo
