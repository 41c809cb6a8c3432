// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace rastelo {

class Dialogs;

// Runs one of the system's handlers as an entry from Qt. An error ends the
// handler and shows the default error box; nothing unwinds into Qt.
// Returns false when the handler failed.
bool Guarded(Dialogs& dialogs, const std::function<void()>& handler);

// Ends a command the user cancelled part-way, with no box: the command that
// asked for it stops as after an error.
struct CommandCancelled {};

} // namespace rastelo
