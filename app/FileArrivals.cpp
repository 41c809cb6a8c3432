// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a file reaches the main window besides the open dialog: chosen
// from the recent files, dropped on the window, or written anew on disk by
// another program while it is loaded, or while it was opened empty.
#include "TForm1.h"

#include "FindCommands.h"
#include "AddressLabels.h"
#include "RowSelection.h"

#include "ErrorText.h"
#include "FileError.h"
#include "FileIo.h"
#include "OutsideChanges.h"
#include "QtDialogs.h"
#include "QtPath.h"
#include "RecentFiles.h"
#include "StatusLine.h"
#include "WindowStatus.h"

#include <QDropEvent>
#include <QMimeData>

namespace rastelo {

void TForm1::OpenRecent(const std::string& name)
{
    if (QuerySaveChanges())
        return;
    if (!FileExists(name)) {
        Recent->Remove(name);
        dialogs_.ShowInvalid(name + " is no longer there, and leaves the recent files.");
        return;
    }
    files_.OpenExisting(name);
}

void TForm1::showAwaited(const std::string& path)
{
    // The window stays as with no file (no bytes, nothing to edit or save),
    // but says what it waits for; the file is one the user opened.
    Recent->Opened(path);
    awaitedNote_ = QtPath(OutsideChanges::AwaitedText(ExtractFileName(path)));
    Status->SetNote(awaitedNote_);
}

void TForm1::endAwaited()
{
    if (awaitedNote_.isEmpty())
        return;
    // A note another command has put in its place stays.
    if (Status->Note() == awaitedNote_)
        Status->SetNote(QString());
    awaitedNote_.clear();
}

std::optional<std::string> TForm1::droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return std::nullopt;
    return NativePath(data->urls().constFirst().toLocalFile());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const auto name = droppedFile(event->mimeData());
    if (!name)
        return;
    event->acceptProposedAction();
    // A file dropped on the window opens as if chosen in the open dialog.
    Guard([&] {
        if (!QuerySaveChanges())
            files_.OpenExisting(*name);
    });
}

} // namespace rastelo
