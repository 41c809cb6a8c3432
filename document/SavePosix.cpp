// SPDX-License-Identifier: GPL-3.0-or-later
// Saving on POSIX systems without ever changing what the file is.
//
// Where a new file renamed over the old one would be indistinguishable from
// it (one link, same owner and group, same extended attributes, nobody else
// holding it open), the bytes go to a new file that is flushed and renamed
// into place: the old bytes stay whole until the rename. Everywhere else the
// file is written in place, and a whole copy of its old bytes is kept until
// the new bytes are flushed.
#include "FileIo.h"

#include "BackupCopy.h"
#include "FileError.h"
#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#endif

namespace rastelo {

namespace {

using posix::Fail;
using posix::FileHandle;
using posix::FolderOf;
using posix::WriteAll;
using posix::BackupCopy;
using posix::CreateUnique;
using posix::RandomName;
using posix::SyncFolder;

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

// A failed step of a save, with the system's error number.
struct SaveStep {
    int err;
};

void check(bool ok)
{
    if (!ok)
        throw SaveStep{errno};
}

// Writes all of `bytes` at the descriptor's position; a write that makes no
// progress without an error is a full disk.
void writeBytes(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        check(n > 0);
        done += static_cast<size_t>(n);
    }
}

// Follows symbolic links from `path` to the file they finally name, which may
// not exist yet. A loop is the same error an open of it gives.
std::string resolveLinks(std::string path)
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

#ifdef __linux__
std::vector<std::string> attributeNames(ssize_t (*list)(const char*, char*, size_t), const char* path)
{
    for (;;) {
        const ssize_t size = list(path, nullptr, 0);
        if (size <= 0)
            return {};
        std::string names(static_cast<size_t>(size), '\0');
        const ssize_t got = list(path, names.data(), names.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return {};
        std::vector<std::string> result;
        for (size_t at = 0; at < static_cast<size_t>(got);) {
            const size_t end = names.find('\0', at);
            result.push_back(names.substr(at, end - at));
            at = end + 1;
        }
        return result;
    }
}
#endif

// Gives the new file exactly the extended attributes (user attributes, ACLs)
// of the old one. Fails where one cannot be copied.
void copyAttributes([[maybe_unused]] const std::string& from, [[maybe_unused]] int to,
                    [[maybe_unused]] const std::string& toPath)
{
#ifdef __linux__
    const std::vector<std::string> wanted = attributeNames(::listxattr, from.c_str());
    // A folder's default ACL may have given the new file attributes the old one lacks.
    for (const std::string& name : attributeNames(::listxattr, toPath.c_str()))
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            check(::fremovexattr(to, name.c_str()) == 0);
    for (const std::string& name : wanted) {
        std::vector<char> value;
        ssize_t size;
        for (;;) {
            size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
            check(size >= 0);
            value.resize(static_cast<size_t>(size));
            size = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE)
                break;
        }
        check(size >= 0);
        check(::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0) == 0);
    }
#endif
}

// The new bytes in a file of their own in the target's folder, removed again
// unless it takes the target's place.
class NewCopy {
public:
    NewCopy(int dir, const std::string& target) : dir_(dir), target_(target)
    {
#ifdef O_TMPFILE
        // An unnamed file leaves nothing behind if the save is killed.
        file_ = FileHandle(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (file_)
            return;
#endif
        file_ = CreateUnique(dir, ".rastelo-", name_);
        check(static_cast<bool>(file_));
    }
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;
    ~NewCopy()
    {
        if (!name_.empty())
            ::unlinkat(dir_, name_.c_str(), 0);
    }

    int fd() const { return file_.get(); }
    // A path by which the file's attributes can be read.
    std::string Path() const
    {
        return name_.empty() ? "/proc/self/fd/" + std::to_string(file_.get()) : FolderOf(target_) + "/" + name_;
    }

    // Flushes the file and renames it over the target.
    void Replace()
    {
        check(::fsync(file_.get()) == 0);
        if (name_.empty())
            giveName();
        check(file_.close() == 0);
        check(::renameat(dir_, name_.c_str(), dir_, ExtractFileName(target_).c_str()) == 0);
        name_.clear();
        SyncFolder(dir_);
    }

private:
    void giveName()
    {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = RandomName(".rastelo-");
            int linked = ::linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
            if (linked != 0 && errno != EEXIST)
                linked = ::linkat(file_.get(), "", dir_, name.c_str(), AT_EMPTY_PATH);
#endif
            if (linked == 0) {
                name_ = name;
                return;
            }
            if (errno != EEXIST)
                break;
        }
        check(false);
    }

    int dir_;
    std::string target_;
    FileHandle file_;
    std::string name_; // empty while the file has no name
};

