// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of old bytes that a save killed while writing in place left behind.
#include "FileIo.h"

#include "BackupCopy.h"
#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo {

namespace {

using posix::BackupPrefix;
using posix::FileHandle;
using posix::OriginSuffix;

// Names in `folder` that are a finished copy's: the prefix and eight letters.
std::vector<std::string> copiesIn(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 8 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat st {};
        const std::string path = folder + "/" + name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(path);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

std::string contentsOf(const std::string& path)
{
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::string text;
    char chunk[4096];
    ssize_t n;
    while (file && (n = ::read(file.get(), chunk, sizeof chunk)) > 0 && text.size() < 65536)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

} // namespace

std::vector<std::string> LeftoverCopiesOf(const std::string& path)
{
    const std::string target = posix::FullPath(path);
    const std::string prefix = BackupPrefix(target);
    std::vector<std::string> found = copiesIn(posix::FolderOf(target), prefix);
    // In the cache folder, only the copies whose origin names this very file.
    if (const std::string cache = posix::CacheBackupFolder(); !cache.empty())
        for (const std::string& copy : copiesIn(cache, prefix))
            if (contentsOf(copy + OriginSuffix) == target)
                found.push_back(copy);
    return found;
}

void DeleteLeftoverCopy(const std::string& copy)
{
    if (::unlink(copy.c_str()) != 0 && errno != ENOENT)
        posix::Fail(errno, copy);
    ::unlink((copy + OriginSuffix).c_str());
}

void RestoreLeftoverCopy(const std::string& copy, const std::string& path)
{
    const FileBytes old = ReadWholeFile(copy);
    WriteWholeFile(path, {old.Data.get(), static_cast<size_t>(old.Size)});
    DeleteLeftoverCopy(copy);
}

} // namespace rastelo
