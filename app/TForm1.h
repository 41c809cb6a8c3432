// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Dialogs.h"
#include "Document.h"
#include "FileCommands.h"
#include "FileSession.h"
#include "GridWidget.h"
#include "FileWindow.h"
#include "MenuTable.h"
#include "ModalWatch.h"
#include "RunTurn.h"
#include "SessionWindow.h"
#include "ViewCommands.h"
#include "ViewSettings.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rastelo {

class FindCommands;
class RowSelection;
class AddressLabels;
class SourceCommands;
class ColourCommands;
class StatusLine;
class WindowStatus;
class Overview;
class RecentFiles;
class ScrollBar;

// The main window. It holds the open file (its session, with the view that
// its menu items show), the grid over it as its central widget and the
// features, and connects them to its menu items (MenuTable) and events.
class TForm1 : public QMainWindow, public MenuTable, public SessionWindow, public ViewGrid {
    Q_OBJECT
public:
    // Tests pass scripted dialogs; the program uses Qt's.
    explicit TForm1(Dialogs* dialogs = nullptr);
    ~TForm1() override;

    // The creation handler: resets, then loads the first argument if it names
    // an existing file. Errors are shown and start-up goes on. The arguments
    // are the command line's bytes, so that any file name opens.
    void FormCreate(const std::vector<std::string>& arguments);

    // The open file, which the features listen to; the names below are its
    // parts under the window's own names.
    FileSession Session{*this};
    Document& Doc = Session.Doc;
    ViewHome& Viewing = Session.Viewing;
    ViewSettings& View = Session.View;
    ScrollBarModel& ScrollBar1Model = Session.Scroll;
    EditHistory& History = Session.History;
    FileWatch& Watch = Session.Watch;
    // Open, save, reload and the questions they ask.
    FileCommands& Files() { return files_; }
    FileDialogState& OpenDialog1 = Session.OpenDialog1;
    FileDialogState& SaveDialog1 = Session.SaveDialog1;
    // The program F9 started last, ended by the next F9.
    RunTurn LastRun;

    // The grid, the central widget; its scroll bar at its right edge.
    GridWidget* Client = nullptr;
    GridWidget& Grid() { return *Client; }
    ScrollBar* ScrollBar1;
    RecentFiles* Recent;
    StatusLine* Status;
    Overview* OverviewWindow;

    ViewFlags Flags() const override;
    SystemColours Colours() const override { return Client->Colours(); }
    int32_t VisibleRows() const override { return Client->VisibleRows(); }
    int32_t ClientHeight() const { return Client->ClientHeight(); }
    const QFont& GridFont() const { return Client->GridFont(); }

    FindCommands& Find() { return *find_; }
    RowSelection& Rows() { return *rows_; }
    AddressLabels& Addresses() { return *labels_; }
    // The features as the grid sees them.
    GridFeatures& Features() { return *features_; }
    SourceCommands& Sources() { return *sources_; }
    WindowStatus& StatusBarParts() { return *status_; }
    ColourCommands& InColour() { return *colours_; }
    class Dialogs& Boxes() override { return dialogs_; }
    // The enabled states of the items that follow the session (a file or
    // none, the history) and the zoom; the features keep their own items.
    void UpdateActions() override;
    // Ends the drag of every grid over the session.
    void EndDrag() override;
    // The grid's own, forwarded.
    void ScrollTo(int32_t offset) override { Client->ScrollTo(offset); }
    void ShowBytes(int32_t low, int32_t high) override { Client->ShowBytes(low, high); }
    bool GridShown() const override { return Client->GridShown(); }
    QWidget& Frame() override { return *this; }
    QWidget& ClientWidget() override { return *Client; }
    const QImage& Picture() const override { return Client->Pixels(); }
    StatusLine& StatusBarLine() override { return *Status; }
    class Overview& OverviewPane() override { return *OverviewWindow; }
    class WindowZoom& Zoom() { return *zoom_; }
    // The View and Options commands.
    ViewCommands& ViewMenu() { return *viewCommands_; }
    class FormatCommands& Formats() { return *formats_; }

    void ResetDocument();
    void LoadFile();
    void SaveFile();
    bool QuerySaveChanges();

    void RepaintDirect() override { Client->RepaintDirect(); }
    void RunResizeProcedure() override { Client->RunResizeProcedure(); }
    void DrawColumnFrame(Colour colour) override { Client->DrawColumnFrame(colour); }
    void ScrollBar1Change() override { Client->ScrollBar1Change(); }

    void Save1Click(MenuItem* sender);
    // Edit, Undo and Redo: a stroke going ends first, as one step.
    void Undo1Click(MenuItem* /*sender*/) { EndDrag(); Session.Undo(); }
    void Redo1Click(MenuItem* /*sender*/) { EndDrag(); Session.Redo(); }

    // Runs a handler as an entry from Qt: an error ends it and shows the box.
    bool Guard(const std::function<void()>& handler) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenus();
    void wireClientArea();
    // The window's keys over the grid: Esc, and a block command's key.
    void clientKeyPressed(QKeyEvent* event);

    std::unique_ptr<Dialogs> ownDialogs_;
    ModalWatch dialogs_;
    FileCommands files_{Session};
    bool initialSizePending_ = true;
    std::unique_ptr<class WindowZoom> zoom_;
    std::unique_ptr<WindowStatus> status_;
    std::unique_ptr<FileWindow> fileWindow_;
    std::unique_ptr<class ColumnKeys> columnKeys_;
    std::unique_ptr<FindCommands> find_;
    std::unique_ptr<RowSelection> rows_;
    AddressLabels* labels_;
    SourceCommands* sources_ = nullptr;
    ColourCommands* colours_ = nullptr;
    std::unique_ptr<GridFeatures> features_;
    std::unique_ptr<ViewCommands> viewCommands_;
    class FormatCommands* formats_ = nullptr;
};

} // namespace rastelo
