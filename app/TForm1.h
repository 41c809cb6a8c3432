// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Dialogs.h"
#include "Document.h"
#include "FileCommands.h"
#include "FileSession.h"
#include "GridWidget.h"
#include "MenuItem.h"
#include "ModalWatch.h"
#include "RunTurn.h"
#include "SessionWindow.h"
#include "ViewCommands.h"
#include "ViewSettings.h"

#include <QMainWindow>

class QMimeData;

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

inline constexpr const char* NoFileCaption = "Rastelo - No File Loaded";

// The main window. It holds the open file (its session, with the view that
// its menu items show), the grid over it as its central widget and the
// features, and connects them to its menus and events.
class TForm1 : public QMainWindow, public SessionWindow, public ViewGrid {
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
    MenuItem *Open1, *Open2, *Recent1, *Reload1, *Save1, *Saveas1, *Export1, *Run1, *Runwith1, *Exit1;
    MenuItem *Import1, *Pastepicture1;
    RecentFiles* Recent;
    MenuItem *Edit1, *Undo1, *Redo1, *Find1, *Findnext1, *Findprevious1, *Copypicture1, *Copysource1, *SourceAsm1, *SourceC1;
    MenuItem *View1, *Stretch1, *Ascend1, *Desend1, *Invert1, *Mirror1, *Playfield1, *Width1, *Statusbar1, *Overview1;
    MenuItem *Zoomin1, *Zoomout1, *Actualsize1;
    MenuItem *Palette1, *PaletteNtsc1, *PalettePal1, *PaletteSecam1, *Columnascolours1, *Coloursfrom1;
    MenuItem *Loadlabels1, *Addressmap1, *Gotolabel1;
    MenuItem *Writesource1, *Savewritessource1, *Loadsourcemap1, *Opensource1, *Sourceeditor1;
    MenuItem *Selectrows1, *Selectlabel1, *Copybytes1, *Pastebytes1, *Fliprows1, *Mirrorbits1, *Shiftleft1, *Shiftright1, *Moveup1,
        *Movedown1, *Invertbits1, *Clear1, *Fill1;
    // The commands that act on selected rows.
    std::vector<MenuItem*> BlockItems() const
    {
        return {Copybytes1, Fliprows1, Mirrorbits1, Shiftleft1, Shiftright1, Moveup1, Movedown1, Invertbits1, Clear1, Fill1};
    }
    StatusLine* Status;
    Overview* OverviewWindow;
    MenuItem *Nshortcut, *N1, *N2, *N3, *N4, *N5, *N6;
    MenuItem *Options1, *Goto1, *Bitmode, *Syncoffsets1, *About1;
    MenuItem* Pixelformat1;

    ViewFlags Flags() const override;
    SystemColours Colours() const override { return Client->Colours(); }
    int32_t VisibleRows() const override { return Client->VisibleRows(); }
    int32_t ClientHeight() const { return Client->ClientHeight(); }
    const QFont& GridFont() const { return Client->GridFont(); }

    FindCommands& Find() { return *find_; }
    RowSelection& Rows() { return *rows_; }
    AddressLabels& Addresses() { return *labels_; }
    SourceCommands& Sources() { return *sources_; }
    WindowStatus& StatusBarParts() { return *status_; }
    ColourCommands& InColour() { return *colours_; }
    class Dialogs& Boxes() override { return dialogs_; }
    // Decides every menu item's enabled state; runs whenever what it reads
    // changes.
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

    // Handlers with the names of the menu commands and window events.
    bool FormShortCut(int key, bool shift);
    // Returns true when the window must stay open.
    bool FormClose();
    void Open2Click(MenuItem* sender);
    // A file of the recent files chosen: opened as if chosen in the open dialog.
    void OpenRecent(const std::string& name);
    void Undo1Click(MenuItem* sender);
    void Redo1Click(MenuItem* sender);
    void Save1Click(MenuItem* sender);
    void Saveas1Click(MenuItem* sender);
    void Exit1Click(MenuItem* sender);
    void About1Click(MenuItem* sender);

    // Runs a handler as an entry from Qt: an error ends it and shows the box.
    bool Guard(const std::function<void()>& handler) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenus();
    void wireClientArea();
    // The window's keys over the grid: Esc, and a block command's key.
    void clientKeyPressed(QKeyEvent* event);

    void showClosed();
    void showFileCaption();
    // A file loaded: its caption, its handlers, its commands.
    void showLoaded(const std::string& path);
    static std::optional<std::string> droppedFile(const QMimeData* data);
    // An empty file opened and followed until bytes arrive; once they have,
    // or the file is given up, the word about it goes.
    void showAwaited(const std::string& path);
    void endAwaited();
    void fitInitialOuterSize();
    static constexpr int InitialWidth = 251;
    static constexpr int InitialHeight = 356;

    std::unique_ptr<Dialogs> ownDialogs_;
    ModalWatch dialogs_;
    FileCommands files_{Session};
    bool initialSizePending_ = true;
    std::unique_ptr<class WindowZoom> zoom_;
    std::unique_ptr<WindowStatus> status_;
    QString awaitedNote_;
    std::unique_ptr<FindCommands> find_;
    std::unique_ptr<RowSelection> rows_;
    AddressLabels* labels_;
    SourceCommands* sources_ = nullptr;
    ColourCommands* colours_ = nullptr;
    std::unique_ptr<ViewCommands> viewCommands_;
    class FormatCommands* formats_ = nullptr;
    RadioGroup directionGroup_{this}; // Ascend, Descend
    RadioGroup widthGroup_{this};     // N1..N6
    RadioGroup sourceGroup_{this};    // the source forms
    RadioGroup paletteGroup_{this};   // NTSC, PAL, SECAM
    RadioGroup formatGroup_{this};    // the pixel formats
};

} // namespace rastelo
