// SPDX-License-Identifier: GPL-3.0-or-later
// Labels and the address map through the window, on a cartridge with its
// symbol file: assembled here by dasm where it is installed, else the same
// program's bytes and symbol list as dasm writes them.
#include "AddressLabels.h"
#include "Overview.h"
#include "QtPath.h"
#include "RowSelection.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QHelpEvent>
#include <QToolTip>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace rastelo::test {
namespace {

const char* const Source = "    processor 6502\n"
                           "    org $F000\n"
                           "Kernel\n"
                           "    lda #0\n"
                           "    sta $09\n"
                           "PlayerSprite\n"
                           "    .byte %00011000\n"
                           "    .byte %00111100\n"
                           "    org $FFFC\n"
                           "    .word Kernel\n"
                           "    .word Kernel\n";

class LabelsInWindow : public WindowTest {
protected:
    // game.bin (4 KiB at F000) and game.sym beside it; true when dasm made them.
    bool MakeCartridge()
    {
        const std::string source = Dir.Write("game.asm", std::vector<uint8_t>(Source, Source + std::strlen(Source)));
        Bin = Dir.File("game.bin");
        Sym = Dir.File("game.sym");
        if (!QStandardPaths::findExecutable(QStringLiteral("dasm")).isEmpty()) {
            const std::string command = "dasm '" + source + "' -f3 '-o" + Bin + "' '-s" + Sym + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0)
                return true;
        }
        std::vector<uint8_t> bytes(4096, 0);
        const uint8_t code[] = {0xA9, 0x00, 0x85, 0x09, 0x18, 0x3C};
        std::copy(std::begin(code), std::end(code), bytes.begin());
        for (const size_t at : {0xFFCu, 0xFFEu}) {
            bytes[at] = 0x00;
            bytes[at + 1] = 0xF0;
        }
        Dir.Write("game.bin", bytes);
        WriteText(Sym, "--- Symbol List (sorted by symbol)\nKernel                   f000              (R )\n"
                       "PlayerSprite             f004              (R )\n--- End of Symbol List.\n");
        return false;
    }
    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    void SetMap(bool on, const QString& origin, int bankIndex)
    {
        Dialogs.OnExec = [=](QDialog& box) {
            box.findChild<QCheckBox*>("UseMap")->setChecked(on);
            box.findChild<QLineEdit*>("Origin")->setText(origin);
            box.findChild<QComboBox*>("BankSize")->setCurrentIndex(bankIndex);
            box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
        Form->Addressmap1->trigger();
    }
    Colour MarginEdge(int r) const
    {
        const Rect margin = GeometryOf(Form->View, Form->Doc.MarginWidth).Margin(r);
        return Form->Client->Pixels().pixel(margin.Right - 1, margin.Top + 2) & 0xFFFFFFu;
    }
    std::string Bin, Sym;
};

TEST_F(LabelsInWindow, MarksNamesGoToAndCopyAsSourceSpeakTheSourcesLanguage)
{
    const bool assembled = MakeCartridge();
    std::cout << (assembled ? "[ NOTE ] assembled by dasm\n" : "[ NOTE ] dasm is not installed: the checked-in bytes\n");
    Start({"rastelo", Bin});
    SetClientHeight(310);
    ASSERT_EQ(Form->Doc.BufferSize, 4096);
    ASSERT_TRUE(Form->Addresses().Marks()) << "game.sym beside game.bin loads by itself";
    EXPECT_TRUE(Form->Status->FullText().contains("2 labels")) << Form->Status->FullText().toStdString();
    // The reset vector (F000) set the map, and the status bar says why.
    ASSERT_TRUE(Form->View.Map);
    EXPECT_EQ(Form->View.Map->Origin, 0xF000u);
    EXPECT_TRUE(Form->Status->FullText().contains("Address map F000, from the reset vector"))
        << Form->Status->FullText().toStdString();

    // Without a map the values F000 and F004 are past this file's end.
    SetMap(false, "F000", 0);
    EXPECT_NE(MarginEdge(0), clLabel);
    SetMap(true, "F000", 0);
    ASSERT_TRUE(Form->View.Map);
    EXPECT_EQ(MarginText(Form->View, 4096, Form->Doc.AddressFormat, 4), "F004");
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(MarginEdge(r) == clLabel, r == 0 || r == 4) << "row " << r;

    // The margin's tooltip names the labels on the row under it.
    const QPoint marginRow4(5, GeometryOf(Form->View, Form->Doc.MarginWidth).Margin(4).Top + 3);
    QHelpEvent help(QEvent::ToolTip, marginRow4, Form->Client->mapToGlobal(marginRow4));
    QApplication::sendEvent(Form->Client, &help);
    EXPECT_EQ(QToolTip::text(), "PlayerSprite");

    QTest::mouseMove(Form->Client, CellCentre(0, 2, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("0005 (F005) bit 5"); }, 5000))
        << Form->Status->FullText().toStdString();
    EXPECT_TRUE(Form->Status->FullText().contains("PlayerSprite+1"));

    // Copy as source names the labels and gives addresses.
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString source = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(source.startsWith("Kernel:\n    .byte %10101001 ; $F000\n")) << source.toStdString();
    EXPECT_TRUE(source.contains("PlayerSprite:\n    .byte %00011000 ; $F004\n")) << source.toStdString();

    // Go to label: any part of the name, any case.
    Dialogs.OnExec = [](QDialog& box) {
        box.findChild<QLineEdit*>("LabelName")->setText("playersprite");
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Position(), 4);

    // Go-to takes addresses now, with the same "Invalid offset." for one outside.
    Dialogs.InputTexts = {std::string("F010"), std::string("E000"), std::string("1:F000")};
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Position(), 0x10);
    EXPECT_EQ(Dialogs.InputPrompts.back(), "Goto|Goto address (Hex):|F004");
    Key(Qt::Key_G, Qt::ControlModifier);
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.Invalids, (std::vector<std::string>{"Invalid offset.", "Invalid offset."}));
    EXPECT_EQ(Position(), 0x10);
    // As assemblers write addresses too; the status bar's column tops and
    // the selected rows speak in addresses as the margin does.
    Dialogs.InputTexts = {std::string("$F020")};
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Position(), 0x20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("[F020]"); }, 5000))
        << Form->Status->FullText().toStdString();
    Key(Qt::Key_R, Qt::ControlModifier);
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 3, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("Rows F021-F021, 1 byte"); }, 5000))
        << Form->Status->FullText().toStdString();
    Key(Qt::Key_R, Qt::ControlModifier);

    // The overview marks both labels, right of the strip.
    Key(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->OverviewWindow));
    const QImage overview = Form->OverviewWindow->grab().toImage();
    int ticks = 0;
    for (int y = 0; y < overview.height(); ++y)
        for (int x = 0; x < overview.width(); ++x)
            ticks += (overview.pixel(x, y) & 0xFFFFFFu) == clLabel;
    EXPECT_EQ(ticks, 2 * 2 * static_cast<int>(overview.devicePixelRatio() * overview.devicePixelRatio()));

    // The map is remembered for the file.
    Form.reset();
    Start({"rastelo", Bin});
    ASSERT_TRUE(Form->View.Map);
    EXPECT_EQ(Form->View.Map->Origin, 0xF000u);
}

