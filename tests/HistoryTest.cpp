// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo through the real window: strokes, the saved state, the keys,
// and the view brought to bytes put back out of sight.
#include "ByteChanges.h"
#include "EditHistory.h"
#include "SpanStep.h"
#include "FindBox.h"
#include "FindCommands.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QLineEdit>

#include <algorithm>

namespace rastelo::test {
namespace {

// Checks undo and redo at two levels. The first tests call StrokeRecorder, AnyShown and
// EditHistory directly with small lists of changes; the others send mouse and key events to a real
// window and compare its bytes, its modified mark, its scroll position and the file on disk. A
// press, its moves and the release make one stroke, which is undone as one step. Many checks
// depend on the steps before them, as a redo needs the undo that preceded it and the modified mark
// depends on what was last saved.
TEST(StrokeRecorder, KeepsEachByteOnceWithItsFirstAndLastValue)
{
    StrokeRecorder stroke;
    stroke.Add(9, 0x00, 0x80);
    stroke.Add(2, 0x10, 0x11);
    // The second change of byte 9 extends the first: Before stays 0x00, After moves from 0x80 to
    // 0xC0.
    stroke.Add(9, 0x80, 0xC0);
    stroke.Add(5, 0x01, 0x00);
    stroke.Add(5, 0x00, 0x01); // back where it started: no change
    // The result comes sorted by offset, 2 before 9, although 9 was added first. Byte 5 is dropped
    // because it ended at its first value, 0x01.
    const auto changes = stroke.Finish();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].Offset, 2);
    EXPECT_EQ(changes[1].Offset, 9);
    EXPECT_EQ(changes[1].Before, 0x00);
    EXPECT_EQ(changes[1].After, 0xC0);
    EXPECT_TRUE(stroke.Empty());
    // A long stroke holds one of these for each changed byte, so the size bounds what the history
    // costs in memory.
    EXPECT_LE(sizeof(ByteChange), 16u);

    std::vector<uint8_t> buffer(10, 0);
    // The flag selects the direction: false writes the After values, true puts the Before values
    // back.
    ApplyChanges(buffer, changes, false);
    EXPECT_EQ(buffer[9], 0xC0);
    EXPECT_EQ(buffer[2], 0x11);
    ApplyChanges(buffer, changes, true);
    EXPECT_EQ(buffer[9], 0x00);
    EXPECT_EQ(buffer[2], 0x10);
}

TEST(StrokeRecorder, AnyShownFindsAChangeInsideEveryRunOfShownOffsets)
{
    const std::vector<ByteChange> changes = {{10, 0, 1}, {50, 0, 1}, {90, 0, 1}};
    struct Case {
        std::vector<int32_t> shown;
        bool expected;
    };
    // The shown offsets come in runs, as with several columns. For 20, 21, 49, 50 the change at 50
    // is the last of the second run; for 11, 12, 48, 49 the changes at 10 and 50 lie just outside
    // both.
    for (const Case& c : {Case{{0, 1, 2, 3}, false}, Case{{8, 9, 10, 11}, true}, Case{{11, 12, 48, 49}, false},
                          Case{{20, 21, 49, 50}, true}, Case{{90}, true}, Case{{91, 92, 93}, false},
                          Case{{}, false}}) {
        EXPECT_EQ(AnyShown(changes, c.shown), c.expected) << ::testing::PrintToString(c.shown);
    }
}

