// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WorkControl.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rastelo {

// Files must be smaller than this: sizes and offsets are 32-bit signed.
inline constexpr int64_t MaxFileSize = int64_t{1} << 31;

// What a file on disk is at one moment: enough to tell that someone wrote
// it, replaced it or removed it.
struct FileStamp {
    bool Exists = false;
    uint64_t Device = 0, Inode = 0;
    int64_t Size = 0, Modified = 0, Changed = 0; // times in nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The file that `path` names now, through its symbolic links.
FileStamp StampOf(const std::string& path);
// True when `now` holds other bytes than `before` may: another file, another
// size or another modification time. A change of permissions, owner or links
// alone moves only the change time and is none.
bool OtherContent(const FileStamp& before, const FileStamp& now);

struct FileBytes {
    std::unique_ptr<uint8_t[]> Data;
    int32_t Size = 0;
    // The file that was read, taken from the open file before reading it: a
    // writer that comes later leaves another stamp on the name.
    FileStamp Stamp;
};

// True when `path` names something that exists and is not a folder.
bool FileExists(const std::string& path);

// The file-name part of a path, and the folder part (empty for a bare name).
std::string ExtractFileName(const std::string& path);
std::string FolderOf(const std::string& path);

// Reads the whole file. Throws FileError with the user's text; a file of
// 2 GiB or more is refused before anything is allocated. With a control,
// the bytes read are counted in it as they come, and a stop asked for
// throws WorkCancelled within a step.
FileBytes ReadWholeFile(const std::string& path, WorkControl* control = nullptr);

// Writes `bytes` as the whole content of `path` without ever destroying the
// file it replaces or changing what it is. Where a new file renamed into
// place would keep everything about the old one (one link, owner and group,
// extended attributes, nobody else holding it open), the bytes go to a new
// file that is flushed and then renamed over the old one. Otherwise the file
// is written in place while a whole copy of its old bytes is kept, beside it
// or in the user's cache folder, until the new bytes are flushed; a failed
// write puts the old bytes back. A symbolic link is written through to its
// target; a link loop, or a target that is not a regular file, is refused.
// Throws FileError with the user's text. Returns the stamp of the file written,
// taken from it before it takes the name, so that another program renaming
// its own bytes into place right afterwards is never taken for the save.
// With a control, the bytes written are counted in it, and a stop asked for
// while they are written throws WorkCancelled with the file as it was before
// (as after a failed write).
FileStamp WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, WorkControl* control = nullptr);

// Throws the FileError a save to `path` would give before anything is
// written: a link loop, or something that is not a file (a FIFO, socket,
// device or folder). Save as asks this before taking the name.
void CheckSaveTarget(const std::string& path);

// The file that `path` finally names through its symbolic links, which may
// not exist yet; `path` itself where the links run in a loop.
std::string LinkTarget(const std::string& path);

// True when the file's permissions deny writing it to this user, and only a
// privilege (root's) lets a save write it anyway.
bool WritableOnlyByPrivilege(const std::string& path);

// Whole copies of the old bytes of the file at `path` that a save stopped
// while writing it in place left behind (NAME.rastelo-backup-XXXXXXXX beside
// the file, or in the user's cache folder with an origin file naming it).
// Only copies tied to this very file are found: by its whole name, or by an
// origin file naming its full path; each a regular file of one link, owned
// by the user running the program or by the file's owner.
struct LeftoverCopy {
    std::string Path;
    std::string Owner; // the user name, or the number where it has none
};
std::vector<LeftoverCopy> LeftoverCopiesOf(const std::string& path);
// Writes a leftover copy's bytes over the file, as a save does, then deletes
// the copy. A copy that is no longer what it was when found (another owner,
// a link) is refused. Throws FileError.
void RestoreLeftoverCopy(const std::string& copy, const std::string& path);
void DeleteLeftoverCopy(const std::string& copy);

} // namespace rastelo
