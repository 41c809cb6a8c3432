// SPDX-License-Identifier: GPL-3.0-or-later
#include "Overview.h"

#include <algorithm>

#include "Canvas.h"
#include "FileSession.h"

#include <QScreen>

#include <QMouseEvent>
#include <QPainter>

#include <cstring>
#include <optional>

namespace rastelo {

// Qt::Window makes this a window of its own although it has a parent, which still owns it and
// tells Build which screen to fit.
Overview::Overview(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("Overview"));
    setWindowTitle(QStringLiteral("Overview"));
    // Closing the main window ends the program with this one open.
    setAttribute(Qt::WA_QuitOnClose, false);
}

// Sets up everything that depends on the file's size: size_, the model, the picture and the
// window. It has to run before ByteChanged, which updates the model and picture in place.
void Overview::Build(std::span<const uint8_t> bytes)
{
    size_ = static_cast<int32_t>(bytes.size());
    // Never wider than the screen the main window is on, frame included.
    const QScreen* shownOn = parentWidget() ? parentWidget()->screen() : screen();
    // With no screen known, a width of 1 << 20 pixels stands in as practically unlimited.
    const int room = shownOn ? shownOn->availableGeometry().width() - 2 * Margin - FrameAllowance : 1 << 20;
    model_.Build(bytes, OverviewModel::StripsWithin(room));
    refreshPicture();
    // At least 64 pixels each way inside the margins, so an empty file still gets a visible
    // window.
    setFixedSize(std::max(model_.Width(), 64) + 2 * Margin, std::max(model_.Height(), 64) + 2 * Margin);
    update();
}

// For a changed value at an unchanged file size; another size needs Build.
void Overview::ByteChanged(std::span<const uint8_t> bytes, int32_t offset)
{
    model_.Update(bytes, offset);
    const auto place = model_.PlaceOf(offset);
    // Only the pixels of that byte's row change.
    std::memcpy(picture_.scanLine(place.Y) + place.X,
                model_.Levels().data() + static_cast<size_t>(place.Y) * static_cast<size_t>(model_.Width())
                    + static_cast<size_t>(place.X),
                OverviewModel::StripWidth);
    update(Margin + place.X, Margin + place.Y, OverviewModel::StripWidth, 1);
}

// With this as the context object, Qt drops the connection when the window is destroyed. Changes
// made while it is hidden are skipped, so a Build is needed to catch up once it shows again.
void Overview::Follow(const FileSession& session)
{
    connect(&session, &FileSession::BytesChanged, this, [this, &session](const ChangedBytes& changes) {
        if (!isVisible())
            return;
        // 4096 changed bytes are still updated one by one; from 4097 on, a single rebuild takes
        // their place.
        if (changes.Cause == ChangeCause::Reload || changes.Count() > 4096) {
            Build(session.Doc.Bytes());
            return;
        }
        changes.ForEachOffset([&](int32_t offset) { ByteChanged(session.Doc.Bytes(), offset); });
    });
}

void Overview::refreshPicture()
{
    // A QImage without width or height is null and has no lines to write to, hence at least one
    // pixel.
    picture_ = QImage(std::max(model_.Width(), 1), std::max(model_.Height(), 1), QImage::Format_Grayscale8);
    picture_.fill(0xFF);
    // Copied row by row because QImage pads its lines to four bytes, while the model's rows follow
    // each other without gaps: a width of 10 takes 12 bytes in the image.
    for (int32_t y = 0; y < model_.Height(); ++y)
        std::memcpy(picture_.scanLine(y), model_.Levels().data() + static_cast<size_t>(y) * static_cast<size_t>(model_.Width()),
                    static_cast<size_t>(model_.Width()));
}

void Overview::SetShown(std::vector<std::pair<int32_t, int32_t>> ranges, bool backwards, int32_t bufferSize)
{
    // bufferSize is only compared here; size_ itself is set by Build.
    if (ranges == shown_ && backwards == backwards_ && bufferSize == size_)
        return;
    shown_ = std::move(ranges);
    backwards_ = backwards;
    update();
}

// The offsets must be ascending, since painting searches them with lower_bound.
void Overview::SetMarks(std::vector<int32_t> offsets)
{
    marks_ = std::move(offsets);
    update();
}

// next(from) must give the first label at or after from, or nothing; an empty function leaves the
// ticks out.
void Overview::SetLabelMarks(NextStart next)
{
    labelMarks_ = std::move(next);
    update();
}