// A command's changes, made in any order, are kept and told in file order:
// the grids look for the bytes in sight by a binary search over them.
TEST(EditSteps, AStepsChangesAreToldAndUndoneInFileOrder)
{
    Document doc;
    // The array form of make_unique fills the buffer with zeros, which the Before values of the
    // step below rely on.
    doc.Buffer = std::make_unique<uint8_t[]>(16);
    doc.BufferSize = 16;
    EditHistory history(doc);
    // Gets one list of offsets per signal, so it also shows that applying, undoing and redoing
    // tell their changes once each.
    std::vector<std::vector<int32_t>> told;
    QObject::connect(&history, &EditHistory::BytesChanged, [&](const ChangedBytes& changes) {
        told.emplace_back();
        changes.ForEachOffset([&](int32_t offset) { told.back().push_back(offset); });
        // Offset 1 is the last change handed in, so a binary search finds it reliably only in a
        // sorted list.
        EXPECT_EQ(AnyShown(changes, std::vector<int32_t>{1}), true) << "offset 1 is among the changes";
    });
    // As a paste under Descend makes them: backwards, and byte 9 twice.
    history.ApplyStep({{9, 0x00, 0x11}, {5, 0x00, 0x22}, {9, 0x11, 0x33}, {1, 0x00, 0x44}});
    history.Undo();
    history.Redo();
    // Byte 9 is listed twice because a command's changes are sorted but not merged. The two must
    // keep their order, or applying them would end at 0x11 instead of 0x33.
    const std::vector<int32_t> inOrder = {1, 5, 9, 9};
    EXPECT_EQ(told, (std::vector<std::vector<int32_t>>{inOrder, inOrder, inOrder}));
    EXPECT_EQ(doc.Buffer[9], 0x33);
    // Undoing takes byte 9 from 0x33 to 0x11 and then to 0x00; in the forward order it would be
    // left at 0x11.
    history.Undo();
    EXPECT_EQ(doc.Buffer[9], 0x00) << "the two changes of byte 9 undone in reverse";
    EXPECT_EQ(doc.Buffer[1], 0x00);
}

class History : public WindowTest {
protected:
    // Presses at the first point, moves through all of them including the first, and releases at
    // the last. The list must not be empty, since its first and last points are read unchecked.
    void Drag(std::initializer_list<QPoint> points, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Form->Client, button, {}, *points.begin());
        for (const QPoint& point : points) {
            // The move is built by hand to carry the held button in its state; no button causes
            // the event itself.
            QMouseEvent move(QEvent::MouseMove, point, Form->Client->mapToGlobal(point), Qt::NoButton, button,
                             Qt::NoModifier);
            QApplication::sendEvent(Form->Client, &move);
        }
        QTest::mouseRelease(Form->Client, button, {}, *(points.end() - 1));
    }
};

TEST_F(History, ADragIsOneStepUndoneAndRedoneWithItsPicture)
{
    StartWith(std::vector<uint8_t>(300, 0));
    EXPECT_FALSE(Form->Undo1->isEnabled());
    Drag({CellCentre(0, 0, 0), CellCentre(0, 1, 0), CellCentre(0, 1, 1), CellCentre(0, 7, 3)});
    auto painted = std::vector<uint8_t>(300, 0);
    // The last move draws the line from cell 1 of row 1 to cell 7 of row 3.
    painted[0] = 0xC0;
    // The line runs over cells 1 to 7 in three rows: cells 1 and 2 in row 1 (0x40 + 0x20), cells 3
    // to 5 in row 2, and cells 6 and 7 in row 3.
    painted[1] = 0x60;
    painted[2] = 0x1C;
    painted[3] = 0x03;
    ASSERT_EQ(Bytes(), painted);
    EXPECT_TRUE(Form->Undo1->isEnabled());
    EXPECT_FALSE(Form->Redo1->isEnabled());

    // One undo must take back all four moves at once, because the whole drag is a single step.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Bytes(), std::vector<uint8_t>(300, 0));
    EXPECT_EQ(ShownByte(0, 0), 0);
    EXPECT_EQ(ShownByte(0, 3), 0);
    EXPECT_FALSE(Form->Doc.Modified) << "back to the loaded bytes";
    EXPECT_FALSE(Form->Undo1->isEnabled());
    EXPECT_TRUE(Form->Redo1->isEnabled());

    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Bytes(), painted);
    EXPECT_EQ(ShownByte(0, 0), 0xC0);
    EXPECT_EQ(ShownByte(0, 3), 0x03);
    EXPECT_TRUE(Form->Doc.Modified);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    Key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Bytes(), painted) << "Shift+Ctrl+Z redoes too";
}

TEST_F(History, CtrlZStaysSyncOffsets)
{
    StartWith(CountingBytes(300));
    Form->N2->trigger();
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down);
    // Gives the history a step to undo. Without it the last check would hold even if the key did
    // run Undo.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 7, 0));
    const auto edited = Bytes();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Offset(0), 1) << "Sync offsets ran";
    EXPECT_EQ(Bytes(), edited) << "and nothing was undone";
}

