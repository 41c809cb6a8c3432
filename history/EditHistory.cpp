// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditHistory.h"

#include <QUndoCommand>

#include <algorithm>

namespace rastelo {

// One stroke, or one step of a few changed bytes. Its redo puts the bytes
// in, from the push on; a stroke grows while it is drawn, each edit put in
// as it comes, and is compacted to each byte once when it ends.
class StrokeCommand final : public QUndoCommand {
public:
    StrokeCommand(EditHistory& history, Document& doc, std::vector<ByteChange> changes,
                  std::function<void(bool undone)> restored = {})
        : history_(history), doc_(doc), changes_(std::move(changes)), restored_(std::move(restored))
    {
    }
    void undo() override { apply(true, ChangeCause::Undo); }
    void redo() override
    {
        apply(false, pushed_ ? ChangeCause::Redo : ChangeCause::Edit);
        pushed_ = true;
    }

    void Grow(std::span<const ByteChange> edits)
    {
        const size_t first = changes_.size();
        changes_.insert(changes_.end(), edits.begin(), edits.end());
        const std::span<const ByteChange> added = std::span<const ByteChange>(changes_).subspan(first);
        ApplyChanges(doc_.Bytes(), added, false);
        emit history_.BytesChanged(ChangedBytes(added));
    }
    void Finish() { changes_ = Compacted(std::move(changes_)); }

private:
    void apply(bool undo, ChangeCause cause)
    {
        ApplyChanges(doc_.Bytes(), changes_, undo);
        emit history_.BytesChanged(ChangedBytes(changes_, cause));
        // The command that pushed the step has put its own state in place.
        if (restored_ && cause != ChangeCause::Edit)
            restored_(undo);
    }

    EditHistory& history_;
    Document& doc_;
    std::vector<ByteChange> changes_;
    std::function<void(bool undone)> restored_;
    bool pushed_ = false;
};

namespace {

// One command over a span: its old bytes once, and the rule that writes the
// new ones.
class SpanCommand final : public QUndoCommand {
public:
    SpanCommand(EditHistory& history, Document& doc, SpanStep step, std::function<void(bool undone)> restored,
                bool written)
        : history_(history), doc_(doc), step_(std::move(step)), restored_(std::move(restored)), written_(written)
    {
    }
    void undo() override
    {
        const std::span<const uint8_t> before = step_.Before.Bytes();
        std::copy(before.begin(), before.end(), step_.In(doc_.Bytes()).begin());
        told(true, ChangeCause::Undo);
    }
    void redo() override
    {
        // A command that ran beside the window wrote its bytes there, with
        // its progress and a way to stop it.
        if (pushed_ || !written_)
            step_.Rule(step_.Before.Bytes(), step_.In(doc_.Bytes()), 0, step_.Before.Size());
        told(false, pushed_ ? ChangeCause::Redo : ChangeCause::Edit);
        pushed_ = true;
    }

private:
    void told(bool undo, ChangeCause cause)
    {
        emit history_.BytesChanged(ChangedBytes(step_.Low, step_.High(), cause));
        if (restored_ && cause != ChangeCause::Edit)
            restored_(undo);
    }

    EditHistory& history_;
    Document& doc_;
    SpanStep step_;
    std::function<void(bool undone)> restored_;
    bool written_;
    bool pushed_ = false;
};

} // namespace

EditHistory::EditHistory(Document& doc, QObject* parent) : QObject(parent), doc_(doc)
{
    stack_.setUndoLimit(0);
    connect(&stack_, &QUndoStack::cleanChanged, this, [this](bool clean) { doc_.MarkModified(!clean); });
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

void EditHistory::Paint(std::span<const ByteChange> edits)
{
    if (!inStroke_ || edits.empty())
        return;
    if (growing_) {
        growing_->Grow(edits);
        return;
    }
    // The stroke's first edits make its step. A stroke that only visits
    // cells is a step too: it marks the document modified, and undoing it
    // takes that back. One that visits none (a press off the cells, or on a
    // colour table) is no step.
    auto* stroke = new StrokeCommand(*this, doc_, std::vector<ByteChange>(edits.begin(), edits.end()));
    stack_.push(stroke);
    growing_ = stroke;
    emit StateChanged();
}

void EditHistory::EndStroke()
{
    inStroke_ = false;
    if (growing_)
        growing_->Finish();
    growing_ = nullptr;
}

void EditHistory::ApplyStep(std::vector<ByteChange> changes, std::function<void(bool undone)> restored)
{
    EndStroke();
    if (changes.empty())
        return;
    // Kept and told in file order, as a stroke's are, whatever order the
    // command made them in (a paste under Descend runs backwards): the
    // grids find the bytes in sight by a binary search. A byte changed twice
    // keeps its two changes in the order made, which undo reverses.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const ByteChange& a, const ByteChange& b) { return a.Offset < b.Offset; });
    stack_.push(new StrokeCommand(*this, doc_, std::move(changes), std::move(restored)));
    emit StateChanged();
}

void EditHistory::ApplySpan(SpanStep step, std::function<void(bool undone)> restored, bool written)
{
    EndStroke();
    if (step.Before.Size() == 0)
        return;
    stack_.push(new SpanCommand(*this, doc_, std::move(step), std::move(restored), written));
    emit StateChanged();
}

void EditHistory::Undo()
{
    EndStroke();
    stack_.undo();
    emit StateChanged();
}

void EditHistory::Redo()
{
    EndStroke();
    stack_.redo();
    emit StateChanged();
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
    emit StateChanged();
}

void EditHistory::Clear()
{
    inStroke_ = false;
    growing_ = nullptr;
    stack_.clear();
    emit StateChanged();
}

} // namespace rastelo
