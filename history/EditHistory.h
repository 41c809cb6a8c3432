// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteChanges.h"
#include "Document.h"
#include "SpanStep.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

namespace rastelo {

class StrokeCommand;

// The document's edit history: one undo step a stroke, each storing only the
// bytes it changed; a command over a span keeps the span's old bytes once.
// Every change of the bytes is made here, by a step applied, growing, undone
// or redone, and told by BytesChanged. The document counts as modified exactly
// while the history is away from the state last loaded or saved.
class EditHistory : public QObject {
    Q_OBJECT
public:
    EditHistory(Document& doc, QObject* parent = nullptr);
    ~EditHistory() override;

    // A press over the grid starts a stroke; the bit editor's edits are
    // applied as it makes them, the stroke growing as one step; the release
    // (or anything that ends the drag) ends it.
    void BeginStroke();
    void Paint(std::span<const ByteChange> edits);
    void EndStroke();
    // One step of changes to the buffer (a block command), applied.
    // `restored` runs after each undo (true) and redo (false) of the step,
    // once its bytes are back: a block command puts back its selection.
    void ApplyStep(std::vector<ByteChange> changes, std::function<void(bool undone)> restored = {});
    // One step of a command over a span, its rule applied, unless `written`:
    // a command that ran beside the window has put its bytes in already.
    void ApplySpan(SpanStep step, std::function<void(bool undone)> restored = {}, bool written = false);

    void Undo();
    void Redo();
    bool CanUndo() const { return stack_.canUndo(); }
    bool CanRedo() const { return stack_.canRedo(); }
    // The bytes on disk are the buffer's now (a save).
    void MarkSaved();
    // Forgets every step (a load, reload or reset).
    void Clear();

signals:
    // The history changed the buffer's bytes: a step applied or grown (an
    // edit), undone or redone.
    void BytesChanged(const ChangedBytes& changes);
    // Once after every step pushed, undone or redone, a save and a clearing:
    // undo or redo may have become possible or impossible, or the document
    // modified or not (the stack's clean state, which Modified follows).
    void StateChanged();

private:
    Document& doc_;
    QUndoStack stack_;
    bool inStroke_ = false;
    // The stroke's step once its first edit is in, on top of the stack.
    StrokeCommand* growing_ = nullptr;
};

} // namespace rastelo
