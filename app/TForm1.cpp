// SPDX-License-Identifier: GPL-3.0-or-later
#include "TForm1.h"

#include "AddressLabels.h"
#include "AppIcon.h"
#include "ColourCommands.h"
#include "ColumnKeys.h"
#include "CompactMenuBar.h"
#include "FeaturesOnGrid.h"
#include "FileIo.h"
#include "FindCommands.h"
#include "FormatCommands.h"
#include "FontWarmUp.h"
#include "Format.h"
#include "Geometry.h"
#include "Guard.h"
#include "MenuBarKeyboard.h"
#include "NamedLists.h"
#include "Overview.h"
#include "QtDialogs.h"
#include "RecentFiles.h"
#include "RowSelection.h"
#include "SourceCommands.h"
#include "StatusLine.h"
#include "TileRows.h"
#include "ScrollBar.h"
#include "WindowStart.h"
#include "WindowStatus.h"
#include "Zoom.h"
#include "WindowZoom.h"
#include "ZoomSetting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

namespace rastelo {

TForm1::TForm1(Dialogs* dialogs)
    : MenuTable(this), ownDialogs_(dialogs ? nullptr : std::make_unique<QtDialogs>(this)),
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
    zoom_->Start();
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
    fileWindow_ = std::make_unique<FileWindow>(*this, Session, files_, dialogs_, *Recent, *Status);
    // The status bar's tooltip names the file Save writes to.
    connect(&Session, &FileSession::Renamed, this, [this] { status_->Update(); });
    find_ = std::make_unique<FindCommands>(Session);
    labels_ = new AddressLabels(Session);
    sources_ = new SourceCommands(Session, *Savewritessource1);
    colours_ = new ColourCommands(Session, *Columnascolours1);
    rows_ = std::make_unique<RowSelection>(Session, *Selectrows1, BlockItems(), *labels_);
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
    columnKeys_ = std::make_unique<ColumnKeys>(*this, *Client, *this);
    setAcceptDrops(true);

    PlaceAtStart(*this);
    Client->setFocus();
}

TForm1::~TForm1()
{
    columnKeys_.reset();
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
    features_ = std::make_unique<FeaturesOnGrid>(*find_, *rows_, *labels_, *colours_);
    Client->SetFeatures(*features_);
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
    if (rows_->TakeKey(QKeySequence(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())))))
        e->accept();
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
    // The items that follow the session (a file or none, the history) and
    // the zoom; the features keep their own items' checks and states.
    const bool loaded = Doc.BufferSize != 0 && Client->GridShown();
    for (MenuItem* item : FileItems())
        item->setEnabled(loaded);
    Undo1->setEnabled(loaded && History.CanUndo());
    Redo1->setEnabled(loaded && History.CanRedo());
    // What works on rows of bytes waits for one bit a cell.
    if (!ShowsBits(View))
        for (MenuItem* item : {Playfield1, Find1, Findnext1, Findprevious1, Copysource1, Pastebytes1, Copybytes1,
                               Selectrows1, Selectlabel1, Columnascolours1, Coloursfrom1, Import1, Pastepicture1})
            item->setEnabled(false);
    else
        Playfield1->setEnabled(true);
    Zoomin1->setEnabled(View.Zoom != ZoomSteps.back());
    Zoomout1->setEnabled(View.Zoom != ZoomSteps.front());
}

void TForm1::ResetDocument() { files_.Reset(); }

void TForm1::LoadFile() { files_.Load(); }

void TForm1::SaveFile() { files_.SaveAndWait(); }

bool TForm1::QuerySaveChanges() { return files_.QuerySaveChanges(); }

void TForm1::Save1Click(MenuItem* /*sender*/) { files_.Save(); }

// ---- window events ---------------------------------------------------------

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
        FitInitialOuterSize(*this, static_cast<bool>(Client->OnResize), initialSizePending_);
        if (status_)
            status_->PlaceOverview(); // the overview moves with the window
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) { fileWindow_->Close(event); }

void TForm1::dragEnterEvent(QDragEnterEvent* event) { fileWindow_->DragEnter(event); }

void TForm1::dropEvent(QDropEvent* event) { fileWindow_->Drop(event); }

} // namespace rastelo
