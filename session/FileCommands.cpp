// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileCommands.h"

#include "Dialogs.h"
#include "ErrorText.h"
#include "FileError.h"
#include "FileIo.h"
#include "SessionWindow.h"

namespace rastelo {

FileCommands::FileCommands(FileSession& session) : session_(session), window_(session.Window()) {}

void FileCommands::Reset() { session_.Close(); }

void FileCommands::Load()
{
    const std::string path = session_.OpenDialog1.FileName;
    Reset();
    offerLeftoverCopies(path);
    if (session_.Load(path))
        emit session_.FileOpened(path);
}

void FileCommands::offerLeftoverCopies(const std::string& path)
{
    Dialogs& boxes = window_.Boxes();
    for (const LeftoverCopy& leftover : LeftoverCopiesOf(path)) {
        const std::string& copy = leftover.Path;
        const std::string text = "A save of " + ExtractFileName(path)
            + " did not finish. A whole copy of what the file held before it is at\n" + copy + "\n(owned by "
            + leftover.Owner
            + ")\n\nRestore the copy over the file, keep the file as it is (the copy stays), or delete the copy?";
        const int choice = boxes.Choose("Rastelo", text, {"Restore the copy", "Keep the file", "Delete the copy"});
        try {
            if (choice == 0)
                RestoreLeftoverCopy(copy, path);
            else if (choice == 2)
                DeleteLeftoverCopy(copy);
        } catch (const FileError& error) {
            // The copy stays where it is; the file opens as it is.
            boxes.ShowError(ErrorBoxText(error.what()));
        }
    }
}

void FileCommands::Save()
{
    if (session_.Loaded())
        session_.Save(session_.OpenDialog1.FileName);
}

void FileCommands::Reload()
{
    // Nothing is reloaded under a drag: the stroke ends first.
    window_.EndDrag();
    session_.Reload(session_.OpenDialog1.FileName);
}

std::string FileCommands::changedOnDiskText() const
{
    return OutsideChanges::ReloadQuestion(ExtractFileName(session_.OpenDialog1.FileName));
}

void FileCommands::ChangedOnDisk()
{
    switch (session_.Outside.Changed(session_.Loaded(), session_.Doc.Modified)) {
    case OutsideChanges::Step::Reload:
        Reload();
        break;
    case OutsideChanges::Step::AskThenReload:
        if (window_.Boxes().AskYesNo("Rastelo", changedOnDiskText()) == Answer::Yes)
            Reload();
        break;
    case OutsideChanges::Step::Nothing:
        break;
    }
}

void FileCommands::AskReload()
{
    if (!session_.Loaded())
        return;
    if (session_.Doc.Modified && window_.Boxes().AskYesNo("Rastelo", changedOnDiskText()) != Answer::Yes)
        return;
    Reload();
}

bool FileCommands::QuerySaveChanges()
{
    if (!session_.Doc.Modified)
        return false;
    const Answer answer =
        window_.Boxes().AskYesNoCancel("Rastelo", "Save Changes to " + session_.OpenDialog1.FileName + " ?");
    if (answer == Answer::Yes)
        Save();
    return answer == Answer::Cancel;
}

void FileCommands::Open()
{
    if (QuerySaveChanges())
        return;
    FileDialogState& dialog = session_.OpenDialog1;
    const std::string remembered = dialog.FileName;
    dialog.FileName.clear();
    // The dialog starts where the current file lies, a small courtesy when
    // working through a folder of cartridges.
    const auto chosen = window_.Boxes().OpenFileName(dialog.Filter, dialog.FileName, FolderOf(remembered));
    dialog.FileName = remembered;
    if (chosen)
        OpenExisting(*chosen);
}

void FileCommands::OpenExisting(const std::string& name)
{
    // A name of no file opens nothing, and the loaded bytes keep the name of
    // the file they came from, so that Save cannot write them elsewhere.
    if (!FileExists(name))
        return;
    session_.OpenDialog1.FileName = name;
    Load();
}

void FileCommands::SaveAs()
{
    FileDialogState& save = session_.SaveDialog1;
    save.Filter = session_.OpenDialog1.Filter;
    save.FileName = session_.OpenDialog1.FileName;
    const auto chosen = window_.Boxes().SaveFileName(save.Filter, save.FileName);
    if (!chosen)
        return;
    // What can never be saved into (a FIFO, a device, a link loop) is refused
    // before the name is taken, so Save still writes to the file it did.
    CheckSaveTarget(*chosen);
    // A save that fails or is declined throws and leaves everything on the
    // old name: Save, the caption, the watch and the file's settings.
    session_.Save(*chosen);
    save.FileName = *chosen;
    session_.OpenDialog1.FileName = *chosen;
    // The caption names the file that Save writes to from now on.
    emit session_.Renamed(*chosen);
}

} // namespace rastelo
