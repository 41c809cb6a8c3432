// SPDX-License-Identifier: GPL-3.0-or-later
// The whole copy of a file's old bytes kept while the file is written in
// place. Not part of the document's interface.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace rastelo::posix {

// The start of the names of the copies of `target` (a path with no links).
std::string BackupPrefix(const std::string& target);
// Whether the prefix holds the file's whole name; where it is shortened, a
// copy beside the file has an origin file as one in the cache folder does.
bool PrefixIsWholeName(const std::string& target);
inline constexpr const char* OriginSuffix = ".origin";
// The user's cache folder for copies, made where missing; empty without one.
std::string CacheBackupFolder();
// The full path by which `target` is known in a copy's origin file.
std::string FullPath(const std::string& target);

// Made from the file as it is now: beside it as NAME.rastelo-backup-XXXXXXXX,
// or in the user's cache folder where its own folder takes no new files.
// A copy in the cache folder, or one whose name had to be shortened, has a
// NAME.rastelo-backup-XXXXXXXX.origin beside it that holds the full path of
// the file it belongs to. Where there is room
// nowhere, there is no copy.
class BackupCopy {
public:
    BackupCopy(const std::string& target, off_t size);
    BackupCopy(const BackupCopy&) = delete;
    BackupCopy& operator=(const BackupCopy&) = delete;

    // Whether a whole copy was made.
    bool Kept() const { return !path_.empty(); }
    // The copy is no longer needed.
    void Discard();
    // Puts the old bytes back after a failed write; the copy goes once they are.
    void RestoreInto(int fd);

private:
    off_t size_;
    std::string path_;
    bool origin_ = false; // an origin file lies beside the copy
};

} // namespace rastelo::posix
