// SPDX-License-Identifier: GPL-3.0-or-later
// Every change of the bytes reaches those who show them as one notice from the
// session, with the bytes it spans, and Modified follows the history's saved
// state: a stroke as it goes, paste, a block command, undo, redo, save, reload.
#include "FileSession.h"
#include "Overview.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QClipboard>

#include <functional>

namespace rastelo::test {
namespace {

// Drives the main window with keys and mouse events and records each notice of changed bytes that
// the session sends, to compare with what every step should cause. Listen connects the recorder,
// so it has to be called before the steps, and `heard` is cleared between them. The other tests
// look at the bytes themselves: an edit must pass through a stroke of the history before it is
// written, and one undo takes a whole stroke back.
class Notices : public WindowTest {
protected:
    struct Heard {
        int32_t Low, High;
        ChangeCause Cause;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;

    void Listen()
    {
        QObject::connect(&Form->Session, &FileSession::BytesChanged, Form.get(), [this](const ChangedBytes& c) {
            // A notice without bytes has no first or last offset to ask for, so it is kept as -1,
            // -1 and would still be counted.
            heard.push_back(c.Empty() ? Heard{-1, -1, c.Cause} : Heard{c.Low(), c.High(), c.Cause});
        });
    }
    void MoveTo(QPoint at)
    {
        // The event names no button as changed but the left one as held, which makes it a drag. It
        // is sent, not posted, so the window has handled it when MoveTo returns.
        QMouseEvent move(QEvent::MouseMove, at, Form->Client->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Form->Client, &move);
    }
    bool ModifiedShown() const { return Form->Status->FullText().contains(QStringLiteral("Modified")); }
};

std::string causeName(ChangeCause cause)
{
    // Names are compared instead of enum values so that a failure prints "undo" and not a bare
    // number.
    switch (cause) {
    case ChangeCause::Edit: return "edit";
    case ChangeCause::Undo: return "undo";
    case ChangeCause::Redo: return "redo";
    case ChangeCause::Reload: return "reload";
    }
    return "?";
}

TEST_F(Notices, EveryChangeOfTheBytesIsOneNoticeAndModifiedFollowsTheSavedState)
{
    StartWith(std::vector<uint8_t>(300, 0));
    // Connected after the file is loaded, so that the loading itself is not among the notices.
    Listen();
    Key(Qt::Key_F2); // the overview, which follows the bytes itself
    ASSERT_TRUE(Form->OverviewWindow->isVisible());
    QGuiApplication::clipboard()->setText(".byte $FF, $FF");
    const std::vector<uint8_t> reloaded(200, 0x5A);

    constexpr ChangeCause Edit = ChangeCause::Edit, Undo = ChangeCause::Undo, Redo = ChangeCause::Redo;
    // The steps run in order on one window, and each starts from the bytes, history and saved
    // state the one before left; moving one changes what the later ones should see.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<Heard> notices;
        bool modified;
    };
    const std::vector<Step> steps = {
        {"a press paints its cell", [&] { QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(0, 1, 5)); },
         {{5, 5, Edit}}, true},
        {"the drag paints the line to the pointer", [&] { MoveTo(CellCentre(0, 1, 7)); }, {{6, 7, Edit}}, true},
        {"a move within the cell painted last", [&] { MoveTo(CellCentre(0, 1, 7) + QPoint(1, 0)); }, {}, true},
        {"the release", [&] { QTest::mouseRelease(Form->Client, Qt::LeftButton, {}, CellCentre(0, 1, 7)); }, {},
         true},
        {"paste at the top row", [&] { Key(Qt::Key_V, Qt::ControlModifier); }, {{0, 1, Edit}}, true},
        {"a block command on rows 10 to 12",
         [&] {
             // Between the two Ctrl+R the press and the drag choose rows and paint nothing, which
             // is why the command's notice is the only one expected from this step.
             Key(Qt::Key_R, Qt::ControlModifier);
             QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(0, 3, 10));
             MoveTo(CellCentre(0, 3, 12));
             QTest::mouseRelease(Form->Client, Qt::LeftButton, {}, CellCentre(0, 3, 12));
             Key(Qt::Key_R, Qt::ControlModifier);
             Key(Qt::Key_I, Qt::ShiftModifier | Qt::ControlModifier);
         },
         {{10, 12, Edit}}, true},
        {"undo of the block command", [&] { Key(Qt::Key_Backspace, Qt::AltModifier); }, {{10, 12, Undo}}, true},
        {"redo of it", [&] { Key(Qt::Key_Y, Qt::ControlModifier); }, {{10, 12, Redo}}, true},
        {"save", [&] { Key(Qt::Key_S, Qt::ControlModifier); }, {}, false},
        {"a click after the save", [&] { QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 20)); },
         {{20, 20, Edit}}, true},
        {"undo back to the saved state", [&] { Key(Qt::Key_Backspace, Qt::AltModifier); }, {{20, 20, Undo}}, false},
        {"redo away from it", [&] { Key(Qt::Key_Y, Qt::ControlModifier); }, {{20, 20, Redo}}, true},
        {"undo to it again", [&] { Key(Qt::Key_Backspace, Qt::AltModifier); }, {{20, 20, Undo}}, false},
        {"undo past the save", [&] { Key(Qt::Key_Backspace, Qt::AltModifier); }, {{10, 12, Undo}}, true},
        {"reload (asking about the edits)",
         [&] {
             // The file on disk is replaced by a shorter one first, so the notice of the reload
             // spans the new 200 bytes, 0 to 199, and not the old 300.
             Dir.Write("rom.bin", reloaded);
             Dialogs.Answers = {Answer::Yes, Answer::Yes};
             Key(Qt::Key_F5);
         },
         {{0, 199, ChangeCause::Reload}}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step answers only for its own notices.
        heard.clear();
        step.act();
        // Stops the test when the counts differ, as the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(heard.size(), step.notices.size());
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].Low, step.notices[i].Low);
            EXPECT_EQ(heard[i].High, step.notices[i].High);
            EXPECT_EQ(causeName(heard[i].Cause), causeName(step.notices[i].Cause));
        }
        // Modified compares with the saved state, not with the first one: undoing the click after
        // the save clears it, and undoing once more, past the save, sets it again.
        EXPECT_EQ(Form->Doc.Modified, step.modified);
        EXPECT_EQ(ModifiedShown(), step.modified) << Form->Status->FullText().toStdString();
        // The overview shows the bytes as they are now, as one drawn anew does.
        Overview fresh(Form.get());
        // Built from all the bytes at once, while the open overview was brought up to date by the
        // notices; a span reported too narrow would leave their levels different.
        fresh.Build(Form->Doc.Bytes());
        EXPECT_EQ(Form->OverviewWindow->Model().Levels(), fresh.Model().Levels());
    }
    EXPECT_EQ(Bytes(), reloaded);
}

