// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileIo.h"
#include "PathWatcher.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

namespace rastelo {

// Follows one file on disk, the loaded file or one of its label files, and
// reports when another program has changed it: written it, or written a new
// file and renamed it into place, also after removing the old one first.
// A file named through symbolic links is followed where they lead, and the
// watch moves to whatever file is there now whenever that changes.
// The program's own saves are taken as known and not reported. Reports wait
// until the file has been still for a moment, so a file being written in
// several steps is reported once, whole. Each followed file has a watch of
// its own, and its own report.
class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);

    // Follows `path` (the system's bytes), taking `known` as what the window
    // holds: the stamp of the file it read or wrote, taken from that file.
    // Whatever the name leads to now, if it is not that, is reported.
    void Follow(const std::string& path, const FileStamp& known);
    void Stop();
    // The file was read or written anew as `known`.
    void TakeAsKnown(const FileStamp& known);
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
    void reportIfOther();

    PathWatcher watcher_;
    QTimer settle_;
    std::string path_; // as the user opened it, perhaps through links
    FileStamp known_;
    std::string watchedFile_; // the file the links lead to, as watched
    FileStamp watchedStamp_;  // and which file that was
};

} // namespace rastelo
