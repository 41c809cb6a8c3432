// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridWidget.h"

#include "FileSession.h"
#include "GridFeatures.h"
#include "Geometry.h"
#include "Painter.h"
#include "QtCanvas.h"
#include "ScrollBar.h"
#include "Scrolling.h"
#include "SessionWindow.h"
#include "StatusLine.h"
#include "TileRows.h"
#include "ZoomSetting.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace rastelo {

namespace {

// The grid is a surface that is drawn on and clicked, not a filler between
// widgets.
QAccessibleInterface* gridFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(GridWidget::staticMetaObject.className()))
        if (auto* grid = qobject_cast<GridWidget*>(object))
            return new QAccessibleWidget(grid, QAccessible::Canvas);
    return nullptr;
}

// Whether any changed byte lies in one of the shown runs; the few changes
// come in file order, as the history keeps a step's.
bool anyShown(const ChangedBytes& changes, const std::vector<OffsetRun>& shown)
{
    return std::any_of(shown.begin(), shown.end(), [&](const OffsetRun& run) {
        if (changes.IsSpan())
            return changes.SpanLow <= run.High && run.Low <= changes.SpanHigh;
        const auto at = std::lower_bound(changes.Few.begin(), changes.Few.end(), run.Low,
                                         [](const ByteChange& c, int32_t o) { return c.Offset < o; });
        return at != changes.Few.end() && at->Offset <= run.High;
    });
}

std::optional<NavigationKey> navigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp: return NavigationKey::PageUp;
    case Qt::Key_PageDown: return NavigationKey::PageDown;
    case Qt::Key_End: return NavigationKey::End;
    case Qt::Key_Home: return NavigationKey::Home;
    case Qt::Key_Up: return NavigationKey::Up;
    case Qt::Key_Down: return NavigationKey::Down;
    default: return std::nullopt;
    }
}

// Client coordinates as whole pixels, also left of and above the area.
int pixel(qreal coordinate) { return static_cast<int>(std::floor(coordinate)); }

} // namespace

