// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Blocks.h"
#include "FileSession.h"
#include "SourceFormSetting.h"

#include <optional>
#include <vector>

namespace rastelo {

class AddressLabels;
class MenuItem;
class SessionWindow;

// Select rows (Ctrl+R) and what works on the rows selected: Copy bytes,
// Paste bytes, the block commands, and Copy as source of the selection.
class RowSelection {
public:
    // `modeItem` is the menu item whose check mark is the mode; `labels`
    // name the rows in Copy as source.
    RowSelection(FileSession& session, MenuItem& modeItem, const AddressLabels& labels);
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
    void Run(BlockCommand command);
    // Copy as source: the selection when there is one, else the rows on screen.
    void CopySource(SourceForm form);

private:
    void select(std::optional<RowBlock> block);
    // Applies a command's or a paste's result as one step of the history.
    void apply(const BlockResult& result);
    int32_t rowAt(int y) const;
    int32_t offsetOfRow(int32_t row) const;

    FileSession& session_;
    SessionWindow& window_;
    MenuItem& modeItem_;
    const AddressLabels& labels_;
    std::optional<RowBlock> selected_;
    // The session's notices heard, let go of when the selection goes.
    std::vector<QMetaObject::Connection> heard_;
    int32_t anchorOffset_ = 0, anchorRow_ = 0;
};

} // namespace rastelo
