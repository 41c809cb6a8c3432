// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowSelection.h"

#include "AddressLabels.h"
#include "ByteText.h"
#include "ClientArea.h"
#include "FindCommands.h"
#include "Geometry.h"
#include "PictureCommands.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "WindowStatus.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

namespace rastelo {

namespace {

// Keeps a block of rows picked in the selected column and copies, overwrites or transforms the
// bytes behind it. A press fixes an anchor and drags measure from it; both go through select,
// which stores the block and refreshes menu, status text and grid. Paste and the block commands
// work out their changes first, then hand them to apply, which writes them, records one history
// step and selects the rows written. The block is held as low and high byte offsets, so code that
// needs its top row takes the high end when the view descends.
const QString OctetStream = QStringLiteral("application/octet-stream");

} // namespace

RowSelection::RowSelection(TForm1& form) : form_(form) {}

bool RowSelection::Selecting() const { return form_.Selectrows1->Checked(); }

void RowSelection::ToggleMode() { form_.Selectrows1->SetChecked(!form_.Selectrows1->Checked()); }

int32_t RowSelection::rowAt(int y) const
{
    // Above or below the rows on screen, the nearest of them.
    const int32_t rows = std::max(form_.VisibleRows(), 1);
    // With ten rows of 12 pixels, y = 30 gives row 2 and y = 500 gives row 9. Counting at least
    // one row keeps the upper bound from dropping below zero, which std::clamp does not allow.
    return std::clamp(y < 0 ? 0 : y / form_.View.RowHeight, 0, rows - 1);
}

int32_t RowSelection::offsetOfRow(int32_t row) const
{
    return ByteOffsetAt(form_.View, form_.Flags().Descend, form_.Doc.BufferSize, form_.View.SelectedColumn, row);
}

void RowSelection::Press(int y)
{
    if (form_.Doc.BufferSize == 0)
        return;
    anchorRow_ = rowAt(y);
    anchorOffset_ = offsetOfRow(anchorRow_);
    select(RowBlock{anchorOffset_, anchorOffset_});
}

void RowSelection::DragTo(int y)
{
    if (form_.Doc.BufferSize == 0)
        return;
    // The pointer supplies just a distance in rows: from anchor row 5 up to row 2 it is -3,
    // counted from the anchored byte.
    select(BlockOfRows(anchorOffset_, rowAt(y) - anchorRow_, form_.Flags().Descend, form_.Doc.BufferSize));
}

// The result tells the Esc handler whether the key was used up; on false it goes on to the
// window's key handler.
bool RowSelection::Forget()
{
    if (!selected_)
        return false;
    select(std::nullopt);
    return true;
}

void RowSelection::select(std::optional<RowBlock> block)
{
    const bool changed = block != selected_;
    // Stored before UpdateActions runs, because that enables the block commands according to the
    // current selection.
    selected_ = block;
    form_.UpdateActions();
    auto shown = [this](int32_t offset) {
        return MarginText(form_.View, form_.Doc.BufferSize, form_.Doc.AddressFormat, offset);
    };
    form_.Status->SetSelection(selected_ ? QString::fromStdString(SelectionText(*selected_, shown))
                                         : QString());
    // Dragging within one row yields the same block again and costs no repaint.
    if (changed && form_.OnPaint)
        form_.RepaintDirect();
}

void RowSelection::CopyBytes()
{
    if (!selected_ || form_.Doc.BufferSize == 0)
        return;
    const std::vector<uint8_t> bytes = BlockBytes(form_.Doc.Bytes(), *selected_, form_.Flags().Descend);
    auto* data = new QMimeData;
    data->setData(OctetStream, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    data->setText(QString::fromStdString(HexDumpText(bytes)));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void RowSelection::Paste()
{
    if (form_.Doc.BufferSize == 0)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    std::vector<uint8_t> bytes;
    // Raw bytes win over text, which has to be parsed and can fail.
    if (data && data->hasFormat(OctetStream)) {
        const QByteArray raw = data->data(OctetStream);
        bytes.assign(raw.begin(), raw.end());
    } else {
        const ByteTextRead read = ReadByteText(data ? data->text().toStdString() : std::string());
        if (!read.Bytes) {
            form_.Boxes().ShowError(read.Error);
            return;
        }
        bytes = *read.Bytes;
    }
    if (bytes.empty()) {
        form_.Boxes().ShowError("The clipboard holds no bytes.");
        return;
    }
    const bool descend = form_.Flags().Descend;
    // Descending, a block from 16 to 23 is written from 23 on. Without a selection, writing starts
    // at the top row on screen.
    const int32_t first = selected_ ? (descend ? selected_->High : selected_->Low) : offsetOfRow(0);
    apply(PasteBytes(form_.Doc.Bytes(), first, bytes, descend, form_.Doc.AddressFormat));
}

void RowSelection::Run(BlockCommand command)
{
    if (!selected_ || form_.Doc.BufferSize == 0)
        return;
    const ViewFlags flags = form_.Flags();
    const int32_t column = form_.View.SelectedColumn;
    const bool lowBitLeft = CellMask(column, 0, flags.Mirror, flags.Playfield) == 0x01;
    apply(ApplyBlockCommand(form_.Doc.Bytes(), *selected_, command, {flags.Descend, lowBitLeft}));
}

void RowSelection::apply(const BlockResult& result)
{
    // A refused command leaves the bytes, the history and the selection as they were.
    if (!result.Refusal.empty()) {
        form_.Boxes().ShowError(result.Refusal);
        return;
    }
    form_.Find().BytesChanging();
    ApplyChanges(form_.Doc.Bytes(), result.Changes, false);
    form_.StatusBarParts().BytesRestored(result.Changes);
    // Undo puts back the rows selected before, redo the rows written.
    const std::optional<RowBlock> before = selected_;
    // Both blocks are copied because the history keeps the callback after result is gone, and the
    // old selection must be read before select replaces it.
    const RowBlock after = result.Selection;
    form_.History.RecordStep(result.Changes, [this, before, after](bool undone) {
        select(undone ? before : std::optional<RowBlock>(after));
    });
    // The rows written stay selected and in sight.
    select(result.Selection);
    // This also repaints, which select skips when the block is unchanged although its bytes are
    // new.
    form_.ShowBytes(result.Selection.Low, result.Selection.High);
}

void RowSelection::CopySource(SourceForm form)
{
    const int32_t rows = std::max(form_.VisibleRows(), 1);
    if (!selected_) {
        rastelo::CopySource({form_.Doc, form_.View, form_.Flags(), rows, form_.Client->Pixels(), form_.Addresses().Marks()},
                            form);
        return;
    }
    // The selected column as if its first selected row were at the top.
    ViewSettings view = form_.View;
    const bool descend = form_.Flags().Descend;
    // Changes a local copy of the view, so the window itself does not scroll.
    view.ColumnOffsets[static_cast<size_t>(view.SelectedColumn)] =
        PositionOfOffset(descend ? selected_->High : selected_->Low, form_.Doc.BufferSize, descend);
    rastelo::CopySource({form_.Doc, view, form_.Flags(), selected_->Length(), form_.Client->Pixels(),
                         form_.Addresses().Marks()},
                        form);
}

} // namespace rastelo
