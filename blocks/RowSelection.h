// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BlockRun.h"
#include "Blocks.h"
#include "FileSession.h"
#include "SourceFormSetting.h"

#include <optional>
#include <vector>

class QKeySequence;

namespace rastelo {

class AddressLabels;
class MenuItem;
class SessionWindow;

// Select rows (Ctrl+R) and what works on the rows selected: Copy bytes,
// Paste bytes, the block commands, and Copy as source of the selection.
class RowSelection {
public:
    // `modeItem` is the menu item whose check mark is the mode; the block
    // items, enabled while rows are selected, are the commands on them;
    // `labels` name the rows in Copy as source.
    RowSelection(FileSession& session, MenuItem& modeItem, std::vector<MenuItem*> blockItems,
                 const AddressLabels& labels);
    ~RowSelection();
    RowSelection(const RowSelection&) = delete;
    RowSelection& operator=(const RowSelection&) = delete;

    // While the mode is on, a press over the grid selects rows instead of
    // painting.
    bool Selecting() const;
    void ToggleMode();
    void Press(int y);
    void DragTo(int y);

    std::optional<RowBlock> Selected() const { return selected_; }
    // Edit, "Select label's rows": in the selected column, the rows from the
    // label at or before the row under the pointer (else the top row) up to
    // the next label.
    void SelectLabelRows();
    // The same from the byte at `offset`.
    void SelectLabelRowsAt(int32_t offset);
    // Forgets the selection (an edit, a reload, another column, width or
    // direction); returns whether there was one.
    bool Forget();

    void CopyBytes();
    void Paste();
    // A command or paste over more than BesideTheWindow bytes runs beside
    // the window, with its progress in the status bar.
    void Run(BlockCommand command);
    static constexpr size_t BesideTheWindow = size_t{8} << 20;
    // A text that runs past the rows left is counted to its end, for the
    // number in the refusal, when it is no longer than this.
    static constexpr size_t CountedTextSize = size_t{1} << 20;
    // Stops a command running beside the window, the bytes as they were;
    // true when one was running.
    bool StopCommand();
    bool CommandRunning() const { return run_.Running(); }
    // Copy as source: the selection when there is one, else the rows on screen.
    void CopySource(SourceForm form);
    // The key of a block command with no rows selected reaches the command,
    // which says so, rather than doing nothing unseen; true when it did.
    bool TakeKey(const QKeySequence& pressed);

private:
    void select(std::optional<RowBlock> block);
    // Applies a command's or a paste's result as one step of the history.
    void apply(const BlockResult& result);
    std::function<void(bool undone)> restoring();
    void finished(SpanStep step);
    void done();
    void progressed();
    // Says so and is true while a command runs beside the window.
    bool busy();
    // Says so and is true where no rows are selected for a command.
    bool noneSelected();
    int32_t rowAt(int y) const;
    int32_t offsetOfRow(int32_t row) const;

    FileSession& session_;
    SessionWindow& window_;
    MenuItem& modeItem_;
    const std::vector<MenuItem*> blockItems_;
    const AddressLabels& labels_;
    std::optional<RowBlock> selected_;
    // The session's notices heard, let go of when the selection goes.
    std::vector<QMetaObject::Connection> heard_;
    int32_t anchorOffset_ = 0, anchorRow_ = 0;
    // The rows selected before the command being carried out, and after it.
    struct Pending {
        std::optional<RowBlock> Before;
        RowBlock After;
    };
    std::optional<Pending> pending_;
    BlockRun run_;
};

} // namespace rastelo
