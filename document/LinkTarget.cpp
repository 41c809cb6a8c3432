// SPDX-License-Identifier: GPL-3.0-or-later
// Where a path's symbolic links finally lead: the file a save writes and the
// file a watch follows.
#include "FileIo.h"

#include "PosixFile.h"
#include "SaveWays.h"

#include <sys/stat.h>
#include <unistd.h>

namespace rastelo {

namespace posix {

std::string ResolveLinks(std::string path)
{
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size + 1 : 4096), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0)
            return path;
        target.resize(static_cast<size_t>(n));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    Fail(ELOOP, path);
}

} // namespace posix

std::string LinkTarget(const std::string& path)
{
    try {
        return posix::ResolveLinks(path);
    } catch (const FileError&) {
        return path;
    }
}

} // namespace rastelo
