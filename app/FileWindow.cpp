// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a file reaches the main window besides the open dialog: chosen
// from the recent files, dropped on the window, or written anew on disk by
// another program while it is loaded, or while it was opened empty.
#include "FileWindow.h"

#include "FileCommands.h"
#include "FileIo.h"
#include "FileSession.h"
#include "Guard.h"
#include "OutsideChanges.h"
#include "Overview.h"
#include "QtDialogs.h"
#include "QtPath.h"
#include "RecentFiles.h"
#include "SessionWindow.h"
#include "StatusLine.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>

namespace rastelo {

FileWindow::FileWindow(QMainWindow& window, FileSession& session, FileCommands& files, Dialogs& dialogs,
                       RecentFiles& recent, StatusLine& status)
    : window_(window), session_(session), files_(files), dialogs_(dialogs), recent_(recent), status_(status)
{
    connect(&session, &FileSession::FileOpened, this, [this](const std::string& path) { showLoaded(path); });
    connect(&session, &FileSession::FileClosed, this, [this] { showClosed(); });
    connect(&session, &FileSession::FileAwaited, this, [this](const std::string& path) { showAwaited(path); });
    connect(&session, &FileSession::Renamed, this, [this] { showFileCaption(); });
}

void FileWindow::OpenRecent(const std::string& name)
{
    if (files_.QuerySaveChanges())
        return;
    if (!FileExists(name)) {
        recent_.Remove(name);
        dialogs_.ShowInvalid(name + " is no longer there, and leaves the recent files.");
        return;
    }
    files_.OpenExisting(name);
}

void FileWindow::showClosed()
{
    // The grid has let go of the file already.
    endAwaited();
    session_.Window().UpdateActions();
    window_.setWindowTitle(QString::fromUtf8(NoFileCaption));
}

void FileWindow::showLoaded(const std::string& path)
{
    // The grid has shown the file already, its handlers on.
    endAwaited();
    showFileCaption();
    session_.Window().UpdateActions();
    recent_.Opened(path);
}

void FileWindow::showFileCaption()
{
    window_.setWindowTitle(QStringLiteral("Rastelo - ") + QtPath(ExtractFileName(session_.OpenDialog1.FileName)));
}

void FileWindow::showAwaited(const std::string& path)
{
    // The window stays as with no file (no bytes, nothing to edit or save),
    // but says what it waits for; the file is one the user opened.
    recent_.Opened(path);
    awaitedNote_ = QtPath(OutsideChanges::AwaitedText(ExtractFileName(path)));
    status_.SetNote(awaitedNote_);
}

void FileWindow::endAwaited()
{
    if (awaitedNote_.isEmpty())
        return;
    // A note another command has put in its place stays.
    if (status_.Note() == awaitedNote_)
        status_.SetNote(QString());
    awaitedNote_.clear();
}

std::optional<std::string> FileWindow::droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return std::nullopt;
    return NativePath(data->urls().constFirst().toLocalFile());
}

void FileWindow::DragEnter(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void FileWindow::Drop(QDropEvent* event)
{
    const auto name = droppedFile(event->mimeData());
    if (!name)
        return;
    event->acceptProposedAction();
    // A file dropped on the window opens as if chosen in the open dialog.
    Guarded(dialogs_, [&] {
        if (!files_.QuerySaveChanges())
            files_.OpenExisting(*name);
    });
}

bool FileWindow::FormClose()
{
    // A pass over the file stops first, leaving things as they were.
    session_.Work.Stop();
    if (files_.QuerySaveChanges())
        return true;
    files_.Reset();
    return false;
}

void FileWindow::Close(QCloseEvent* event)
{
    bool keepOpen = true;
    Guarded(dialogs_, [&] { keepOpen = FormClose(); });
    if (keepOpen) {
        event->ignore();
    } else {
        session_.Window().OverviewPane().close();
        event->accept();
    }
}

} // namespace rastelo
