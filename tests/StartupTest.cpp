// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the two states, fitting the window and the menu, on a real window.
#include "ChildProcess.h"
#include "CommandLine.h"
#include "ScrollBar.h"
#include "StatusLine.h"
#include "WindowFixture.h"
#include "WindowStart.h"

#include <QMenu>
#include <QMenuBar>

#include <sys/socket.h>
#include <sys/un.h>

namespace rastelo {
namespace {

using test::CountingBytes;
using test::WindowTest;

// Each test builds a real window, through the fixture's Start or StartWith or by hand, drives it
// with keys, menu items or resizes, and reads the result back from the view, the scroll bar model,
// the menu items or the drawn pixels. Messages land in the scripted Dialogs, so a test can require
// that an error appeared or that none did. The one check added here is shared by the tests whose
// start must leave no file loaded.
class Startup : public WindowTest {
protected:
    // Reads the empty state from the title, the document, the menu, the scroll bar and the grid,
    // because a load that fails halfway could reset some of them and miss others.
    void ExpectNoFileState()
    {
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - No File Loaded"));
        EXPECT_EQ(Form->Doc.BufferSize, 0);
        EXPECT_EQ(Form->Doc.Buffer, nullptr);
        for (MenuItem* item : {Form->Save1, Form->Saveas1, Form->Goto1, Form->Syncoffsets1})
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_FALSE(Form->ScrollBar1Model.Enabled());
        // With neither handler set, no paint or click gets through to code that would read the
        // null Buffer.
        EXPECT_FALSE(Form->Grid().OnPaint);
        EXPECT_FALSE(Form->Grid().OnMouseDown);
    }
};

// Nothing is drawn before the window is shown, and its first paint shows the
// file: the grid, exactly as a repaint draws it.
// The view options of the command line without --export: the window starts
// with the view they ask for, set as the menu commands set it.
TEST_F(Startup, TheCommandLinesViewOptionsOpenTheWindowSoSet)
{
    // One command line and the view expected from it. The offsets are the values the columns hold
    // afterwards, which differ from the typed ones when descending; a topByte of -1 skips the
    // check of the drawn byte.
    struct Case {
        std::vector<std::string> options;
        int32_t width, cellWidth;
        bool descend, mirror;
        std::array<int32_t, 3> offsets;
        int32_t topByte; // in the lead column's top row, unmirrored
    };
    // Offsets are typed in hexadecimal without a prefix. Descending, an offset counts back from
    // the last byte: asking for address 0 in 0x800 bytes stores 0x7FF - 0 = 0x7FF and puts byte 0
    // on top, while --descend alone leaves the offset 0 and shows byte 0x7FF there.
    const Case cases[] = {
        {{"--width", "3", "--stretch", "--offsets", "600"}, 3, 24, false, false, {0x600, 0, 0}, 0x600},
        {{"--width", "2", "--offsets", "10,20", "--mirror"}, 2, 12, false, true, {0x10, 0x20, 0}, -1},
        {{"--descend", "--offsets", "0"}, 1, 12, true, false, {0x7FF, 0, 0}, 0},
        {{"--descend"}, 1, 12, true, false, {0, 0, 0}, 0x7FF},
    };
    for (const Case& c : cases) {
        Path = Dir.Write("rom.bin", CountingBytes(0x800));
        std::vector<std::string> arguments{"rastelo"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(Path);
        // The options are taken apart here, and Start below gets only the program name and the
        // file, so the view can come from nothing but ApplyStartView.
        const CommandLine line = ReadCommandLine(arguments);
        ASSERT_EQ(line.Run, CommandLine::Mode::Window) << line.Text;
        Start({"rastelo", line.File});
        // The view has to be applied after the load, since a load sets all column offsets to zero.
        // An empty string means success.
        EXPECT_EQ(ApplyStartView(*Form, line.Export.View), "");
        EXPECT_EQ(Form->View.ByteWidth, c.width);
        EXPECT_EQ(Form->View.CellWidth, c.cellWidth);
        EXPECT_EQ(Form->Flags().Descend, c.descend);
        EXPECT_EQ(Form->Flags().Mirror, c.mirror);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Offset(column), c.offsets[static_cast<size_t>(column)]) << column;
        // Mirroring makes the last column the lead: with two columns at 10 and 20 the bar follows
        // column 1, at 0x20. The bar stops at Max, short of the last byte once a page of rows
        // fits, so an offset such as 0x7FF is compared after clamping.
        const int32_t lead = c.mirror ? c.width - 1 : 0;
        EXPECT_EQ(Position(), std::min(Offset(lead), Form->ScrollBar1Model.Max()))
            << "the scroll bar drives the selected column";
        if (c.topByte >= 0) {
            // The counting bytes repeat every 256, so address 0x7FF shows as 0xFF and 0x600 as 0.
            EXPECT_EQ(ShownByte(0, 0), c.topByte & 0xFF);
        }
        // The window goes before the next pass writes rom.bin again under the same path.
        Form.reset();
    }
    // Path still names the last rom.bin, 0x800 bytes long, so 0x900 lies outside it. The refusal
    // comes back as the returned text, with the address as four hex digits.
    Start({"rastelo", Path});
    ViewRequest beyond;
    beyond.TopOffsets = {0x900};
    EXPECT_EQ(ApplyStartView(*Form, beyond), "--offsets: 0900 lies beyond the end of " + Path);
}

TEST_F(Startup, TheFirstPictureShowsTheFile)
{
    // Counts paint events without consuming them: returning false lets the client go on to draw.
    // Qt drops a filter whose object is destroyed, so this local may go before the window does.
    struct Paints : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    Path = Dir.Write("rom.bin", CountingBytes(300));
    // The window is built step by step so that the filter is in place before the file is loaded
    // and the window shown; otherwise the first paint could go uncounted.
    Form = std::make_unique<TForm1>(&Dialogs);
    Form->Client->installEventFilter(&paints);
    Form->FormCreate({"rastelo", Path});
    Form->show();
    // qWait runs the event loop, which is what delivers the paint. The wait ends at the first one
    // counted, or after about five seconds.
    for (int waited = 0; waited < 5000 && paints.Count == 0; waited += 10)
        QTest::qWait(10);
    ASSERT_GT(paints.Count, 0);
    // A copy of the picture as first painted. QImage copies on write, so the repaint below cannot
    // change it, and the two can be compared pixel by pixel.
    const QImage first = Form->Client->Pixels();
    EXPECT_EQ(ShownByte(0, 0), 0);
    EXPECT_EQ(ShownByte(0, 5), 5);
    Form->RepaintDirect();
    EXPECT_EQ(Form->Client->Pixels(), first);
}

TEST_F(Startup, ArgumentsThatLoadNothingShowNoMessage)
{
    const std::string directory = Dir.Path().string();
    const std::string empty = Dir.Write("empty.bin", {});
    using Arguments = std::vector<std::string>;
    // No argument, a missing name, a directory and an empty file. Each start replaces the window,
    // and the errors are checked after every one.
    for (const Arguments& arguments :
         {Arguments{"rastelo"}, Arguments{"rastelo", Dir.File("missing.bin")}, Arguments{"rastelo", directory},
          Arguments{"rastelo", empty}}) {
        Start(arguments);
        ExpectNoFileState();
        EXPECT_TRUE(Dialogs.Errors.empty()) << arguments.back();
        // Only the empty file, which is followed until bytes arrive, says so.
        const bool followed = arguments.back() == empty;
        const QString note = QStringLiteral("empty.bin is empty; it is loaded as soon as bytes arrive");
        // Compared with a bool so that it works both ways: the note must be there for the empty
        // file and absent for the other three.
        EXPECT_EQ(Form->Status->text().contains(note), followed)
            << arguments.back() << ": " << Form->Status->text().toStdString();
    }
}

// Both orders are tried: a missing first name must not fall through to a good second one, and a
// missing second name must not disturb the first.
TEST_F(Startup, OnlyTheFirstArgumentCounts)
{
    const std::string second = Dir.Write("second.bin", {1, 2});
    Start({"rastelo", Dir.File("none.bin"), second});
    ExpectNoFileState();
    Start({"rastelo", second, Dir.File("none.bin")});
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - second.bin"));
}

// The byte E9 followed by a plain letter is not valid UTF-8, so a round trip through a decoded
// string would lose the name. The literal is split after the escape because the d that follows is
// itself a hex digit and would be read as part of it.
TEST_F(Startup, ANameThatIsNotUtf8LoadsAndSavesBack)
{
    // Old archives still carry Latin-1 names; the command line's bytes are used as they are.
    const std::string latin1 = Dir.Write("pitfall \xE9" "dition.a26", {0x00, 0x11});
    Start({"rastelo", latin1});
    ASSERT_EQ(Form->Doc.BufferSize, 2);
    // Cell 0 is bit 7, so the click turns the first byte from 0x00 into 0x80, and the save has
    // something new to write under the same name.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::ReadBytes(latin1), (std::vector<uint8_t>{0x80, 0x11}));
    // Only the part before the undecodable byte is compared, as how that byte is displayed does
    // not matter here.
    EXPECT_TRUE(Form->windowTitle().startsWith(QStringLiteral("Rastelo - pitfall ")));
}

TEST_F(Startup, AFileThatCannotBeOpenedShowsTheErrorThenTheEmptyWindow)
{
    // A socket exists as a file, yet opening it fails, even for root.
    const std::string socketPath = Dir.File("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Binding is what creates the socket's entry in the directory; without it the path would be
    // merely missing, and a missing file shows no message at start-up.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    Start({"rastelo", socketPath});
    ::close(fd);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    // ENXIO is the error Linux gives for opening a socket by its path. It has no wording of its
    // own here, so the message carries the number.
    EXPECT_EQ(Dialogs.Errors[0], "I/O error " + std::to_string(ENXIO) + ".");
    ExpectNoFileState();
}

// Root may read any file whatever its mode, so the window has to run as another user. That is done
// in a child process, because the test process could not take its rights back. The directory is
// opened to everyone so that the refusal comes from the file's own mode 0600 and not from the path
// to it.
TEST_F(Startup, AccessDeniedAtStartUp)
{
    const std::string secret = Dir.Write("secret.bin", {1, 2, 3});
    ::chmod(secret.c_str(), 0600);
    ::chmod(Dir.Path().c_str(), 0755);
    const std::string text = test::InChild([&] {
        if (!test::BecomeNobody())
            return std::string("could not drop root");
        test::ScriptedDialogs dialogs;
        TForm1 form(&dialogs);
        form.FormCreate({"rastelo", secret});
        // The child answers with a single string, so the error and the title are joined by a bar
        // and compared together in the parent.
        return (dialogs.Errors.empty() ? std::string("no error") : dialogs.Errors[0]) + "|"
            + form.windowTitle().toStdString();
    });
    EXPECT_EQ(text, "File access denied.|Rastelo - No File Loaded");
}

TEST_F(Startup, LoadingFitsTheWindowAndDrawsTheBits)
{
    StartWith(CountingBytes(1000));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - rom.bin"));
    EXPECT_EQ(Form->frameGeometry().width(), 160);
    EXPECT_TRUE(Dialogs.Errors.empty());
    // 1000 - 25 = 975 as the highest position puts bytes 975 to 999 in the 25 whole rows.
    EXPECT_EQ(Form->ScrollBar1Model.Max(), 1000 - 25) << "the last byte lands in the last whole row";
    EXPECT_EQ(Form->ScrollBar1Model.PageSize(), 25);
    EXPECT_EQ(Form->ScrollBar1Model.LargeChange(), 25);
    // Runs to 25 inclusive: below the 25 whole rows, 0 to 24, a cut-off row is drawn too and must
    // show its byte.
    for (int r = 0; r <= 25; ++r)
        EXPECT_EQ(ShownByte(0, r), r) << r;
    EXPECT_EQ(Form->ScrollBar1->geometry(), QRect(Form->Client->width() - 16, 0, 16, 310));
}

TEST_F(Startup, SixStretchedColumnsOfALargeFile)
{
    StartWith(CountingBytes(0x10000));
    Key(Qt::Key_T, Qt::ControlModifier);
    Form->N6->trigger();
    // Six columns of eight cells, each 24 pixels wide, take 6 * 8 * 24 = 1152 pixels; the rest is
    // the margin, the scroll bar and the space around them.
    EXPECT_EQ(Form->frameGeometry().width(), 1284);
    EXPECT_EQ(Form->Doc.MarginWidth, 58);
    EXPECT_EQ(Form->View.CellWidth, 24);
    // All columns start at offset 0, so the sixth one shows byte 3 in row 3 just as the first
    // does.
    EXPECT_EQ(ShownByte(5, 3), 3);
}

TEST_F(Startup, TheWidthSnapsBackOnlyWhileAFileIsLoaded)
{
    Start();
    Form->resize(400, Form->height());
    EXPECT_EQ(Form->width(), 400) << "no file: sized freely";
    StartWith({1, 2, 3});
    Form->resize(400, Form->height());
    EXPECT_EQ(Form->frameGeometry().width(), 160);
}

TEST_F(Startup, AMaximisedWindowKeepsItsWidth)
{
    StartWith(CountingBytes(1000));
    Form->showMaximized();
    QApplication::processEvents();
    const int maximised = Form->width();
    // If the platform did not really maximise the window, the checks below would prove nothing, so
    // the test stops here.
    ASSERT_GT(maximised, 160);
    // Ctrl+W steps from one byte to two. A normal window would be fitted to the new width; this
    // one must only gain the second column, which the last check reads.
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form->width(), maximised);
    EXPECT_EQ(Form->ScrollBar1Model.PageSize(), Form->VisibleRows()) << "the scroll range still follows the height";
    EXPECT_EQ(ShownByte(1, 0), 0);
}

TEST_F(Startup, SmallFilesNeverFailAtAnyHeight)
{
    // The sizes lie around 25, the whole rows at height 310, and around twice that, where the rule
    // for the scroll range changes.
    for (const size_t size : {1u, 2u, 10u, 25u, 26u, 27u, 40u, 51u, 60u}) {
        StartWith(CountingBytes(size), 310);
        for (const int height : {310, 5, 600, 12, 100, 310}) {
            SetClientHeight(height);
            const auto& bar = Form->ScrollBar1Model;
            EXPECT_LE(0, bar.Position());
            EXPECT_LE(bar.Position(), bar.Max());
            EXPECT_LE(bar.PageSize(), bar.Max());
            // A file that fits in the whole rows can still be scrolled until its last byte is on
            // top: 25 bytes over 25 rows give Max 24 and page size 0. With 26 bytes this branch is
            // skipped at that height.
            if (static_cast<int32_t>(size) < Form->VisibleRows() + 1) {
                EXPECT_EQ(bar.Max(), static_cast<int32_t>(size) - 1) << size << " at " << height;
                EXPECT_EQ(bar.PageSize(), 0);
            }
            // The bar is left at its end on purpose: the next height starts from there, so a range
            // that shrinks has to pull the position back within Max.
            Key(Qt::Key_End);
            EXPECT_EQ(bar.Position(), bar.Max());
        }
        EXPECT_TRUE(Dialogs.Errors.empty()) << size;
    }
}

TEST_F(Startup, AWindowLowerThanARowShowsOneRow)
{
    StartWith(CountingBytes(100), 11);
    // No whole row fits in 11 pixels. Max is then 100 - 1 = 99, the last byte; taking off zero
    // rows would give 100, one past the end.
    EXPECT_EQ(Form->ScrollBar1Model.Max(), 99);
    EXPECT_EQ(Form->ScrollBar1Model.PageSize(), 0);
    EXPECT_EQ(Form->ScrollBar1Model.LargeChange(), 0);
    EXPECT_EQ(ShownByte(0, 0), 0);
}

TEST_F(Startup, AFailedLoadUnloadsTheFileBefore)
{
    StartWith({1, 2, 3});
    Form->OpenDialog1.FileName = Dir.File("gone.bin");
    // LoadFile takes its name from the open dialog. Run under Guard, its failure arrives as a
    // message in Dialogs instead of leaving the test as an exception. Unlike at start-up, a
    // missing file is reported here.
    Form->Guard([&] { Form->LoadFile(); });
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"File not found."});
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - No File Loaded"));
    EXPECT_EQ(Form->Doc.Buffer, nullptr);
    EXPECT_FALSE(Form->Save1->isEnabled());
}

