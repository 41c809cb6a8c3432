// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file that did not exist into a folder that takes no unnamed or
// temporary files: created and written directly, and removed again if that
// fails.
#include "SaveWays.h"

#include "PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace rastelo::posix {

FileStamp WriteNewFile(const std::string& target, std::span<const uint8_t> bytes, WorkControl* control)
{
    FileHandle file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file)
        Fail(errno, target);
    try {
        WriteAll(file.get(), bytes, target, control);
        if (::fsync(file.get()) != 0)
            Fail(errno, target);
        const FileStamp written = StampOfOpen(file.get());
        if (file.close() != 0)
            Fail(errno, target);
        return written;
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
}

} // namespace rastelo::posix