TEST_F(LabelsInWindow, BanksWidenTheMarginAndTheFilePairIsFollowed)
{
    MakeCartridge();
    // Two banks of 4 KiB: every label falls in both.
    std::vector<uint8_t> twice = ReadBytes(Bin);
    twice.insert(twice.end(), twice.begin(), twice.end());
    Dir.Write("game.bin", twice);
    Start({"rastelo", Bin});
    SetClientHeight(310);
    const int narrow = Form->Doc.MarginWidth;
    // Without banks the addresses run past FFFF: five digits want the wide margin too.
    SetMap(true, "F000", 0);
    EXPECT_EQ(MarginText(Form->View, 8192, Form->Doc.AddressFormat, 0x1004), "10004");
    EXPECT_GT(GeometryOf(Form->View, Form->Doc.MarginWidth).MarginWidth, narrow);
    SetMap(true, "F000", 3);
    EXPECT_EQ(MarginText(Form->View, 8192, Form->Doc.AddressFormat, 0x1004), "1:F004");
    EXPECT_GT(GeometryOf(Form->View, Form->Doc.MarginWidth).MarginWidth, narrow);
    ASSERT_TRUE(Form->Addresses().Marks());
    EXPECT_TRUE(Form->Addresses().Marks()->StartsAt(0x1004));
    Key(Qt::Key_PageDown);
    const int32_t position = Position();

    // The assembler writes both files again: both reload and the view stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    twice[4] = 0xFF;
    Dir.Write("game.bin", twice);
    WriteText(Sym, "--- Symbol List\nKernel f000\nPlayerSprite f004\nEnemy f006\n--- End of Symbol List.\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Doc.Buffer[4] == 0xFF && Form->Addresses().Marks()->Count() == 3; },
                                5000));
    EXPECT_EQ(Position(), position);
    EXPECT_TRUE(Form->Addresses().Marks()->StartsAt(0x1006));
}

// The margin's tooltip shows a label's name as the characters it is, never
// as markup: what the tooltip's label displays, read the way it reads its
// text (rich text where Qt's guess says so), is the name.
TEST_F(LabelsInWindow, TheMarginsTooltipShowsNamesAsWritten)
{
    const std::vector<std::string> names = {"<h1>WARNING</h1>", "<b>bold</b>", "a<br>b", "<i>x</i>", "<hr>", "Kernel"};
    std::string symbols = "--- Symbol List\n";
    for (size_t i = 0; i < names.size(); ++i)
        symbols += names[i] + " " + std::to_string(i) + "\n";
    WriteText(Dir.File("rom.sym"), symbols + "--- End of Symbol List.\n");
    StartWith(CountingBytes(256));
    ASSERT_TRUE(Form->Addresses().Marks());
    ASSERT_EQ(Form->Addresses().Marks()->Count(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const QPoint margin(5, GeometryOf(Form->View, Form->Doc.MarginWidth).Margin(static_cast<int>(i)).Top + 3);
        QHelpEvent help(QEvent::ToolTip, margin, Form->Client->mapToGlobal(margin));
        QApplication::sendEvent(Form->Client, &help);
        const QString tip = QToolTip::text();
        const QString shown = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        EXPECT_EQ(shown.toStdString(), names[i]) << "the tooltip's text: " << tip.toStdString();

        // The status bar names the label under the pointer, in its text and
        // in its tooltip, as written too.
        QTest::mouseMove(Form->Client, CellCentre(0, 2, static_cast<int>(i)));
        const QString named = QString::fromStdString(names[i]);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->text().contains(named); }, 5000))
            << Form->Status->text().toStdString();
        EXPECT_EQ(Form->Status->textFormat(), Qt::PlainText) << "a screen reader reads the line as shown";
        const QString lineTip = Form->Status->toolTip();
        const QString lineShown =
            Qt::mightBeRichText(lineTip) ? QTextDocumentFragment::fromHtml(lineTip).toPlainText() : lineTip;
        EXPECT_TRUE(lineShown.contains(named)) << "the status bar's tooltip: " << lineTip.toStdString();
    }
}

// A small symbol file beside a big listing is a big read: the open returns
// before the labels are read, the window's event loop brings them, and
// they land where the listing puts them. Load labels... goes the same way.
TEST_F(LabelsInWindow, ABigListingBesideASmallSymbolFileIsReadBesideTheWindow)
{
    // Two banks of 4 KiB at F000; the listing puts Gfx1 in the second alone.
    Bin = Dir.Write("game.bin", std::vector<uint8_t>(8192, 0));
    Sym = Dir.File("game.sym");
    WriteText(Sym, "--- Symbol List\nStart0 f000\nGfx1 f004\n--- End of Symbol List.\n");
    std::string listing = "------- FILE game.asm LEVEL 1 PASS 1\n"
                          "      1  0000\t\t\t\t\t      processor\t6502\n"
                          "      2  0000\t\t       a9 00\t   Start0     lda\t#0\n"
                          "      3  1004\t\t\t\t   Gfx1\n"
                          "      4  1004\t\t       18 3c\t\t      .byte.b\t$18,$3C\n"
                          "      5  1ffe\t\t       00 f0\t\t      .word.w\tStart0\n";
    // The rest of a long source: comment lines, more than 4 MiB of them.
    for (int line = 6; listing.size() < (size_t{5} << 20); ++line)
        listing += "    " + std::to_string(line) + "  1fff\t\t\t\t      ; the rest of a long source, a comment line\n";
    WriteText(Dir.File("game.lst"), listing);
    ASSERT_LT(std::filesystem::file_size(Sym), 4096u);
    StoreMap(Bin, AddressMap{0xF000, 4096});

    Form = std::make_unique<TForm1>(&Dialogs);
    Form->FormCreate({"rastelo", Bin});
    ASSERT_EQ(Form->Doc.BufferSize, 8192);
    EXPECT_EQ(Form->Addresses().Marks(), nullptr) << "the open returns before the labels are read";
    EXPECT_TRUE(Form->Status->FullText().contains("Reading labels...")) << Form->Status->FullText().toStdString();
    Form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Addresses().Marks() != nullptr; }, 20000));
    const Labels* labels = Form->Addresses().Marks();
    ASSERT_EQ(labels->Count(), 2u);
    EXPECT_EQ(labels->Pinned(), 2u) << "placed by the listing";
    ASSERT_EQ(labels->Named("Gfx1").size(), 1u);
    EXPECT_EQ(labels->Places(labels->Named("Gfx1").front()), std::vector<int32_t>{0x1004});
    EXPECT_EQ(labels->Places(labels->Named("Start0").front()), std::vector<int32_t>{0});
    EXPECT_TRUE(Form->Status->FullText().contains("2 labels")) << Form->Status->FullText().toStdString();

    // Chosen again through Load labels..., with a third label: the command
    // returns with the old labels still shown, and the new ones follow.
    WriteText(Sym, "--- Symbol List\nStart0 f000\nGfx1 f004\nLater f010\n--- End of Symbol List.\n");
    Dialogs.OpenNames = {std::optional<std::string>(Sym)};
    Form->Loadlabels1->trigger();
    EXPECT_EQ(Form->Addresses().Marks()->Count(), 2u) << "Load labels... returns before the labels are read";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Addresses().Marks()->Count() == 3; }, 20000));
    EXPECT_EQ(labels->Places(labels->Named("Gfx1").front()), std::vector<int32_t>{0x1004});
    EXPECT_EQ(labels->Places(labels->Named("Later").front()), (std::vector<int32_t>{0x10, 0x1010})) << "not listed: both banks";
}