GridWidget::GridWidget(FileSession& session, QWidget* parent) : QWidget(parent), session_(session)
{
    static const bool readAsCanvas = [] {
        QAccessible::installFactory(gridFor);
        return true;
    }();
    (void)readAsCanvas;
    setObjectName(QStringLiteral("ClientArea"));
    // A screen reader says "Bits"; the window keeps the status line as the
    // description.
    setAccessibleName(QStringLiteral("Bits"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive with no button held too, so a drag whose release went
    // elsewhere can end.
    setMouseTracking(true);
    Background = 0xFF000000u | Colours().BtnFace;
    pixels_ = QImage(1, 1, QImage::Format_RGB32);
    pixels_.fill(Background);

    connect(&session_, &FileSession::FileOpened, this, [this] { showLoaded(); });
    connect(&session_, &FileSession::FileClosed, this, [this] { showClosed(); });
    // Every grid over the session shows the bytes changed, wherever the
    // change was made.
    connect(&session_, &FileSession::BytesChanged, this, [this](const ChangedBytes& changes) { showRestored(changes); });
    // A drag in this grid ends whichever window's command or box comes first.
    connect(&session_, &FileSession::DragsEnding, this, [this] { EndDrag(); });
    if (session_.Loaded())
        showLoaded();
    qApp->installEventFilter(this);
}

GridWidget::~GridWidget() { qApp->removeEventFilter(this); }

void GridWidget::SetFeatures(GridFeatures& features) { features_ = &features; }

ScrollBar* GridWidget::AttachScrollBar()
{
    scrollBar_ = new ScrollBar(session_.Scroll, this);
    scrollBar_->Guard = [this](const std::function<void()>& f) { Guard(f); };
    session_.Scroll.OnChange = [this] { ScrollBar1Change(); };
    return scrollBar_;
}

void GridWidget::StartMarginFont() { gridFont_ = marginFontMemory_.Start(); }

ViewFlags GridWidget::Flags() const { return session_.Window().Flags(); }

bool GridWidget::Guard(const std::function<void()>& handler) { return session_.Window().Guard(handler); }

SystemColours GridWidget::Colours() const
{
    const QPalette& p = palette();
    return {FromQColor(p.color(QPalette::Base)), FromQColor(p.color(QPalette::Text)),
            FromQColor(p.color(QPalette::ToolTipBase)), FromQColor(p.color(QPalette::Window))};
}

int32_t GridWidget::VisibleRows() const { return rastelo::VisibleRows(ClientHeight(), session_.View.RowHeight); }

// ---- the two states --------------------------------------------------------

void GridWidget::showLoaded()
{
    ScrollBarModel& ScrollBar1Model = session_.Scroll;
    if (scrollBar_) {
        SetScrollMax(ScrollBar1Model, ScrollUnits(session_.View, session_.Doc.BufferSize) - 1);
        ScrollBar1Model.SetPosition(0);
    }

    OnPaint = [this] { FormPaint(); };
    OnResize = [this] { FormResize(); };
    OnKeyDown = [this](int key) { FormKeyDown(key); };
    OnMouseWheelUp = [this](bool shift) { FormMouseWheelUp(shift); };
    OnMouseWheelDown = [this](bool shift) { FormMouseWheelDown(shift); };
    OnMouseDown = [this](Qt::MouseButton b, bool shift, int x, int y) { FormMouseDown(b, shift, x, y); };
    OnMouseUp = [this](Qt::MouseButton b, bool shift, int x, int y) { FormMouseUp(b, shift, x, y); };

    if (scrollBar_)
        ScrollBar1Model.SetEnabled(true);
}

void GridWidget::showClosed()
{
    OnMouseMove = nullptr;
    OnMouseDown = nullptr;
    OnMouseUp = nullptr;
    OnPaint = nullptr;
    OnResize = nullptr;
    OnKeyDown = nullptr;
    OnMouseWheelUp = nullptr;
    OnMouseWheelDown = nullptr;
    if (scrollBar_)
        session_.Scroll.SetEnabled(false);
    // The grid shows only the background at once, not the last picture: an
    // expose may be served from Qt's backing store without a repaint.
    Forget();
    update();
}

void GridWidget::ScrollTo(int32_t offset)
{
    // In a tile form the top row is the row of pixels holding the byte.
    const int32_t size = session_.Doc.BufferSize;
    session_.Scroll.SetPosition(
        PositionOfOffset(UnitOfByte(session_.View, size, offset), ScrollUnits(session_.View, size), Flags().Descend));
}

void GridWidget::ShowBytes(int32_t low, int32_t high)
{
    const bool descend = Flags().Descend;
    if (!ShowsBits(session_.View)) {
        // Rows of pixels: the row holding the first byte is in sight or comes to the top.
        const ViewSettings& view = session_.View;
        const int32_t size = session_.Doc.BufferSize;
        const int32_t wanted = UnitOfByte(view, size, descend ? high : low), units = ScrollUnits(view, size);
        for (int32_t c = 0; c < view.ByteWidth; ++c)
            for (int32_t r = 0; r < std::max(VisibleRows(), 1); ++r)
                if (TileRowAt(view, descend, units, c, r) == wanted)
                    return;
        ScrollTo(descend ? high : low);
        return;
    }
    const auto shown = ShownRuns(session_.View, descend, session_.Doc.BufferSize, VisibleRows());
    const bool inSight =
        std::any_of(shown.begin(), shown.end(), [&](const OffsetRun& r) { return r.Low <= high && low <= r.High; });
    // The scroll repaints; the bytes' own notice has repainted them in sight.
    if (!inSight)
        ScrollTo(descend ? high : low);
}

void GridWidget::showRestored(const ChangedBytes& changes)
{
    const bool descend = Flags().Descend;
    // Undo and redo bring bytes they put back out of sight to the top row;
    // the grid with the scroll bar moves the view, every grid shows the bytes.
    const bool restored = changes.Cause == ChangeCause::Undo || changes.Cause == ChangeCause::Redo;
    if (scrollBar_ && restored && !changes.Empty() && !ShowsBits(session_.View)) {
        ShowBytes(changes.First(), changes.First());
    } else if (scrollBar_ && restored && !changes.Empty()
               && !anyShown(changes, ShownRuns(session_.View, descend, session_.Doc.BufferSize, VisibleRows()))) {
        // A scroll draws the grid with the bytes; only one the scroll bar
        // refused (the bytes past its end) leaves the drawing to us.
        const uint64_t drawn = drawn_;
        ScrollTo(changes.First());
        if (drawn_ != drawn)
            return;
    }
    RepaintDirect();
}

// ---- painting and fitting --------------------------------------------------

void GridWidget::RepaintDirect()
{
    ++drawn_;
    if (OnPaint)
        OnPaint();
    emit Repainted();
}

void GridWidget::RunResizeProcedure()
{
    if (OnResize)
        OnResize();
}

void GridWidget::FormPaint()
{
    const Document& Doc = session_.Doc;
    QtCanvas canvas(Pixels(), shownFont(), Colours().WindowText, &marginTexts_);
    features_->WithLayers([&](std::span<const GridLayer* const> layers) {
        PaintGrid(canvas, {Doc, session_.View, Flags(), Colours(), layers});
    });
    Flush();
}

void GridWidget::DrawColumnFrame(Colour colour)
{
    const Document& Doc = session_.Doc;
    if (Doc.BufferSize == 0)
        return;
    QtCanvas canvas(Pixels(), shownFont(), Colours().WindowText, &marginTexts_);
    rastelo::DrawColumnFrame(canvas, session_.View, Flags().Mirror, Doc.MarginWidth, colour);
    Flush();
}

void GridWidget::FormResize()
{
    const Document& Doc = session_.Doc;
    const ViewSettings& View = session_.View;
    ScrollBarModel& ScrollBar1Model = session_.Scroll;
    // The grid with the scroll bar fits the window and sets the scroll range.
    if (scrollBar_) {
        emit OuterWidthWanted(
            FittedOuterWidth(View.ByteWidth, View.CellWidth, ShownMarginWidth(View, Doc.MarginWidth)));
        const int32_t units = ScrollUnits(View, Doc.BufferSize);
        SetScrollMax(ScrollBar1Model, FittedScrollRange(units, VisibleRows()).Max);
        ScrollBar1Model.SetPageSize(FittedScrollRange(units, VisibleRows()).PageSize);
        ScrollBar1Model.SetLargeChange(VisibleRows());
    }
    Erase(0xFF000000u | Colours().BtnFace);
    RepaintDirect();
}

QFont GridWidget::shownFont() const { return ZoomedFont(gridFont_, session_.View.Zoom); }

void GridWidget::Erase(QRgb rgb)
{
    pixels_.fill(rgb);
    update();
}

void GridWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal scale = pixels_.devicePixelRatio();
    const QRect area = event->rect();
    painter.drawImage(area, pixels_,
                      QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale));
    if (painted_)
        return;
    painted_ = true;
    // Start-up took the remembered margin font; once the grid is up, the
    // best one is searched for.
    QTimer::singleShot(0, this, [this] {
        if (const auto better = marginFontMemory_.Recheck(gridFont_)) {
            gridFont_ = *better;
            if (OnPaint)
                RepaintDirect();
        }
    });
}

