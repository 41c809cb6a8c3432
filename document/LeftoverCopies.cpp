// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of old bytes that a save killed while writing in place left behind.
#include "FileIo.h"

#include "BackupCopy.h"
#include "FileError.h"
#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo {

namespace {

using posix::BackupPrefix;
using posix::FileHandle;
using posix::OriginSuffix;

// Who may have left a copy this program trusts: the user running it, or
// the owner of the file it belongs to. Another user's file in a shared
// folder is no copy of ours, whatever its name says.
struct TrustedOwners {
    uid_t Runner, FileOwner;
    bool Trusts(const struct stat& st) const
    {
        return S_ISREG(st.st_mode) && st.st_nlink == 1 && (st.st_uid == Runner || st.st_uid == FileOwner);
    }
};

// Names in `folder` that are a finished copy's: the prefix and eight letters,
// regular files of one link owned by someone trusted.
std::vector<std::string> copiesIn(const std::string& folder, const std::string& prefix, const TrustedOwners& owners)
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
        if (::lstat(path.c_str(), &st) == 0 && owners.Trusts(st))
            found.push_back(path);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

// The full path an origin file names, when it is one of ours.
std::optional<std::string> originOf(const std::string& copy, const TrustedOwners& owners)
{
    FileHandle file(::open((copy + OriginSuffix).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !owners.Trusts(st))
        return std::nullopt;
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(file.get(), chunk, sizeof chunk)) > 0 && text.size() < 65536)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

bool originExists(const std::string& copy)
{
    struct stat st {};
    return ::lstat((copy + OriginSuffix).c_str(), &st) == 0;
}

std::string ownerName(uid_t uid)
{
    if (const passwd* user = ::getpwuid(uid))
        return user->pw_name;
    return std::to_string(uid);
}

} // namespace

std::vector<LeftoverCopy> LeftoverCopiesOf(const std::string& path)
{
    const std::string target = posix::FullPath(path);
    const std::string prefix = BackupPrefix(target);
    struct stat file {};
    TrustedOwners owners{::geteuid(), ::geteuid()};
    if (::stat(target.c_str(), &file) == 0)
        owners.FileOwner = file.st_uid;
    std::vector<LeftoverCopy> found;
    auto take = [&](const std::string& copy) {
        struct stat st {};
        if (::lstat(copy.c_str(), &st) == 0)
            found.push_back({copy, ownerName(st.st_uid)});
    };
    // Beside the file: a copy with an origin file is this file's only when
    // the origin names it; one without, only when its name holds the file's
    // whole name.
    for (const std::string& copy : copiesIn(posix::FolderOf(target), prefix, owners)) {
        if (originExists(copy)) {
            if (originOf(copy, owners) == target)
                take(copy);
        } else if (posix::PrefixIsWholeName(target)) {
            take(copy);
        }
    }
    // In the cache folder, only the copies whose origin names this very file.
    if (const std::string cache = posix::CacheBackupFolder(); !cache.empty())
        for (const std::string& copy : copiesIn(cache, prefix, owners))
            if (originOf(copy, owners) == target)
                take(copy);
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
    // The copy is read through the descriptor it was checked on: what is
    // written over the file is what was offered, not what the name leads to
    // now.
    FileHandle file(::open(copy.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file)
        posix::Fail(errno, copy);
    struct stat st {};
    struct stat target {};
    const uid_t me = ::geteuid();
    const uid_t owner = ::stat(path.c_str(), &target) == 0 ? target.st_uid : me;
    if (::fstat(file.get(), &st) != 0 || !TrustedOwners{me, owner}.Trusts(st))
        throw FileError(copy + " is no longer a copy this program made; it was left alone.");
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            posix::Fail(errno, copy);
        if (n == 0)
            break;
        at += static_cast<size_t>(n);
    }
    bytes.resize(at);
    WriteWholeFile(path, bytes);
    DeleteLeftoverCopy(copy);
}

} // namespace rastelo