TEST_F(Startup, ALoadKeepsTheViewButZeroesTheOffsets)
{
    StartWith(CountingBytes(500));
    Form->N3->trigger();
    // Tab selects the second column and Down moves that column alone by one byte, so there is an
    // offset other than zero for the load to clear.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down);
    Form->Stretch1->trigger();
    Form->Invert1->trigger();
    ASSERT_EQ(Offset(1), 1);
    Form->OpenDialog1.FileName = Dir.Write("next.bin", CountingBytes(300));
    Form->LoadFile();
    EXPECT_EQ(Form->View.ByteWidth, 3);
    EXPECT_EQ(Form->View.SelectedColumn, 1);
    EXPECT_EQ(Form->View.CellWidth, 24);
    EXPECT_TRUE(Form->Invert1->Checked());
    // Covers all six offsets, also those of columns that are not shown at a width of three.
    EXPECT_EQ(Form->View.ColumnOffsets, (std::array<int32_t, 6>{}));
}

TEST_F(Startup, StretchWithoutAFileOnlyTogglesTheCells)
{
    Start();
    const int width = Form->width();
    Form->Stretch1->trigger();
    EXPECT_TRUE(Form->Stretch1->Checked());
    EXPECT_EQ(Form->View.CellWidth, 24);
    EXPECT_EQ(Form->width(), width);
    Form->Stretch1->trigger();
    EXPECT_EQ(Form->View.CellWidth, 12);
}