// Go to label takes one Enter: "Spr" names only PlayerSprite and goes there;
// a part that several names hold says so in the box.
TEST_F(LabelsInWindow, GoToLabelGoesWithOneEnterToTheOnlyLabelHoldingTheText)
{
    MakeCartridge();
    Start({"rastelo", Bin});
    SetMap(true, "F000", 0);
    QString said;
    Dialogs.OnExec = [&](QDialog& box) {
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        auto* name = box.findChild<QLineEdit*>("LabelName");
        name->setFocus();
        QTest::keyClicks(name, "e");
        // Esc closes the list, not the box; Enter then has no completion
        // to take.
        if (QWidget* list = QApplication::activePopupWidget())
            QTest::keyClick(list, Qt::Key_Escape);
        QTest::keyClick(name, Qt::Key_Return);
        said = box.findChild<QLabel*>("LabelMessage")->text();
        name->clear();
        QTest::keyClicks(name, "Spr");
        QTest::keyClick(name, Qt::Key_Return);
    };
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(said, "2 labels hold e; choose one from the list.");
    EXPECT_EQ(Position(), 4);
}

// The map box takes $ and 0x and refuses an origin whose addresses would
// wrap past FFFFFFFF for this file, saying why.
TEST_F(LabelsInWindow, TheMapBoxTakesDollarsAndRefusesAMapPastFFFFFFFF)
{
    MakeCartridge();
    Start({"rastelo", Bin});
    QString said;
    bool okEnabled = true;
    Dialogs.OnExec = [&](QDialog& box) {
        box.findChild<QCheckBox*>("UseMap")->setChecked(true);
        box.findChild<QLineEdit*>("Origin")->setText("FFFFFFFF");
        said = box.findChild<QLabel*>("MapMessage")->text();
        okEnabled = box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        box.findChild<QLineEdit*>("Origin")->setText("$F000");
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    Form->Addressmap1->trigger();
    // The label file's dialog is titled for what it does.
    Dialogs.OpenNames = {std::optional<std::string>(Sym)};
    Form->Loadlabels1->trigger();
    EXPECT_EQ(Dialogs.OpenTitles, std::vector<std::string>{"Load labels"});
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(said.contains("would pass FFFFFFFF")) << said.toStdString();
    ASSERT_TRUE(Form->View.Map.has_value());
    EXPECT_EQ(Form->View.Map->Origin, 0xF000u);
}

// A save of the binary touches the folder the label file lies in; the
// labels are read again only when their own file changes.
TEST_F(LabelsInWindow, ASaveOfTheBinaryDoesNotReadTheLabelsAgain)
{
    MakeCartridge();
    Start({"rastelo", Bin});
    ASSERT_TRUE(Form->Addresses().Marks());
    const Labels* before = Form->Addresses().Marks();
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0, 10));
    Key(Qt::Key_S, Qt::ControlModifier);
    // Set after the save, whose command takes the notes before it away: a
    // read of the labels would replace it.
    Form->Status->SetNote("marker");
    QTest::qWait(400); // the label watch's settle time, and more
    EXPECT_TRUE(Form->Status->FullText().contains("marker")) << Form->Status->FullText().toStdString();
    EXPECT_EQ(Form->Addresses().Marks(), before);
    // Their own file rewritten: read again, and the status bar says so.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteText(Sym, "Only = $0003\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("1 label"); }, 5000))
        << Form->Status->FullText().toStdString();
}

} // namespace
} // namespace rastelo::test

namespace rastelo::test {
namespace {

// Two 4 KiB banks (F8) whose labels share addresses: each bank's code and
// graphics at F000, F005 and F009 as the processor sees them.
const char* const BankedSource = "    processor 6502\n"
                                 "    seg code\n"
                                 "    org $0000\n"
                                 "    rorg $F000\n"
                                 "Start0\n"
                                 "    lda #0\n"
                                 "    sta $1FF9\n"
                                 "Bank0Gfx\n"
                                 "    .byte $18,$3C,$7E,$FF\n"
                                 "Bank0End\n"
                                 "    .byte 0\n"
                                 "    org $0FFC\n"
                                 "    rorg $FFFC\n"
                                 "    .word Start0\n"
                                 "    .word Start0\n"
                                 "    org $1000\n"
                                 "    rorg $F000\n"
                                 "Start1\n"
                                 "    lda #1\n"
                                 "    sta $1FF8\n"
                                 "Bank1Gfx\n"
                                 "    .byte $81,$42,$24,$18\n"
                                 "Shared\n"
                                 "    .byte 0\n"
                                 "    org $1FFC\n"
                                 "    rorg $FFFC\n"
                                 "    .word Start1\n"
                                 "    .word Start1\n";

class BankedCartridge : public LabelsInWindow {
protected:
    // f8.bin with f8.sym and, when `listing`, f8.lst beside it, made by dasm.
    void Assemble(bool listing)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dasm")).isEmpty())
            GTEST_SKIP() << "dasm is not installed; the banked cartridge cannot be built";
        const std::string source =
            Dir.Write("f8.asm", std::vector<uint8_t>(BankedSource, BankedSource + std::strlen(BankedSource)));
        Bin = Dir.File("f8.bin");
        const std::string command = "dasm '" + source + "' -f3 '-o" + Bin + "' '-s" + Dir.File("f8.sym") + "'"
            + (listing ? " '-l" + Dir.File("f8.lst") + "'" : std::string()) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Options, Go to label, with the name typed and Enter.
    void GoToLabel(const std::string& name, bool selectRows)
    {
        Dialogs.OnExec = [=](QDialog& box) {
            box.findChild<QCheckBox*>("SelectItsRows")->setChecked(selectRows);
            auto* field = box.findChild<QLineEdit*>("LabelName");
            field->setText(QString::fromStdString(name));
            box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
        Key(Qt::Key_L, Qt::ControlModifier);
    }
    std::vector<std::string> NamesAt(int32_t offset) const
    {
        std::vector<std::string> names;
        for (const uint32_t label : Form->Addresses().Marks()->At(offset))
            names.emplace_back(Form->Addresses().Marks()->Name(label));
        return names;
    }
    std::string Note() const { return Form->Status->FullText().toStdString(); }
    std::vector<uint8_t> Bytes(size_t at, size_t count) const
    {
        const auto all = LabelsInWindow::Bytes();
        return {all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + count)};
    }
};

TEST_F(BankedCartridge, TheListingPutsEachLabelInItsBankAndItsRowsAreSelectedAndFlipped)
{
    Assemble(true);
    Start({"rastelo", Bin});
    ASSERT_TRUE(Form->Addresses().Marks());
    // The map came from the reset vector: F000, banks of 4 KiB.
    ASSERT_TRUE(Form->View.Map.has_value());
    EXPECT_EQ(*Form->View.Map, (AddressMap{0xF000, 4096}));
    EXPECT_NE(Note().find("from the reset vector"), std::string::npos) << Note();
    EXPECT_NE(Note().find("in their banks by the listing"), std::string::npos) << Note();
    EXPECT_EQ(NamesAt(0x0005), std::vector<std::string>{"Bank0Gfx"});
    EXPECT_EQ(NamesAt(0x1005), std::vector<std::string>{"Bank1Gfx"});
    EXPECT_EQ(NamesAt(0x0009), std::vector<std::string>{"Bank0End"});
    EXPECT_EQ(NamesAt(0x1009), std::vector<std::string>{"Shared"});

    // Go to label: to its one bank, its rows selected, then flipped.
    GoToLabel("Bank1Gfx", true);
    EXPECT_EQ(Position(), 0x1005);
    EXPECT_TRUE(Note().starts_with("Bank1Gfx, bank 1 of 2   ")) << Note();
    ASSERT_TRUE(Form->Rows().Selected().has_value());
    EXPECT_EQ(*Form->Rows().Selected(), (RowBlock{0x1005, 0x1008}));
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Bytes(0x1005, 4), (std::vector<uint8_t>{0x18, 0x24, 0x42, 0x81}));

