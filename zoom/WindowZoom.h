// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileSession.h"

#include <QRect>

#include <cstdint>
#include <optional>

namespace rastelo {

class SessionWindow;

// The zoom of the main window and the window's size that follows from it:
// Zoom in, Zoom out and Actual size, the zoom lowered when a wider layout
// would not fit the screen, and the window's outer width fitted to its
// columns, kept on its screen.
class WindowZoom {
public:
    explicit WindowZoom(FileSession& session);

    // Sets the zoom (one of its steps), remembers it and fits the window,
    // keeping at least as many rows in sight as the screen allows.
    void Set(int32_t zoom);
    // The zoom of the last run; one that was never stored, or not as a
    // step, is stored as the step it is taken for.
    void Start();
    // Zoom in, Zoom out, Actual size: a step whose window would not fit the
    // screen is refused, saying why.
    void To(int32_t zoom);
    // After a change of columns or Stretch: above zoom 1, a window that
    // would not fit the screen takes the largest zoom that fits.
    void FitToScreen();
    // Gives the window `width` pixels from frame to frame, and the height a
    // zoom asked for, moving it back onto its screen where it grew past it.
    void SetOuterWidth(int32_t width);
    // The part of the window's screen that windows may take.
    QRect AvailableArea() const;

private:
    bool sizeKept() const;
    void set(int32_t zoom, bool store);

    FileSession& session_;
    SessionWindow& window_;
    // The height a zoom asks for along with the fitted width.
    std::optional<int> heightWanted_;
};

} // namespace rastelo
