// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the POSIX file routines. Not part of the
// document's interface.
#pragma once

#include "FileError.h"
#include "FileIo.h"
#include "WorkControl.h"

#include <cerrno>
#include <span>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace rastelo::posix {

// The folder part of a path for the system calls: "." for a bare name.
std::string FolderOf(const std::string& path);

// Closes a descriptor on every path out of a scope.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    ~FileHandle() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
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

[[noreturn]] void Fail(int err, const std::string& path);

// The stamp of a file from its status.
FileStamp StampFrom(const struct stat& st);
// The stamp of an open file; a file that cannot be asked has none.
FileStamp StampOfOpen(int fd);

// Writes all of `bytes` at the descriptor's position. Throws FileError; a
// write that makes no progress without an error is a full disk. With a
// control, in steps that count the bytes and may throw WorkCancelled.
void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& path, WorkControl* control = nullptr);

// `prefix` and eight random letters.
std::string RandomName(const std::string& prefix);
// Creates a new file named `prefix` and eight random letters in `dir`.
FileHandle CreateUnique(int dir, const std::string& prefix, std::string& name);
// Copies `size` bytes from the start of `in` to the start of `out`.
bool CopyBytes(int in, int out, off_t size);
void SyncFolder(int dir);

} // namespace rastelo::posix
