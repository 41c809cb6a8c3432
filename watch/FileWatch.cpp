// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWatch.h"

#include "FileIo.h"

namespace rastelo {

FileWatch::FileWatch(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &FileWatch::settled);
    connect(&watcher_, &PathWatcher::Changed, this, &FileWatch::somethingMoved);
}

void FileWatch::Follow(const std::string& path, const FileStamp& known)
{
    Stop();
    path_ = path;
    known_ = known;
    watchPaths();
    reportIfOther();
}

void FileWatch::Stop()
{
    settle_.stop();
    watcher_.Clear();
    path_.clear();
    watchedFile_.clear();
    watchedStamp_ = {};
}

void FileWatch::TakeAsKnown(const FileStamp& known)
{
    if (path_.empty())
        return;
    known_ = known;
    watchPaths();
    reportIfOther();
}

void FileWatch::TakeAsKnown() { TakeAsKnown(StampOf(path_)); }

void FileWatch::reportIfOther()
{
    // Another program may have put its bytes in place between our read or
    // write and now: its events may have come before `known_` was ours, or
    // before the watch was there to see them.
    const FileStamp now = StampOf(path_);
    if (now.Exists && OtherContent(known_, now))
        settle_.start();
}

bool FileWatch::ChangedSinceKnown() const
{
    if (path_.empty())
        return false;
    const FileStamp now = StampOf(path_);
    return now.Exists && OtherContent(known_, now);
}

void FileWatch::watchPaths()
{
    // A watch holds on to the file it was put on: after a rename over a file
    // that keeps living (a second link, a program holding it open) it would
    // follow the old file, so it moves whenever the name leads elsewhere.
    const std::string target = LinkTarget(path_);
    const FileStamp now = StampOf(target);
    const bool moved = target != watchedFile_ || now.Device != watchedStamp_.Device || now.Inode != watchedStamp_.Inode;
    if (moved && !watchedFile_.empty())
        watcher_.Remove(watchedFile_);
    if (now.Exists && (moved || !watcher_.Watches(target))) {
        watcher_.AddFile(target);
        watchedFile_ = target;
        watchedStamp_ = now;
    }
    // The folders too: a file renamed into place, or removed and written
    // anew, is a new file; the link's folder, where the link may be changed.
    for (const std::string& path : {path_, target}) {
        const std::string folder = FolderOf(path).empty() ? std::string(".") : FolderOf(path);
        if (!watcher_.Watches(folder))
            watcher_.AddFolder(folder);
    }
}

void FileWatch::somethingMoved()
{
    if (!path_.empty())
        settle_.start();
}

void FileWatch::settled()
{
    if (path_.empty())
        return;
    if (Busy && Busy()) {
        settle_.start();
        return;
    }
    watchPaths();
    const FileStamp now = StampOf(path_);
    // A removed file changes nothing until it comes back or is saved anew.
    if (!now.Exists || !OtherContent(known_, now))
        return;
    known_ = now;
    if (Changed)
        Changed();
}

} // namespace rastelo
