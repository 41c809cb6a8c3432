// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupCopy.h"

#include "FileIo.h"
#include "PosixFile.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo::posix {

namespace {
constexpr size_t LongestNameKept = 200;
}

std::string BackupPrefix(const std::string& target)
{
    // The name says whose copy it is, shortened where names run long.
    return ExtractFileName(target).substr(0, LongestNameKept) + ".rastelo-backup-";
}

bool PrefixIsWholeName(const std::string& target) { return ExtractFileName(target).size() <= LongestNameKept; }

std::string CacheBackupFolder()
{
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        cache = std::string(home) + "/.cache";
    if (cache.empty())
        return cache;
    ::mkdir(cache.c_str(), 0700);
    ::mkdir((cache + "/rastelo").c_str(), 0700);
    ::mkdir((cache + "/rastelo/backups").c_str(), 0700);
    return cache + "/rastelo/backups";
}

std::string FullPath(const std::string& target)
{
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved))
        return resolved;
    if (!target.empty() && target.front() == '/')
        return target;
    if (::getcwd(resolved, sizeof resolved))
        return std::string(resolved) + "/" + target;
    return target;
}

namespace {

// Writes the origin file of a copy in the cache folder: the full path of the
// file whose old bytes the copy holds.
bool writeOrigin(int dir, const std::string& copyName, const std::string& target)
{
    const std::string name = copyName + OriginSuffix;
    FileHandle origin(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!origin)
        return false;
    const std::string path = FullPath(target);
    const auto* bytes = reinterpret_cast<const uint8_t*>(path.data());
    try {
        WriteAll(origin.get(), {bytes, path.size()}, name);
    } catch (...) {
        ::unlinkat(dir, name.c_str(), 0);
        return false;
    }
    if (::fsync(origin.get()) != 0 || origin.close() != 0) {
        ::unlinkat(dir, name.c_str(), 0);
        return false;
    }
    return true;
}

} // namespace

BackupCopy::BackupCopy(const std::string& target, off_t size) : size_(size)
{
    FileHandle old(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old)
        return;
    const std::string prefix = BackupPrefix(target);
    const std::string cache = CacheBackupFolder();
    for (const std::string& folder : {posix::FolderOf(target), cache}) {
        if (folder.empty())
            continue;
        FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir)
            continue;
        // The copy is made under a hidden name and takes its own only once
        // whole, so that a copy found later always holds every old byte.
        std::string partial;
        FileHandle copy = CreateUnique(dir.get(), "." + prefix, partial);
        if (!copy)
            continue;
        const std::string name = partial.substr(1);
        // A copy away from its file, or under a shortened name, says whose
        // it is before it holds anything.
        const bool needsOrigin = folder == cache || !PrefixIsWholeName(target);
        const bool named = !needsOrigin || writeOrigin(dir.get(), name, target);
        if (named && CopyBytes(old.get(), copy.get(), size) && ::fsync(copy.get()) == 0 && copy.close() == 0
            && ::renameat(dir.get(), partial.c_str(), dir.get(), name.c_str()) == 0) {
            SyncFolder(dir.get());
            path_ = folder + "/" + name;
            origin_ = needsOrigin;
            return;
        }
        ::unlinkat(dir.get(), partial.c_str(), 0);
        if (named && needsOrigin)
            ::unlinkat(dir.get(), (name + OriginSuffix).c_str(), 0);
    }
    // No room anywhere: the file is written in place without a copy, as a
    // plain write always did.
}

void BackupCopy::Discard()
{
    if (path_.empty())
        return;
    ::unlink(path_.c_str());
    if (origin_)
        ::unlink((path_ + OriginSuffix).c_str());
    path_.clear();
}

void BackupCopy::RestoreInto(int fd)
{
    if (path_.empty())
        return;
    FileHandle copy(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (copy && CopyBytes(copy.get(), fd, size_) && ::ftruncate(fd, size_) == 0 && ::fsync(fd) == 0)
        Discard();
}

} // namespace rastelo::posix
