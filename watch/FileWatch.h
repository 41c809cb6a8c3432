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

// Follows the loaded file on disk and reports when another program has
// changed it: written it, or written a new file and renamed it into place.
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
    // What is on disk now came from us.
    void TakeAsKnown();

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
    std::string path_;
    FileStamp known_;
};

} // namespace rastelo
