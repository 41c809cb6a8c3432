// SPDX-License-Identifier: GPL-3.0-or-later
// Saving on POSIX systems without ever changing what the file is.
//
// Where a new file renamed over the old one would be indistinguishable from
// it (one link, same owner and group, same extended attributes, nobody else
// holding it open), the bytes go to a new file that is flushed and renamed
// into place: the old bytes stay whole until the rename. Everywhere else the
// file is written in place, and a whole copy of its old bytes is kept until
// the new bytes are flushed. Each way lives in a file of its own.
#include "FileIo.h"

#include "FileError.h"
#include "PosixFile.h"
#include "SaveWays.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rastelo {

namespace {

using posix::Fail;
using posix::FileHandle;

// Errors that close one way of saving while another may still work.
bool stepsAside(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENAMETOOLONG:
    case EBUSY: // the file is a mount point
    case EXDEV:
    case EMLINK:
    case EOPNOTSUPP:
    case EINVAL:
    case ENOSPC:
    case EDQUOT:
        return true;
    default:
        return false;
    }
}

// True unless the file is surely open nowhere else: a write lease is granted
// only on a file that no other open file description refers to.
bool mayBeOpenElsewhere(const std::string& path)
{
#if defined(__linux__) && defined(F_SETLEASE)
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
        return true;
    // Were the lease broken before we drop it, the signal would be SIGIO,
    // which ends a process; SIGURG is ignored unless caught.
    ::fcntl(file.get(), F_SETSIG, SIGURG);
    if (::fcntl(file.get(), F_SETLEASE, F_WRLCK) != 0)
        return true;
    ::fcntl(file.get(), F_SETLEASE, F_UNLCK);
    return false;
#else
    (void)path;
    return true;
#endif
}

// The file a save to `path` writes, and whether it exists as `st`.
bool saveTarget(const std::string& path, std::string& target, struct stat& st)
{
    target = posix::ResolveLinks(path);
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        Fail(errno, target);
    // FIFOs, sockets, devices and folders are not files to save into; an
    // open of a FIFO would wait for a reader for good.
    if (exists && !S_ISREG(st.st_mode))
        throw FileError(FileErrorText::AccessDenied);
    return exists;
}

} // namespace

bool WritableOnlyByPrivilege(const std::string& path)
{
    struct stat st {};
    const std::string target = LinkTarget(path);
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)
        return false;
    mode_t bit = S_IWOTH;
    if (st.st_uid == ::geteuid()) {
        bit = S_IWUSR;
    } else if (st.st_gid == ::getegid()) {
        bit = S_IWGRP;
    } else {
        std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end())
            bit = S_IWGRP;
    }
    return (st.st_mode & bit) == 0;
}

void CheckSaveTarget(const std::string& path)
{
    std::string target;
    struct stat st {};
    saveTarget(path, target, st);
}

FileStamp WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, WorkControl* control)
{
    std::string target;
    struct stat old {};
    const bool exists = saveTarget(path, target, old);
    // A file we may not write stays protected, although the folder would let
    // a new file take its place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        Fail(errno, target);
    if (control)
        control->Total = static_cast<int64_t>(bytes.size());

    if (!exists || (old.st_nlink == 1 && !mayBeOpenElsewhere(target))) {
        try {
            return posix::ReplaceByRename(target, exists ? &old : nullptr, bytes, control);
        } catch (const posix::SaveStep& step) {
            if (!stepsAside(step.err))
                Fail(step.err, target);
        }
        if (control)
            control->Done = 0; // the bytes are written again, in place
    }
    if (exists)
        return posix::WriteInPlace(target, bytes, control);
    return posix::WriteNewFile(target, bytes, control);
}

} // namespace rastelo
