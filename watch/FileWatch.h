// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

namespace rastelo {

// What a file on disk is at one moment: enough to tell that someone wrote
// it, replaced it or removed it.
struct FileStamp {
    bool Exists = false;
    uint64_t Device = 0, Inode = 0;
    int64_t Size = 0, Modified = 0, Changed = 0; // times in nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOf(const std::string& path);
// True when `now` holds other bytes than `before` may: another file, another
// size or another modification time. A change of permissions, owner or links
// alone moves only the change time and is none.
bool OtherContent(const FileStamp& before, const FileStamp& now);

// Follows the loaded file on disk and reports when another program has
// changed it: written it, or written a new file and renamed it into place.
// A file opened through symbolic links is followed where they lead, and the
// watch moves to whatever file is there now whenever that changes.
// The program's own saves are taken as known and not reported. Reports wait
// until the file has been still for a moment, so a file being written in
// several steps is reported once, whole.
class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);

    // Follows `path` (the system's bytes), taking what is there now as known.
    void Follow(const std::string& path);
    void Stop();
    // What is on disk now came from us, finished or not.
    void TakeAsKnown();
    const std::string& Path() const { return path_; }
    // The followed file holds other bytes than when last loaded or saved. A
    // file that is gone holds none and has not changed.
    bool ChangedSinceKnown() const;

    // Runs once the file has changed and settled. Not run while Busy says
    // so; the report then waits until it no longer does.
    std::function<void()> Changed;
    std::function<bool()> Busy;

    static constexpr int SettleMilliseconds = 150;

private:
    void somethingMoved();
    void settled();
    void watchPaths();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    std::string path_; // as the user opened it, perhaps through links
    FileStamp known_;
    std::string watchedFile_; // the file the links lead to, as watched
    FileStamp watchedStamp_;  // and which file that was
};

} // namespace rastelo