    // Select label's rows from a row inside bank 0's graphics, the top row
    // with the pointer away from the grid.
    Form->ScrollTo(0x0007);
    QTest::mouseMove(Form->Client, QPoint(-50, -50));
    Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Form->Rows().Selected().has_value());
    EXPECT_EQ(*Form->Rows().Selected(), (RowBlock{0x0005, 0x0008}));
    EXPECT_TRUE(Note().starts_with("Bank0Gfx: 4 rows   ")) << Note();
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Bytes(0x0005, 4), (std::vector<uint8_t>{0xFF, 0x7E, 0x3C, 0x18}));
    EXPECT_EQ(Bytes(0x1005, 4), (std::vector<uint8_t>{0x18, 0x24, 0x42, 0x81})) << "bank 1 untouched";

    // The bank line: under the row of 0FFF, between the banks.
    Form->ScrollTo(0x0FF8);
    const Rect cell = GeometryOf(Form->View, Form->Doc.MarginWidth).Cell(0, 3, 7);
    EXPECT_EQ(Form->Client->Pixels().pixel(cell.Left, cell.Bottom) & 0xFFFFFFu, clBank);
}

TEST_F(BankedCartridge, WithoutAListingGoToLabelGoesRoundTheBanks)
{
    Assemble(false);
    Start({"rastelo", Bin});
    ASSERT_TRUE(Form->Addresses().Marks());
    // Both banks' labels at F005 mark both banks.
    EXPECT_EQ(NamesAt(0x0005), (std::vector<std::string>{"Bank0Gfx", "Bank1Gfx"}));
    EXPECT_EQ(NamesAt(0x1005), (std::vector<std::string>{"Bank0Gfx", "Bank1Gfx"}));
    struct Step {
        int32_t from, to;
        const char* note;
    };
    const Step steps[] = {
        {0x0000, 0x0005, "Bank1Gfx, bank 0 of 2"}, // the bank shown
        {0x0005, 0x1005, "Bank1Gfx, bank 1 of 2"}, // from the label: the next bank
        {0x1005, 0x0005, "Bank1Gfx, bank 0 of 2"}, // and round
        {0x1800, 0x1005, "Bank1Gfx, bank 1 of 2"}, // past it: still the bank shown
        {0x0800, 0x0005, "Bank1Gfx, bank 0 of 2"},
    };
    for (const Step& step : steps) {
        Form->ScrollTo(step.from);
        GoToLabel("Bank1Gfx", false);
        EXPECT_EQ(Position(), step.to) << "from " << step.from;
        EXPECT_TRUE(Note().starts_with(std::string(step.note) + "   ")) << Note() << " from " << step.from;
    }
}

// An F4 cartridge (eight banks of 4 KiB, all at F000) built by dasm with its
// listing: labels on lines of one to four bytes and more (the listing puts
// spaces, not a tab, before a label after three or four bytes), on
// SUBROUTINE lines, and dasm's local labels, also inside a macro's
// expansion. Each label lands in its own bank alone, and a local label is
// named as the source writes it, with its SUBROUTINE before it.
std::string F4Source()
{
    std::string text = "    processor 6502\n"
                       "    MAC loader\n"
                       ".m  lda #{1}\n"
                       "    ENDM\n";
    for (int bank = 0; bank < 8; ++bank) {
        const std::string b = std::to_string(bank);
        text += "    org $" + b + "000\n    rorg $F000\n"
                "Reset" + b + "  sta $FFF4\n"
                "    jmp Start" + b + "\n"
                "Start" + b + "  jsr Sub" + b + "\n"
                "Gfx" + b + "    .byte $18,$3c,$7e\n"
                "Four" + b + "   .byte 1,2,3,4\n"
                "Wide" + b + "   .byte 1,2,3,4,5\n"
                "Two" + b + "    lda #" + b + "\n"
                "One" + b + "    nop\n"
                "Sub" + b + "    SUBROUTINE\n"
                ".clear  dex\n"
                "    bne .clear\n"
                ".div15  rts\n";
        if (bank == 3)
            text += "ToKernel  jmp Start3\n";
        if (bank == 7)
            text += "Loaded   loader 7\n    rts\n";
        text += "    org $" + b + "FFC\n    rorg $FFFC\n    .word Reset" + b + "\n    .word Reset" + b + "\n";
    }
    return text;
}

