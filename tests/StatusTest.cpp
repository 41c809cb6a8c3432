// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar through the real window: the byte under the pointer with
// every bit order, the columns' top offsets, the unsaved state, the name
// Save writes to, and the room the bar takes from the rows.
#include "FindBox.h"
#include "FindCommands.h"
#include "RowSelection.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <fstream>
#include <functional>

namespace rastelo::test {
namespace {

// Drives the window with mouse, key and menu events and compares what the status label then says.
// Each test first loads its bytes with StartWith from the inherited fixture; those that follow the
// pointer go through PointAt, which moves the mouse and hands back the label's full text. Answers
// for dialogs are put in Dialogs before the action that asks for them. FullText is compared at
// once, while the tooltip and the accessible name are polled with a time limit.
class Status : public WindowTest {
protected:
    // The second move is sent with sendEvent, which returns only after the client has handled it,
    // so the text read next belongs to this point. It carries no button, so it counts as hovering
    // and not as a drag.
    std::string PointAt(QPoint point)
    {
        QTest::mouseMove(Form->Client, point);
        QMouseEvent move(QEvent::MouseMove, point, Form->Client->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Form->Client, &move);
        return Form->Status->FullText().toStdString();
    }
};

// Cell 3 counts from the left, so in plain order it shows bit 7 - 3 = 4 of $18. The options are
// toggles, so Mirror1 and Playfield1 are triggered a second time before the next order is tried.
TEST_F(Status, TheByteAndBitUnderThePointerWithEveryBitOrder)
{
    std::vector<uint8_t> bytes(0x700, 0);
    bytes[0x620] = 0x18;
    bytes[0x6FF] = 0x81;
    StartWith(bytes);
    // The answer has to be waiting before Ctrl+G. It is read as hexadecimal and puts byte 0x620 in
    // the top row, so row 1 is 0621.
    Dialogs.InputTexts = {"620"};
    Key(Qt::Key_G, Qt::ControlModifier);
    struct Case {
        const char* name;
        MenuItem* option;
        int cell;
        std::string expected;
    };
    // 25 characters take in the address, bit, hex and binary parts with the space after them; the
    // checks cut at 15 stop just before the binary part.
    EXPECT_EQ(PointAt(CellCentre(0, 3, 0)).substr(0, 25), "0620 bit 4 $18 %00011000 ");
    EXPECT_EQ(PointAt(CellCentre(0, 0, 1)).substr(0, 15), "0621 bit 7 $00 ");
    Form->Mirror1->trigger();
    EXPECT_EQ(PointAt(CellCentre(0, 0, 0)).substr(0, 15), "0620 bit 0 $18 ") << "mirrored, the leftmost cell is bit 0";
    Form->Mirror1->trigger();
    Form->Playfield1->trigger();
    EXPECT_EQ(PointAt(CellCentre(0, 1, 0)).substr(0, 15), "0620 bit 1 $18 ") << "playfield order in column 0";
    Form->Playfield1->trigger();
    Form->Desend1->trigger();
    // Home sets the offset back to 0, which in descending order is the last byte: 0x700 - 1 =
    // 06FF.
    Key(Qt::Key_Home);
    EXPECT_EQ(PointAt(CellCentre(0, 7, 0)).substr(0, 25), "06FF bit 0 $81 %10000001 ") << "descending from the end";
    EXPECT_EQ(PointAt(QPoint(5, 5)).substr(0, 4), "[06F") << "the margin shows no byte, only the columns";
}

// Only the part before " %" has to fit: address, bit and hex value. The binary digits may run past
// the edge.
TEST_F(Status, ThePointersByteFitsAtTheNarrowestWidths)
{
    // 70000 bytes reach offsets above FFFF, which four hex digits cannot hold, so the longer
    // address is measured too.
    for (const size_t size : {size_t{300}, size_t{70000}}) {
        StartWith(CountingBytes(size));
        // 188 is the outer width for one byte column with the wide margin: 8 cells of 13 pixels,
        // 58 for the margin and 26 more.
        EXPECT_LE(Form->frameGeometry().width(), 188);
        const std::string text = PointAt(CellCentre(0, 0, 2));
        const QString needed = QString::fromStdString(text.substr(0, text.find(" %")));
        const QFontMetrics metrics(Form->Status->font());
        EXPECT_LE(metrics.horizontalAdvance(needed), Form->Status->contentsRect().width() - 4)
            << needed.toStdString() << " in " << Form->Status->width() << " pixels";
    }
}

// Tab selects the second column, and Down then moves that column alone by one byte, so only the
// bracketed offset changes.
TEST_F(Status, ColumnsModifiedAndTheNameSaveWritesTo)
{
    StartWith(CountingBytes(300));
    Form->N3->trigger();
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down);
    EXPECT_EQ(Form->Status->FullText().toStdString(), "0000 [0001] 0000");
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(2, 0, 0));
    EXPECT_NE(Form->Status->FullText().indexOf(QStringLiteral("Modified")), -1);
    // The tooltip: the whole line, then the name Save writes to.
    auto tip = [&] { return Form->Status->toolTip().toStdString(); };
    // The tooltip is allowed to lag behind the label, so it is polled for up to five seconds. Both
    // sides are read anew on each try.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip() == Form->Status->FullText().toStdString() + "\n" + Path; }, 5000))
        << tip();
    Dialogs.SaveNames = {Dir.File("copy.bin")};
    Form->Saveas1->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip().ends_with("\n" + Dir.File("copy.bin")); }, 5000)) << tip();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - copy.bin")) << "the caption names what Save writes";
    EXPECT_EQ(Form->Status->FullText().indexOf(QStringLiteral("Modified")), -1);
}

