// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileCommands.h"

#include "Dialogs.h"
#include "ErrorText.h"
#include "FileError.h"
#include "FileIo.h"
#include "Guard.h"
#include "QtPath.h"
#include "SessionWindow.h"

#include <QFileInfo>

#include <memory>

namespace rastelo {

namespace {

// Whether a pass over this file runs beside the window.
bool runsBeside(const std::string& path)
{
    const QFileInfo file(QtPath(path));
    return file.isFile() && file.size() > LongWorkBytes;
}

} // namespace

FileCommands::FileCommands(FileSession& session) : session_(session), window_(session.Window()) {}

FileCommands::~FileCommands() { session_.Work.Abandon(); }

void FileCommands::Reset() { session_.Close(); }

void FileCommands::Load() { load(session_.OpenDialog1.FileName); }

void FileCommands::load(const std::string& previous)
{
    const std::string path = session_.OpenDialog1.FileName;
    if (runsBeside(path)) {
        openBeside(path, previous);
        return;
    }
    Reset();
    offerLeftoverCopies(path);
    if (session_.Load(path))
        emit session_.FileOpened(path);
}

void FileCommands::openBeside(const std::string& path, const std::string& previous)
{
    // The questions first; the file shown stays until the new one is read.
    offerLeftoverCopies(path);
    window_.EndDrag();
    auto bytes = std::make_shared<FileBytes>();
    session_.Work.Start(
        QStringLiteral("Opening"),
        [path, bytes](WorkControl& control) {
            *bytes = ReadWholeFile(path, &control);
            control.Check();
        },
        [this, path, previous, bytes](const WorkOutcome& outcome) {
            if (outcome.Cancelled) {
                // The file shown stays, and Save still writes where it did.
                session_.OpenDialog1.FileName = previous;
                return;
            }
            window_.Guard([&] {
                // As an open at once: a failed load leaves no file loaded.
                Reset();
                if (outcome.Error)
                    std::rethrow_exception(outcome.Error);
                if (session_.Adopt(path, std::move(*bytes)))
                    emit session_.FileOpened(path);
            });
        });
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
    if (!session_.Loaded() || session_.Work.Running())
        return;
    if (session_.Doc.BufferSize > LongWorkBytes)
        saveBeside(session_.OpenDialog1.FileName);
    else
        session_.Save(session_.OpenDialog1.FileName);
}

void FileCommands::saveBeside(const std::string& path, std::function<void()> written)
{
    // A stroke under way is one step of the history before the bytes go.
    window_.EndDrag();
    if (!session_.BeginSave(path))
        return;
    // No edit is taken while the worker reads these bytes.
    const std::span<const uint8_t> bytes = session_.Doc.Bytes();
    auto stamp = std::make_shared<FileStamp>();
    session_.Work.Start(
        QStringLiteral("Saving"),
        [path, bytes, stamp](WorkControl& control) { *stamp = WriteWholeFile(path, bytes, &control); },
        [this, path, stamp, written = std::move(written)](const WorkOutcome& outcome) {
            if (outcome.Cancelled || outcome.Error) {
                session_.SaveNotWritten(path);
                if (outcome.Error)
                    window_.Guard([&] { std::rethrow_exception(outcome.Error); });
                return;
            }
            session_.SaveWritten(path, *stamp);
            if (written)
                written();
        });
}

void FileCommands::SaveAndWait()
{
    // A pass already running ends first.
    session_.Work.Wait();
    Save();
    session_.Work.Wait();
    if (session_.Loaded() && session_.Doc.Modified)
        throw CommandCancelled();
}

void FileCommands::Reload()
{
    if (session_.Work.Running())
        return;
    // Nothing is reloaded under a drag: the stroke ends first.
    window_.EndDrag();
    const std::string path = session_.OpenDialog1.FileName;
    if (runsBeside(path))
        reloadBeside(path);
    else
        session_.Reload(path);
}

void FileCommands::reloadBeside(const std::string& path)
{
    auto bytes = std::make_shared<FileBytes>();
    session_.Work.Start(
        QStringLiteral("Reloading"),
        [path, bytes](WorkControl& control) {
            *bytes = ReadWholeFile(path, &control);
            control.Check();
        },
        [this, path, bytes](const WorkOutcome& outcome) {
            // Stopped: the bytes shown stay; the next Save asks before it
            // writes over the file, which differs from them.
            if (outcome.Cancelled)
                return;
            window_.Guard([&] {
                if (outcome.Error)
                    std::rethrow_exception(outcome.Error);
                session_.TakeReloaded(path, std::move(*bytes));
            });
        });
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
    if (!session_.Loaded() || session_.Work.Running())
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
        SaveAndWait();
    return answer == Answer::Cancel;
}

void FileCommands::Open()
{
    if (session_.Work.Running())
        return;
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
    if (!FileExists(name) || session_.Work.Running())
        return;
    const std::string previous = session_.OpenDialog1.FileName;
    session_.OpenDialog1.FileName = name;
    load(previous);
}

void FileCommands::SaveAs()
{
    if (session_.Work.Running())
        return;
    FileDialogState& save = session_.SaveDialog1;
    save.Filter = session_.OpenDialog1.Filter;
    save.FileName = session_.OpenDialog1.FileName;
    const auto chosen = window_.Boxes().SaveFileName(save.Filter, save.FileName);
    if (!chosen)
        return;
    // What can never be saved into (a FIFO, a device, a link loop) is refused
    // before the name is taken, so Save still writes to the file it did.
    CheckSaveTarget(*chosen);
    // A save that fails, is declined or is stopped leaves everything on the
    // old name: Save, the caption, the watch and the file's settings.
    const std::string name = *chosen;
    auto rename = [this, name] {
        session_.SaveDialog1.FileName = name;
        session_.OpenDialog1.FileName = name;
        // The caption names the file that Save writes to from now on.
        emit session_.Renamed(name);
    };
    if (session_.Doc.BufferSize > LongWorkBytes) {
        saveBeside(name, rename);
        return;
    }
    session_.Save(name);
    rename();
}

} // namespace rastelo