TEST_F(Startup, ResizingErasesAndRepaints)
{
    StartWith(CountingBytes(1000));
    Form->N2->trigger();
    Key(Qt::Key_Tab);
    // The frame's place is worked out while the second column still exists, so the same pixel can
    // be read again once the column is gone.
    const Rect frame = GeometryOf(Form->View, 30).Frame(1, 310);
    // Shows that the sampled pixel really is on the selected column's red frame; without this the
    // check after the erase could pass on a pixel that was never drawn.
    EXPECT_EQ(Shown().At(frame.Left, 100), clRed);
    Form->N1->trigger();
    EXPECT_EQ(Shown().At(frame.Left, 100), Form->Colours().BtnFace) << "nothing left of the second column";
}

// What one menu item must look like with no file loaded. An empty shortcut means the item has
// none. The caption is the stored text, while shown may have an access key added to it.
struct MenuRow {
    const char* name;
    const char* caption;
    const char* shown; // with the access key the menu gives it
    const char* shortcut;
    bool checked;
    bool enabledWithoutFile;
};

TEST_F(Startup, TheMenuTable)
{
    Start();
    // Captions without an ampersand get a letter that is still free: Recent files takes e, as
    // Reload holds R. Clear gets none, because C, l, e, a and r already belong to Copy picture,
    // Select rows, Source as C, Paste bytes and Redo.
    const std::vector<MenuRow> rows = {
        {"Open1", "&File", "&File", "", false, true},
        {"Open2", "&Open", "&Open", "Ctrl+O", false, true},
        {"Recent1", "Recent files", "R&ecent files", "", false, false},
        {"Reload1", "&Reload", "&Reload", "F5", false, false},
        {"Export1", "Export picture...", "Ex&port picture...", "Ctrl+E", false, false},
        {"Run1", "Run", "R&un", "F9", false, false},
        {"Runwith1", "Run with...", "Ru&n with...", "Shift+F9", false, true},
        {"Save1", "&Save", "&Save", "Ctrl+S", false, false},
        {"Saveas1", "Save &as...", "Save &as...", "Shift+Ctrl+S", false, false},
        {"Loadlabels1", "Load labels...", "&Load labels...", "", false, false},
        {"Exit1", "E&xit", "E&xit", "Alt+F4", false, true},
        {"Edit1", "&Edit", "&Edit", "", false, true},
        {"Undo1", "&Undo", "&Undo", "Alt+Backspace", false, false},
        {"Redo1", "&Redo", "&Redo", "Ctrl+Y", false, false},
        {"Find1", "Find...", "&Find...", "Ctrl+F", false, true},
        {"Findnext1", "Find next", "F&ind next", "F3", false, false},
        {"Findprevious1", "Find previous", "Fi&nd previous", "Shift+F3", false, false},
        {"Selectrows1", "Select rows", "Se&lect rows", "Ctrl+R", false, false},
        {"Selectlabel1", "Select label's rows", "Select label's rows", "Shift+Ctrl+R", false, false},
        {"Copybytes1", "Copy bytes", "Co&py bytes", "Shift+Ctrl+B", false, false},
        {"Pastebytes1", "Paste bytes", "P&aste bytes", "Ctrl+V", false, false},
        {"Fliprows1", "Flip rows", "Flip ro&ws", "Shift+Ctrl+F", false, false},
        {"Mirrorbits1", "Mirror bits", "&Mirror bits", "Shift+Ctrl+M", false, false},
        {"Shiftleft1", "Shift left", "S&hift left", "Alt+Left", false, false},
        {"Shiftright1", "Shift right", "Shif&t right", "Alt+Right", false, false},
        {"Moveup1", "Move up", "Mo&ve up", "Alt+Up", false, false},
        {"Movedown1", "Move down", "Move &down", "Alt+Down", false, false},
        {"Invertbits1", "Invert bits", "Invert &bits", "Shift+Ctrl+I", false, false},
        {"Clear1", "Clear", "Clear", "Del", false, false},
        {"Fill1", "Fill", "Fill", "Ins", false, false},
        {"Copypicture1", "Copy picture", "&Copy picture", "Ctrl+C", false, false},
        {"Copysource1", "Copy as source", "C&opy as source", "Shift+Ctrl+C", false, false},
        {"SourceAsm1", "Source as assembler", "&Source as assembler", "", true, true},
        {"SourceC1", "Source as C", "Sourc&e as C", "", false, true},
        {"View1", "&View", "&View", "", false, true},
        {"Stretch1", "Stretch", "&Stretch", "Ctrl+T", false, true},
        {"Ascend1", "Ascend", "&Ascend", "Ctrl+A", true, true},
        {"Desend1", "Descend", "&Descend", "Ctrl+D", false, true},
        {"Invert1", "Invert", "&Invert", "Ctrl+I", false, true},
        {"Mirror1", "Mirror", "&Mirror", "Ctrl+M", false, true},
        {"Playfield1", "Playfield mode", "&Playfield mode", "Ctrl+P", false, true},
        {"Width1", "Byte width", "&Byte width", "", false, true},
        {"Statusbar1", "Status bar", "S&tatus bar", "", true, true},
        {"Overview1", "Overview", "&Overview", "F2", false, true},
        {"Zoomin1", "Zoom in", "&Zoom in", "Ctrl+=", false, true},
        {"Zoomout1", "Zoom out", "Zoom o&ut", "Ctrl+-", false, false},
        {"Actualsize1", "Actual size", "A&ctual size", "Ctrl+0", false, true},
        {"Addressmap1", "Address map...", "Add&ress map...", "", false, false},
        {"Palette1", "Palette", "Pa&lette", "", false, true},
        {"PaletteNtsc1", "NTSC", "&NTSC", "", true, true},
        {"PalettePal1", "PAL", "&PAL", "", false, true},
        {"PaletteSecam1", "SECAM", "&SECAM", "", false, true},
        {"Columnascolours1", "Column as colours", "Colum&n as colours", "", false, false},
        {"Coloursfrom1", "Colours from column...", "Colours &from column...", "", false, false},
        {"N1", "&1 Byte", "&1 Byte", "", true, true},
        {"N2", "&2 Bytes", "&2 Bytes", "", false, true},
        {"N6", "&6 Bytes", "&6 Bytes", "", false, true},
        {"Options1", "Options", "&Options", "", false, true},
        {"Goto1", "Goto address", "&Goto address", "Ctrl+G", false, false},
        {"Bitmode", "Toggle bit mode", "&Toggle bit mode", "Ctrl+B", false, true},
        {"Syncoffsets1", "Sync offsets", "&Sync offsets", "Ctrl+Z", false, false},
        {"Gotolabel1", "Goto label...", "G&oto label...", "Ctrl+L", false, false},
        {"About1", "&About", "&About", "", false, true},
    };
    for (const MenuRow& row : rows) {
        auto* item = Form->findChild<MenuItem*>(row.name);
        ASSERT_TRUE(item) << row.name;
        EXPECT_EQ(item->Caption().toStdString(), row.caption);
        // Qt shows whatever follows a tab in an item's text as its shortcut column, so the key is
        // expected there as well as in the item's real shortcut, checked below.
        const QString expectedText = *row.shortcut ? QString("%1\t%2").arg(row.shown, row.shortcut) : row.shown;
        EXPECT_EQ(item->text(), expectedText) << row.name;
        EXPECT_EQ(item->Checked(), row.checked) << row.name;
        // The item's own state and Qt's check mark are read separately, as the two could drift
        // apart.
        EXPECT_EQ(item->isChecked(), row.checked) << row.name << " as displayed";
        EXPECT_EQ(item->isEnabled(), row.enabledWithoutFile) << row.name;
        if (*row.shortcut) {
            // Qt writes Ctrl before Shift; the key is the same.
            const QKeySequence shown(QString(row.shortcut).replace("Shift+Ctrl", "Ctrl+Shift"));
            EXPECT_EQ(item->shortcut(), shown) << row.name;
        }
    }
    // The tag of each width item equals its number of bytes, so a renumbered item would choose the
    // wrong width.
    for (int tag = 1; tag <= 6; ++tag)
        EXPECT_EQ(Form->findChild<MenuItem*>(QString("N%1").arg(tag))->Tag, tag);

    QStringList bar;
    for (QAction* action : Form->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&View", "&Options", "&About"}));
    // Redo answers to a second key that its text does not show. Plain Ctrl+Z is not undo here: it
    // belongs to Sync offsets.
    EXPECT_EQ(Form->Redo1->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z)}));
    EXPECT_EQ(Form->Width1->menu()->actions().size(), 6) << "the Ctrl+W item is in no menu";
    EXPECT_EQ(Form->Nshortcut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
}

