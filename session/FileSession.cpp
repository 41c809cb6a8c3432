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
    settleHeld(false);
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

bool FileSession::Reload(const std::string& path)
{
    FileBytes bytes = ReadWholeFile(path);
    if (bytes.Size == 0) {
        Outside.ReloadWaiting();
        return false;
    }
    settleHeld(false);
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
    if (Doc.BufferSize == 0)
        return;
    settleHeld(true);
    if (!MaySave(window_.Boxes(), path, Watch, Outside))
        throw CommandCancelled();
    Outside.Settled();
    try {
        Doc.Save(path);
    } catch (...) {
        // What a failed save left on disk is ours, not another program's
        // change; the edits stay, and the next save simply tries again.
        if (Watch.Path() == path)
            Watch.TakeAsKnown();
        throw;
    }
    History.MarkSaved();
    Watch.Follow(path);
}

void FileSession::Undo()
{
    if (EditsHeld())
        return;
    emit BytesChanging();
    History.Undo();
}

void FileSession::Redo()
{
    if (EditsHeld())
        return;
    emit BytesChanging();
    History.Redo();
}

void FileSession::BeginStroke()
{
    if (EditsHeld())
        return;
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
    if (EditsHeld())
        return;
    emit BytesChanging();
    ApplyChanges(Doc.Bytes(), changes, false);
    History.RecordStep(changes, std::move(restored));
    emit BytesChanged(ChangedBytes(changes));
}

void FileSession::Apply(SpanStep step, std::function<void(bool undone)> restored, bool written)
{
    if (!written) {
        if (EditsHeld())
            return;
        emit BytesChanging();
        step.Rule(step.Before.Bytes(), step.In(Doc.Bytes()), 0, step.Before.Size());
    }
    const ChangedBytes changed(step.Low, step.High());
    History.RecordSpan(std::move(step), std::move(restored));
    emit BytesChanged(changed);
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
