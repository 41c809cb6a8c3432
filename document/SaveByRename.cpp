// SPDX-License-Identifier: GPL-3.0-or-later
// Saving by a new file renamed over the old one: the old bytes stay whole
// until the rename, and the new file is made the same as the old in every
// other way (owner, mode, extended attributes, inode flags), or the way is
// given up for writing in place.
#include "SaveWays.h"

#include "FileIo.h"
#include "PosixFile.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#endif

namespace rastelo::posix {

namespace {

// Writes all of `bytes` at the descriptor's position; a write that makes no
// progress without an error is a full disk.
void writeBytes(int fd, std::span<const uint8_t> bytes, WorkControl* control)
{
    size_t done = 0;
    while (done < bytes.size()) {
        CheckWork(control);
        const size_t want = control ? std::min(bytes.size() - done, WorkStepBytes) : bytes.size() - done;
        const ssize_t n = ::write(fd, bytes.data() + done, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        Check(n > 0);
        done += static_cast<size_t>(n);
        if (control)
            control->Advance(n);
    }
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
    // A folder's default ACL may have given the new file attributes the old one
    // lacks.
    for (const std::string& name : attributeNames(::listxattr, toPath.c_str()))
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            Check(::fremovexattr(to, name.c_str()) == 0);
    for (const std::string& name : wanted) {
        std::vector<char> value;
        ssize_t size;
        for (;;) {
            size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
            Check(size >= 0);
            value.resize(static_cast<size_t>(size));
            size = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE)
                break;
        }
        Check(size >= 0);
        Check(::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0) == 0);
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
        Check(static_cast<bool>(file_));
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

    // Flushes the file and renames it over the target; returns its stamp
    // from before the rename.
    FileStamp Replace()
    {
        Check(::fsync(file_.get()) == 0);
        struct stat written { };
        Check(::fstat(file_.get(), &written) == 0);
        if (name_.empty())
            giveName();
        Check(file_.close() == 0);
        Check(::renameat(dir_, name_.c_str(), dir_, ExtractFileName(target_).c_str()) == 0);
        name_.clear();
        SyncFolder(dir_);
        return StampFrom(written);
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
        Check(false);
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

} // namespace

FileStamp ReplaceByRename(const std::string& target, const struct stat* old, std::span<const uint8_t> bytes,
                          WorkControl* control)
{
    FileHandle dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Check(static_cast<bool>(dir));
    NewCopy copy(dir.get(), target);
    if (old)
        copyInodeFlags(target, copy.fd());
    writeBytes(copy.fd(), bytes, control);
    mode_t mode = 0666;
    if (old) {
        struct stat now {};
        Check(::fstat(copy.fd(), &now) == 0);
        if (now.st_uid != old->st_uid || now.st_gid != old->st_gid)
            Check(::fchown(copy.fd(), old->st_uid, old->st_gid) == 0);
        mode = old->st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    Check(::fchmod(copy.fd(), mode) == 0);
    if (old)
        copyAttributes(target, copy.fd(), copy.Path());
    // The last moment a stop leaves the old file as it was.
    CheckWork(control);
    return copy.Replace();
}

} // namespace rastelo::posix
