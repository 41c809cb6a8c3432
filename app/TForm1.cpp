// SPDX-License-Identifier: GPL-3.0-or-later
#include "TForm1.h"

#include "AboutBox.h"
#include "AddressLabels.h"
#include "AppIcon.h"
#include "ColourCommands.h"
#include "CompactMenuBar.h"
#include "FileIo.h"
#include "FindCommands.h"
#include "FormatCommands.h"
#include "FontWarmUp.h"
#include "Format.h"
#include "Geometry.h"
#include "GotoOffset.h"
#include "Guard.h"
#include "MenuBarKeyboard.h"
#include "NamedLists.h"
#include "Overview.h"
#include "QtDialogs.h"
#include "RecentFiles.h"
#include "RowSelection.h"
#include "SaveQuestions.h"
#include "SourceCommands.h"
#include "StatusLine.h"
#include "TileRows.h"
#include "ScrollBar.h"
#include "Scrolling.h"
#include "WindowStatus.h"
#include "Zoom.h"
#include "WindowZoom.h"
#include "ZoomSetting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <string_view>

namespace rastelo {

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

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

    Client = new GridWidget(Session, this);
    setCentralWidget(Client);
    ScrollBar1 = Client->AttachScrollBar();

    zoom_ = std::make_unique<WindowZoom>(Session);
    createMenus();
    zoom_->Set(StoredZoom());
    // What needs no font is built; what measures text waits for the fonts
    // that another core has been reading meanwhile.
    WaitForFontWarmUp();
    Client->StartMarginFont();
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
    sources_ = new SourceCommands(Session, *Savewritessource1);
    colours_ = new ColourCommands(Session);
    rows_ = std::make_unique<RowSelection>(Session, *Selectrows1, *labels_);
    labels_->SelectRowsAt = [this](int32_t offset) { rows_->SelectLabelRowsAt(offset); };
    formats_->LeavingBits = [this] {
        rows_->Forget();
        if (rows_->Selecting())
            rows_->ToggleMode();
    };
    viewCommands_ = std::make_unique<ViewCommands>(
        Session, *this, *zoom_, *labels_,
        ViewItems{Stretch1, Ascend1, Desend1, Invert1, Mirror1, Playfield1, Bitmode, {N1, N2, N3, N4, N5, N6}});
    connect(&Session, &FileSession::FileOpened, this, [this] {
        status_->Rebuild();
        RunResizeProcedure();
    });
    // The bytes read anew come with a notice of their own.
    connect(&Session, &FileSession::FileReplaced, this, [this] { RunResizeProcedure(); });
    connect(&Session, &FileSession::FileClosed, this, [this] { status_->Rebuild(); });
    UpdateActions();
    // The narrowest fitted window is 160 pixels wide, frame included.
    FitMenuBar(menuBar(), FittedOuterWidth(1, 12, 30) - 6);
    GiveKeyboardBackAfterMouseMenus(menuBar(), Client);
    wireClientArea();
    connect(&History, &EditHistory::StateChanged, this, [this] { UpdateActions(); });
    Watch.Changed = [this] { Guard([this] { files_.ChangedOnDisk(); }); };
    // Nothing is reloaded under an open box, a drag or a pass over the file;
    // the report waits.
    Watch.Busy = [this] {
        return QApplication::activeModalWidget() != nullptr || Client->Dragging() || Session.Work.Running();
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
    Watch.Changed = nullptr;
    Watch.Stop();
    OverviewWindow->VisibilityChanged = nullptr;
    OverviewWindow->Jump = nullptr;
    find_.reset();
    Client->removeEventFilter(labels_);
    // The grid, a child, goes after the window's parts: it tells them no more.
    Client->disconnect(this);
}

void TForm1::wireClientArea()
{
    connect(Client, &GridWidget::Repainted, this, [this] {
        status_->Update();
        status_->Outline();
    });
    connect(Client, &GridWidget::OuterWidthWanted, this, [this](int32_t width) { zoom_->SetOuterWidth(width); });
    connect(Client, &GridWidget::PointerAt, this,
            [this](std::optional<QPoint> pointer) { status_->PointerAt(pointer); });
    connect(Client, &GridWidget::KeyArrived, this, [this](QKeyEvent* e) { clientKeyPressed(e); });
    Client->SetFeatures(*find_, *rows_, *labels_, *colours_);
}

void TForm1::clientKeyPressed(QKeyEvent* e)
{
    // Esc stops a long open, save, reload or export, a search or a block
    // command still running, else lets go of the selected rows.
    if (e->key() == Qt::Key_Escape)
        Status->DropNote();
    if (e->key() == Qt::Key_Escape
        && (Session.Work.Cancel() || find_->StopSearch() || rows_->StopCommand() || rows_->Forget())) {
        e->accept();
        return;
    }
    // The key of a block command with no rows selected reaches the
    // command, which says so, rather than doing nothing unseen.
    if (Client->GridShown()) {
        const QKeySequence pressed(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
        for (MenuItem* item : BlockItems())
            if (!item->isEnabled() && item->shortcut() == pressed && item->OnClick) {
                item->OnClick(item);
                e->accept();
                return;
            }
    }
}

bool TForm1::Guard(const std::function<void()>& handler) { return Guarded(dialogs_, handler); }

ViewFlags TForm1::Flags() const
{
    return Viewing.Flags();
}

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
    const bool loaded = Doc.BufferSize != 0 && Client->GridShown();
    for (MenuItem* item : {Save1, Saveas1, Goto1, Syncoffsets1, Reload1, Export1, Run1, Findnext1, Findprevious1,
                           Copypicture1, Copysource1, Pastebytes1, Selectrows1, Selectlabel1, Loadlabels1, Addressmap1,
                           Gotolabel1, Columnascolours1, Coloursfrom1, Import1, Pastepicture1})
        item->setEnabled(loaded);
    if (colours_)
        Columnascolours1->SetChecked(loaded && colours_->SelectedAsColours());
    Undo1->setEnabled(loaded && History.CanUndo());
    Redo1->setEnabled(loaded && History.CanRedo());
    // What works on rows of bytes waits for one bit a cell.
    if (!ShowsBits(View))
        for (MenuItem* item : {Playfield1, Find1, Findnext1, Findprevious1, Copysource1, Pastebytes1, Copybytes1,
                               Selectrows1, Selectlabel1, Columnascolours1, Coloursfrom1, Import1, Pastepicture1})
            item->setEnabled(false);
    else
        Playfield1->setEnabled(true);
    const bool selected = rows_ && rows_->Selected().has_value() && ShowsBits(View);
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
    // The grid has let go of the file already.
    endAwaited();
    UpdateActions();
    setWindowTitle(q(NoFileCaption));
}

void TForm1::showLoaded(const std::string& path)
{
    // The grid has shown the file already, its handlers on.
    endAwaited();
    showFileCaption();
    UpdateActions();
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

// ---- view commands ------------------------------------------------------

void TForm1::EndDrag() { Session.EndDrags(); }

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
    const int width = Client->OnResize ? this->width() : InitialWidth - frame.width();
    resize(width, InitialHeight - frame.height());
}

// ---- keys and wheel --------------------------------------------------------

bool TForm1::FormShortCut(int key, bool shift)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (shift || key == Qt::Key_Backtab)
        Client->SelectPreviousColumn();
    else
        Client->SelectNextColumn();
    return true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The grid takes the wheel turns over the window itself.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != this || QApplication::activeModalWidget())
        return false;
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

void TForm1::About1Click(MenuItem* /*sender*/) { ShowAboutBox(dialogs_, this); }

} // namespace rastelo