TEST_F(BankedCartridge, EveryLabelOfTheListingLandsInItsBankWhateverItsBytes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dasm")).isEmpty())
        GTEST_SKIP() << "dasm is not installed; the F4 cartridge cannot be built";
    const std::string text = F4Source();
    const std::string source = Dir.Write("f4.asm", std::vector<uint8_t>(text.begin(), text.end()));
    Bin = Dir.File("f4.bin");
    const std::string command = "dasm '" + source + "' -f3 '-o" + Bin + "' '-s" + Dir.File("f4.sym") + "' '-l"
        + Dir.File("f4.lst") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Start({"rastelo", Bin});
    ASSERT_EQ(Form->Doc.BufferSize, 8 * 4096);
    const Labels* labels = Form->Addresses().Marks();
    ASSERT_TRUE(labels);
    // 8 banks of Reset, Start, Gfx, Four, Wide, Two, One, Sub, .clear and
    // .div15; ToKernel, Loaded and the macro's .m.
    ASSERT_EQ(labels->Count(), 8u * 10 + 3);
    EXPECT_EQ(labels->Pinned(), labels->Count()) << Note();
    for (uint32_t label = 0; label < labels->Count(); ++label) {
        const std::string name(labels->Name(label));
        const size_t digit = name.find_first_of("01234567");
        const int bank = name == "ToKernel" ? 3 : digit == std::string::npos ? 7 : name[digit] - '0';
        const std::vector<int32_t> places = labels->Places(label);
        ASSERT_EQ(places.size(), 1u) << name;
        EXPECT_EQ(places[0], bank * 4096 + static_cast<int32_t>(labels->Value(label) - 0xF000)) << name;
    }
    // Local labels as the source writes them, with their SUBROUTINE before
    // them; the macro's own has no name before it.
    struct Local {
        const char* name;
        int past;
        const char* shown;
    };
    for (const Local& local : {Local{"Sub2.div15", 0, "Sub2.div15"}, Local{"Sub5.clear", 1, "Sub5.clear+1"},
                               Local{".m", 1, ".m+1"}}) {
        const std::vector<uint32_t> named = labels->Named(local.name);
        ASSERT_EQ(named.size(), 1u) << local.name;
        EXPECT_EQ(labels->NearestText(labels->Places(named[0]).at(0) + local.past), local.shown);
    }
    for (uint32_t label = 0; label < labels->Count(); ++label)
        EXPECT_FALSE(labels->Name(label).front() >= '0' && labels->Name(label).front() <= '9')
            << "dasm's scope number shows: " << labels->Name(label);

    // The status bar names the byte under the pointer the same way.
    const int32_t clear5 = labels->Places(labels->Named("Sub5.clear").at(0)).at(0);
    Form->ScrollTo(clear5 + 1);
    QTest::mouseMove(Form->Client, CellCentre(0, 2, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("Sub5.clear+1"); }, 5000)) << Note();

    // Go to label goes to the one bank that holds it.
    GoToLabel("ToKernel", false);
    EXPECT_EQ(Position() / 4096, 3);
    EXPECT_NE(Note().find("ToKernel, bank 3 of 8"), std::string::npos) << Note();
    GoToLabel("Reset6", false);
    EXPECT_EQ(Position(), 6 * 4096);
}

// A plain binary whose last bytes only look like a reset vector (B123, A12
// set), with labels that are offsets: the vector's map would put every label
// past the file, so no map is set and nothing is said of a vector. The same
// bytes with labels at the vector's addresses take its map.
TEST_F(LabelsInWindow, AVectorThatPutsTheLabelsOutsideTheFileSetsNoMap)
{
    std::vector<uint8_t> bytes(4096, 0x55);
    bytes[4092] = 0x23;
    bytes[4093] = 0xB1;
    Bin = Dir.Write("game.bin", bytes);
    ASSERT_EQ(MapFromResetVector(bytes), (AddressMap{0xB000, 0})) << "the bytes do read as a vector";
    WriteText(Dir.File("game.labels"), "Kernel = $0000\nPlayerSprite = $0204\nBall = $0300\nMissile = $0400\n"
                                       "Score = $0FF0\n");
    Start({"rastelo", Bin});
    const Labels* labels = Form->Addresses().Marks();
    ASSERT_TRUE(labels);
    EXPECT_FALSE(Form->View.Map.has_value()) << "map " << std::hex << Form->View.Map.value_or(AddressMap{}).Origin;
    const std::string note = Form->Status->FullText().toStdString();
    EXPECT_TRUE(note.starts_with("5 labels   ") || note == "5 labels") << note;
    EXPECT_EQ(note.find("vector"), std::string::npos) << note;
    EXPECT_EQ(note.find("outside"), std::string::npos) << note;
    EXPECT_EQ(labels->NearestText(0x0204), "PlayerSprite");
    EXPECT_EQ(MarginText(Form->View, 4096, Form->Doc.AddressFormat, 0x204), "0204");
    // Nothing was remembered for the file: other labels may take the map.
    Form.reset();

    WriteText(Dir.File("game.labels"), "Kernel = $B000\nPlayerSprite = $B204\nBall = $0300\n");
    Start({"rastelo", Bin});
    ASSERT_TRUE(Form->View.Map.has_value()) << Form->Status->FullText().toStdString();
    EXPECT_EQ(*Form->View.Map, (AddressMap{0xB000, 0}));
    EXPECT_NE(Form->Status->FullText().toStdString().find("from the reset vector"), std::string::npos);
    EXPECT_EQ(Form->Addresses().Marks()->NearestText(0x0205), "PlayerSprite+1");
}

// ca65 and ld65 (cc65): the VICE labels that ld65 writes with -Ln.
TEST_F(LabelsInWindow, TheLabelsLd65WritesLandWhereTheLinkerPutTheBytes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ca65")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("ld65")).isEmpty())
        GTEST_SKIP() << "cc65 (ca65, ld65) is not installed";
    const std::string source = ".segment \"CODE\"\nKernel:\n    lda #0\n    sta $09\nPlayerSprite:\n"
                               "    .byte $18, $3C\n.segment \"VECTORS\"\n    .word Kernel, Kernel\n";
    const std::string config = "MEMORY { ROM: start = $F000, size = $1000, fill = yes, file = %O; }\n"
                               "SEGMENTS { CODE: load = ROM, type = ro; VECTORS: load = ROM, type = ro, start = $FFFC; }\n";
    WriteText(Dir.File("game.s"), source);
    WriteText(Dir.File("cart.cfg"), config);
    Bin = Dir.File("game.bin");
    const std::string command = "ca65 -g '" + Dir.File("game.s") + "' -o '" + Dir.File("game.o") + "' && ld65 -C '"
        + Dir.File("cart.cfg") + "' -o '" + Bin + "' -Ln '" + Dir.File("game.lbl") + "' '" + Dir.File("game.o")
        + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Start({"rastelo", Bin});
    const Labels* labels = Form->Addresses().Marks();
    ASSERT_TRUE(labels) << "game.lbl beside game.bin loads by itself";
    EXPECT_EQ(labels->Count(), 2u);
    ASSERT_TRUE(Form->View.Map.has_value()) << "the map comes from the reset vector";
    EXPECT_EQ(Form->View.Map->Origin, 0xF000u);
    EXPECT_EQ(labels->NearestText(0), "Kernel");
    EXPECT_EQ(labels->NearestText(4), "PlayerSprite");
    EXPECT_EQ(labels->NearestText(5), "PlayerSprite+1");
}

} // namespace
} // namespace rastelo::test