void Overview::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (size_ == 0)
        return;
    painter.drawImage(Margin, Margin, picture_);
    // Ticks in the gaps, once a pixel row: hits left of the strip, labels
    // right. Only the pixel rows that have one are visited, however many
    // marks there are.
    const int32_t perRow = std::max(model_.BytesPerRow(), 1);
    auto ticks = [&](const NextStart& next, int dx, Colour colour) {
        for (auto offset = next(0); offset && *offset < size_;) {
            const auto place = model_.PlaceOf(*offset);
            painter.fillRect(Margin + place.X + dx, Margin + place.Y, 2, 1, QColor::fromRgb(colour));
            // Goes on at the first byte of the next pixel row: with 16 bytes a row, a mark at 37
            // leads to 48. The 64-bit product can pass 2 GiB and is tested against size_ before it
            // is narrowed.
            const int64_t nextRow = (int64_t{*offset} / perRow + 1) * perRow;
            if (nextRow >= size_)
                break;
            offset = next(static_cast<int32_t>(nextRow));
        }
    };
    ticks([this](int32_t from) -> std::optional<int32_t> {
        const auto at = std::lower_bound(marks_.begin(), marks_.end(), from);
        return at == marks_.end() ? std::nullopt : std::optional<int32_t>(*at);
    }, -3, clHit);
    if (labelMarks_)
        ticks(labelMarks_, OverviewModel::StripWidth + 1, clLabel);
    // Each drawn column's rows, as runs of pixel rows within the strips.
    painter.setPen(QColor(255, 0, 0));
    for (const auto& [first, count] : shown_) {
        // In 64 bits: the rows shown past a byte near 2 GiB pass the largest
        // 32-bit number.
        const int64_t rows = std::max(count, 1);
        // Backwards, first is the highest byte: with first 100 and count 8, the run is 93 to 100
        // instead of 100 to 107.
        const int64_t low = backwards_ ? first - rows + 1 : first;
        // A run that wraps past either end of the file is drawn in two parts.
        std::vector<std::pair<int32_t, int32_t>> parts;
        auto part = [&](int64_t from, int64_t to) {
            parts.emplace_back(static_cast<int32_t>(from), static_cast<int32_t>(to));
        };
        // In a file of 1000 bytes, 8 bytes backwards from 3 give a low of -4, drawn as 0 to 3 and
        // 996 to 999. Forwards from 996 they give the same two parts.
        if (low < 0) {
            part(0, first);
            part(size_ + low, size_ - 1);
        } else if (low + rows > size_) {
            part(low, size_ - 1);
            part(0, low + rows - size_ - 1);
        } else {
            part(low, low + rows - 1);
        }
        for (auto [from, to] : parts) {
            while (from <= to) {
                const auto start = model_.PlaceOf(from);
                // Cuts the run at the last byte of its strip, since the next byte is at the top of
                // another strip. With, say, 4 bytes a row and 100 rows a strip, 350 is in row 87
                // and the cut is at 399.
                const int32_t stripEnd = std::min<int64_t>(
                    to, (int64_t{from / model_.BytesPerRow()} / OverviewModel::StripRows + 1) * OverviewModel::StripRows
                                * model_.BytesPerRow() - 1);
                const auto end = model_.PlaceOf(stripEnd);
                // drawRect's outline lies one pixel outside the rows on each side, in the column
                // left free between the strip and its ticks.
                painter.drawRect(Margin + start.X - 1, Margin + start.Y - 1, OverviewModel::StripWidth + 1,
                                 end.Y - start.Y + 2);
                from = stripEnd + 1;
            }
        }
    }
}

void Overview::showEvent(QShowEvent* /*event*/)
{
    if (VisibilityChanged)
        VisibilityChanged(true);
}

void Overview::hideEvent(QHideEvent* /*event*/)
{
    if (VisibilityChanged)
        VisibilityChanged(false);
}

// Takes a point in the window, margin included; where the model has no byte there, nothing
// happens.
void Overview::jumpTo(QPoint point)
{
    if (const auto offset = model_.OffsetAt(point.x() - Margin, point.y() - Margin); offset && Jump)
        Jump(*offset);
}

void Overview::mousePressEvent(QMouseEvent* event) { jumpTo(event->position().toPoint()); }

// Dragging with a button held keeps jumping along.
void Overview::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        jumpTo(event->position().toPoint());
}

} // namespace rastelo
