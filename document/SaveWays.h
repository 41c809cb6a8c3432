// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a save writes a file on POSIX systems, each in a file of its
// own. Not part of the document's interface.
#pragma once

#include "FileIo.h"
#include "WorkControl.h"

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <sys/stat.h>

namespace rastelo::posix {

// A failed step of a save, with the system's error number.
struct SaveStep {
    int err;
};

inline void Check(bool ok)
{
    if (!ok)
        throw SaveStep{errno};
}

// Each way returns the stamp of the file it wrote, taken from the file itself.

// Writes the bytes to a new file and renames it over `target`; `old` is the
// target's state, or null where it does not exist. Throws SaveStep where
// that fails, or where the new file could not be made the same as the old.
// Each takes an optional control counting the bytes written; a stop asked
// for throws WorkCancelled with the target as it was before. Each returns the
// stamp of the file it wrote, taken from its descriptor.
FileStamp ReplaceByRename(const std::string& target, const struct stat* old, std::span<const uint8_t> bytes,
                          WorkControl* control);
// Overwrites the file where it is, keeping a whole copy of its old bytes
// until the new ones are flushed. Throws FileError. Without a copy (no room
// for one) a stop is not taken once writing has begun.
FileStamp WriteInPlace(const std::string& target, std::span<const uint8_t> bytes, WorkControl* control);
// A file that did not exist, in a folder that takes no unnamed or temporary
// files: created and written directly, and removed again if that fails.
FileStamp WriteNewFile(const std::string& target, std::span<const uint8_t> bytes, WorkControl* control);
// Follows symbolic links from `path` to the file they finally name, which may
// not exist yet. A loop is the same error an open of it gives.
std::string ResolveLinks(std::string path);

} // namespace rastelo::posix
