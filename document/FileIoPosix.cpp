// SPDX-License-Identifier: GPL-3.0-or-later
// Files on POSIX systems: Linux, macOS and the BSDs.
#include "FileIo.h"

#include "FileError.h"
#include "PosixFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo {

namespace posix {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void Fail(int err, const std::string& path) { throw FileError(TextForErrno(err, path)); }

FileStamp StampFrom(const struct stat& st)
{
    FileStamp stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
#ifdef __APPLE__
    stamp.Modified = int64_t { st.st_mtimespec.tv_sec } * 1000000000 + st.st_mtimespec.tv_nsec;
    stamp.Changed = int64_t { st.st_ctimespec.tv_sec } * 1000000000 + st.st_ctimespec.tv_nsec;
#else
    stamp.Modified = int64_t { st.st_mtim.tv_sec } * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Changed = int64_t { st.st_ctim.tv_sec } * 1000000000 + st.st_ctim.tv_nsec;
#endif
    return stamp;
}

FileStamp StampOfOpen(int fd)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 ? StampFrom(st) : FileStamp {};
}

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno, path);
        }
        if (n == 0)
            throw FileError(FileErrorText::DiskFull);
        done += static_cast<size_t>(n);
    }
}

} // namespace posix

namespace {

using posix::Fail;
using posix::FileHandle;

// Large buffers in huge pages: reading a big file into fresh memory is
// mostly page faults, and huge pages take 512 times fewer of them.
void preferHugePages([[maybe_unused]] uint8_t* data, [[maybe_unused]] size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    const auto first = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const auto last = (reinterpret_cast<uintptr_t>(data) + size) & ~(huge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace

std::string TextForErrno(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: {
        struct stat st {};
        const bool folderExists = ::stat(posix::FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return folderExists ? FileErrorText::NotFound : FileErrorText::InvalidName;
    }
    case ENOTDIR:
        return FileErrorText::InvalidName;
    case EMFILE:
    case ENFILE:
        return FileErrorText::TooManyOpen;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return FileErrorText::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return FileErrorText::DiskFull;
    default:
        return "I/O error " + std::to_string(err);
    }
}

FileStamp StampOf(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? posix::StampFrom(st) : FileStamp {};
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FileBytes ReadWholeFile(const std::string& path)
{
    // Non-blocking, so that a FIFO or a device without data never waits for a
    // partner; such a file reports a size of 0 and loads nothing.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        Fail(errno, path);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        Fail(errno, path);
    if (st.st_size >= MaxFileSize)
        throw FileError(FileErrorText::TooLarge);

    FileBytes result;
    result.Stamp = posix::StampFrom(st);
    const auto size = static_cast<size_t>(st.st_size);
    if (size > 0) {
        try {
            // Left uninitialised: the read fills every byte or the load fails.
            result.Data = std::make_unique_for_overwrite<uint8_t[]>(size);
        } catch (const std::bad_alloc&) {
            throw FileError(FileErrorText::OutOfMemory);
        }
        preferHugePages(result.Data.get(), size);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(file.get(), result.Data.get() + done, size - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                Fail(errno, path);
            }
            if (n == 0)
                throw FileError(FileErrorText::ReadPastEnd);
            done += static_cast<size_t>(n);
        }
        result.Size = static_cast<int32_t>(size);
    }
    if (file.close() != 0)
        Fail(errno, path);
    return result;
}

} // namespace rastelo
