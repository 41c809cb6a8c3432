// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu table: every item with its name, caption and key,
// the menus they sit in, their access keys and what each one runs.
#include "TForm1.h"

#include "AboutBox.h"
#include "AddressLabels.h"
#include "GridWidget.h"
#include "ColourCommands.h"
#include "FindCommands.h"
#include "FormatCommands.h"
#include "ImportCommands.h"
#include "PictureCommands.h"
#include "RecentFiles.h"
#include "RowSelection.h"
#include "Runner.h"
#include "SourceCommands.h"
#include "SourceFormSetting.h"
#include "StatusLine.h"
#include "WindowStatus.h"
#include "WindowZoom.h"
#include "Zoom.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace rastelo {

namespace {

// Reads the literals as UTF-8, the encoding taken for every name, caption and key text in the
// table.
QString q(const char* text) { return QString::fromUtf8(text); }

} // namespace

// Works in stages that lean on each other: the items are made, turned into check or radio items,
// gathered in menus, given access keys, and last tied to their commands. Recent and formats_ are
// made on the way, because they are built on items of this table. The handlers reach the other
// helpers, such as rows_, find_ and viewCommands_, through this at the click; those need not exist
// while this runs, but must before the first click.
void TForm1::createMenus()
{
    // An item made without the last two arguments, such as Recent1, gets an empty key sequence and
    // so has no shortcut. The key and its text are given apart, and have to be changed together.
    auto item = [this](const char* name, const char* caption, QKeySequence key = {}, const char* keyText = "") {
        return new MenuItem(this, q(name), q(caption), key, q(keyText));
    };
    // Hangs a new menu on its owner and names it after it: an owner whose object name is Open1
    // gets Open1Menu. Setting a menu on an action does not pass on ownership, so the window, as
    // parent, is what deletes it.
    auto submenu = [this](MenuItem* owner) {
        auto* menu = new QMenu(this);
        menu->setObjectName(owner->objectName() + QStringLiteral("Menu"));
        owner->setMenu(menu);
        return menu;
    };

    // Open1 only owns the File menu and is given no command below; the item that opens a file is
    // Open2.
    Open1 = item("Open1", "&File");
    Open2 = item("Open2", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), "Ctrl+O");
    Recent1 = item("Recent1", "Recent files");
    Reload1 = item("Reload1", "&Reload", QKeySequence(Qt::Key_F5), "F5");
    Save1 = item("Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), "Ctrl+S");
    Saveas1 = item("Saveas1", "Save &as...", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), "Shift+Ctrl+S");
    Export1 = item("Export1", "Export picture...", QKeySequence(Qt::CTRL | Qt::Key_E), "Ctrl+E");
    Import1 = item("Import1", "Import picture...", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_E), "Shift+Ctrl+E");
    Run1 = item("Run1", "Run", QKeySequence(Qt::Key_F9), "F9");
    Runwith1 = item("Runwith1", "Run with...", QKeySequence(Qt::SHIFT | Qt::Key_F9), "Shift+F9");
    Loadlabels1 = item("Loadlabels1", "Load labels...");
    Writesource1 = item("Writesource1", "Write into source");
    Savewritessource1 = item("Savewritessource1", "Save writes the source too");
    Loadsourcemap1 = item("Loadsourcemap1", "Load source map...");
    Opensource1 = item("Opensource1", "Open source line");
    Sourceeditor1 = item("Sourceeditor1", "Source editor...");
    Exit1 = item("Exit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), "Alt+F4");

    Edit1 = item("Edit1", "&Edit");
    Undo1 = item("Undo1", "&Undo", QKeySequence(Qt::ALT | Qt::Key_Backspace), "Alt+Backspace");
    Redo1 = item("Redo1", "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), "Ctrl+Y");
    // Shift+Ctrl+Z redoes too; Ctrl+Z itself stays Sync offsets.
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z)});
    Find1 = item("Find1", "Find...", QKeySequence(Qt::CTRL | Qt::Key_F), "Ctrl+F");
    Findnext1 = item("Findnext1", "Find next", QKeySequence(Qt::Key_F3), "F3");
    Findprevious1 = item("Findprevious1", "Find previous", QKeySequence(Qt::SHIFT | Qt::Key_F3), "Shift+F3");
    Selectrows1 = item("Selectrows1", "Select rows", QKeySequence(Qt::CTRL | Qt::Key_R), "Ctrl+R");
    Selectlabel1 = item("Selectlabel1", "Select label's rows", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_R),
                        "Shift+Ctrl+R");
    Copybytes1 = item("Copybytes1", "Copy bytes", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_B), "Shift+Ctrl+B");
    Pastebytes1 = item("Pastebytes1", "Paste bytes", QKeySequence(Qt::CTRL | Qt::Key_V), "Ctrl+V");
    Pastepicture1 = item("Pastepicture1", "Paste picture", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_V),
                         "Shift+Ctrl+V");
    Fliprows1 = item("Fliprows1", "Flip rows", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F), "Shift+Ctrl+F");
    Mirrorbits1 = item("Mirrorbits1", "Mirror bits", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_M), "Shift+Ctrl+M");
    Shiftleft1 = item("Shiftleft1", "Shift left", QKeySequence(Qt::ALT | Qt::Key_Left), "Alt+Left");
    Shiftright1 = item("Shiftright1", "Shift right", QKeySequence(Qt::ALT | Qt::Key_Right), "Alt+Right");
    Moveup1 = item("Moveup1", "Move up", QKeySequence(Qt::ALT | Qt::Key_Up), "Alt+Up");
    Movedown1 = item("Movedown1", "Move down", QKeySequence(Qt::ALT | Qt::Key_Down), "Alt+Down");
    Invertbits1 = item("Invertbits1", "Invert bits", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_I), "Shift+Ctrl+I");
    Clear1 = item("Clear1", "Clear", QKeySequence(Qt::Key_Delete), "Del");
    Fill1 = item("Fill1", "Fill", QKeySequence(Qt::Key_Insert), "Ins");
    Copypicture1 = item("Copypicture1", "Copy picture", QKeySequence(Qt::CTRL | Qt::Key_C), "Ctrl+C");
    Copysource1 = item("Copysource1", "Copy as source", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C), "Shift+Ctrl+C");
    SourceAsm1 = item("SourceAsm1", "Source as assembler");
    SourceC1 = item("SourceC1", "Source as C");

    View1 = item("View1", "&View");
    Stretch1 = item("Stretch1", "Stretch", QKeySequence(Qt::CTRL | Qt::Key_T), "Ctrl+T");
    Ascend1 = item("Ascend1", "Ascend", QKeySequence(Qt::CTRL | Qt::Key_A), "Ctrl+A");
    Desend1 = item("Desend1", "Descend", QKeySequence(Qt::CTRL | Qt::Key_D), "Ctrl+D");
    Invert1 = item("Invert1", "Invert", QKeySequence(Qt::CTRL | Qt::Key_I), "Ctrl+I");
    Mirror1 = item("Mirror1", "Mirror", QKeySequence(Qt::CTRL | Qt::Key_M), "Ctrl+M");
    Playfield1 = item("Playfield1", "Playfield mode", QKeySequence(Qt::CTRL | Qt::Key_P), "Ctrl+P");
    Width1 = item("Width1", "Byte width");
    Pixelformat1 = item("Pixelformat1", "Pixel format");
    Statusbar1 = item("Statusbar1", "Status bar");
    Overview1 = item("Overview1", "Overview", QKeySequence(Qt::Key_F2), "F2");
    Addressmap1 = item("Addressmap1", "Address map...");
    Zoomin1 = item("Zoomin1", "Zoom in", QKeySequence(Qt::CTRL | Qt::Key_Equal), "Ctrl+=");
    // Ctrl++ zooms in too, as it does in other programs.
    Zoomin1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    Zoomout1 = item("Zoomout1", "Zoom out", QKeySequence(Qt::CTRL | Qt::Key_Minus), "Ctrl+-");
    Actualsize1 = item("Actualsize1", "Actual size", QKeySequence(Qt::CTRL | Qt::Key_0), "Ctrl+0");
    Palette1 = item("Palette1", "Palette");
    PaletteNtsc1 = item("PaletteNtsc1", "NTSC");
    PalettePal1 = item("PalettePal1", "PAL");
    PaletteSecam1 = item("PaletteSecam1", "SECAM");
    Columnascolours1 = item("Columnascolours1", "Column as colours");
    Coloursfrom1 = item("Coloursfrom1", "Colours from column...");

    Nshortcut = item("Nshortcut", ".", QKeySequence(Qt::CTRL | Qt::Key_W), "Ctrl+W");
    N1 = item("N1", "&1 Byte");
    N2 = item("N2", "&2 Bytes");
    N3 = item("N3", "&3 Bytes");
    N4 = item("N4", "&4 Bytes");
    N5 = item("N5", "&5 Bytes");
    N6 = item("N6", "&6 Bytes");

    Options1 = item("Options1", "Options");
    Goto1 = item("Goto1", "Goto address", QKeySequence(Qt::CTRL | Qt::Key_G), "Ctrl+G");
    Bitmode = item("Bitmode", "Toggle bit mode", QKeySequence(Qt::CTRL | Qt::Key_B), "Ctrl+B");
    Syncoffsets1 = item("Syncoffsets1", "Sync offsets", QKeySequence(Qt::CTRL | Qt::Key_Z), "Ctrl+Z");
    Gotolabel1 = item("Gotolabel1", "Goto label...", QKeySequence(Qt::CTRL | Qt::Key_L), "Ctrl+L");
    About1 = item("About1", "&About");

    // Columnascolours1, Overview1 and Statusbar1 become check items further down, where their menu
    // is filled.
    for (MenuItem* check : {Stretch1, Invert1, Mirror1, Playfield1, Bitmode, Selectrows1, Savewritessource1})
        check->MakeCheckItem();
    // Their checks show the view, set once its commands are there.
    Ascend1->MakeRadioItem(directionGroup_);
    Desend1->MakeRadioItem(directionGroup_);
    // The tag counts up in list order, and the postfix increment hands out the value before the
    // step: N1 gets 1 and N6 gets 6, the byte count in each caption. Another order in this list
    // would part tags from captions.
    int tag = 1;
    for (MenuItem* width : {N1, N2, N3, N4, N5, N6}) {
        width->MakeRadioItem(widthGroup_);
        width->Tag = tag++;
    }

    QMenu* file = submenu(Open1);
    file->addActions({Open2, Recent1, Reload1, Save1, Saveas1, Export1, Import1, Run1, Runwith1, Loadlabels1,
                      Writesource1, Savewritessource1, Loadsourcemap1, Opensource1, Sourceeditor1, Exit1});
    // The returned menu is not needed here, but the call is: the loop that sets the titles below
    // goes through Recent1's menu without testing for null.
    submenu(Recent1);
    Recent = new RecentFiles(Recent1, this);
    // fileWindow_ is looked up when a file is chosen, not while the menus are made.
    Recent->Chosen = [this](const std::string& name) { Guard([&] { fileWindow_->OpenRecent(name); }); };
    QMenu* edit = submenu(Edit1);
    edit->addActions({Undo1, Redo1});
    edit->addSeparator();
    edit->addActions({Find1, Findnext1, Findprevious1});
    edit->addSeparator();
    edit->addActions({Selectrows1, Selectlabel1, Copybytes1, Pastebytes1, Pastepicture1});
    edit->addActions({Fliprows1, Mirrorbits1, Shiftleft1, Shiftright1, Moveup1, Movedown1, Invertbits1, Clear1, Fill1});
    edit->addSeparator();
    edit->addActions({Copypicture1, Copysource1, SourceAsm1, SourceC1});
    // Both forms must be in their group before the stored one is checked below; any stored form
    // but C checks SourceAsm1. From then on the check is the setting in use: Copysource1 reads it
    // and not the store.
    SourceAsm1->MakeRadioItem(sourceGroup_);
    SourceC1->MakeRadioItem(sourceGroup_);
    (StoredSourceForm() == SourceForm::C ? SourceC1 : SourceAsm1)->SetChecked(true);
    QMenu* view = submenu(View1);
    view->addActions({Stretch1, Ascend1, Desend1, Invert1, Mirror1, Playfield1, Width1, Pixelformat1});
    // Made here, since nothing in this method calls submenu for Pixelformat1, yet the titles below
    // need its menu and the access keys need Items(). Both have to come from this object, so it
    // cannot be made later.
    formats_ = new FormatCommands(Session, *Pixelformat1, formatGroup_);
    view->addSeparator();
    view->addActions({Statusbar1, Overview1});
    view->addSeparator();
    view->addActions({Zoomin1, Zoomout1, Actualsize1});
    view->addSeparator();
    view->addAction(Addressmap1);
    view->addSeparator();
    view->addActions({Palette1, Columnascolours1, Coloursfrom1});
    // The check follows the selected column, which the mouse and keys move.
    connect(view, &QMenu::aboutToShow, this, [this] { colours_->ShowCheck(); });
    Columnascolours1->MakeCheckItem();
    // The same pattern as the source forms: a group of their own first, then the check from the
    // stored choice.
    submenu(Palette1)->addActions({PaletteNtsc1, PalettePal1, PaletteSecam1});
    for (MenuItem* standard : {PaletteNtsc1, PalettePal1, PaletteSecam1})
        standard->MakeRadioItem(paletteGroup_);
    // Two tests settle the check and NTSC takes whatever is left: Secam fails the first, passes
    // the second and checks PaletteSecam1, while a value that is neither Pal nor Secam checks
    // PaletteNtsc1.
    const Palette stored = StoredPalette();
    (stored == Palette::Pal ? PalettePal1 : stored == Palette::Secam ? PaletteSecam1 : PaletteNtsc1)->SetChecked(true);
    Overview1->MakeCheckItem();
    Statusbar1->MakeCheckItem();
    // The bar's check starts on without asking a stored setting, unlike the palette and the source
    // form.
    Statusbar1->SetChecked(true);
    QMenu* width = submenu(Width1);
    width->addActions({N1, N2, N3, N4, N5, N6});
    QMenu* options = submenu(Options1);
    options->addActions({Goto1, Bitmode, Syncoffsets1, Gotolabel1});
    // About1 has no menu of its own, so it sits in the bar as a plain item and runs its command
    // when picked.
    menuBar()->addActions({Open1, Edit1, View1, Options1, About1});
    // Never shown in a menu, yet its key works: it belongs to the window.
    addAction(Nshortcut);

    // One call for each set of items seen together, as an access key only has to be unique among
    // those: the bar and an open menu may use the same letter.
    AssignAccessKeys({Open1, Edit1, View1, Options1, About1});
    // The order differs from the menu's: Import1 follows Loadlabels1 here, but Export1 in the
    // menu. The lists are kept by hand, so a new item has to be added to this one as well as to
    // addActions.
    AssignAccessKeys({Open2, Recent1, Reload1, Save1, Saveas1, Export1, Run1, Runwith1, Exit1, Loadlabels1, Import1,
                      Writesource1, Savewritessource1, Loadsourcemap1, Opensource1, Sourceeditor1});
    AssignAccessKeys({Undo1, Redo1, Find1, Findnext1, Findprevious1, Copypicture1, Copysource1, SourceAsm1, SourceC1,
                      Selectrows1, Copybytes1, Pastebytes1, Fliprows1, Mirrorbits1, Shiftleft1, Shiftright1, Moveup1,
                      Movedown1, Invertbits1, Clear1, Fill1, Selectlabel1, Pastepicture1});
    AssignAccessKeys({Stretch1, Ascend1, Desend1, Invert1, Mirror1, Playfield1, Width1, Statusbar1, Overview1, Zoomin1,
                      Zoomout1, Actualsize1, Addressmap1, Palette1, Columnascolours1, Coloursfrom1, Pixelformat1});
    // The pixel formats are not items of this table, so they are asked of the object that holds
    // them.
    AssignAccessKeys(formats_->Items());
    AssignAccessKeys({PaletteNtsc1, PalettePal1, PaletteSecam1});
    AssignAccessKeys({N1, N2, N3, N4, N5, N6});
    AssignAccessKeys({Goto1, Bitmode, Syncoffsets1, Gotolabel1});
    // Comes after the access keys, so that each title takes the text as it stands with its key.
    // Only items that own a menu may be listed: About1 has none, and its null menu would be called
    // through here.
    for (MenuItem* top : {Open1, Edit1, View1, Options1, Width1, Recent1, Palette1, Pixelformat1})
        top->menu()->setTitle(top->text());
    // The View and Options commands send the view its commands.
    auto onView = [this](MenuItem* menuItem, void (ViewCommands::*handler)(MenuItem*)) {
        // The handler is a member pointer, kept by value, and viewCommands_ is looked up at each
        // click. It is used without a null test, so it has to be made before any of these items
        // can be clicked. The sender goes along, because some handlers serve several items.
        menuItem->OnClick = [this, handler](MenuItem* sender) {
            EndDrag();
            Status->DropNote();
            Guard([&] { (viewCommands_.get()->*handler)(sender); });
        };
    };
    onView(Stretch1, &ViewCommands::Stretch1Click);
    onView(Ascend1, &ViewCommands::Ascend1Click);
    // Shares the handler of Ascend1; the sender is all the call carries to tell the two directions
    // apart.
    onView(Desend1, &ViewCommands::Ascend1Click);
    onView(Invert1, &ViewCommands::Invert1Click);
    // Shares the handler of Invert1 in the same way, told apart by the sender.
    onView(Playfield1, &ViewCommands::Invert1Click);
    onView(Mirror1, &ViewCommands::Mirror1Click);
    for (MenuItem* widthItem : {N1, N2, N3, N4, N5, N6})
        onView(widthItem, &ViewCommands::N1Click);
    onView(Nshortcut, &ViewCommands::NshortcutClick);
    onView(Goto1, &ViewCommands::Goto1Click);
    onView(Bitmode, &ViewCommands::BitmodeClick);
    onView(Syncoffsets1, &ViewCommands::Syncoffsets1Click);

    // The commands go to their homes.
    auto run = [this](MenuItem* menuItem, std::function<void()> command) {
        // The command is copied into the handler, as the parameter is gone once run returns. It
        // gets no sender, so a command that serves several items captures its own item, as the
        // loops below do.
        menuItem->OnClick = [this, command](MenuItem*) {
            // A command pressed with the button held ends the stroke first,
            // as one step, so that the history and the disk see every edit.
            EndDrag();
            // The last command's note goes with the next command.
            Status->DropNote();
            Guard(command);
        };
    };
    // Called at the click, so it describes the view of that moment. The row count is kept at 1 or
    // more: 0 visible rows become 1, while 12 stay 12. The picture is the client area's own image,
    // which is at device resolution.
    auto shown = [this]() -> ShownView {
        return {Doc, View, Flags(), std::max(VisibleRows(), 1), Client->Pixels()};
    };
    run(Open2, [this] { files_.Open(); });
    run(Save1, [this] { Save1Click(Save1); });
    run(Undo1, [this] { Undo1Click(Undo1); });
    run(Redo1, [this] { Redo1Click(Redo1); });
    run(Saveas1, [this] { files_.SaveAs(); });
    // close() sends the window a close event, which can be refused, so this item may leave the
    // window open just as the window's own close button may.
    run(Exit1, [this] { close(); });
    run(About1, [this] { ShowAboutBox(dialogs_, this); });
    run(Reload1, [this] { files_.AskReload(); });
    // shown is captured by copy here and in Copypicture1, because the local lambda is gone when
    // this method returns while the handlers live on. Only the export is also given the session's
    // Work.
    run(Export1, [this, shown] { ExportPicture(dialogs_, OpenDialog1.FileName, shown(), &Session.Work); });
    run(Copypicture1, [shown] { CopyPicture(shown()); });
    // The form is read from the check at the click, so a choice made a moment ago counts without a
    // look at the store.
    run(Copysource1, [this] { rows_->CopySource(SourceC1->Checked() ? SourceForm::C : SourceForm::Assembler); });
    for (MenuItem* form : {SourceAsm1, SourceC1})
        run(form, [this, form] {
            // Choosing a form copies nothing. It moves the check, which the next Copysource1
            // reads, and stores the form for the next time the menus are made.
            form->SetChecked(true);
            StoreSourceForm(form == SourceC1 ? SourceForm::C : SourceForm::Assembler);
        });
    // The modified flag is read at the click, but nothing is saved here: SaveFile is handed over
    // as a callback, for RunOnFile to call. LastRun goes by address, so what is written there
    // stays with the window.
    run(Run1, [this] { RunOnFile(dialogs_, this, OpenDialog1.FileName, Doc.Modified, [this] { SaveFile(); }, &LastRun); });
    run(Runwith1, [this] { ChooseRunProgram(dialogs_, this); });
    run(Find1, [this] { find_->ShowBox(); });
    // True repeats the search forwards, false backwards.
    run(Findnext1, [this] { find_->Repeat(true); });
    run(Findprevious1, [this] { find_->Repeat(false); });
    run(Loadlabels1, [this] { labels_->ChooseLabels(); });
    run(Addressmap1, [this] { labels_->ChooseMap(); });
    run(Gotolabel1, [this] { labels_->GoToLabel(); });
    run(Writesource1, [this] { sources_->WriteIntoSource(); });
    run(Savewritessource1, [this] { sources_->ToggleSaveWrites(); });
    run(Loadsourcemap1, [this] { sources_->ChooseMap(); });
    run(Opensource1, [this] { sources_->OpenSourceLine(); });
    run(Sourceeditor1, [this] { sources_->ChooseEditor(); });
    run(Selectrows1, [this] { rows_->ToggleMode(); });
    run(Selectlabel1, [this] { rows_->SelectLabelRows(); });
    run(Copybytes1, [this] { rows_->CopyBytes(); });
    run(Pastebytes1, [this] { rows_->Paste(); });
    // Gathered anew at each call, so a picture goes in with the colours and the selected rows of
    // that moment. The file import and the paste share it and thus start from the same state.
    auto importPlace = [this]() -> ImportPlace { return {Session, colours_->Current(), Colours(), rows_->Selected()}; };
    run(Import1, [importPlace] { ImportPictureFile(importPlace()); });
    run(Pastepicture1, [importPlace] { PastePicture(importPlace()); });
    // The block commands stand in one table because they all pass the same test of the pixel
    // format before they run.
    const std::pair<MenuItem*, BlockCommand> blockCommands[] = {
        {Fliprows1, BlockCommand::FlipRows},   {Mirrorbits1, BlockCommand::MirrorBits},
        {Shiftleft1, BlockCommand::ShiftLeft}, {Shiftright1, BlockCommand::ShiftRight},
        {Moveup1, BlockCommand::MoveUp},       {Movedown1, BlockCommand::MoveDown},
        {Invertbits1, BlockCommand::InvertBits}, {Clear1, BlockCommand::Clear},
        {Fill1, BlockCommand::Fill},
    };
    // The bindings refer into a local table, so each handler takes its own copies of the item and
    // the command; references would dangle after this method.
    for (const auto& [menuItem, command] : blockCommands)
        run(menuItem, [this, menuItem, command] {
            // Asked at every click, as the format can change between two commands. When the format
            // refuses, the rows are left alone; the caption tells the check which command was
            // meant.
            if (!formats_->Refused(menuItem->Caption()))
                rows_->Run(command);
        });
    // The zoom is read at the click and ZoomIn works out the next step from it, so repeated
    // presses build on each other. Actualsize1 goes straight to 1 from any zoom.
    run(Zoomin1, [this] { zoom_->To(ZoomIn(View.Zoom)); });
    run(Zoomout1, [this] { zoom_->To(ZoomOut(View.Zoom)); });
    run(Actualsize1, [this] { zoom_->To(1); });
    run(Statusbar1, [this] { status_->ToggleBar(); });
    const std::pair<MenuItem*, Palette> palettes[] = {
        {PaletteNtsc1, Palette::Ntsc}, {PalettePal1, Palette::Pal}, {PaletteSecam1, Palette::Secam}};
    for (const auto& [menuItem, standard] : palettes)
        run(menuItem, [this, menuItem, standard] {
            // Moves the check first and then hands the choice over; at the start the check comes
            // from StoredPalette instead.
            menuItem->SetChecked(true);
            colours_->ChoosePalette(standard);
        });
    // The check need not be set here: ShowCheck brings it up to date whenever the View menu is
    // about to open.
    run(Columnascolours1, [this] { colours_->ToggleColumn(); });
    run(Coloursfrom1, [this] { colours_->ChooseSources(); });
    run(Overview1, [this] { status_->ToggleOverview(); });
}

} // namespace rastelo
