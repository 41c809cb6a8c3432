// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QMainWindow;
class QMimeData;

namespace rastelo {

class Dialogs;
class FileCommands;
class FileSession;
class RecentFiles;
class StatusLine;

inline constexpr const char* NoFileCaption = "Rastelo - No File Loaded";

// The file commands' window half: the caption naming the file, the recent
// files, the word about an empty file awaited, a file chosen from the recent
// files or dropped on the window, and the close with its save question. The
// window shows a file loaded, and lets go of one closed, before the features
// hear of it: it is made before them.
class FileWindow : public QObject {
public:
    FileWindow(QMainWindow& window, FileSession& session, FileCommands& files, Dialogs& dialogs, RecentFiles& recent,
               StatusLine& status);

    // A file of the recent files chosen: opened as if chosen in the open dialog.
    void OpenRecent(const std::string& name);
    void DragEnter(QDragEnterEvent* event);
    void Drop(QDropEvent* event);
    // Returns true when the window must stay open.
    bool FormClose();
    void Close(QCloseEvent* event);

private:
    void showClosed();
    void showFileCaption();
    // A file loaded: its caption, its commands, the recent files.
    void showLoaded(const std::string& path);
    static std::optional<std::string> droppedFile(const QMimeData* data);
    // An empty file opened and followed until bytes arrive; once they have,
    // or the file is given up, the word about it goes.
    void showAwaited(const std::string& path);
    void endAwaited();

    QMainWindow& window_;
    FileSession& session_;
    FileCommands& files_;
    Dialogs& dialogs_;
    RecentFiles& recent_;
    StatusLine& status_;
    QString awaitedNote_;
};

} // namespace rastelo