namespace rastelo::test {
namespace {

// Cartridges assembled here by dasm, for the label commands of the window.
class LabelCommands : public LabelsInWindow {
protected:
    // `name`.bin with `name`.sym and, when `listing`, `name`.lst beside it.
    void Assemble(const std::string& name, const std::string& source, bool listing)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dasm")).isEmpty())
            GTEST_SKIP() << "dasm is not installed; the cartridge cannot be built";
        WriteText(Dir.File(name + ".asm"), source);
        Bin = Dir.File(name + ".bin");
        Sym = Dir.File(name + ".sym");
        const std::string command = "dasm '" + Dir.File(name + ".asm") + "' -f3 '-o" + Bin + "' '-s" + Sym + "'"
            + (listing ? " '-l" + Dir.File(name + ".lst") + "'" : std::string()) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }
    std::string Note() const { return Form->Status->FullText().toStdString(); }
    int32_t Top() const
    {
        return ByteOffsetAt(Form->View, Form->Flags().Descend, Form->Doc.BufferSize, Form->View.SelectedColumn, 0);
    }
    // Where the label of that name (in that case) starts, in the bank of
    // 4 KiB given; -1 for nowhere.
    int32_t PlaceOf(const std::string& name, int32_t bank = -1) const
    {
        const Labels* labels = Form->Addresses().Marks();
        for (const uint32_t label : labels->Named(name))
            for (const int32_t place : labels->Name(label) == name ? labels->Places(label) : std::vector<int32_t>{})
                if (bank < 0 || place / 4096 == bank)
                    return place;
        return -1;
    }
};

// Two banks of 4 KiB at F000; in each, four bytes no label names, then a
// label at F004.
const char* const TwoBanksSource = "    processor 6502\n"
                                   "    seg code\n"
                                   "    org $0000\n"
                                   "    rorg $F000\n"
                                   "    .byte 1,2,3,4\n"
                                   "Gfx0\n"
                                   "    .byte $18,$3C,$7E,$FF\n"
                                   "    org $0FFC\n"
                                   "    rorg $FFFC\n"
                                   "    .word Gfx0\n"
                                   "    .word Gfx0\n"
                                   "    org $1000\n"
                                   "    rorg $F000\n"
                                   "    .byte 5,6,7,8\n"
                                   "Gfx1\n"
                                   "    .byte $81,$42\n"
                                   "Tail1\n"
                                   "    .byte 0\n"
                                   "    org $1FFC\n"
                                   "    rorg $FFFC\n"
                                   "    .word Gfx1\n"
                                   "    .word Gfx1\n";

// Select label's rows takes the row under the pointer, or the top row, and
// selects rows that hold it, in its own bank; before a bank's first label
// it says so and selects nothing from the bank before.
TEST_F(LabelCommands, SelectLabelsRowsStaysInTheBankOfTheRowItStartsFrom)
{
    struct Case {
        int32_t top;
        int pointerRow; // -1: the pointer away from the grid
        std::optional<RowBlock> listed, unlisted;
    };
    const std::vector<Case> cases = {
        // The first row of bank 1, before its first label.
        {0x1000, -1, std::nullopt, std::nullopt},
        // The pointer on bank 1's second row.
        {0x0FFE, 3, std::nullopt, std::nullopt},
        // The pointer on 1:F004.
        {0x1002, 2, RowBlock{0x1004, 0x1005}, RowBlock{0x1004, 0x1005}},
        // Bank 0's label: to the bank's end by the listing, to Tail1's value in
        // the bank without one.
        {0x0004, -1, RowBlock{0x0004, 0x0FFF}, RowBlock{0x0004, 0x0005}},
        // The pointer on bank 0's last row.
        {0x0FFE, 1, RowBlock{0x0004, 0x0FFF}, RowBlock{0x0006, 0x0FFF}},
    };
    for (const bool listing : {true, false}) {
        Assemble(listing ? "listed" : "plain", TwoBanksSource, listing);
        if (!Ready())
            return;
        Start({"rastelo", Bin});
        SetClientHeight(310);
        SetMap(true, "F000", 3);
        ASSERT_TRUE(Form->Addresses().Marks());
        ASSERT_EQ(Form->Addresses().Marks()->Pinned(), listing ? 3u : 0u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "listing " << listing << ", top " << c.top << ", pointer row "
                                            << c.pointerRow);
            Form->Rows().Forget();
            Form->ScrollTo(c.top);
            ASSERT_EQ(Top(), c.top);
            QTest::mouseMove(Form->Client, c.pointerRow >= 0 ? CellCentre(0, 2, c.pointerRow) : QPoint(-50, -50));
            Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
            const std::optional<RowBlock> expected = listing ? c.listed : c.unlisted;
            EXPECT_EQ(Form->Rows().Selected(), expected) << Note();
            if (!expected) {
                EXPECT_NE(Note().find("No label starts at or before 1:F00"), std::string::npos) << Note();
                EXPECT_EQ(Top(), c.top) << "the view stays where it was";
            }
        }
        Form.reset();
    }
}

// An F4 cartridge, eight banks of 4 KiB at F000, whose labels hold each
// other's names: FromKernel, Kernel, KERNEL and ToKernel; Place and
// Playfield.
std::string F4NamesSource()
{
    const char* const inBank[8] = {"",
                                   "FromKernel\n    .byte 1,2\n",
                                   "",
                                   "    .byte 0,0,0,0,0,0\nKernel\n    lda #0\n    sta $09\n",
                                   "",
                                   "    .byte 0,0\nToKernel\n    .byte 3\n",
                                   "    .byte 0,0,0\nPlace\n    .byte 4\nPlayfield\n    .byte 5,6,7\n",
                                   "    .byte 0\nKERNEL\n    .byte 9\n"};
    std::string source = "    processor 6502\n    seg code\n";
    for (int bank = 0; bank < 8; ++bank) {
        const std::string n = std::to_string(bank);
        source += "    org $" + n + "000\n    rorg $F000\nStart" + n + "\n    nop\n    nop\n" + inBank[bank] + "    org $"
            + n + "FFC\n    rorg $FFFC\n    .word Start" + n + "\n    .word Start" + n + "\n";
    }
    return source;
}

