// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"

#include <string>

namespace rastelo {

// Reads the PNG `picture` into `file` as the view asked for shows it, with
// no window, and saves the file as Save does (not at all when nothing
// changes). Returns the process's exit code: 0 when read; otherwise the
// reason is in `error`, one line, and the file is as it was.
int RunHeadlessImport(const std::string& file, const std::string& picture, const ExportRequest& request,
                      std::string& error);

} // namespace rastelo
