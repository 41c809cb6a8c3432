// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathWatcher.h"

#include "QtPath.h"

#ifdef __linux__
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace rastelo {

#ifdef __linux__

namespace {

// What QFileSystemWatcher asks for: a file's bytes and names, a folder's names.
constexpr uint32_t FileEvents = IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// IN_ONLYDIR makes adding the watch fail when the path is not a folder.
constexpr uint32_t FolderEvents
    = IN_ATTRIB | IN_MOVE | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

PathWatcher::PathWatcher(QObject* parent) : QObject(parent)
{
    // Non-blocking, because readEvents reads until nothing is left and would otherwise hang the
    // event loop on its last read. Close-on-exec keeps the descriptor out of programs started from
    // here.
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0)
        return; // nothing is watched; a save still compares the file's stamp
    notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PathWatcher::readEvents);
}

PathWatcher::~PathWatcher()
{
    if (inotify_ >= 0)
        ::close(inotify_);
}

bool PathWatcher::AddFile(const std::string& path) { return add(path, FileEvents); }

bool PathWatcher::AddFolder(const std::string& path) { return add(path, FolderEvents); }

bool PathWatcher::add(const std::string& path, uint32_t events)
{
    if (inotify_ < 0 || path.empty())
        return false;
    // For a file already watched under another name inotify returns the same number and replaces
    // the events asked for, so several entries of watches_ may hold one number.
    const int watch = ::inotify_add_watch(inotify_, path.c_str(), events);
    if (watch < 0)
        return false;
    watches_[path] = watch;
    return true;
}

void PathWatcher::Remove(const std::string& path)
{
    const auto found = watches_.find(path);
    if (found == watches_.end())
        return;
    const int watch = found->second;
    // Erased before the search below, which would otherwise find this very entry and take the
    // watch for shared. Clear passes a reference to the key itself, so `path` must not be used
    // after this.
    watches_.erase(found);
    // Two names of one file or folder share one watch.
    const bool shared
        = std::any_of(watches_.begin(), watches_.end(), [&](const auto& other) { return other.second == watch; });
    if (!shared)
        ::inotify_rm_watch(inotify_, watch);
}

void PathWatcher::Clear()
{
    while (!watches_.empty())
        Remove(watches_.begin()->first);
}

bool PathWatcher::Watches(const std::string& path) const { return watches_.count(path) != 0; }

void PathWatcher::readEvents()
{
    // The events are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    for (;;) {
        // Reads until the queue is empty, when the non-blocking read fails and ends the loop; a
        // read merely interrupted by a signal is tried again.
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event is its header and `len` bytes of name, so the step differs from one event
            // to the next.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                // The file or folder is gone, and its watch with it.
                std::erase_if(watches_, [&](const auto& entry) { return entry.second == event->wd; });
                // Not counted as a change: this event also follows a watch that Remove took off.
                continue;
            }
            any = true;
        }
    }
    // One signal for the whole batch, without a path: the listener has to look for itself at what
    // changed.
    if (any)
        emit Changed();
}

#else

PathWatcher::PathWatcher(QObject* parent) : QObject(parent)
{
    // Signal is tied to signal; the path Qt passes along is dropped, as Changed takes none.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &PathWatcher::Changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &PathWatcher::Changed);
}

PathWatcher::~PathWatcher() = default;

bool PathWatcher::AddFile(const std::string& path) { return !path.empty() && watcher_.addPath(QtPath(path)); }

bool PathWatcher::AddFolder(const std::string& path) { return !path.empty() && watcher_.addPath(QtPath(path)); }

void PathWatcher::Remove(const std::string& path) { watcher_.removePath(QtPath(path)); }

void PathWatcher::Clear()
{
    // Qt warns when given an empty list, so each list is checked first.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
}

// No record is kept on this side: Qt lists files and folders apart, so both are searched, under
// the name as QtPath converts it.
bool PathWatcher::Watches(const std::string& path) const
{
    const QString name = QtPath(path);
    return watcher_.files().contains(name) || watcher_.directories().contains(name);
}

#endif

} // namespace rastelo
