// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"
#include "Document.h"

#include <string>

namespace rastelo {

// Draws the file as asked and writes the picture, with no window: the same
// painter as the window's, fixed colours. Returns the process's exit code:
// 0 when written; otherwise the reason is in `error`, one line, and no
// picture was written.
// Why `file` cannot be opened or drawn ("is a folder, not a file", "File not
// found."), or nothing when it can.
std::string WhyNotOpened(const std::string& file);

// The view the command line asks for over `doc`, the file `file`; or why
// there is none, for exit code 2.
std::string HeadlessView(const Document& doc, const ViewRequest& asked, const std::string& file, ViewSettings& view,
                         ViewFlags& flags);

// The file read whole and the view asked for over it, as a headless command
// needs them: 0, or the exit code with its one line in `error` (1 the file,
// 2 the options). `emptyWhy` ends the line for an empty file.
int ReadHeadless(const std::string& file, const ViewRequest& asked, const std::string& emptyWhy, Document& doc,
                 ViewSettings& view, ViewFlags& flags, std::string& error);

int RunHeadlessExport(const std::string& file, const ExportRequest& request, std::string& error);

} // namespace rastelo
