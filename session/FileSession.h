// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteChanges.h"
#include "Document.h"
#include "EditHistory.h"
#include "FileWatch.h"
#include "LongWork.h"
#include "OutsideChanges.h"
#include "ScrollBarModel.h"
#include "ViewHome.h"

#include <QObject>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace rastelo {

class SessionWindow;

// The file dialogs' settings; the open dialog's name is the current file's,
// the one Save writes to.
struct FileDialogState {
    std::string FileName;
    std::string Filter;
};

inline constexpr const char* FileFilter = "Binary files (*.bin;*.a26)|*.bin;*.a26|Any file (*.*)|*.*";

// The open file: its bytes, their edit history, the view on them (the
// scroll position included), the watch on the file, and what was said about
// changes made to it elsewhere. Every load, reload, close, save and edit
// passes through here, and the features hear of it by its notices instead
// of being called by hand from each command.
class FileSession : public QObject {
    Q_OBJECT
public:
    explicit FileSession(SessionWindow& window);

    Document Doc;
    // The view on the bytes; its settings are `View`.
    ViewHome Viewing;
    ViewSettings& View = Viewing.Settings();
    ScrollBarModel Scroll;
    EditHistory History{Doc};
    FileWatch Watch;
    OutsideChanges Outside;
    FileDialogState OpenDialog1{{}, FileFilter};
    FileDialogState SaveDialog1;
    // A big file's open, save, reload or export running beside the window.
    LongWork Work;

    SessionWindow& Window() const { return window_; }
    bool Loaded() const { return Doc.BufferSize != 0; }
    // Edits are taken only while no pass over the file runs: a save or an
    // export reads the bytes meanwhile, and an open or a reload replaces them.
    bool Editable() const { return !Work.Running() && !EditsHeld(); }

    // Forgets the file: no bytes, no history, no watch, every column at 0.
    void Close();
    // Reads `path` into the session and follows it on disk; false for an
    // empty file, which loads nothing yet: it is followed all the same, and
    // the bytes that arrive are loaded (FileAwaited says so at once,
    // FileOpened once they are in). Throws FileError where the file cannot
    // be read. The session must be closed.
    bool Load(const std::string& path);
    // The same with bytes already read from `path`.
    bool Adopt(const std::string& path, FileBytes bytes);
    // Reads `path` anew, keeping the view; false when the file is empty on
    // disk (most likely still being written: the next change reloads it).
    // Bytes read into an awaiting session are a file opened.
    bool Reload(const std::string& path);
    // The same with bytes already read anew from `path`.
    bool TakeReloaded(const std::string& path, FileBytes bytes);
    // Writes the bytes to `path` after the questions a save must ask;
    // throws CommandCancelled when they say no.
    void Save(const std::string& path);
    // A save in three steps, for one whose writing runs beside the window:
    // the questions (false: nothing to save; throws CommandCancelled when
    // they say no), then after the bytes were written, or after the writing
    // failed or was stopped (the file then as it was, the edits kept).
    bool BeginSave(const std::string& path);
    void SaveWritten(const std::string& path, const FileStamp& written);
    void SaveNotWritten(const std::string& path);

    void Undo();
    void Redo();
    // A painting stroke: begun, the bit editor's edits applied as they come
    // (the stroke one growing step), ended.
    void BeginStroke();
    void Paint(std::span<const ByteChange> edits);
    void EndStroke() { History.EndStroke(); }
    // Ends the drag of every grid over the session (a box took the mouse or
    // a command comes first), a stroke as one step of the history.
    void EndDrags() { emit DragsEnding(); }
    // A command's changes as one step of the history: applied and told.
    // `restored` runs after the step is undone or redone.
    void Apply(const std::vector<ByteChange>& changes, std::function<void(bool undone)> restored = {});
    // A command over a span as one step: its new bytes written by its rule
    // (unless `written`: a command that ran beside the window wrote them
    // itself), and told.
    void Apply(SpanStep step, std::function<void(bool undone)> restored = {}, bool written = false);

    // A command running beside the window holds every other edit off:
    // undo, redo, a stroke and another command are not taken while it runs.
    // `settle` ends it at once, finishing it (true) or leaving the bytes as
    // they were (false); a save finishes it first, a reload or close stops it.
    // Holding tells BytesChanging: the bytes are about to change.
    void HoldEdits(std::function<void(bool finish)> settle);
    void ReleaseEdits() { settle_ = nullptr; }
    bool EditsHeld() const { return static_cast<bool>(settle_); }

signals:
    // Before the bytes change: an edit, undo, redo, reload or close.
    void BytesChanging();
    // After any change of the bytes, once each: a stroke's edits as they
    // come, paste, a block command, undo, redo, a reload (the whole file).
    void BytesChanged(const ChangedBytes& changes);
    // A painting stroke starts.
    void PaintingStarted();
    // Every grid ends its drag now.
    void DragsEnding();
    // The rows on screen mean other bytes now: another column, width or
    // direction, or the columns mirrored (the view's own notice, passed on).
    void LayoutChanged();
    // A file was loaded, its bytes read anew, or closed.
    void FileOpened(const std::string& path);
    void FileReplaced(const std::string& path);
    void FileClosed();
    // An empty file was opened: nothing is loaded, and it is followed until
    // bytes arrive.
    void FileAwaited(const std::string& path);
    // Save writes to another name from now on.
    void Renamed(const std::string& path);
    // The bytes were saved to `path`.
    void Saved(const std::string& path);

private:
    void settleHeld(bool finish);
    // Follows `path`, read as `read`, loaded or awaited.
    bool follow(const std::string& path, const FileStamp& read);

    SessionWindow& window_;
    std::function<void(bool finish)> settle_;
};

} // namespace rastelo