// Go to label: a label named exactly what was typed, in any case, wins over
// those that only hold it; where several hold it and none was chosen in the
// list, Enter says how many and the box stays open with the list, for a
// choice with the arrow keys.
TEST_F(LabelCommands, GoToLabelTakesTheNameTypedAndAsksWhereSeveralHoldIt)
{
    Assemble("f4", F4NamesSource(), true);
    if (!Ready())
        return;
    Start({"rastelo", Bin});
    SetClientHeight(310);
    SetMap(true, "F000", 3);
    ASSERT_TRUE(Form->Addresses().Marks());
    ASSERT_EQ(Form->Doc.BufferSize, 8 * 4096);
    ASSERT_EQ(PlaceOf("Kernel"), 0x3008);
    ASSERT_EQ(PlaceOf("KERNEL"), 0x7003);
    ASSERT_EQ(PlaceOf("Place"), 0x6005);
    ASSERT_EQ(PlaceOf("Playfield"), 0x6006);

    struct Case {
        const char* typed;
        const char* says; // after the first Enter; nullptr: the box went
        int downs;        // then the list's rows gone down, and Enter
        const char* goesTo; // nullptr: where the box went, the first read of the labels named so
    };
    const std::vector<Case> cases = {
        {"Kernel", nullptr, 0, "Kernel"},
        {"KERNEL", nullptr, 0, "KERNEL"},
        // Of the labels named so in another case, the first read.
        {"kernel", nullptr, 0, nullptr},
        {"ToK", nullptr, 0, "ToKernel"},
        {"Pla", "2 labels hold Pla; choose one from the list.", 0, nullptr},
        {"Pla", "2 labels hold Pla; choose one from the list.", 1, "Place"},
        {"Pla", "2 labels hold Pla; choose one from the list.", 2, "Playfield"},
        {"Kern", "4 labels hold Kern; choose one from the list.", 4, "ToKernel"},
        // A choice in the list goes there, though another label is named so.
        {"Kernel", nullptr, -1, "FromKernel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << ", " << c.downs << " down");
        Form->ScrollTo(0);
        QString said;
        bool openAfterEnter = false;
        // Keys go where a user's keys go: to the list while it is open.
        auto press = [](QWidget* field, Qt::Key key) {
            QWidget* list = QApplication::activePopupWidget();
            QTest::keyClick(list ? list : field, key);
        };
        Dialogs.OnExec = [&](QDialog& box) {
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            auto* field = box.findChild<QLineEdit*>("LabelName");
            field->setFocus();
            box.findChild<QCheckBox*>("SelectItsRows")->setChecked(false);
            QTest::keyClicks(field, c.typed);
            ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list shows what holds the text";
            if (c.downs < 0) {
                // Chosen in the list before Enter: its first row.
                press(field, Qt::Key_Down);
            }
            press(field, Qt::Key_Return);
            openAfterEnter = box.isVisible();
            said = box.findChild<QLabel*>("LabelMessage")->text();
            if (openAfterEnter && c.downs > 0) {
                for (int i = 0; i < c.downs; ++i)
                    press(field, Qt::Key_Down);
                press(field, Qt::Key_Return);
            }
            if (box.isVisible())
                box.reject();
        };
        // The box shown before gave the window's focus away.
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Key(Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(said.toStdString(), c.says ? c.says : "");
        EXPECT_EQ(openAfterEnter, c.says != nullptr);
        int32_t expected = c.goesTo ? PlaceOf(c.goesTo) : 0;
        if (!c.goesTo && !c.says) {
            const Labels* labels = Form->Addresses().Marks();
            const auto named = labels->Named(c.typed);
            ASSERT_EQ(named.size(), 2u);
            expected = labels->Places(named.front()).front();
        }
        EXPECT_EQ(Position(), expected);
    }
}

// A 4 KiB cartridge at F000: Kernel, `before` bytes, PlayerSprite, `after`
// bytes, Enemy; `sprite` names the sprite's label, and `rebuilt` adds a
// label at the end, to tell the second build's labels from the first's.
std::string MovingSource(int before, int after, const char* sprite = "PlayerSprite", bool rebuilt = false)
{
    std::string source = "    processor 6502\n    org $F000\nKernel\n    lda #0\n    sta $09\n";
    if (before > 0)
        source += "    ds.b " + std::to_string(before) + ", $EA\n";
    source += std::string(sprite) + "\n    .byte $18,$3C,$7E,$FF,$FF,$7E,$3C,$18\n";
    if (after > 0)
        source += "    ds.b " + std::to_string(after) + ", $EA\n";
    source += "Enemy\n    .byte 1,2,3\n";
    if (rebuilt)
        source += "Rebuilt\n    .byte 4\n";
    return source + "    org $FFFC\n    .word Kernel\n    .word Kernel\n";
}

// Two banks of 4 KiB at F000, with `pad` bytes before bank 1's graphics.
std::string MovingBanksSource(int pad, bool rebuilt = false)
{
    std::string source = "    processor 6502\n    seg code\n    org $0000\n    rorg $F000\nStart0\n    lda #0\n"
                         "Gfx0\n    .byte $18,$3C\n    org $0FFC\n    rorg $FFFC\n    .word Start0\n    .word Start0\n"
                         "    org $1000\n    rorg $F000\nStart1\n    lda #1\n";
    if (pad > 0)
        source += "    ds.b " + std::to_string(pad) + ", $EA\n";
    source += "Gfx1\n    .byte $81,$42,$24,$18\nEnd1\n    .byte 0\n";
    if (rebuilt)
        source += "Rebuilt\n    .byte 4\n";
    return source + "    org $1FFC\n    rorg $FFFC\n    .word Start1\n    .word Start1\n";
}

// A rebuild that moves the label at the top row moves the view with it, by
// as much as the label moved, and says so; where that label stayed (or is
// gone), the view stays. The binary and its labels land in either order.
TEST_F(LabelCommands, AfterARebuildTheViewFollowsTheLabelAtItsTopRow)
{
    struct Case {
        const char* what;
        std::string first, second;
        bool listing;
        const char* label; // at the top row, two bytes past its start
        int32_t bank;      // the bank of the top row
        int32_t move;      // how far the view moves: the label's move, or 0
        const char* says;  // in the status bar, or nullptr for no word of a move
    };
    const std::vector<Case> cases = {
        {"forward", MovingSource(0, 0), MovingSource(8, 0, "PlayerSprite", true), false, "PlayerSprite", 0, 8,
         "PlayerSprite moved from F004 to F00C, the view follows it"},
        {"back", MovingSource(8, 0), MovingSource(3, 0, "PlayerSprite", true), false, "PlayerSprite", 0, -5,
         "PlayerSprite moved from F00C to F007, the view follows it"},
        {"only a later label moved", MovingSource(0, 0), MovingSource(0, 6, "PlayerSprite", true), false,
         "PlayerSprite", 0, 0, nullptr},
        {"the label is gone", MovingSource(0, 0), MovingSource(8, 0, "Hero", true), false, "PlayerSprite", 0, 0,
         nullptr},
        {"in bank 1, by the listing", MovingBanksSource(0), MovingBanksSource(4, true), true, "Gfx1", 1, 4,
         "Gfx1 moved from 1:F002 to 1:F006, the view follows it"},
        {"in bank 1, by value", MovingBanksSource(6), MovingBanksSource(1, true), false, "Gfx1", 1, -5,
         "Gfx1 moved from 1:F008 to 1:F003, the view follows it"},
    };
    int n = 0;
    for (const Case& c : cases)
        for (const bool labelsFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (labelsFirst ? ", the labels first" : ", the binary first"));
            const std::string name = "game" + std::to_string(n++);
            // The second build is made aside, then put in place one file at
            // a time, as an assembler writes them.
            Assemble(name + "next", c.second, c.listing);
            if (!Ready())
                return;
            const std::string nextBin = Bin, nextSym = Sym;
            Assemble(name, c.first, c.listing);
            if (!Ready())
                return;
            Start({"rastelo", Bin});
            SetClientHeight(310);
            ASSERT_TRUE(Form->View.Map.has_value());
            ASSERT_TRUE(Form->Addresses().Marks());
            const int32_t was = PlaceOf(c.label, c.bank);
            ASSERT_GE(was, 0);
            Form->ScrollTo(was + 2);
            const int32_t top = Top();
            ASSERT_EQ(top, was + 2);
            Form->Status->SetNote("marker");

            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            namespace fs = std::filesystem;
            const auto put = [](const std::string& from, const std::string& to) {
                fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            };
            auto labelsRead = [&] { return !Form->Addresses().Marks()->Named("Rebuilt").empty(); };
            auto binaryRead = [&] { return Bytes() == ReadBytes(Bin); };
            const auto putLabels = [&] {
                if (c.listing)
                    put(Dir.File(name + "next.lst"), Dir.File(name + ".lst"));
                put(nextSym, Sym);
            };
            if (labelsFirst) {
                putLabels();
                ASSERT_TRUE(QTest::qWaitFor(labelsRead, 5000));
                put(nextBin, Bin);
                ASSERT_TRUE(QTest::qWaitFor(binaryRead, 5000));
            } else {
                put(nextBin, Bin);
                ASSERT_TRUE(QTest::qWaitFor(binaryRead, 5000));
                putLabels();
                ASSERT_TRUE(QTest::qWaitFor(labelsRead, 5000));
            }
            if (c.says) {
                EXPECT_EQ(PlaceOf(c.label, c.bank), was + c.move) << "the build moved the label";
            }
            EXPECT_EQ(Top(), top + c.move);
            if (c.says) {
                EXPECT_NE(Note().find(c.says), std::string::npos) << Note();
            } else {
                EXPECT_EQ(Note().find("moved"), std::string::npos) << Note();
            }
            Form.reset();
        }
}

} // namespace
} // namespace rastelo::test