TEST_F(Startup, RadioItemsUncheckTheirGroupAndAClickDoesNotToggleByItself)
{
    StartWith(CountingBytes(100));
    Form->Desend1->trigger();
    EXPECT_TRUE(Form->Desend1->Checked());
    EXPECT_FALSE(Form->Ascend1->Checked());
    EXPECT_FALSE(Form->Ascend1->isChecked());
    // A checkable Qt action would normally flip on a click; a second click on the chosen item must
    // not leave the group with nothing checked.
    Form->Desend1->trigger();
    EXPECT_TRUE(Form->Desend1->isChecked()) << "clicking the checked radio item keeps it";
    Form->N4->trigger();
    for (MenuItem* item : {Form->N1, Form->N2, Form->N3, Form->N5, Form->N6})
        EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(Form->N4->isChecked());
}

TEST_F(Startup, DisabledItemsKeysDoNothingWithoutAFile)
{
    Start();
    // Goto would ask for an address and Save could fail with a message, so empty lists of prompts
    // and errors show that neither command ran.
    Key(Qt::Key_G, Qt::ControlModifier);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Dialogs.InputPrompts.empty());
    EXPECT_TRUE(Dialogs.Errors.empty());
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(Form->Stretch1->Checked()) << "an enabled item's key works";
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form->View.ByteWidth, 2) << "Ctrl+W works though no menu shows it";
    EXPECT_TRUE(Form->N2->Checked());
}

} // namespace
} // namespace rastelo
