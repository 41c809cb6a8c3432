// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace rastelo {

// A failed file operation, carrying the text the user is shown.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& text) : std::runtime_error(text) {}
};

// The runtime's texts for file failures.
namespace FileErrorText {
inline constexpr const char* NotFound = "File not found";
inline constexpr const char* InvalidName = "Invalid filename";
inline constexpr const char* TooManyOpen = "Too many open files";
inline constexpr const char* AccessDenied = "File access denied";
inline constexpr const char* ReadPastEnd = "Read beyond end of file";
inline constexpr const char* DiskFull = "Disk full";
inline constexpr const char* TooLarge = "File too large";
inline constexpr const char* OutOfMemory = "Out of memory";
} // namespace FileErrorText

#ifdef _WIN32
// The text for a failed Windows call with error code `code`.
std::string TextForWindowsError(unsigned long code);
#else
// The text for a failed system call on `path` with error number `err`.
// ENOENT is told apart by whether the path's folder exists.
std::string TextForErrno(int err, const std::string& path);
#endif

} // namespace rastelo