// "Modified" says what the save question will do: undo back to the saved
// bytes clears it, redo brings it back.
TEST_F(Status, ModifiedFollowsUndoAndRedo)
{
    StartWith(CountingBytes(300));
    auto modifiedShown = [&] { return Form->Status->FullText().contains(QStringLiteral("Modified")); };
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    struct Step {
        std::function<void()> act;
        bool modified;
    };
    // The steps share one document and each starts where the last one ended, so their order
    // matters. The closing undo shows that a redo can itself be undone.
    const Step steps[] = {
        {[&] { Key(Qt::Key_Backspace, Qt::AltModifier); }, false},
        {[&] { Key(Qt::Key_Y, Qt::ControlModifier); }, true},
        {[&] { Key(Qt::Key_Backspace, Qt::AltModifier); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Form->Doc.Modified, step.modified);
        EXPECT_EQ(modifiedShown(), step.modified) << "the bar agrees with the save question";
    }
}

// The line painted by hand is also the label's text, which a screen reader
// reads over the accessibility bus.
TEST_F(Status, AScreenReaderReadsTheWholeLine)
{
    StartWith(CountingBytes(300));
    Form->N2->trigger();
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    const QString shown = Form->Status->FullText();
    ASSERT_TRUE(shown.contains(QStringLiteral("Modified")));
    // Qt keeps ownership of the interface it returns, so the test must not delete it.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Form->Status);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader->text(QAccessible::Name) == shown; }, 2000))
        << reader->text(QAccessible::Name).toStdString() << " against " << shown.toStdString();
}

// Hiding the bar must also refit the scroll range, since more rows are in view. Rows are 12 pixels
// high and a partial row is not counted: a client height of 310 gives a page of 25 and a Max of
// 1000 - 25 = 975.
TEST_F(Status, TheBarTakesItsHeightFromTheRows)
{
    StartWith(CountingBytes(1000));
    const int withBar = Form->ClientHeight();
    Form->Statusbar1->trigger();
    EXPECT_FALSE(Form->statusBar()->isVisible());
    EXPECT_GT(Form->ClientHeight(), withBar);
    EXPECT_EQ(Form->ScrollBar1Model.PageSize(), Form->ClientHeight() / 12);
    EXPECT_EQ(Form->ScrollBar1Model.Max(), 1000 - Form->ClientHeight() / 12);
    Form->Statusbar1->trigger();
    EXPECT_EQ(Form->ClientHeight(), withBar);
}

// A note belongs to the command that made it: the next command or a move of
// the view takes it away; a running job's progress stays until it ends.
class StatusNotes : public Status {
protected:
    // game.bin, two 4 KiB banks, with game.labels beside it; the labels are
    // offsets until a map is chosen.
    void StartOnLabels()
    {
        std::vector<uint8_t> bytes(0x2000);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 5 + 3);
        // No reset vector that would choose a map by itself.
        std::fill(bytes.begin() + 0xFF8, bytes.begin() + 0x1000, 0);
        std::fill(bytes.end() - 8, bytes.end(), 0);
        const uint8_t once[] = {0xDE, 0xAD, 0xBE, 0xEF};
        std::copy(std::begin(once), std::end(once), bytes.begin() + 0x40);
        Path = Dir.Write("game.bin", bytes);
        std::ofstream(Dir.File("game.labels")) << "PlayerGfx = $0010\nPlayerEnd = $0018\n";
        Start({"rastelo", Path});
        SetClientHeight(310);
        ASSERT_EQ(Form->Doc.BufferSize, 0x2000);
    }
    std::string Line() const { return Form->Status->FullText().toStdString(); }
    void GoToLabel(const QString& name)
    {
        Dialogs.OnExec = [name](QDialog& box) {
            box.findChild<QLineEdit*>("LabelName")->setText(name);
            box.findChild<QCheckBox*>("SelectItsRows")->setChecked(false);
            box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
        Form->Gotolabel1->trigger();
        Dialogs.OnExec = nullptr;
    }
};

TEST_F(StatusNotes, TheLabelsRowsNoteGoesWithTheNextCommandOrAMoveOfTheView)
{
    const std::pair<const char*, std::function<void()>> next[] = {
        {"Esc", [this] { Key(Qt::Key_Escape); }},
        {"Go to", [this] {
             Dialogs.InputTexts = {std::string("100")};
             Key(Qt::Key_G, Qt::ControlModifier);
         }},
        {"Down", [this] { Key(Qt::Key_Down); }},
        {"the wheel", [this] { Wheel(-120); }},
        {"the next column", [this] { QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"a painted bit", [this] { QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 3)); }},
    };
    for (const auto& [name, then] : next) {
        SCOPED_TRACE(name);
        StartOnLabels();
        Form->N2->trigger();
        Form->Rows().SelectLabelRowsAt(0x12);
        ASSERT_TRUE(Form->Status->FullText().contains("PlayerGfx: 8 rows")) << Line();
        then();
        EXPECT_FALSE(Form->Status->FullText().contains("PlayerGfx")) << Line();
        EXPECT_FALSE(Form->Status->Note().contains("PlayerGfx"));
        Form.reset();
    }
}

