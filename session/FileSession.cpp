// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSession.h"

#include "FileIo.h"
#include "Guard.h"
#include "SaveQuestions.h"
#include "SessionWindow.h"

namespace rastelo {

FileSession::FileSession(SessionWindow& window) : window_(window)
{
    connect(&Viewing, &ViewHome::LayoutChanged, this, &FileSession::LayoutChanged);
    // Every change of the bytes but a reload is the history's: a stroke as
    // it goes, a command's step, undo and redo.
    connect(&History, &EditHistory::BytesChanged, this, &FileSession::BytesChanged);
}

void FileSession::Close()
{
    settleHeld(false);
    emit BytesChanging();
    History.Clear();
    Watch.Stop();
    Outside.Settled();
    Doc.Reset();
    Viewing.SetOffsets({});
    emit FileClosed();
}

bool FileSession::Load(const std::string& path)
{
    const FileStamp read = Doc.Load(path);
    return follow(path, read);
}

bool FileSession::Adopt(const std::string& path, FileBytes bytes)
{
    const FileStamp read = bytes.Stamp;
    Doc.Reset();
    Doc.Replace(std::move(bytes));
    return follow(path, read);
}

bool FileSession::follow(const std::string& path, const FileStamp& read)
{
    Watch.Follow(path, read);
    if (Loaded())
        return true;
    // An assembler truncates its output before it writes it: the file is
    // followed as a reload that found it empty is, and the bytes that
    // arrive are loaded.
    Outside.ReloadWaiting();
    emit FileAwaited(path);
    return false;
}

bool FileSession::Reload(const std::string& path) { return TakeReloaded(path, ReadWholeFile(path)); }

bool FileSession::TakeReloaded(const std::string& path, FileBytes bytes)
{
    if (bytes.Size == 0) {
        Outside.ReloadWaiting();
        return false;
    }
    const FileStamp read = bytes.Stamp;
    const bool awaited = !Loaded();
    settleHeld(false);
    emit BytesChanging();
    Doc.Replace(std::move(bytes));
    History.Clear();
    Outside.Settled();
    Watch.TakeAsKnown(read);
    if (awaited) {
        emit FileOpened(path);
    } else {
        emit FileReplaced(path);
        emit BytesChanged(ChangedBytes(0, Doc.BufferSize - 1, ChangeCause::Reload));
    }
    return true;
}

void FileSession::Save(const std::string& path)
{
    if (!BeginSave(path))
        return;
    FileStamp written;
    try {
        written = Doc.Save(path);
    } catch (...) {
        SaveNotWritten(path);
        throw;
    }
    SaveWritten(path, written);
}

bool FileSession::BeginSave(const std::string& path)
{
    if (Doc.BufferSize == 0)
        return false;
    // A block command still running finishes first: its bytes are saved.
    settleHeld(true);
    if (!MaySave(window_.Boxes(), path, Watch, Outside))
        throw CommandCancelled();
    // A save under another name leaves what was said about this file as it
    // is until it has succeeded.
    if (Watch.Path() == path)
        Outside.Settled();
    return true;
}

void FileSession::SaveWritten(const std::string& path, const FileStamp& written)
{
    Outside.Settled();
    History.MarkSaved();
    Watch.Follow(path, written);
    emit Saved(path);
}

void FileSession::SaveNotWritten(const std::string& path)
{
    // What a failed save left on disk is ours, not another program's
    // change; the edits stay, and the next save simply tries again.
    if (Watch.Path() == path)
        Watch.TakeAsKnown();
}

void FileSession::Undo()
{
    if (!Editable())
        return;
    emit BytesChanging();
    Outside.Edited();
    History.Undo();
}

void FileSession::Redo()
{
    if (!Editable())
        return;
    emit BytesChanging();
    Outside.Edited();
    History.Redo();
}

void FileSession::BeginStroke()
{
    if (!Editable())
        return;
    emit BytesChanging();
    Outside.Edited();
    emit PaintingStarted();
    History.BeginStroke();
}

void FileSession::Paint(std::span<const ByteChange> edits)
{
    if (edits.empty())
        return;
    // A count or search started while the button was held is over once the
    // bytes change under it.
    emit BytesChanging();
    History.Paint(edits);
}

void FileSession::Apply(const std::vector<ByteChange>& changes, std::function<void(bool undone)> restored)
{
    if (!Editable())
        return;
    emit BytesChanging();
    Outside.Edited();
    History.ApplyStep(changes, std::move(restored));
}

void FileSession::Apply(SpanStep step, std::function<void(bool undone)> restored, bool written)
{
    if (!written) {
        if (!Editable())
            return;
        emit BytesChanging();
    }
    Outside.Edited();
    History.ApplySpan(std::move(step), std::move(restored), written);
}

void FileSession::HoldEdits(std::function<void(bool finish)> settle)
{
    History.EndStroke();
    emit BytesChanging();
    settle_ = std::move(settle);
}

void FileSession::settleHeld(bool finish)
{
    // The command's settling releases the hold.
    if (const auto settle = settle_)
        settle(finish);
    settle_ = nullptr;
}

} // namespace rastelo
