// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWatch.h"

#include "FileIo.h"
#include "QtDialogs.h"

#ifdef _WIN32
#include <QFileInfo>
#else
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

FileWatch::FileWatch(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &FileWatch::settled);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::somethingMoved);
    // The folder too: a file renamed into place, or removed and written anew,
    // is a new file that the old watch no longer sees.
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
}

void FileWatch::TakeAsKnown()
{
    if (path_.empty())
        return;
    known_ = StampOf(path_);
    watchPaths();
}

void FileWatch::watchPaths()
{
    const QString file = QtPath(path_);
    if (!watcher_.files().contains(file) && StampOf(path_).Exists)
        watcher_.addPath(file);
    const std::string folder = FolderOf(path_);
    const QString dir = QtPath(folder.empty() ? std::string(".") : folder);
    if (!watcher_.directories().contains(dir))
        watcher_.addPath(dir);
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
    if (!now.Exists || now == known_)
        return;
    known_ = now;
    if (Changed)
        Changed();
}

} // namespace rastelo
