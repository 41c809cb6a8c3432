// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditHistory.h"

#include <QUndoCommand>

#include <algorithm>

namespace rastelo {

namespace {

// One stroke. Its bytes are in the buffer already when it is pushed, so the
// first redo, which QUndoStack runs on push, changes nothing.
class StrokeCommand final : public QUndoCommand {
public:
    StrokeCommand(EditHistory& history, Document& doc, std::vector<ByteChange> changes,
                  std::function<void(bool undone)> restored = {})
        : history_(history), doc_(doc), changes_(std::move(changes)), restored_(std::move(restored))
    {
    }
    void undo() override { apply(true); }
    void redo() override
    {
        if (pushed_)
            apply(false);
        pushed_ = true;
    }

private:
    void apply(bool undo)
    {
        ApplyChanges(doc_.Bytes(), changes_, undo);
        if (history_.Restored)
            history_.Restored(ChangedBytes(changes_));
        if (restored_)
            restored_(undo);
    }

    EditHistory& history_;
    Document& doc_;
    std::vector<ByteChange> changes_;
    std::function<void(bool undone)> restored_;
    bool pushed_ = false;
};

// One command over a span: its old bytes once, and the rule that wrote the
// new ones. Its bytes too are in the buffer when it is pushed.
class SpanCommand final : public QUndoCommand {
public:
    SpanCommand(EditHistory& history, Document& doc, SpanStep step, std::function<void(bool undone)> restored)
        : history_(history), doc_(doc), step_(std::move(step)), restored_(std::move(restored))
    {
    }
    void undo() override
    {
        const std::span<const uint8_t> before = step_.Before.Bytes();
        std::copy(before.begin(), before.end(), step_.In(doc_.Bytes()).begin());
        told(true);
    }
    void redo() override
    {
        if (pushed_) {
            step_.Rule(step_.Before.Bytes(), step_.In(doc_.Bytes()), 0, step_.Before.Size());
            told(false);
        }
        pushed_ = true;
    }

private:
    void told(bool undo)
    {
        if (history_.Restored)
            history_.Restored(ChangedBytes(step_.Low, step_.High()));
        if (restored_)
            restored_(undo);
    }

    EditHistory& history_;
    Document& doc_;
    SpanStep step_;
    std::function<void(bool undone)> restored_;
    bool pushed_ = false;
};

} // namespace

EditHistory::EditHistory(Document& doc, QObject* parent) : QObject(parent), doc_(doc)
{
    stack_.setUndoLimit(0);
    auto changed = [this] {
        if (StateChanged)
            StateChanged();
    };
    // The stack reports the clean state last, after undo and redo have
    // changed: those who show it hear of it once it holds.
    connect(&stack_, &QUndoStack::cleanChanged, this, [this, changed](bool clean) {
        doc_.Modified = !clean;
        changed();
    });
    connect(&stack_, &QUndoStack::canUndoChanged, this, changed);
    connect(&stack_, &QUndoStack::canRedoChanged, this, changed);
}

EditHistory::~EditHistory()
{
    // The stack reports its clearing as it goes; nobody is left to hear it.
    stack_.blockSignals(true);
}

void EditHistory::BeginStroke()
{
    EndStroke();
    inStroke_ = true;
}

void EditHistory::Record(int32_t offset, uint8_t before, uint8_t after)
{
    if (inStroke_)
        stroke_.Add(offset, before, after);
}

void EditHistory::EndStroke()
{
    if (!inStroke_)
        return;
    inStroke_ = false;
    // A stroke that only visited cells is a step too: it marked the document
    // modified, and undoing it takes that back. One that visited none (a
    // press off the cells, or on a colour table) is no step.
    if (stroke_.Empty())
        return;
    stack_.push(new StrokeCommand(*this, doc_, stroke_.Finish()));
}

void EditHistory::RecordStep(std::vector<ByteChange> changes, std::function<void(bool undone)> restored)
{
    EndStroke();
    if (!changes.empty())
        stack_.push(new StrokeCommand(*this, doc_, std::move(changes), std::move(restored)));
}

void EditHistory::RecordSpan(SpanStep step, std::function<void(bool undone)> restored)
{
    EndStroke();
    if (step.Before.Size() != 0)
        stack_.push(new SpanCommand(*this, doc_, std::move(step), std::move(restored)));
}

void EditHistory::Undo()
{
    EndStroke();
    stack_.undo();
}

void EditHistory::Redo()
{
    EndStroke();
    stack_.redo();
}

void EditHistory::MarkSaved()
{
    // A stroke still being drawn is saved with what it has changed so far;
    // what it changes after the save is a step of its own.
    const bool drawing = inStroke_;
    EndStroke();
    stack_.setClean();
    if (drawing)
        BeginStroke();
}

void EditHistory::Clear()
{
    inStroke_ = false;
    stroke_.Finish();
    stack_.clear();
}

} // namespace rastelo
