// SPDX-License-Identifier: GPL-3.0-or-later
// Steps that the save's strategies share: new files under unused names,
// copies of bytes between files, flushed folders.
#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace rastelo::posix {

// Provides low-level steps of a save on POSIX descriptors. CreateUnique tries names from
// RandomName until one can be created exclusively, and CopyBytes works at explicit offsets,
// leaving both descriptors' positions alone. Failure comes back as an empty handle or false, not
// as an exception.
std::string RandomName(const std::string& prefix)
{
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = prefix;
    for (int i = 0; i < 8; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

FileHandle CreateUnique(int dir, const std::string& prefix, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomName(prefix);
        FileHandle file(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        // Only a name already taken is worth another try; other errors return an empty handle at
        // once, with errno giving the reason.
        if (file || errno != EEXIST)
            return file;
    }
    return FileHandle();
}

bool CopyBytes(int in, int out, off_t size)
{
    off_t done = 0;
    std::vector<char> chunk;
    while (done < size) {
        const auto want = static_cast<size_t>(std::min<off_t>(size - done, off_t{1} << 20));
#ifdef __linux__
        // An empty chunk means the kernel copy has not been refused yet. Once the buffer is
        // allocated, the rest goes through pread and pwrite.
        if (chunk.empty()) {
            off_t inAt = done;
            off_t outAt = done;
            const ssize_t n = ::copy_file_range(in, &inAt, out, &outAt, want, 0);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n == 0)
                return false; // the file shrank under us
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
        }
#endif
        chunk.resize(size_t{1} << 20);
        const ssize_t got = ::pread(in, chunk.data(), want, done);
        if (got <= 0)
            return false;
        // A short write continues where it stopped: with 1000 bytes read and 600 written, the next
        // call puts 400 at done + 600.
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::pwrite(out, chunk.data() + put, static_cast<size_t>(got - put), done + put);
            if (n <= 0)
                return false;
            put += n;
        }
        done += got;
    }
    return true;
}

void SyncFolder(int dir)
{
    // A folder that cannot be synced is no error.
    ::fsync(dir);
}

} // namespace rastelo::posix
