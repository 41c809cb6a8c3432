// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewRequest.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace rastelo {

class TForm1;

// The windowed start, from the command line's arguments to the end of the
// event loop: the application, the main window on the arguments, shown.
// `beforeShow` sees the window just before it is shown; the start-up
// benchmark runs this same start and watches for the first picture.
// Returns the event loop's exit code.
int RunWindow(const std::vector<std::string>& arguments, const std::function<void(TForm1&)>& beforeShow = {});

// Sets the window's view as the command line asks, built as the command
// line's export builds its own, and fits the window to it. Returns why the
// top offsets were left out (one lies beyond the file's end), or nothing.
std::string ApplyStartView(TForm1& form, const ViewRequest& view);

// The window starts 251 x 356 from frame to frame, centred on its screen.
// Qt sizes the inside; the frame that the window manager adds is known only
// once the window is there, so the fitting runs as it is shown, moved and
// resized, until it has seen the frame (`pending` then false). A loaded file
// has its width fitted already: only the height is set then.
void PlaceAtStart(QWidget& window);
void FitInitialOuterSize(QWidget& window, bool widthFitted, bool& pending);

} // namespace rastelo
