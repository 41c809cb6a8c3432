// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a file reaches the main window besides the open dialog: chosen
// from the recent files, dropped on the window, or written anew on disk by
// another program while it is loaded.
#include "TForm1.h"

#include "FindCommands.h"
#include "AddressLabels.h"
#include "RowSelection.h"

#include "ErrorText.h"
#include "FileError.h"
#include "FileIo.h"
#include "QtDialogs.h"
#include "RecentFiles.h"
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
    OpenDialog1.FileName = name;
    LoadFile();
}

std::string TForm1::changedOnDiskText() const
{
    return OutsideChanges::ReloadQuestion(ExtractFileName(OpenDialog1.FileName));
}

void TForm1::offerLeftoverCopies(const std::string& path)
{
    for (const LeftoverCopy& leftover : LeftoverCopiesOf(path)) {
        const std::string& copy = leftover.Path;
        const std::string text = "A save of " + ExtractFileName(path)
            + " did not finish. A whole copy of what the file held before it is at\n" + copy + "\n(owned by "
            + leftover.Owner
            + ")\n\nRestore the copy over the file, keep the file as it is (the copy stays), or delete the copy?";
        const int choice = dialogs_.Choose("Rastelo", text, {"Restore the copy", "Keep the file", "Delete the copy"});
        try {
            if (choice == 0)
                RestoreLeftoverCopy(copy, path);
            else if (choice == 2)
                DeleteLeftoverCopy(copy);
        } catch (const FileError& error) {
            // The copy stays where it is; the file opens as it is.
            dialogs_.ShowError(ErrorBoxText(error.what()));
        }
    }
}

void TForm1::ReloadFile()
{
    endDrag();
    // The view stays as it was; the fitting clamps the position into the
    // new range once the features have heard of the new bytes.
    Session.Reload(OpenDialog1.FileName);
}

void TForm1::FileChangedOnDisk()
{
    switch (Session.Outside.Changed(Doc.BufferSize != 0, Doc.Modified)) {
    case OutsideChanges::Step::Reload:
        ReloadFile();
        break;
    case OutsideChanges::Step::AskThenReload:
        if (dialogs_.AskYesNo("Rastelo", changedOnDiskText()) == Answer::Yes)
            ReloadFile();
        break;
    case OutsideChanges::Step::Nothing:
        break;
    }
}

void TForm1::Reload1Click(MenuItem* /*sender*/)
{
    if (Doc.BufferSize == 0)
        return;
    if (Doc.Modified && dialogs_.AskYesNo("Rastelo", changedOnDiskText()) != Answer::Yes)
        return;
    ReloadFile();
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
            openExisting(*name);
    });
}

} // namespace rastelo
