// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// The arguments the chosen program gets for `file`: `%f` stands for the
// file, as a whole argument or inside one (--rom=%f); without any `%f` the
// file is the last argument. A file whose name starts with a dash is passed
// as an absolute path, so that no program takes it for an option; `folder`
// is the folder a relative name is taken from.
std::vector<std::string> RunArguments(const std::vector<std::string>& words, const std::string& file,
                                      const std::string& folder);

// The words of an argument line as a POSIX shell splits them, without
// running one: blanks part words; 'single quotes' keep everything; "double
// quotes" keep everything but a backslash before \, ", $ or `; a backslash
// outside quotes keeps the next character. Nothing is expanded. An
// unclosed quote or a trailing backslash gives nothing.
std::optional<std::vector<std::string>> SplitArguments(std::string_view line);

// "Cannot run NAME: WHY."
std::string CannotRunText(const std::string& program, const std::string& why);

} // namespace rastelo