namespace rastelo::test {
namespace {

// The label file is followed as the binary is: through a symbolic link to
// the build's folder, where the assembler renames each new file into place,
// also after it removed the old one first, and also while the old file
// lives on under another name.
TEST_F(LabelsInWindow, ALabelFileBehindALinkIsFollowedThroughRenamesIntoPlace)
{
    namespace fs = std::filesystem;
    MakeCartridge();
    fs::create_directory(Dir.Path() / "out");
    const std::string built = Dir.File("out/game.sym");
    fs::rename(Sym, built);
    fs::create_symlink(built, Sym);
    Start({"rastelo", Bin});
    ASSERT_TRUE(Form->Addresses().Marks());
    ASSERT_EQ(Form->Addresses().Marks()->Count(), 2u);
    const auto renameIntoPlace = [&](const std::string& text) {
        WriteText(built + ".new", text);
        fs::rename(built + ".new", built);
    };
    auto count = [&] { return Form->Addresses().Marks() ? Form->Addresses().Marks()->Count() : 0u; };

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::create_hard_link(built, Dir.File("out/game.sym.old"));
    renameIntoPlace("A = $0001\nB = $0002\nC = $0003\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return count() == 3; }, 5000)) << "the old file kept under another name";

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::remove(built);
    QTest::qWait(400); // the settle time passes while the file is gone
    EXPECT_EQ(count(), 3u) << "a removed label file leaves the labels as they were";
    renameIntoPlace("Only = $0003\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return count() == 1; }, 5000)) << "removed, then renamed into place";

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    renameIntoPlace("A = $0001\nB = $0002\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return count() == 2; }, 5000)) << "and the next build";
    EXPECT_EQ(Form->Addresses().LabelsPath(), Sym);
}

// The listing places the labels: a build that writes it alone anew moves
// them all the same.
TEST_F(LabelCommands, AListingWrittenAnewAloneMovesTheLabels)
{
    Assemble("next", MovingBanksSource(4), true);
    if (!Ready())
        return;
    Assemble("game", MovingBanksSource(0), true);
    if (!Ready())
        return;
    Start({"rastelo", Bin});
    ASSERT_TRUE(Form->Addresses().Marks());
    const int32_t was = PlaceOf("Gfx1", 1);
    ASSERT_GE(was, 4096);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Written over in place, the symbol file left as it was.
    WriteText(Dir.File("game.lst"), [&] {
        std::ifstream in(Dir.File("next.lst"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }());
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlaceOf("Gfx1", 1) == was + 4; }, 5000)) << PlaceOf("Gfx1", 1);
}

// Saved under another name in another folder, the file's label commands
// speak of the new name: a label file chosen goes with the bytes, one found
// beside the new name is loaded where none was chosen, and labels found
// beside the old name stay and are remembered for the new one where the new
// name has none beside it. The map goes with the bytes as well.
TEST_F(LabelsInWindow, AfterSaveAsTheLabelCommandsUseTheNewName)
{
    namespace fs = std::filesystem;
    const auto key = [](const std::string& path) { return QSettings().value(FileSettingsKey("labels", path)).toString(); };
    MakeCartridge();
    fs::create_directory(Dir.Path() / "copies");
    const std::string chosen = Dir.File("chosen.labels");
    WriteText(chosen, "A = $0001\nB = $0002\nC = $0003\n");
    WriteText(Dir.File("copies/found.sym"), "Only = $0003\n");
    struct Case {
        const char* what;
        bool choose;
        std::string copy;
        std::string labels; // in use after the save
        size_t count;
        std::string remembered; // for the new name
    };
    const std::vector<Case> cases = {
        {"a label file chosen", true, Dir.File("copies/found.bin"), chosen, 3, chosen},
        {"beside the old name, one beside the new", false, Dir.File("copies/found.bin"), Dir.File("copies/found.sym"),
         1, ""},
        {"beside the old name, none beside the new", false, Dir.File("copies/alone.bin"), Sym, 2, Sym},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings().clear();
        fs::remove(c.copy);
        Start({"rastelo", Bin});
        ASSERT_TRUE(Form->Addresses().Marks());
        if (c.choose) {
            Dialogs.OpenNames = {chosen};
            Form->Loadlabels1->trigger();
            ASSERT_EQ(Form->Addresses().LabelsPath(), chosen);
        }
        Dialogs.SaveNames = {c.copy};
        Form->Saveas1->trigger();
        ASSERT_EQ(ReadBytes(c.copy), ReadBytes(Bin));
        EXPECT_EQ(Form->Addresses().LabelsPath(), c.labels);
        ASSERT_TRUE(Form->Addresses().Marks());
        EXPECT_EQ(Form->Addresses().Marks()->Count(), c.count);
        EXPECT_EQ(key(c.copy).toStdString(), c.remembered);
        // The map the reset vector set is the new name's too.
        ASSERT_TRUE(Form->View.Map.has_value());
        EXPECT_TRUE(MapChosen(c.copy));
        EXPECT_EQ(StoredMap(c.copy), Form->View.Map);
        // Load labels starts in the new name's folder, and remembers the
        // choice for the new name.
        Dialogs.OpenFolders.clear();
        Dialogs.OpenNames = {chosen};
        Form->Loadlabels1->trigger();
        ASSERT_EQ(Dialogs.OpenFolders.size(), 1u);
        EXPECT_EQ(Dialogs.OpenFolders[0], Dir.File("copies/"));
        EXPECT_EQ(key(c.copy).toStdString(), chosen);
        Form.reset();
    }
}

} // namespace
} // namespace rastelo::test