TEST_F(StatusNotes, AHitsNoteGoesWithGoToLabel)
{
    StartOnLabels();
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Form->Find().Box());
    Form->Find().Box()->PatternField->setText("DE AD BE EF");
    Key(Qt::Key_F3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("Hit 1 of 1"); }, 5000)) << Line();
    GoToLabel("PlayerEnd");
    ASSERT_EQ(Position(), 0x18);
    EXPECT_FALSE(Form->Status->FullText().contains("Hit")) << Line();
}

TEST_F(StatusNotes, TheBankNoteOfGoToLabelGoesWhenTheViewMovesToTheNextBank)
{
    StartOnLabels();
    Dialogs.OnExec = [](QDialog& box) {
        box.findChild<QCheckBox*>("UseMap")->setChecked(true);
        box.findChild<QLineEdit*>("Origin")->setText("F000");
        auto* banks = box.findChild<QComboBox*>("BankSize");
        banks->setCurrentIndex(banks->findData(4096));
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    Form->Addressmap1->trigger();
    ASSERT_EQ(Form->View.Map->BankSize, 4096);
    // The labels are addresses now; the label file said $0010, outside the map.
    std::ofstream(Dir.File("game.labels")) << "PlayerGfx = $F010\n";
    Dialogs.OpenNames = {Dir.File("game.labels")};
    Form->Loadlabels1->trigger();
    GoToLabel("PlayerGfx");
    ASSERT_TRUE(Form->Status->FullText().contains("PlayerGfx, bank 0 of 2")) << Line();
    // Moving the pointer over the rows does not move the view.
    PointAt(CellCentre(0, 0, 2));
    EXPECT_TRUE(Form->Status->FullText().contains("PlayerGfx, bank 0 of 2")) << Line();
    Form->ScrollBar1Model.SetPosition(0x1000);
    EXPECT_FALSE(Form->Status->FullText().contains("bank 0 of 2")) << Line();
    // The pointer's part says what is under it now, in bank 1.
    const std::string pointer = PointAt(CellCentre(0, 0, 0));
    EXPECT_TRUE(pointer.starts_with("1000 (1:F000)")) << pointer;
}

TEST_F(StatusNotes, ASearchsProgressStaysWhileTheViewMovesAndGoesWhenItEnds)
{
    std::vector<uint8_t> bytes(24 << 20, 0x11);
    StartWith(bytes);
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Form->Find().Box());
    Form->Find().Box()->PatternField->setText("22 33 44");
    Key(Qt::Key_F3);
    // Nothing has let the worker's reports in yet: the search is running.
    ASSERT_TRUE(Form->Status->FullText().contains("Searching, ")) << Line();
    Key(Qt::Key_Down);
    Wheel(-120);
    EXPECT_TRUE(Form->Status->FullText().contains("Searching, ")) << Line();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().contains("Not found"); }, 20000)) << Line();
    EXPECT_FALSE(Form->Status->FullText().contains("Searching")) << Line();
}

