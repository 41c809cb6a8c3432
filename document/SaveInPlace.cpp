// SPDX-License-Identifier: GPL-3.0-or-later
// Saving in place: the file is overwritten where it is, with room claimed
// first and a whole copy of its old bytes kept until the new ones are
// flushed, so that it stays the very file it was (links, leases, owner).
#include "SaveWays.h"

#include "BackupCopy.h"
#include "PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace rastelo::posix {

namespace {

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

} // namespace

FileStamp WriteInPlace(const std::string& target, std::span<const uint8_t> bytes, WorkControl* control)
{
    FileHandle file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
        Fail(errno, target);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        Fail(errno, target);
    if (!S_ISREG(st.st_mode))
        throw FileError(FileErrorText::AccessDenied);

    CheckWork(control);
    reserveRoom(file.get(), st.st_size, bytes, target);
    BackupCopy backup(target, st.st_size);
    if (control && control->Cancelled) {
        // Nothing old is overwritten yet: the copy is not needed.
        backup.Discard();
        cutBack(file.get(), st.st_size);
        throw WorkCancelled{};
    }
    FileStamp written;
    try {
        // No O_TRUNC: the old bytes are overwritten first and the tail cut
        // afterwards, so a full disk fails before the file is emptied. A
        // stop puts the old bytes back from the copy; without one, the
        // write goes on to its end.
        WriteAll(file.get(), bytes, target, backup.Kept() ? control : nullptr);
        if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.get()) != 0)
            Fail(errno, target);
        written = StampOfOpen(file.get());
    } catch (...) {
        backup.RestoreInto(file.get());
        throw;
    }
    if (file.close() != 0)
        Fail(errno, target); // the copy stays: the new bytes may not be whole
    backup.Discard();
    return written;
}

} // namespace rastelo::posix