// Gives the new file the old one's inode flags (chattr's +d, +A, +S, ...),
// before any byte is written, since some take effect only on an empty file.
// Where they cannot all be had, the rename would change what the file is.
void copyInodeFlags([[maybe_unused]] const std::string& from, [[maybe_unused]] int to)
{
#ifdef FS_IOC_GETFLAGS
    FileHandle old(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old)
        throw SaveStep{EACCES};
    int wanted = 0;
    if (::ioctl(old.get(), FS_IOC_GETFLAGS, &wanted) != 0)
        wanted = 0; // the file system keeps no such flags
    int have = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &have) != 0)
        have = 0;
    if (have == wanted)
        return;
    if (::ioctl(to, FS_IOC_SETFLAGS, &wanted) != 0 || ::ioctl(to, FS_IOC_GETFLAGS, &have) != 0 || have != wanted)
        throw SaveStep{EOPNOTSUPP};
#endif
}

// Cuts the file back to its old end; the old bytes are whole either way.
void cutBack(int fd, off_t size)
{
    if (::ftruncate(fd, size) != 0)
        return;
}

// Claims the room that the new bytes need beyond the old end before any old
// byte is overwritten: a full disk then fails with the file as it was.
void reserveRoom(int fd, off_t oldSize, std::span<const uint8_t> bytes, const std::string& target)
{
    const auto newSize = static_cast<off_t>(bytes.size());
    if (newSize <= oldSize)
        return;
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, oldSize, newSize - oldSize) == 0)
        return;
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        const int err = errno;
        cutBack(fd, oldSize); // gives back what was claimed before the failure
        Fail(err, target);
    }
#endif
    // Without reservations, the tail beyond the old end is written first.
    const size_t old = static_cast<size_t>(oldSize);
    for (size_t done = old; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n == 0 ? ENOSPC : errno;
            cutBack(fd, oldSize);
            Fail(err, target);
        }
        done += static_cast<size_t>(n);
    }
}

// Writes the bytes to a new file and renames it over `target`. Throws
// SaveStep where that fails, or where the new file could not be made the
// same as the old one.
void replaceByRename(const std::string& target, const struct stat* old, std::span<const uint8_t> bytes)
{
    FileHandle dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    check(static_cast<bool>(dir));
    NewCopy copy(dir.get(), target);
    if (old)
        copyInodeFlags(target, copy.fd());
    writeBytes(copy.fd(), bytes);
    mode_t mode = 0666;
    if (old) {
        struct stat now {};
        check(::fstat(copy.fd(), &now) == 0);
        if (now.st_uid != old->st_uid || now.st_gid != old->st_gid)
            check(::fchown(copy.fd(), old->st_uid, old->st_gid) == 0);
        mode = old->st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    check(::fchmod(copy.fd(), mode) == 0);
    if (old)
        copyAttributes(target, copy.fd(), copy.Path());
    copy.Replace();
}

void writeInPlace(const std::string& target, std::span<const uint8_t> bytes)
{
    FileHandle file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
        Fail(errno, target);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        Fail(errno, target);
    if (!S_ISREG(st.st_mode))
        throw FileError(FileErrorText::AccessDenied);

    reserveRoom(file.get(), st.st_size, bytes, target);
    BackupCopy backup(target, st.st_size);
    try {
        // No O_TRUNC: the old bytes are overwritten first and the tail cut
        // afterwards, so a full disk fails before the file is emptied.
        WriteAll(file.get(), bytes, target);
        if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.get()) != 0)
            Fail(errno, target);
    } catch (...) {
        backup.RestoreInto(file.get());
        throw;
    }
    if (file.close() != 0)
        Fail(errno, target); // the copy stays: the new bytes may not be whole
    backup.Discard();
}

// A file that did not exist, in a folder that takes no unnamed or temporary
// files: created and written directly, and removed again if that fails.
void writeNewFile(const std::string& target, std::span<const uint8_t> bytes)
{
    FileHandle file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file)
        Fail(errno, target);
    try {
        WriteAll(file.get(), bytes, target);
        if (::fsync(file.get()) != 0 || file.close() != 0)
            Fail(errno, target);
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
}

} // namespace

namespace {

// The file a save to `path` writes, and whether it exists as `st`.
bool saveTarget(const std::string& path, std::string& target, struct stat& st)
{
    target = resolveLinks(path);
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

std::string LinkTarget(const std::string& path)
{
    try {
        return resolveLinks(path);
    } catch (const FileError&) {
        return path;
    }
}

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

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes)
{
    std::string target;
    struct stat old {};
    const bool exists = saveTarget(path, target, old);
    // A file we may not write stays protected, although the folder would let
    // a new file take its place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        Fail(errno, target);

    if (!exists || (old.st_nlink == 1 && !mayBeOpenElsewhere(target))) {
        try {
            replaceByRename(target, exists ? &old : nullptr, bytes);
            return;
        } catch (const SaveStep& step) {
            if (!stepsAside(step.err))
                Fail(step.err, target);
        }
    }
    if (exists)
        writeInPlace(target, bytes);
    else
        writeNewFile(target, bytes);
}

} // namespace rastelo