// The bit editor only says what it wants; the bytes change once the history
// has taken the edit, so a stroke refused by the history changes nothing.
TEST_F(Notices, TheEditorsEditsReachTheBytesOnlyThroughTheHistory)
{
    StartWith(std::vector<uint8_t>(300, 0));
    DragState drag;
    StartDrag(drag, true);
    const QPoint at = CellCentre(0, 0, 3);
    // The topmost row is 0 and cell 0 is the byte's highest bit, so row 3 asks for byte 3 to go
    // from 0 to 0x80.
    const auto edit = EditBitAt(drag, Form->Doc, Form->View, Form->Flags(), Form->ClientHeight(), at.x(), at.y());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->Offset, 3);
    EXPECT_EQ(edit->Before, 0);
    EXPECT_EQ(edit->After, 0x80);
    EXPECT_EQ(Bytes(), std::vector<uint8_t>(300, 0)) << "asking wrote nothing";
    EXPECT_FALSE(Form->Doc.Modified);

    const ByteChange change{edit->Offset, edit->Before, edit->After};
    // Paint outside BeginStroke and EndStroke is dropped whole: no byte written and nothing to
    // undo.
    Form->Session.Paint({&change, 1});
    EXPECT_EQ(Bytes(), std::vector<uint8_t>(300, 0)) << "no stroke was begun";
    EXPECT_FALSE(Form->History.CanUndo());
    Form->Session.BeginStroke();
    Form->Session.Paint({&change, 1});
    EXPECT_EQ(Bytes()[3], 0x80);
    EXPECT_TRUE(Form->Doc.Modified);
    Form->Session.EndStroke();
    Form->Undo1->trigger();
    EXPECT_EQ(Bytes(), std::vector<uint8_t>(300, 0));
    // Undoing the only stroke returns to the state the file was loaded in, which counts as saved.
    EXPECT_FALSE(Form->Doc.Modified);
}

// Two edits of one byte on one line of the drag: the second is made from the
// first's value, so both bits stay set and undo takes the byte back whole.
TEST_F(Notices, ALineThroughOneByteEditsItFromItsValueSoFar)
{
    StartWith(std::vector<uint8_t>(300, 0));
    QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    // One move crosses the other seven bits of byte 0. Each edit builds on the last, 0x80, 0xC0
    // and so on to 0xFF; made from the value before the move, the last would leave 0x81.
    MoveTo(CellCentre(0, 7, 0));
    QTest::mouseRelease(Form->Client, Qt::LeftButton, {}, CellCentre(0, 7, 0));
    EXPECT_EQ(Bytes()[0], 0xFF);
    Form->Undo1->trigger();
    EXPECT_EQ(Bytes()[0], 0x00);
    Form->Redo1->trigger();
    EXPECT_EQ(Bytes()[0], 0xFF);
}

} // namespace
} // namespace rastelo::test
