// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSession.h"

#include "FileIo.h"
#include "Guard.h"
#include "SaveQuestions.h"
#include "SessionWindow.h"

namespace rastelo {

FileSession::FileSession(SessionWindow& window) : window_(window) {}

void FileSession::Close()
{
    emit BytesChanging();
    History.Clear();
    Watch.Stop();
    Outside.Settled();
    Doc.Reset();
    View.ColumnOffsets.fill(0);
    emit FileClosed();
}

bool FileSession::Load(const std::string& path)
{
    Doc.Load(path);
    if (Doc.BufferSize == 0)
        return false;
    Watch.Follow(path);
    return true;
}

bool FileSession::Adopt(const std::string& path, FileBytes bytes)
{
    Doc.Reset();
    Doc.Replace(std::move(bytes));
    if (Doc.BufferSize == 0)
        return false;
    Watch.Follow(path);
    return true;
}

bool FileSession::Reload(const std::string& path) { return TakeReloaded(path, ReadWholeFile(path)); }

bool FileSession::TakeReloaded(const std::string& path, FileBytes bytes)
{
    if (bytes.Size == 0) {
        Outside.ReloadWaiting();
        return false;
    }
    emit BytesChanging();
    Doc.Replace(std::move(bytes));
    History.Clear();
    Outside.Settled();
    Watch.TakeAsKnown();
    emit FileReplaced(path);
    return true;
}

void FileSession::Save(const std::string& path)
{
    if (!BeginSave(path))
        return;
    try {
        Doc.Save(path);
    } catch (...) {
        SaveNotWritten(path);
        throw;
    }
    SaveWritten(path);
}

bool FileSession::BeginSave(const std::string& path)
{
    if (Doc.BufferSize == 0)
        return false;
    if (!MaySave(window_.Boxes(), path, Watch, Outside))
        throw CommandCancelled();
    Outside.Settled();
    return true;
}

void FileSession::SaveWritten(const std::string& path)
{
    Doc.Modified = false;
    History.MarkSaved();
    Watch.Follow(path);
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
    History.Undo();
}

void FileSession::Redo()
{
    if (!Editable())
        return;
    emit BytesChanging();
    History.Redo();
}

void FileSession::BeginStroke()
{
    emit BytesChanging();
    emit PaintingStarted();
    History.BeginStroke();
}

void FileSession::Record(int32_t offset, uint8_t before, uint8_t after)
{
    // A count or search started while the button was held is over once the
    // bytes change under it.
    emit BytesChanging();
    History.Record(offset, before, after);
}

void FileSession::Apply(const std::vector<ByteChange>& changes, std::function<void(bool undone)> restored)
{
    if (!Editable())
        return;
    emit BytesChanging();
    ApplyChanges(Doc.Bytes(), changes, false);
    History.RecordStep(changes, std::move(restored));
    emit BytesChanged(changes);
}

} // namespace rastelo
