// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <map>
#include <string>

#ifdef __linux__
class QSocketNotifier;
#else
#include <QFileSystemWatcher>
#endif

namespace rastelo {

// Tells when files and folders, named by the system's bytes, change. On Linux
// it watches through inotify on the bytes themselves: QFileSystemWatcher
// takes a QString and cannot name a file whose name is not text (`a\xff.bin`).
// A watched file or folder that goes away is no longer watched.
class PathWatcher : public QObject {
    Q_OBJECT
public:
    explicit PathWatcher(QObject* parent = nullptr);
    ~PathWatcher() override;

    // Starts watching the file's bytes, or a folder's names; false where it
    // cannot (gone, no permission).
    bool AddFile(const std::string& path);
    bool AddFolder(const std::string& path);
    void Remove(const std::string& path);
    void Clear();
    bool Watches(const std::string& path) const;

signals:
    void Changed();

private:
#ifdef __linux__
    bool add(const std::string& path, uint32_t events);
    void readEvents();

    int inotify_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::map<std::string, int> watches_; // each path's watch descriptor
#else
    QFileSystemWatcher watcher_;
#endif
};

} // namespace rastelo