void GridWidget::resizeEvent(QResizeEvent* /*event*/)
{
    // Uncovered and new pixels show the background until the next paint.
    // At device resolution: on a high-density screen the grid is drawn with
    // every device pixel, while all geometry stays in logical pixels.
    const qreal scale = devicePixelRatioF();
    QImage resized(std::max(qRound(width() * scale), 1), std::max(qRound(height() * scale), 1), QImage::Format_RGB32);
    resized.setDevicePixelRatio(scale);
    resized.fill(Background);
    pixels_ = resized;
    if (scrollBar_)
        scrollBar_->setGeometry(width() - 16, 0, 16, height());
    Guard([this] { RunResizeProcedure(); });
}

// ---- columns and scrolling -------------------------------------------------

void GridWidget::ScrollBar1Change()
{
    // The view moves: the last command's word on it goes.
    session_.Window().StatusBarLine().DropNote();
    ApplyScrollDelta();
    RepaintDirect();
}

void GridWidget::ApplyScrollDelta()
{
    const ScrollBarModel& ScrollBar1Model = session_.Scroll;
    session_.Viewing.Scroll(ScrollBar1Model.Position(), ScrollBar1Model.Max());
}

void GridWidget::SelectNextColumn()
{
    const ViewSettings& View = session_.View;
    selectColumn(NextColumn(View.SelectedColumn, View.ByteWidth, Flags().Mirror));
}

void GridWidget::SelectPreviousColumn()
{
    const ViewSettings& View = session_.View;
    selectColumn(PreviousColumn(View.SelectedColumn, View.ByteWidth, Flags().Mirror));
}

void GridWidget::selectColumn(int32_t column)
{
    ViewSettings& View = session_.View;
    session_.Window().StatusBarLine().DropNote();
    DrawColumnFrame(Colours().BtnFace);
    session_.Viewing.SelectColumn(column);
    session_.Scroll.SetPosition(View.ColumnOffsets[static_cast<size_t>(View.SelectedColumn)]);
    RepaintDirect();
}

// ---- the bit editor --------------------------------------------------------

void GridWidget::buttonEvent(const std::function<void(Qt::MouseButton, bool, int, int)>& handler, QMouseEvent* e)
{
    // Press and release pass the button, the Shift key and the point.
    if (handler)
        Guard([&] {
            handler(e->button(), e->modifiers() & Qt::ShiftModifier, pixel(e->position().x()),
                    pixel(e->position().y()));
        });
}

void GridWidget::mousePressEvent(QMouseEvent* event) { buttonEvent(OnMouseDown, event); }

