// SPDX-License-Identifier: GPL-3.0-or-later
#include "TForm1.h"

#include "AboutBox.h"
#include "AddressLabels.h"
#include "AppIcon.h"
#include "ClientArea.h"
#include "ColourCommands.h"
#include "ColoursOnGrid.h"
#include "CompactMenuBar.h"
#include "FileIo.h"
#include "FindCommands.h"
#include "FontWarmUp.h"
#include "FoundFrame.h"
#include "Format.h"
#include "Geometry.h"
#include "GotoOffset.h"
#include "Guard.h"
#include "LabelsOnGrid.h"
#include "MenuBarKeyboard.h"
#include "NamedLists.h"
#include "Overview.h"
#include "Painter.h"
#include "QtCanvas.h"
#include "QtDialogs.h"
#include "RecentFiles.h"
#include "RowSelection.h"
#include "SaveQuestions.h"
#include "SelectedRowsTint.h"
#include "StatusLine.h"
#include "ScrollBar.h"
#include "Scrolling.h"
#include "WindowStatus.h"
#include "WrapAndBankLines.h"
#include "Zoom.h"
#include "WindowZoom.h"
#include "ZoomSetting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace rastelo {

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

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

TForm1::TForm1(Dialogs* dialogs)
    : ownDialogs_(dialogs ? nullptr : std::make_unique<QtDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_, [this] { EndDrag(); })
{
    UseCompactMenuBarStyle(); // the program's start has set it already
    ReadListsByTheirLabels();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(AppIcon());

    Client = new ClientArea(this);
    setCentralWidget(Client);
    ScrollBar1 = new ScrollBar(ScrollBar1Model, Client);
    ScrollBar1->Guard = [this](const std::function<void()>& f) { Guard(f); };
    Client->RightEdge = ScrollBar1;
    Client->Background = 0xFF000000u | Colours().BtnFace;
    ScrollBar1Model.OnChange = [this] { ScrollBar1Change(); };

    zoom_ = std::make_unique<WindowZoom>(Session);
    createMenus();
    zoom_->Set(StoredZoom());
    // What needs no font is built; what measures text waits for the fonts
    // that another core has been reading meanwhile.
    WaitForFontWarmUp();
    gridFont_ = marginFontMemory_.Start();
    status_ = std::make_unique<WindowStatus>(*this);
    Status = status_->Line;
    // The grid is described by the status line, as it reads now.
    Client->setAccessibleDescription(Status->text());
    connect(Status, &StatusLine::Shown, Client, &QWidget::setAccessibleDescription);
    OverviewWindow = status_->Map;
    // The window shows a file loaded, and lets go of one closed, before the
    // features hear of it; the status bar and the fitting come after them.
    connect(&Session, &FileSession::FileOpened, this, [this](const std::string& path) { showLoaded(path); });
    connect(&Session, &FileSession::FileClosed, this, [this] { showClosed(); });
    connect(&Session, &FileSession::FileAwaited, this, [this](const std::string& path) { showAwaited(path); });
    connect(&Session, &FileSession::Renamed, this, [this] {
        showFileCaption();
        status_->Update(); // its tooltip names the file Save writes to
    });
    find_ = std::make_unique<FindCommands>(Session);
    labels_ = new AddressLabels(Session);
    colours_ = new ColourCommands(Session);
    rows_ = std::make_unique<RowSelection>(Session, *Selectrows1, *labels_);
    labels_->SelectRowsAt = [this](int32_t offset) { rows_->SelectLabelRowsAt(offset); };
    for (auto notice : {&FileSession::FileOpened, &FileSession::FileReplaced})
        connect(&Session, notice, this, [this] {
            status_->Rebuild();
            RunResizeProcedure();
        });
    connect(&Session, &FileSession::FileClosed, this, [this] { status_->Rebuild(); });
    connect(&Session, &FileSession::BytesChanged, this,
            [this](const ChangedBytes& changes) { status_->BytesRestored(changes); });
    UpdateActions();
    // The narrowest fitted window is 160 pixels wide, frame included.
    FitMenuBar(menuBar(), FittedOuterWidth(1, 12, 30) - 6);
    GiveKeyboardBackAfterMouseMenus(menuBar(), Client);
    wireClientArea();
    History.Restored = [this](const ChangedBytes& changes) { showRestored(changes); };
    History.StateChanged = [this] {
        UpdateActions();
        status_->Update();
    };
    Watch.Changed = [this] { Guard([this] { files_.ChangedOnDisk(); }); };
    // Nothing is reloaded under an open box, a drag or a pass over the file;
    // the report waits.
    Watch.Busy = [this] {
        return QApplication::activeModalWidget() != nullptr || OnMouseMove != nullptr || Session.Work.Running();
    };
    connect(&Session.Work, &LongWork::NoteChanged, Status,
            [this](const QString& note) { Status->SetProgress(&Session.Work, note); });
    qApp->installEventFilter(this);
    setAcceptDrops(true);

    // 251 x 356 centred; Qt sizes the window inside the frame that the
    // window manager adds, which is not known before the window is shown.
    resize(InitialWidth, InitialHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(InitialWidth / 2, InitialHeight / 2));
    Client->setFocus();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    Session.Work.Abandon();
    // The parts that outlive others in destruction call back no more.
    History.StateChanged = nullptr;
    History.Restored = nullptr;
    Watch.Changed = nullptr;
    Watch.Stop();
    OverviewWindow->VisibilityChanged = nullptr;
    OverviewWindow->Jump = nullptr;
    find_.reset();
    Client->removeEventFilter(labels_);
}

