// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Colouring.h"
#include "ViewRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rastelo {

// What a headless export is asked to draw.
struct ExportRequest {
    std::string Output;
    bool Bits = false; // one pixel a bit, or the grid as the window shows it
    ViewRequest View;
    std::optional<int32_t> Rows; // nothing: the whole file
    // The picture as shown in the console's colours.
    Colouring Colours;
};

// The command line, read before Qt sees it. Options are the program's own
// `--` words and -h and -v; anything else is a file, so that a file named
// like one of Qt's options (-reverse) or any word with a dash is a file.
struct CommandLine {
    enum class Mode { Window, Help, Version, Export, Import, Error } Run = Mode::Window;
    std::string File; // the first file argument, its bytes as typed
    ExportRequest Export; // its View is also the window's start
    std::string Import;   // the picture to read into the file, its bytes as typed

    std::string Text; // help, version or the error, ready to print
};

// `arguments` are the process's, the program's name first.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The number of rows a window of the default size shows.
inline constexpr int32_t DefaultRows = 28;

} // namespace rastelo
