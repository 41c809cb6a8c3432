// Files on POSIX systems: Linux, macOS and the BSDs.
#include "FileIo.h"

#include "FileError.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rastelo {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Closes a descriptor on every path out of a scope.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting the error that close itself may bring.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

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

[[noreturn]] void fail(int err, const std::string& path) { throw FileError(TextForErrno(err, path)); }

void writeAll(int fd, std::span<const uint8_t> bytes, const std::string& path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, path);
        }
        if (n == 0)
            throw FileError(FileErrorText::DiskFull);
        done += static_cast<size_t>(n);
    }
}

// Follows symbolic links from `path` to the file they finally name, which may
// not exist yet.
std::string resolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0)
            return path;
        target.resize(static_cast<size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return path;
}

void writeInPlace(const std::string& path, std::span<const uint8_t> bytes)
{
    // No O_TRUNC: the old bytes are overwritten first and the tail cut
    // afterwards, so a full disk fails before the file is emptied.
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (file.get() < 0)
        fail(errno, path);
    writeAll(file.get(), bytes, path);
    struct stat st {};
    if (::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode)
        && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)
        fail(errno, path);
    if (::fsync(file.get()) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno, path);
    if (file.close() != 0)
        fail(errno, path);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

std::string TextForErrno(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: {
        struct stat st {};
        const bool folderExists = ::stat(folderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FileBytes ReadWholeFile(const std::string& path)
{
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        fail(errno, path);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        fail(errno, path);
    if (st.st_size >= MaxFileSize)
        throw FileError(FileErrorText::TooLarge);

    FileBytes result;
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
                fail(errno, path);
            }
            if (n == 0)
                throw FileError(FileErrorText::ReadPastEnd);
            done += static_cast<size_t>(n);
        }
        result.Size = static_cast<int32_t>(size);
    }
    if (file.close() != 0)
        fail(errno, path);
    return result;
}

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes)
{
    const std::string target = resolveLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        writeInPlace(target, bytes);
        return;
    }
    // A file we may not write stays protected, although the folder would let
    // a new file take its place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        fail(errno, target);

    const std::string folder = folderOf(target);
    std::string temp = folder + "/." + ExtractFileName(target) + ".rastelo-XXXXXX";
    FileHandle file(::mkstemp(temp.data()));
    if (file.get() < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM || err == EROFS) {
            writeInPlace(target, bytes);
            return;
        }
        fail(err, target);
    }

    try {
        writeAll(file.get(), bytes, target);
        const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
        if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
            // Only a privileged user can hand the file back to its owner;
            // anyone else's copy stays theirs, as an in-place write would.
            if (::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
            }
        }
        if (::fchmod(file.get(), mode) != 0)
            fail(errno, target);
        if (::fsync(file.get()) != 0)
            fail(errno, target);
        if (file.close() != 0)
            fail(errno, target);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            fail(errno, target);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }

    // Make the rename itself durable; a folder that cannot be synced is no error.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace rastelo
