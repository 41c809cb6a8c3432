// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileIo.h"

namespace rastelo {

namespace {

size_t nameStart(const std::string& path)
{
#ifdef _WIN32
    const auto cut = path.find_last_of("\\/:");
#else
    const auto cut = path.find_last_of('/');
#endif
    // One past the last separator, which therefore stays with the folder: "/a/b.txt" gives 3 and
    // splits into "/a/" and "b.txt". A bare name gives 0, and a path ending in a separator has an
    // empty file name.
    return cut == std::string::npos ? 0 : cut + 1;
}

} // namespace

bool OtherContent(const FileStamp& before, const FileStamp& now)
{
    return before.Exists != now.Exists || before.Device != now.Device || before.Inode != now.Inode
        || before.Size != now.Size || before.Modified != now.Modified;
}

std::string ExtractFileName(const std::string& path) { return path.substr(nameStart(path)); }

std::string FolderOf(const std::string& path) { return path.substr(0, nameStart(path)); }

} // namespace rastelo