// The count of the hits goes on after the view moved; it does not bring back
// the note the move took away.
TEST_F(StatusNotes, TheCountGoingOnDoesNotBringBackAHitsNoteTheViewTookAway)
{
    std::vector<uint8_t> bytes(48 << 20, 0x11);
    for (const size_t at : {size_t{0x100}, size_t{30} << 20, size_t{40} << 20})
        std::copy_n(std::begin({uint8_t{0x22}, uint8_t{0x33}, uint8_t{0x44}}), 3, bytes.begin() + at);
    StartWith(bytes);
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Form->Find().Box());
    Form->Find().Box()->PatternField->setText("22 33 44");
    Key(Qt::Key_F3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Find().Searching(); }, 20000)) << Line();
    ASSERT_TRUE(Form->Status->FullText().contains("Hit")) << Line();
    if (!Form->Find().Count().Running())
        GTEST_SKIP() << "the count of 48 MiB ended with the search; nothing is left to bring the note back";
    Key(Qt::Key_Down);
    EXPECT_FALSE(Form->Status->FullText().contains("Hit")) << Line();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Find().Count().Running(); }, 20000));
    EXPECT_FALSE(Form->Status->FullText().contains("Hit")) << Line();
}

// Each job's progress is its own: one ending, or a note going, leaves the
// others in the line and in the text a screen reader reads.
TEST(StatusLineParts, EachJobsProgressStaysUntilThatJobEndsIt)
{
    StatusLine line;
    const int save = 0, search = 0;
    line.SetPointer("0010 $03");
    line.SetProgress(&save, "Saving, 40%");
    line.SetProgress(&search, "Searching, 10%");
    line.SetNote("Not found");
    EXPECT_EQ(line.FullText(), "0010 $03   Saving, 40%   Searching, 10%   Not found");
    line.DropNote();
    EXPECT_EQ(line.FullText(), "0010 $03   Saving, 40%   Searching, 10%");
    line.SetProgress(&search, QString());
    EXPECT_EQ(line.FullText(), "0010 $03   Saving, 40%");
    EXPECT_EQ(line.text(), "0010 $03   Saving, 40%");
    line.SetProgress(&save, "Saving, 80%");
    EXPECT_EQ(line.text(), "0010 $03   Saving, 80%");
    line.SetProgress(&save, QString());
    EXPECT_EQ(line.FullText(), "0010 $03");
}

} // namespace
} // namespace rastelo::test
