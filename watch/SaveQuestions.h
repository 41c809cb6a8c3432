// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace rastelo {

class Dialogs;
class FileWatch;
class OutsideChanges;

// Asks what must be asked before the loaded bytes are written to `path`:
// whether to write a file whose permissions say read-only (root may), and
// whether to write over another program's change that the window kept its
// edits over or has not heard of yet (the watch waits for a writer to
// finish, and a box may have been open while another program wrote).
// True when the save may go ahead.
bool MaySave(Dialogs& dialogs, const std::string& path, const FileWatch& watch, const OutsideChanges& outside);

} // namespace rastelo
