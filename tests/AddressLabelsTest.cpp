// SPDX-License-Identifier: GPL-3.0-or-later
// Labels and the address map through the window, on a cartridge with its
// symbol file: assembled here by dasm where it is installed, else the same
// program's bytes and symbol list as dasm writes them.
#include "AddressLabels.h"
#include "Overview.h"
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

    // Select label's rows from a row inside bank 0's graphics.
    Form->ScrollTo(0x0007);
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
