// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rastelo {

class TForm1;

// The windowed start, from the command line's arguments to the end of the
// event loop: the application, the main window on the arguments, shown.
// `beforeShow` sees the window just before it is shown; the start-up
// benchmark runs this same start and watches for the first picture.
// Returns the event loop's exit code.
int RunWindow(const std::vector<std::string>& arguments, const std::function<void(TForm1&)>& beforeShow = {});

} // namespace rastelo
