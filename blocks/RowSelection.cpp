// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowSelection.h"

#include "AddressLabels.h"
#include "ByteText.h"
#include "Dialogs.h"
#include "Geometry.h"
#include "MenuItem.h"
#include "PictureCommands.h"
#include "SessionWindow.h"
#include "StatusLine.h"

#include <QApplication>
#include <QCursor>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <new>

namespace rastelo {

namespace {

// Keeps the selected rows of one column and runs the clipboard and block commands on them. A press
// sets an anchor, a drag stretches the block from it, and select() puts each change into the menu
// items, status bar and grid. Run and Paste build a BlockResult and hand it to apply(), which
// changes a small span at once and gives a big one to a worker while the session's edits are held.
// pending_ carries the selections before and after from apply() to done(); a stopped command drops
// it instead.
const QString OctetStream = QStringLiteral("application/octet-stream");

} // namespace

RowSelection::RowSelection(FileSession& session, MenuItem& modeItem, std::vector<MenuItem*> blockItems,
                           const AddressLabels& labels)
    : session_(session), window_(session.Window()), modeItem_(modeItem), blockItems_(std::move(blockItems)),
      labels_(labels)
{
    for (MenuItem* item : blockItems_)
        item->setEnabled(false);
    // The rows selected mean nothing once the file, the layout or the bytes
    // under a painting stroke change.
    for (auto notice : {&FileSession::FileClosed, &FileSession::LayoutChanged, &FileSession::PaintingStarted})
        heard_.push_back(QObject::connect(&session_, notice, &session_, [this] { Forget(); }));
    heard_.push_back(QObject::connect(&session_, &FileSession::FileReplaced, &session_, [this] { Forget(); }));
    run_.Finished = [this](SpanStep step) { finished(std::move(step)); };
    run_.Progressed = [this] { progressed(); };
}

RowSelection::~RowSelection()
{
    // The callbacks go first, so that nothing reported during the cancel reaches an object being
    // destroyed. The hold on the session's edits must be given up here, since its callback points
    // to this object.
    run_.Finished = nullptr;
    run_.Progressed = nullptr;
    if (run_.Running()) {
        run_.Cancel();
        session_.ReleaseEdits();
    }
    // The session is the context of these connections, so Qt would not drop them with this object,
    // and their lambdas would call Forget on it afterwards.
    for (const QMetaObject::Connection& connection : heard_)
        QObject::disconnect(connection);
}

bool RowSelection::Selecting() const { return modeItem_.Checked(); }

void RowSelection::ToggleMode() { modeItem_.SetChecked(!modeItem_.Checked()); }

int32_t RowSelection::rowAt(int y) const
{
    // Above or below the rows on screen, the nearest of them.
    const int32_t rows = std::max(window_.VisibleRows(), 1);
    // With rows 12 pixels high, y 30 is row 2. At least one row is assumed, which keeps the
    // clamp's range valid in a window too low to show any.
    return std::clamp(y < 0 ? 0 : y / session_.View.RowHeight, 0, rows - 1);
}

int32_t RowSelection::offsetOfRow(int32_t row) const
{
    return ByteOffsetAt(session_.View, window_.Flags().Descend, session_.Doc.BufferSize, session_.View.SelectedColumn, row);
}

void RowSelection::Press(int y)
{
    if (session_.Doc.BufferSize == 0)
        return;
    // Both are kept: the row measures how far a drag has gone, the offset says where in the file
    // it began.
    anchorRow_ = rowAt(y);
    anchorOffset_ = offsetOfRow(anchorRow_);
    select(RowBlock{anchorOffset_, anchorOffset_});
}

void RowSelection::DragTo(int y)
{
    if (session_.Doc.BufferSize == 0)
        return;
    // Pressed on row 5 at 0x105 and dragged to row 2 in Ascend, the distance is -3 and the block
    // 0x102 to 0x105.
    select(BlockOfRows(anchorOffset_, rowAt(y) - anchorRow_, window_.Flags().Descend, session_.Doc.BufferSize));
}

// The result tells whether there was a selection to drop.
bool RowSelection::Forget()
{
    if (!selected_)
        return false;
    select(std::nullopt);
    return true;
}

// Changes to the selection go through here, so the items, the status text and the marked rows
// agree. The items and text are set even for the same block; only the repaint is saved.
void RowSelection::select(std::optional<RowBlock> block)
{
    const bool changed = block != selected_;
    selected_ = block;
    for (MenuItem* item : blockItems_)
        item->setEnabled(selected_.has_value());
    auto shown = [this](int32_t offset) {
        return MarginText(session_.View, session_.Doc.BufferSize, session_.Doc.AddressFormat, offset);
    };
    window_.StatusBarLine().SetSelection(selected_ ? QString::fromStdString(SelectionText(*selected_, shown))
                                         : QString());
    if (changed && window_.GridShown())
        window_.RepaintDirect();
}

void RowSelection::SelectLabelRows()
{
    if (!session_.Loaded())
        return;
    // Row 0, the top one, stands unless the pointer is over the grid.
    int32_t row = 0;
    QWidget& client = window_.ClientWidget();
    if (client.underMouse()) {
        const QPoint at = client.mapFromGlobal(QCursor::pos());
        if (client.rect().contains(at))
            row = rowAt(at.y());
    }
    SelectLabelRowsAt(offsetOfRow(row));
}

void RowSelection::SelectLabelRowsAt(int32_t offset)
{
    const Labels* labels = labels_.Marks();
    StatusLine& status = window_.StatusBarLine();
    if (!labels) {
        status.SetNote(QStringLiteral("No labels are loaded: File, Load labels..."));
        return;
    }
    // The label nearest before may lie in a bank before this one; its rows
    // end at its own bank's end and are none of this bank's.
    const auto span = labels->SpanAt(offset);
    // Two cases end here: no label at or before the offset, or one whose rows end before it. Only
    // the second adds the words about the bank.
    if (!span || span->Last < offset) {
        status.SetNote(QStringLiteral("No label starts at or before %1%2")
                           .arg(QString::fromStdString(
                                    MarginText(session_.View, session_.Doc.BufferSize, session_.Doc.AddressFormat, offset)),
                                span ? QStringLiteral(" in its bank") : QString()));
        return;
    }
    select(RowBlock{span->First, span->Last});
    // The label's first row comes into sight, in the direction shown.
    const int32_t lead = window_.Flags().Descend ? span->Last : span->First;
    window_.ShowBytes(lead, lead);
    // The name is a view with a length of its own, so it is converted by size and not as a
    // terminated string.
    const std::string_view name = labels->Name(span->Label);
    const int32_t rows = span->Last - span->First + 1;
    status.SetNote(QStringLiteral("%1: %2 row%3")
                       .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
                       .arg(rows)
                       .arg(rows == 1 ? QString() : QStringLiteral("s")));
}

void RowSelection::CopyBytes()
{
    if (noneSelected())
        return;
    const std::vector<uint8_t> bytes = BlockBytes(session_.Doc.Bytes(), *selected_, window_.Flags().Descend);
    // The clipboard takes ownership of this object. The raw bytes are what Paste looks for first;
    // the hex dump serves programs that take text.
    auto* data = new QMimeData;
    data->setData(OctetStream, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    data->setText(QString::fromStdString(HexDumpText(bytes)));
    QGuiApplication::clipboard()->setMimeData(data);
}

namespace {

// The clipboard's text as UTF-8 bytes, with no copy as UTF-16 on the way.
QByteArray clipboardText(const QMimeData* data)
{
    if (!data)
        return {};
    // The type that names its encoding is tried before the plain one.
    for (const QString& type : {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")})
        if (data->hasFormat(type))
            return data->data(type);
    return data->text().toUtf8();
}

QString mebibytes(size_t bytes)
{
    // One decimal below 10 MiB and none from there on: "1.5", but "64".
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', bytes < (size_t{10} << 20) ? 1 : 0);
}

} // namespace

bool RowSelection::TakeKey(const QKeySequence& pressed)
{
    if (!window_.GridShown())
        return false;
    // Qt does not trigger the shortcut of a disabled action, so its handler is called here and can
    // say why nothing happens. Enabled items are passed over, as their shortcuts work without
    // this.
    for (MenuItem* item : blockItems_)
        if (!item->isEnabled() && item->shortcut() == pressed && item->OnClick) {
            item->OnClick(item);
            return true;
        }
    return false;
}

bool RowSelection::noneSelected()
{
    // Without bytes the command ends with no note, as there are no rows to select.
    if (session_.Doc.BufferSize == 0)
        return true;
    if (selected_)
        return false;
    window_.StatusBarLine().SetNote(QStringLiteral("No rows are selected: Ctrl+R selects them"));
    return true;
}

bool RowSelection::busy()
{
    if (session_.Editable())
        return false;
    // A long open, save, reload or export says what it does itself.
    if (session_.EditsHeld())
        window_.StatusBarLine().SetNote(QStringLiteral("A block command is running: Esc stops it"));
    return true;
}

void RowSelection::Paste()
{
    if (session_.Doc.BufferSize == 0 || busy())
        return;
    const bool descend = window_.Flags().Descend;
    // The paste starts at the top row of the selection as shown, or at the top row on screen when
    // nothing is selected.
    const int32_t first = selected_ ? (descend ? selected_->High : selected_->Low) : offsetOfRow(0);
    const int64_t size = session_.Doc.BufferSize;
    const std::string& format = session_.Doc.AddressFormat;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    std::vector<uint8_t> bytes;
    // Raw bytes are preferred, as they need no reading as text.
    if (data && data->hasFormat(OctetStream)) {
        const QByteArray raw = data->data(OctetStream);
        bytes.assign(raw.begin(), raw.end());
    } else {
        const QByteArray raw = clipboardText(data);
        const std::string_view text(raw.constData(), static_cast<size_t>(raw.size()));
        // A text that may hold more bytes than the rows left is read only
        // until it does.
        const auto room = static_cast<size_t>(PasteRoom(size, first, descend));
        // The limit is set only when the estimate exceeds the room; otherwise the whole text is
        // read.
        ByteTextRead read = ReadByteText(text, MostBytesIn(text) > room ? room : SIZE_MAX);
        if (read.Over) {
            // A short text is counted to its end for the number; a long one
            // is not read further.
            const std::optional<size_t> count =
                text.size() <= CountedTextSize ? CountByteText(text) : std::optional<size_t>();
            // Without a count the room itself is given with `moreThan`: "more than 12 bytes; 12
            // fit".
            window_.Boxes().ShowError(PasteRefusal(size, first, static_cast<int64_t>(count ? *count : room), descend,
                                                   format, !count));
            return;
        }
        if (!read.Bytes) {
            window_.Boxes().ShowError(read.Error);
            return;
        }
        bytes = std::move(*read.Bytes);
    }
    // Raw clipboard data can be empty too, and is stopped here like an empty text.
    if (bytes.empty()) {
        window_.Boxes().ShowError("The clipboard holds no bytes.");
        return;
    }
    apply(PasteBytes(session_.Doc.Bytes(), first, std::move(bytes), descend, format));
}

void RowSelection::Run(BlockCommand command)
{
    if (noneSelected() || busy())
        return;
    const ViewFlags flags = window_.Flags();
    const int32_t column = session_.View.SelectedColumn;
    // Cell 0 is the leftmost, so a mask of 0x01 there means that the column draws bit 0 on the
    // left.
    const bool lowBitLeft = CellMask(column, 0, flags.Mirror, flags.Playfield) == 0x01;
    apply(ApplyBlockCommand(session_.Doc.Bytes(), *selected_, command, {flags.Descend, lowBitLeft}));
}

void RowSelection::apply(const BlockResult& result)
{
    if (!result.Refusal.empty()) {
        window_.Boxes().ShowError(result.Refusal);
        return;
    }
    const bool beside = result.Length > BesideTheWindow;
    SpanStep step;
    // The memory for the old bytes is taken before anything is written, so a failure here leaves
    // the file and the selection as they were.
    try {
        // A big span's old bytes are copied on the worker.
        step = beside ? SpanStep{result.Low, OldBytes(result.Length), result.Rule}
                      : TakeOldBytes(session_.Doc.Bytes(), result);
    } catch (const std::bad_alloc&) {
        window_.Boxes().ShowError("There is not enough memory to keep the " + mebibytes(result.Length).toStdString()
                                  + " MiB of bytes that undo needs; nothing was changed.");
        return;
    }
    // Set before the step is applied or started, because restoring(), progressed() and done() read
    // it.
    pending_ = Pending{selected_, result.Selection};
    if (!beside) {
        // The last argument is false because the new bytes are not written yet; finished() passes
        // true after the worker has written them.
        session_.Apply(std::move(step), restoring(), false);
        done();
        return;
    }
    // The hold comes before the start, so no other edit gets at the bytes while the worker has
    // them. Whoever needs the session free can have the command finished or stopped through this
    // callback.
    session_.HoldEdits([this](bool finish) {
        if (finish)
            run_.Finish();
        else
            StopCommand();
    });
    run_.Start(session_.Doc.Bytes(), std::move(step));
    progressed();
}

std::function<void(bool undone)> RowSelection::restoring()
{
    // Undo puts back the rows selected before, redo the rows written.
    const std::optional<RowBlock> before = pending_->Before;
    const RowBlock after = pending_->After;
    return [this, before, after](bool undone) { select(undone ? before : std::optional<RowBlock>(after)); };
}

void RowSelection::finished(SpanStep step)
{
    session_.ReleaseEdits();
    window_.StatusBarLine().SetProgress(this, QString());
    // restoring() still needs pending_, so done(), which clears it, comes last.
    session_.Apply(std::move(step), restoring(), true);
    done();
}

void RowSelection::done()
{
    // The rows written stay selected and in sight.
    const RowBlock written = pending_->After;
    pending_.reset();
    select(written);
    window_.ShowBytes(written.Low, written.High);
}

void RowSelection::progressed()
{
    // The percentage covers both passes of the worker: 50% means that the old bytes are copied and
    // the writing begins.
    window_.StatusBarLine().SetProgress(this, QStringLiteral("Changing %1 MiB, %2% (Esc stops it)")
                                        .arg(mebibytes(static_cast<size_t>(pending_->After.Length())))
                                        .arg(run_.Percent()));
}

bool RowSelection::StopCommand()
{
    if (!run_.Running())
        return false;
    // This returns once the old bytes are back, so the edits can be released after it. A cancelled
    // run does not call Finished, so the clearing up that finished() and done() would do is done
    // here.
    run_.Cancel();
    pending_.reset();
    session_.ReleaseEdits();
    window_.StatusBarLine().SetProgress(this, QString());
    window_.StatusBarLine().SetNote(QStringLiteral("Stopped: the bytes are as they were"));
    // The grid may have been painted while part of the new bytes stood in the buffer.
    if (window_.GridShown())
        window_.RepaintDirect();
    return true;
}

void RowSelection::CopySource(SourceForm form)
{
    const int32_t rows = std::max(window_.VisibleRows(), 1);
    if (!selected_) {
        // The qualified name reaches the free function, which this method's own name hides.
        rastelo::CopySource({session_.Doc, session_.View, window_.Flags(), rows, window_.Picture(), labels_.Marks()},
                            form);
        return;
    }
    // The selected column as if its first selected row were at the top.
    ViewSettings view = session_.View;
    const bool descend = window_.Flags().Descend;
    // Only the copy of the view is moved, so the window does not scroll. In Descend the top row of
    // the block shows High, so the column starts there.
    view.ColumnOffsets[static_cast<size_t>(view.SelectedColumn)] =
        PositionOfOffset(descend ? selected_->High : selected_->Low, session_.Doc.BufferSize, descend);
    rastelo::CopySource({session_.Doc, view, window_.Flags(), selected_->Length(), window_.Picture(),
                         labels_.Marks()},
                        form);
}

} // namespace rastelo