TEST_F(History, UndoingToTheSavedStateClearsModifiedAndPastItSetsIt)
{
    StartWith(std::vector<uint8_t>(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Form->Save1->trigger();
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 1));
    EXPECT_TRUE(Form->Doc.Modified);
    Form->Undo1->trigger();
    EXPECT_FALSE(Form->Doc.Modified) << "the bytes are the saved ones";
    Form->close();
    EXPECT_TRUE(Dialogs.Questions.empty()) << "closing asks nothing";

    StartWith(std::vector<uint8_t>(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Form->Save1->trigger();
    // The file now holds 0x80 in byte 0 and the document goes back to 0x00, so undoing here makes
    // the two differ.
    Form->Undo1->trigger();
    EXPECT_TRUE(Form->Doc.Modified) << "undone past the save";
    EXPECT_EQ(ReadBytes(Path)[0], 0x80);
}

TEST_F(History, AClickThatChangesNothingIsAStepThatMarksTheDocument)
{
    std::vector<uint8_t> bytes(300, 0);
    // Cell 0 is already set, so the click below writes the value that is there. It still counts as
    // a step, and undoing that step clears the mark again.
    bytes[0] = 0x80;
    StartWith(bytes);
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    EXPECT_TRUE(Form->Doc.Modified);
    Form->Undo1->trigger();
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_EQ(Bytes(), bytes);
}

TEST_F(History, UndoBringsBytesOutOfSightToTheTopRow)
{
    StartWith(std::vector<uint8_t>(1000, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 2));
    Key(Qt::Key_End);
    // The last position puts the final byte in the bottom one of 25 rows: 1000 - 25 = 975.
    ASSERT_EQ(Position(), 975);
    Form->Undo1->trigger();
    EXPECT_EQ(Position(), 2) << "byte 2 in the top row";
    EXPECT_EQ(Offset(0), 2);
    EXPECT_EQ(Bytes()[2], 0);
    // Moves the view from position 2 to 1, which leaves byte 2 in sight in row 1, so the redo has
    // no reason to scroll.
    Key(Qt::Key_Up);
    Form->Redo1->trigger();
    EXPECT_EQ(Position(), 1) << "byte 2 was in sight: the view stays";
    EXPECT_EQ(ShownByte(0, 1), 0x80) << "row 1 shows byte 2 set again";

    Key(Qt::Key_D, Qt::ControlModifier);
    Key(Qt::Key_Home);
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_PageDown);
    // Ten pages of 25 rows are 250 bytes down from the last byte, so the top row shows 999 - 250 =
    // 749.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    ASSERT_EQ(Bytes()[749], 0x80);
    Key(Qt::Key_Home);
    Form->Undo1->trigger();
    EXPECT_EQ(Bytes()[749], 0);
    EXPECT_EQ(Form->Doc.BufferSize - 1 - Offset(0), 749) << "descending, byte 749 at the top";
}

// An undo or redo draws the grid once, whether its bytes are in sight or
// it scrolls to them.
TEST_F(History, AnUndoOrRedoDrawsTheGridOnce)
{
    StartWith(std::vector<uint8_t>(1000, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 2));
    int drawn = 0;
    QObject::connect(Form->Client, &GridWidget::Repainted, [&] { ++drawn; });
    struct Case {
        const char* Step;
        bool Scrolls;
    };
    // The cases share one window and one step, so their order matters: each redo needs the undo
    // listed before it.
    for (const Case& c : {Case{"undo in sight", false}, Case{"redo in sight", false},
                          Case{"undo out of sight", true}, Case{"redo out of sight", true}}) {
        if (c.Scrolls)
            Key(Qt::Key_End);
        // Taken after the End key, so that neither the position nor the count of drawings includes
        // that scroll.
        const int32_t before = Position();
        drawn = 0;
        if (std::string(c.Step).starts_with("undo"))
            Form->Undo1->trigger();
        else
            Form->Redo1->trigger();
        EXPECT_EQ(Position() != before, c.Scrolls) << c.Step;
        // Byte 2 is in row 0 after a scroll to position 2, and in row 2 while the view is still at
        // the start.
        EXPECT_EQ(ShownByte(0, Position() == 2 ? 0 : 2), Bytes()[2]) << c.Step;
        EXPECT_EQ(drawn, 1) << c.Step;
    }
}

TEST_F(History, ALoadEmptiesTheHistoryAndTheNoFileStateDisablesIt)
{
    StartWith(std::vector<uint8_t>(300, 0));
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Dialogs.Answers = {Answer::No};
    Dialogs.OpenNames = {Dir.Write("other.bin", {1, 2, 3})};
    Form->Open2->trigger();
    EXPECT_FALSE(Form->Undo1->isEnabled());
    // Triggered all the same, the step from the old file must not reach the bytes of the new one.
    Form->Undo1->trigger();
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{1, 2, 3}));
    Dialogs.OpenNames = {Dir.Write("empty.bin", {})};
    Form->Open2->trigger();
    EXPECT_FALSE(Form->Undo1->isEnabled());
    EXPECT_FALSE(Form->Redo1->isEnabled());
}

