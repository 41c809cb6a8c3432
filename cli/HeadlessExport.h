// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"

#include <string>

namespace rastelo {

// Draws the file as asked and writes the picture, with no window: the same
// painter as the window's, fixed colours. Returns the process's exit code:
// 0 when written; otherwise the reason is in `error`, one line, and no
// picture was written.
// Why `file` cannot be opened or drawn ("is a folder, not a file", "File not
// found."), or nothing when it can.
std::string WhyNotOpened(const std::string& file);

int RunHeadlessExport(const std::string& file, const ExportRequest& request, std::string& error);

} // namespace rastelo