// The second press of a double click is an ordinary press.
void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void GridWidget::mouseReleaseEvent(QMouseEvent* event) { buttonEvent(OnMouseUp, event); }

void GridWidget::mouseMoveEvent(QMouseEvent* e)
{
    emit PointerAt(QPoint(pixel(e->position().x()), pixel(e->position().y())));
    // A move with no button held means the release went elsewhere.
    if (e->buttons() == Qt::NoButton) {
        EndDrag();
        return;
    }
    if (OnMouseMove)
        Guard([&] {
            OnMouseMove(e->modifiers() & Qt::ShiftModifier, pixel(e->position().x()), pixel(e->position().y()));
        });
}

void GridWidget::leaveEvent(QEvent* /*event*/) { emit PointerAt(std::nullopt); }

void GridWidget::FormMouseDown(Qt::MouseButton button, bool shift, int x, int y)
{
    // A click paints, selects rows or another column: another command.
    session_.Window().StatusBarLine().DropNote();
    if (x < ShownMarginWidth(session_.View, session_.Doc.MarginWidth)) {
        if (shift)
            SelectPreviousColumn();
        else
            SelectNextColumn();
        return;
    }
    // Select rows: the press and drag choose rows instead of painting.
    if (features_->SelectingRows()) {
        features_->PressRows(y);
        OnMouseMove = [this](bool, int, int my) { features_->DragRowsTo(my); };
        return;
    }
    // No bit is painted while a pass over the file or a block command runs
    // beside the window.
    if (!session_.Editable())
        return;
    session_.BeginStroke();
    StartDrag(Drag, button == Qt::LeftButton);
    Drag.LockedColumns = features_->LockedColumns();
    OnMouseMove = [this](bool moveShift, int mx, int my) { FormMouseMove(moveShift, mx, my); };
    OnMouseMove(shift, x, y);
}

void GridWidget::FormMouseMove(bool /*shift*/, int x, int y)
{
    // Every grid over the session, and the overview, hear of the cells
    // painted from the session; each grid repaints on it.
    std::vector<ByteChange> edits;
    for (const BitEdit& edit : EditLineTo(Drag, session_.Doc, session_.View, Flags(), ClientHeight(), x, y))
        edits.push_back({edit.Offset, edit.Before, edit.After});
    session_.Paint(edits);
}

void GridWidget::FormMouseUp(Qt::MouseButton /*button*/, bool /*shift*/, int /*x*/, int /*y*/) { EndDrag(); }

void GridWidget::EndDrag()
{
    OnMouseMove = nullptr;
    session_.EndStroke();
}

// ---- keys and wheel --------------------------------------------------------

void GridWidget::keyPressEvent(QKeyEvent* e)
{
    // The window's own keys come first; it accepts the event when it took one.
    e->ignore();
    emit KeyArrived(e);
    if (e->isAccepted())
        return;
    e->accept();
    if (OnKeyDown)
        Guard([&] { OnKeyDown(e->key()); });
}

bool GridWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != window() || QApplication::activeModalWidget())
        return false;
    // Every wheel turn over the window, the scroll bar and the menu bar
    // included, goes to the grid's wheel handlers.
    wheelTurned(static_cast<QWheelEvent*>(event));
    return true;
}

void GridWidget::wheelTurned(QWheelEvent* event)
{
    if (!OnMouseWheelUp || !OnMouseWheelDown)
        return;
    // Qt turns Alt+wheel into a horizontal turn; only Shift is read here, so
    // it counts as the vertical turn it was.
    int delta = event->angleDelta().y();
    if (delta == 0 && (event->modifiers() & Qt::AltModifier))
        delta = event->angleDelta().x();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int32_t notches = wheel_.Add(delta);
    Guard([&] {
        for (int32_t i = 0; i < notches && OnMouseWheelUp; ++i)
            OnMouseWheelUp(shift);
        for (int32_t i = 0; i > notches && OnMouseWheelDown; --i)
            OnMouseWheelDown(shift);
    });
}

void GridWidget::FormKeyDown(int key)
{
    ScrollBarModel& ScrollBar1Model = session_.Scroll;
    if (const auto nav = navigationKey(key))
        ScrollBar1Model.SetPosition(
            PositionForKey(*nav, ScrollBar1Model.Position(), VisibleRows(), ScrollBar1Model.Max()));
}

void GridWidget::FormMouseWheelUp(bool shift)
{
    session_.Scroll.SetPosition(session_.Scroll.Position() - WheelRows(shift));
}

void GridWidget::FormMouseWheelDown(bool shift)
{
    session_.Scroll.SetPosition(session_.Scroll.Position() + WheelRows(shift));
}

} // namespace rastelo