// A command pressed with the button held, then the drag going on: whatever
// the command, no edit is lost from the history, and the window counts as
// modified exactly while its bytes differ from the disk.
TEST_F(History, ACommandDuringADragLosesNoEdit)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"Save", Qt::Key_S, Qt::ControlModifier}, Case{"Paste", Qt::Key_V, Qt::ControlModifier},
                          Case{"Undo", Qt::Key_Backspace, Qt::AltModifier},
                          Case{"Redo", Qt::Key_Y, Qt::ControlModifier},
                          Case{"Flip rows", Qt::Key_F, Qt::ShiftModifier | Qt::ControlModifier}}) {
        SCOPED_TRACE(c.name);
        Form.reset();
        StartWith(std::vector<uint8_t>(4096, 0));
        QGuiApplication::clipboard()->setText(".byte $FF");
        // Reads the file anew at each call, since the Save case changes it in the middle of the
        // drag.
        auto agreesWithDisk = [&] { return Form->Doc.Modified == (Bytes() != ReadBytes(Path)); };

        QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(0, 2, 0));
        auto moveTo = [&](int row) {
            const QPoint at = CellCentre(0, 2, row);
            QMouseEvent move(QEvent::MouseMove, at, Form->Client->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(Form->Client, &move);
        };
        // Puts a second byte into the stroke before the command arrives, so the command meets
        // edits that are still being made.
        moveTo(1);
        Key(c.key, c.modifiers);
        for (int row = 2; row <= 4; ++row)
            moveTo(row);
        QTest::mouseRelease(Form->Client, Qt::LeftButton, {}, CellCentre(0, 2, 4));
        EXPECT_TRUE(agreesWithDisk());

        Key(Qt::Key_Backspace, Qt::AltModifier);
        EXPECT_TRUE(agreesWithDisk());
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(agreesWithDisk());
        // Every edit is in the history: undoing all of it leaves the zeros.
        while (Form->History.CanUndo())
            Key(Qt::Key_Backspace, Qt::AltModifier);
        const std::vector<uint8_t> bytes = Bytes();
        // In the Save case the file holds bytes written in mid-drag, so a document of zeros must
        // then count as modified. The other commands leave the file's zeros alone.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 4096);
        EXPECT_TRUE(agreesWithDisk());
    }
}

// F3 with the button held starts a count over bytes that must then stay as
// they are: the drag ends, and the count is right when it is done.
TEST_F(History, FindNextDuringADragCountsTheBytesAsTheyAre)
{
    // A megabyte gives the count work to do while the drag goes on.
    StartWith(std::vector<uint8_t>(1 << 20, 0));
    QApplication::setActiveWindow(Form.get());
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Form->Find().Box());
    Form->Find().Box()->PatternField->setText("00");
    Form->Find().Box()->close();
    QApplication::setActiveWindow(Form.get());

    QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    Key(Qt::Key_F3);
    // If the drag did not end at F3, these moves would go on changing bytes that are being
    // counted.
    for (int row = 1; row < 20; ++row) {
        const QPoint at = CellCentre(0, 0, row);
        QMouseEvent move(QEvent::MouseMove, at, Form->Client->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Form->Client, &move);
    }
    QTest::mouseRelease(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 19));
    // Waits for either outcome, a finished tally or a count that stopped without one; waiting for
    // the tally alone would time out in the second case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Find().Count().Hits() != nullptr || !Form->Find().Count().Running(); }, 10000));
    const std::vector<uint8_t> bytes = Bytes();
    const auto zeros = std::count(bytes.begin(), bytes.end(), 0);
    if (const HitTally* hits = Form->Find().Count().Hits())
        EXPECT_EQ(hits->Total, zeros);
    else
        EXPECT_EQ(zeros, 1 << 20) << "a count ended early is only right when no byte changed";
}

} // namespace
} // namespace rastelo::test
