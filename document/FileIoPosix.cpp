// SPDX-License-Identifier: GPL-3.0-or-later
// Files on POSIX systems: Linux, macOS and the BSDs.
#include "FileIo.h"

#include "FileError.h"
#include "PosixFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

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

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& path, WorkControl* control)
{
    size_t done = 0;
    while (done < bytes.size()) {
        CheckWork(control);
        const size_t want = control ? std::min(bytes.size() - done, WorkStepBytes) : bytes.size() - done;
        const ssize_t n = ::write(fd, bytes.data() + done, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno, path);
        }
        if (n == 0)
            throw FileError(FileErrorText::DiskFull);
        done += static_cast<size_t>(n);
        if (control)
            control->Advance(n);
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

// Threads that read a big file at once; more gain little, since memory
// bandwidth is shared.
constexpr size_t ReadThreads = 4;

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

namespace {

// Reads `size` bytes from the start of the file into `data`, in steps of
// WorkStepBytes taken by a few threads at once: copying out of the page
// cache and faulting in fresh memory are each bound by one core, and a big
// file then loads in a fraction of the time of one read(). Returns 0, or
// the error number; a file that ends early gives EIO with `shortRead` set.
int readInSteps(int fd, uint8_t* data, size_t size, WorkControl* control, bool& shortRead, bool& cancelled)
{
    const size_t steps = (size + WorkStepBytes - 1) / WorkStepBytes;
    std::atomic<size_t> next{0};
    std::atomic<int> failure{0};
    std::atomic<bool> ended{false}, stopped{false};
    auto work = [&] {
        for (;;) {
            if (failure.load() != 0 || ended.load() || stopped.load())
                return;
            if (control && control->Cancelled.load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const size_t step = next.fetch_add(1);
            if (step >= steps)
                return;
            const size_t start = step * WorkStepBytes;
            const size_t length = std::min(WorkStepBytes, size - start);
            for (size_t done = 0; done < length;) {
                const ssize_t n =
                    ::pread(fd, data + start + done, length - done, static_cast<off_t>(start + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    int expected = 0;
                    failure.compare_exchange_strong(expected, errno);
                    return;
                }
                if (n == 0) {
                    ended = true;
                    return;
                }
                done += static_cast<size_t>(n);
            }
            if (control)
                control->Advance(static_cast<int64_t>(length));
        }
    };
    const size_t helpers = std::min<size_t>(steps, ReadThreads) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (size_t i = 0; i < helpers; ++i)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads read it all the same.
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
    shortRead = ended.load();
    cancelled = stopped.load();
    return failure.load();
}

} // namespace

FileBytes ReadWholeFile(const std::string& path, WorkControl* control)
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
    if (control)
        control->Total = static_cast<int64_t>(size);
    if (size > 0) {
        try {
            // Left uninitialised: the read fills every byte or the load fails.
            result.Data = std::make_unique_for_overwrite<uint8_t[]>(size);
        } catch (const std::bad_alloc&) {
            throw FileError(FileErrorText::OutOfMemory);
        }
        preferHugePages(result.Data.get(), size);
        bool shortRead = false, cancelled = false;
        if (const int err = readInSteps(file.get(), result.Data.get(), size, control, shortRead, cancelled))
            Fail(err, path);
        if (cancelled)
            throw WorkCancelled{};
        if (shortRead)
            throw FileError(FileErrorText::ReadPastEnd);
        result.Size = static_cast<int32_t>(size);
    }
    if (file.close() != 0)
        Fail(errno, path);
    return result;
}

} // namespace rastelo
