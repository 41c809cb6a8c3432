// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWatch.h"

#include "FileIo.h"
#include "QtPath.h"

#include <QFileInfo>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace rastelo {

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
#ifdef _WIN32
    const QFileInfo info(QtPath(path));
    if (!info.exists())
        return stamp;
    stamp.Exists = true;
    stamp.Size = info.size();
    stamp.Modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.Modified = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Changed = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
#endif
    return stamp;
}

bool OtherContent(const FileStamp& before, const FileStamp& now)
{
    return before.Exists != now.Exists || before.Device != now.Device || before.Inode != now.Inode
        || before.Size != now.Size || before.Modified != now.Modified;
}

FileWatch::FileWatch(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &FileWatch::settled);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::somethingMoved);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::somethingMoved);
}

void FileWatch::Follow(const std::string& path)
{
    Stop();
    path_ = path;
    known_ = StampOf(path_);
    watchPaths();
}

void FileWatch::Stop()
{
    settle_.stop();
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    path_.clear();
    watchedFile_.clear();
    watchedStamp_ = {};
}

void FileWatch::TakeAsKnown()
{
    if (path_.empty())
        return;
    known_ = StampOf(path_);
    watchPaths();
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
    if (moved && !watchedFile_.empty() && watcher_.files().contains(QtPath(watchedFile_)))
        watcher_.removePath(QtPath(watchedFile_));
    if (now.Exists && (moved || !watcher_.files().contains(QtPath(target)))) {
        watcher_.addPath(QtPath(target));
        watchedFile_ = target;
        watchedStamp_ = now;
    }
    // The folders too: a file renamed into place, or removed and written
    // anew, is a new file; the link's folder, where the link may be changed.
    for (const std::string& path : {path_, target}) {
        const std::string folder = FolderOf(path);
        const QString dir = QtPath(folder.empty() ? std::string(".") : folder);
        if (!watcher_.directories().contains(dir) && QFileInfo(dir).isDir())
            watcher_.addPath(dir);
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