void TForm1::wireClientArea()
{
    Client->Resized = [this] { Guard([this] { RunResizeProcedure(); }); };
    // Press and release pass the button, the Shift key and the point.
    auto buttonEvent = [this](std::function<void(Qt::MouseButton, bool, int, int)>& handler) {
        return [this, &handler](QMouseEvent* e) {
            if (handler)
                Guard([&] {
                    handler(e->button(), e->modifiers() & Qt::ShiftModifier, pixel(e->position().x()),
                            pixel(e->position().y()));
                });
        };
    };
    Client->MousePressed = buttonEvent(OnMouseDown);
    Client->MouseReleased = buttonEvent(OnMouseUp);
    Client->MouseMoved = [this](QMouseEvent* e) {
        status_->PointerAt(QPoint(pixel(e->position().x()), pixel(e->position().y())));
        // A move with no button held means the release went elsewhere.
        if (e->buttons() == Qt::NoButton) {
            EndDrag();
            return;
        }
        if (OnMouseMove)
            Guard([&] { OnMouseMove(e->modifiers() & Qt::ShiftModifier, pixel(e->position().x()), pixel(e->position().y())); });
    };
    // Start-up took the remembered margin font; once the window is up, the
    // best one is searched for.
    Client->FirstPainted = [this] {
        QTimer::singleShot(0, this, [this] {
            if (const auto better = marginFontMemory_.Recheck(gridFont_)) {
                gridFont_ = *better;
                if (OnPaint)
                    RepaintDirect();
            }
        });
    };
    Client->PointerLeft = [this] { status_->PointerAt(std::nullopt); };
    Client->KeyPressed = [this](QKeyEvent* e) {
        // Esc stops a long open, save, reload or export, a search or a block
        // command still running, else lets go of the selected rows.
        if (e->key() == Qt::Key_Escape)
            Status->DropNote();
        if (e->key() == Qt::Key_Escape
            && (Session.Work.Cancel() || find_->StopSearch() || rows_->StopCommand() || rows_->Forget()))
            return;
        // The key of a block command with no rows selected reaches the
        // command, which says so, rather than doing nothing unseen.
        if (OnPaint) {
            const QKeySequence pressed(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
            for (MenuItem* item : BlockItems())
                if (!item->isEnabled() && item->shortcut() == pressed && item->OnClick) {
                    item->OnClick(item);
                    return;
                }
        }
        if (OnKeyDown)
            Guard([&] { OnKeyDown(e->key()); });
    };
}

bool TForm1::Guard(const std::function<void()>& handler) { return Guarded(dialogs_, handler); }

ViewFlags TForm1::Flags() const
{
    return {Stretch1->Checked(), Desend1->Checked(), Invert1->Checked(),
            Mirror1->Checked(),  Playfield1->Checked(), Bitmode->Checked()};
}

SystemColours TForm1::Colours() const
{
    const QPalette& p = palette();
    return {FromQColor(p.color(QPalette::Base)), FromQColor(p.color(QPalette::Text)),
            FromQColor(p.color(QPalette::ToolTipBase)), FromQColor(p.color(QPalette::Window))};
}

int32_t TForm1::ClientHeight() const { return Client->height(); }

QWidget& TForm1::ClientWidget() { return *Client; }

const QImage& TForm1::Picture() const { return Client->Pixels(); }

int32_t TForm1::VisibleRows() const { return rastelo::VisibleRows(ClientHeight(), View.RowHeight); }

// ---- start-up and the document -------------------------------------------

void TForm1::FormCreate(const std::vector<std::string>& arguments)
{
    Guard([&] {
        ResetDocument();
        if (arguments.size() > 1 && FileExists(arguments[1])) {
            OpenDialog1.FileName = arguments[1];
            LoadFile();
        }
    });
}

void TForm1::UpdateActions()
{
    // Every item's enabled state, from what the window holds: a file or
    // none, the history, the rows selected and the zoom.
    const bool loaded = Doc.BufferSize != 0 && OnPaint != nullptr;
    for (MenuItem* item : {Save1, Saveas1, Goto1, Syncoffsets1, Reload1, Export1, Run1, Findnext1, Findprevious1,
                           Copypicture1, Copysource1, Pastebytes1, Selectrows1, Selectlabel1, Loadlabels1, Addressmap1,
                           Gotolabel1, Columnascolours1, Coloursfrom1})
        item->setEnabled(loaded);
    if (colours_)
        Columnascolours1->SetChecked(loaded && colours_->SelectedAsColours());
    Undo1->setEnabled(loaded && History.CanUndo());
    Redo1->setEnabled(loaded && History.CanRedo());
    const bool selected = rows_ && rows_->Selected().has_value();
    for (MenuItem* item : BlockItems())
        item->setEnabled(selected);
    Zoomin1->setEnabled(View.Zoom != ZoomSteps.back());
    Zoomout1->setEnabled(View.Zoom != ZoomSteps.front());
}

void TForm1::ResetDocument() { files_.Reset(); }

void TForm1::LoadFile() { files_.Load(); }

void TForm1::SaveFile() { files_.SaveAndWait(); }

bool TForm1::QuerySaveChanges() { return files_.QuerySaveChanges(); }

void TForm1::Open2Click(MenuItem* /*sender*/) { files_.Open(); }

void TForm1::Save1Click(MenuItem* /*sender*/) { files_.Save(); }

void TForm1::Saveas1Click(MenuItem* /*sender*/) { files_.SaveAs(); }

void TForm1::showClosed()
{
    endAwaited();
    OnMouseMove = nullptr;
    OnMouseDown = nullptr;
    OnMouseUp = nullptr;
    OnPaint = nullptr;
    OnResize = nullptr;
    OnKeyDown = nullptr;
    OnMouseWheelUp = nullptr;
    OnMouseWheelDown = nullptr;
    UpdateActions();
    ScrollBar1Model.SetEnabled(false);
    // The window shows only the background at once, not the last grid: an
    // expose may be served from Qt's backing store without a repaint.
    Client->Forget();
    Client->update();
    setWindowTitle(q(NoFileCaption));
}

void TForm1::showLoaded(const std::string& path)
{
    endAwaited();
    showFileCaption();
    SetScrollMax(ScrollBar1Model, Doc.BufferSize - 1);
    ScrollBar1Model.SetPosition(0);

    OnPaint = [this] { FormPaint(); };
    OnResize = [this] { FormResize(); };
    OnKeyDown = [this](int key) { FormKeyDown(key); };
    OnMouseWheelUp = [this](bool shift) { FormMouseWheelUp(shift); };
    OnMouseWheelDown = [this](bool shift) { FormMouseWheelDown(shift); };
    OnMouseDown = [this](Qt::MouseButton b, bool shift, int x, int y) { FormMouseDown(b, shift, x, y); };
    OnMouseUp = [this](Qt::MouseButton b, bool shift, int x, int y) { FormMouseUp(b, shift, x, y); };

    UpdateActions();
    ScrollBar1Model.SetEnabled(true);
    Recent->Opened(path);
}

void TForm1::showFileCaption()
{
    setWindowTitle(QStringLiteral("Rastelo - ") + QtPath(ExtractFileName(OpenDialog1.FileName)));
}

void TForm1::Undo1Click(MenuItem* /*sender*/)
{
    EndDrag();
    Session.Undo();
}

void TForm1::Redo1Click(MenuItem* /*sender*/)
{
    EndDrag();
    Session.Redo();
}

void TForm1::ScrollTo(int32_t offset)
{
    ScrollBar1Model.SetPosition(PositionOfOffset(offset, Doc.BufferSize, Flags().Descend));
}

void TForm1::ShowBytes(int32_t low, int32_t high)
{
    const bool descend = Flags().Descend;
    const auto shown = ShownOffsets(View, descend, Doc.BufferSize, VisibleRows());
    const bool inSight = std::any_of(shown.begin(), shown.end(), [&](int32_t o) { return o >= low && o <= high; });
    if (!inSight)
        ScrollTo(descend ? high : low);
    RepaintDirect();
}

void TForm1::showRestored(const ChangedBytes& changes)
{
    const bool descend = Flags().Descend;
    if (!changes.Empty()
        && !AnyShown(changes, ShownOffsets(View, descend, Doc.BufferSize, VisibleRows()))) {
        ScrollTo(changes.First());
    }
    status_->BytesRestored(changes);
    RepaintDirect();
}

// ---- painting and fitting --------------------------------------------------

void TForm1::RepaintDirect()
{
    if (OnPaint)
        OnPaint();
    status_->Update();
    status_->Outline();
}

void TForm1::RunResizeProcedure()
{
    if (OnResize)
        OnResize();
}

void TForm1::FormPaint()
{
    QtCanvas canvas(Client->Pixels(), shownFont(), Colours().WindowText, &marginTexts_);
    const auto selected = rows_->Selected();
    // Tints go over colours; the lines and marks over both.
    const ColouredCells colours(&colours_->Current());
    const SelectedRowsTint tint(selected ? std::optional<ByteSpan>({selected->Low, selected->Length()}) : std::nullopt);
    const FoundFrame found(find_->Shown());
    const LabelMarks marks(labels_->Marks());
    const WrapAndBankLines lines;
    const GridLayer* const layers[] = {&colours, &tint, &found, &marks, &lines};
    PaintGrid(canvas, {Doc, View, Flags(), Colours(), layers});
    Client->Flush();
}

void TForm1::DrawColumnFrame(Colour colour)
{
    if (Doc.BufferSize == 0)
        return;
    QtCanvas canvas(Client->Pixels(), shownFont(), Colours().WindowText, &marginTexts_);
    rastelo::DrawColumnFrame(canvas, View, Flags().Mirror, Doc.MarginWidth, colour);
    Client->Flush();
}

void TForm1::FormResize()
{
    zoom_->SetOuterWidth(FittedOuterWidth(View.ByteWidth, View.CellWidth, ShownMarginWidth(View, Doc.MarginWidth)));
    SetScrollMax(ScrollBar1Model, FittedScrollRange(Doc.BufferSize, VisibleRows()).Max);
    ScrollBar1Model.SetPageSize(FittedScrollRange(Doc.BufferSize, VisibleRows()).PageSize);
    ScrollBar1Model.SetLargeChange(VisibleRows());
    Client->Erase(0xFF000000u | Colours().BtnFace);
    RepaintDirect();
}

void TForm1::Stretch1Click(MenuItem* /*sender*/)
{
    Stretch1->SetChecked(!Stretch1->Checked());
    View.CellWidth = Stretch1->Checked() ? View.CellWidth * 2 : View.CellWidth / 2;
    zoom_->FitToScreen();
    RunResizeProcedure();
}

QFont TForm1::shownFont() const { return ZoomedFont(gridFont_, View.Zoom); }

void TForm1::Invert1Click(MenuItem* sender)
{
    sender->SetChecked(!sender->Checked());
    RepaintDirect();
}

// ---- columns and scrolling -------------------------------------------------

void TForm1::ScrollBar1Change()
{
    // The view moves: the last command's word on it goes.
    Status->DropNote();
    ApplyScrollDelta();
    RepaintDirect();
}

void TForm1::ApplyScrollDelta()
{
    rastelo::ApplyScrollDelta(View, Flags().Mirror, ScrollBar1Model.Position(), ScrollBar1Model.Max());
}

void TForm1::SelectNextColumn() { selectColumn(NextColumn(View.SelectedColumn, View.ByteWidth, Flags().Mirror)); }

void TForm1::SelectPreviousColumn()
{
    selectColumn(PreviousColumn(View.SelectedColumn, View.ByteWidth, Flags().Mirror));
}

void TForm1::selectColumn(int32_t column)
{
    Status->DropNote();
    emit Session.LayoutChanged();
    DrawColumnFrame(Colours().BtnFace);
    View.SelectedColumn = column;
    ScrollBar1Model.SetPosition(View.ColumnOffsets[static_cast<size_t>(View.SelectedColumn)]);
    // The checks of the column's own settings follow it.
    UpdateActions();
    RepaintDirect();
}

void TForm1::Mirror1Click(MenuItem* /*sender*/)
{
    DrawColumnFrame(Colours().BtnFace);
    const int32_t shown = View.ColumnOffsets[static_cast<size_t>(View.SelectedColumn)];
    View.SelectedColumn = View.ByteWidth - 1 - View.SelectedColumn;
    // The rows selected are bytes, which Mirror only shows the other way
    // round: they stay while the selected column shows the same bytes.
    if (View.ColumnOffsets[static_cast<size_t>(View.SelectedColumn)] != shown)
        emit Session.LayoutChanged();
    Mirror1->SetChecked(!Mirror1->Checked());
    ScrollBar1Model.SetPosition(View.ColumnOffsets[static_cast<size_t>(View.SelectedColumn)]);
    UpdateActions();
    ScrollBar1Change();
}

void TForm1::Ascend1Click(MenuItem* sender)
{
    if (sender->Checked())
        return;
    sender->SetChecked(true);
    emit Session.LayoutChanged();
    const int32_t before = ScrollBar1Model.Position();
    ScrollBar1Model.SetPosition(FlippedPosition(Doc.BufferSize, before, VisibleRows()));
    if (ScrollBar1Model.Position() == before)
        RepaintDirect();
}

void TForm1::Syncoffsets1Click(MenuItem* /*sender*/)
{
    SyncOffsets(View);
    RepaintDirect();
}

void TForm1::N1Click(MenuItem* sender)
{
    if (sender->Tag <= 0)
        return;
    sender->SetChecked(true);
    emit Session.LayoutChanged();
    SetByteWidth(View, sender->Tag);
    UpdateActions();
    zoom_->FitToScreen();
    RunResizeProcedure();
}

void TForm1::NshortcutClick(MenuItem* /*sender*/)
{
    emit Session.LayoutChanged();
    CycleByteWidth(View);
    UpdateActions();
    if (auto* item = findChild<MenuItem*>(QStringLiteral("N%1").arg(View.ByteWidth)))
        item->SetChecked(true);
    zoom_->FitToScreen();
    RunResizeProcedure();
}

// ---- the bit editor --------------------------------------------------------

void TForm1::FormMouseDown(Qt::MouseButton button, bool shift, int x, int y)
{
    // A click paints, selects rows or another column: another command.
    Status->DropNote();
    if (x < ShownMarginWidth(View, Doc.MarginWidth)) {
        if (shift)
            SelectPreviousColumn();
        else
            SelectNextColumn();
        return;
    }
    // Select rows: the press and drag choose rows instead of painting.
    if (rows_->Selecting()) {
        rows_->Press(y);
        OnMouseMove = [this](bool, int, int my) { rows_->DragTo(my); };
        return;
    }
    // No bit is painted while a pass over the file or a block command runs
    // beside the window.
    if (!Session.Editable())
        return;
    Session.BeginStroke();
    StartDrag(Drag, button == Qt::LeftButton);
    Drag.LockedColumns = colours_->Current().ColourColumns();
    OnMouseMove = [this](bool moveShift, int mx, int my) { FormMouseMove(moveShift, mx, my); };
    OnMouseMove(shift, x, y);
}

void TForm1::FormMouseMove(bool /*shift*/, int x, int y)
{
    const auto edits = EditLineTo(Drag, Doc, View, Flags(), ClientHeight(), x, y);
    for (const BitEdit& edit : edits) {
        Session.Record(edit.Offset, edit.Before, edit.After);
        status_->ByteChanged(edit.Offset);
    }
    if (!edits.empty())
        RepaintDirect();
}

void TForm1::FormMouseUp(Qt::MouseButton /*button*/, bool /*shift*/, int /*x*/, int /*y*/) { EndDrag(); }

void TForm1::EndDrag()
{
    OnMouseMove = nullptr;
    Session.EndStroke();
}

bool TForm1::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:    // a modal box of Qt's own took the input
    case QEvent::WindowDeactivate: // another window took the mouse
        EndDrag();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        fitInitialOuterSize();
        if (status_)
            status_->PlaceOverview(); // the overview moves with the window
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TForm1::fitInitialOuterSize()
{
    // The window starts 251 x 356 from frame to frame. Qt sizes the inside;
    // the frame that the window manager adds is known only once it is there.
    if (!initialSizePending_ || !isVisible())
        return;
    if (frameGeometry() == geometry())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    initialSizePending_ = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // A loaded file has its width fitted already; only the height is set here.
    const int width = OnResize ? this->width() : InitialWidth - frame.width();
    resize(width, InitialHeight - frame.height());
}

void TForm1::BitmodeClick(MenuItem* /*sender*/) { Bitmode->SetChecked(!Bitmode->Checked()); }

// ---- keys and wheel --------------------------------------------------------

bool TForm1::FormShortCut(int key, bool shift)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (shift || key == Qt::Key_Backtab)
        SelectPreviousColumn();
    else
        SelectNextColumn();
    return true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel) || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != this || QApplication::activeModalWidget())
        return false;
    // Every wheel turn over the window, the scroll bar and the menu bar
    // included, goes to the window's wheel handlers.
    if (event->type() == QEvent::Wheel) {
        wheelTurned(static_cast<QWheelEvent*>(event));
        return true;
    }
    // Tab and Enter reach the window before the menu and before Qt moves the
    // focus, while this window is the one taking keys, no modal box is up and
    // the menu bar has not taken the keyboard (after a tap on Alt).
    if (menuBar()->hasFocus() || QApplication::activePopupWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    Guard([&] { handled = FormShortCut(key->key(), key->modifiers() & Qt::ShiftModifier); });
    return handled || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return
        || key->key() == Qt::Key_Enter;
}

