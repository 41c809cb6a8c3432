// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteChanges.h"
#include "Document.h"
#include "SpanStep.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

namespace rastelo {

// The document's edit history: one undo step a stroke, each storing only the
// bytes it changed; a command over a span keeps the span's old bytes once. The document counts as modified exactly while the
// history is away from the state last loaded or saved.
class EditHistory : public QObject {
    Q_OBJECT
public:
    EditHistory(Document& doc, QObject* parent = nullptr);
    ~EditHistory() override;

    // A press over the grid starts a stroke; its edits are recorded as the
    // editor makes them; the release (or anything that ends the drag) ends it.
    void BeginStroke();
    void Record(int32_t offset, uint8_t before, uint8_t after);
    void EndStroke();
    // One step of changes already made to the buffer (a block command).
    // `restored` runs after each undo (true) and redo (false) of the step,
    // once its bytes are back: a block command puts back its selection.
    void RecordStep(std::vector<ByteChange> changes, std::function<void(bool undone)> restored = {});
    // One step of a command over a span, its bytes in the buffer already.
    void RecordSpan(SpanStep step, std::function<void(bool undone)> restored = {});

    void Undo();
    void Redo();
    bool CanUndo() const { return stack_.canUndo(); }
    bool CanRedo() const { return stack_.canRedo(); }
    // The bytes on disk are the buffer's now (a save).
    void MarkSaved();
    // Forgets every step (a load, reload or reset).
    void Clear();

    // Runs after an undo or redo has put bytes back, with the bytes it changed.
    std::function<void(const ChangedBytes&)> Restored;
    // Runs whenever undo or redo may have become possible or impossible.
    std::function<void()> StateChanged;

private:
    Document& doc_;
    QUndoStack stack_;
    StrokeRecorder stroke_;
    bool inStroke_ = false;
};

} // namespace rastelo