void TForm1::wheelTurned(QWheelEvent* event)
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

void TForm1::FormKeyDown(int key)
{
    if (const auto nav = navigationKey(key))
        ScrollBar1Model.SetPosition(
            PositionForKey(*nav, ScrollBar1Model.Position(), VisibleRows(), ScrollBar1Model.Max()));
}

void TForm1::FormMouseWheelUp(bool shift) { ScrollBar1Model.SetPosition(ScrollBar1Model.Position() - WheelRows(shift)); }

void TForm1::FormMouseWheelDown(bool shift)
{
    ScrollBar1Model.SetPosition(ScrollBar1Model.Position() + WheelRows(shift));
}

// ---- file commands ---------------------------------------------------------

void TForm1::Exit1Click(MenuItem* /*sender*/) { close(); }

bool TForm1::FormClose()
{
    // A pass over the file stops first, leaving things as they were.
    Session.Work.Stop();
    if (QuerySaveChanges())
        return true;
    ResetDocument();
    return false;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool keepOpen = true;
    Guard([&] { keepOpen = FormClose(); });
    if (keepOpen) {
        event->ignore();
    } else {
        OverviewWindow->close();
        event->accept();
    }
}

// ---- go-to and about -------------------------------------------------------

void TForm1::Goto1Click(MenuItem* /*sender*/) { labels_->GoTo(); }

void TForm1::About1Click(MenuItem* /*sender*/) { ShowAboutBox(dialogs_, this); }

} // namespace rastelo
