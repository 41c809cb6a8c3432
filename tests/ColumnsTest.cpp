// SPDX-License-Identifier: GPL-3.0-or-later
// Column offsets, the selection and the keys and wheel that move them,
// through real key and wheel events on the real window.
#include "WindowFixture.h"

#include <QDialog>
#include <QScrollBar>

namespace rastelo {
namespace {

using test::CountingBytes;
using test::WindowTest;

// Drives the real window with keys, wheel and scroll bar and checks that the column offsets, the
// selected column and the bar's position stay in step. Much of the data is CountingBytes, whose
// byte i holds i % 256, so a byte read from the screen tells its offset. The numbers rest on 25
// rows in view: 1000 bytes end at position 975. Moving the lead, column 0 or, mirrored, the
// highest, carries the other columns along; another column moves alone.
class Columns : public WindowTest {
protected:
    // Looks at one pixel of the left and right edges; Right is one past the frame, hence the - 1.
    bool FrameAt(int screenPosition) const
    {
        const Rect frame = GeometryOf(Form->View, Form->Doc.MarginWidth).Frame(screenPosition, Form->ClientHeight());
        return Shown().At(frame.Left, 100) == clRed && Shown().At(frame.Right - 1, 100) == clRed;
    }
    int RedPixelsInRow(int y) const
    {
        int count = 0;
        for (int x = 0; x < Form->Client->width(); ++x)
            count += Shown().At(x, y) == clRed;
        return count;
    }
    void Repeat(int key, int times)
    {
        for (int i = 0; i < times; ++i)
            Key(key);
    }
};

// Three steps with column 1 selected move it alone; ten with column 0 selected move both, to 10
// and 3 + 10 = 13.
TEST_F(Columns, TwoColumnWalkThrough)
{
    StartWith(CountingBytes(1000));
    Form->N2->trigger();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Form->View.SelectedColumn, 1);
    EXPECT_TRUE(FrameAt(1));
    Repeat(Qt::Key_Down, 3);
    EXPECT_EQ(Offset(0), 0);
    EXPECT_EQ(Offset(1), 3);
    EXPECT_EQ(ShownByte(1, 0), 3);
    EXPECT_EQ(ShownByte(0, 0), 0);

    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Form->View.SelectedColumn, 0);
    // Column 0 at the left gets no frame, so any red pixel here is a leftover.
    EXPECT_EQ(RedPixelsInRow(100), 0) << "the old frame is erased";
    Repeat(Qt::Key_Down, 10);
    EXPECT_EQ(Offset(0), 10);
    EXPECT_EQ(Offset(1), 13);
    EXPECT_EQ(ShownByte(1, 0), 13);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Offset(0), 10);
    EXPECT_EQ(Offset(1), 10);
    EXPECT_EQ(ShownByte(1, 0), 10);
    EXPECT_EQ(Position(), 10) << "sync leaves the scroll bar";
}

// Mirrored, column 2 stands where column 0 stood and leads: its five steps move all six offsets,
// even of columns not shown, and column 1 then steps alone.
TEST_F(Columns, MirroredTheLeadIsTheHighestColumn)
{
    StartWith(CountingBytes(1000));
    Form->N3->trigger();
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(Form->View.SelectedColumn, 2) << "the selection keeps its screen position";
    Repeat(Qt::Key_Down, 5);
    EXPECT_EQ(Form->View.ColumnOffsets, (std::array<int32_t, 6>{5, 5, 5, 5, 5, 5}));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Form->View.SelectedColumn, 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(Form->View.ColumnOffsets, (std::array<int32_t, 6>{5, 6, 5, 5, 5, 5}));
}

TEST_F(Columns, SelectingAColumnBeyondMaxMovesNoOffset)
{
    StartWith(CountingBytes(1000));
    Form->N2->trigger();
    Key(Qt::Key_Tab);
    Key(Qt::Key_End);
    ASSERT_EQ(Offset(1), 975);
    // 610 pixels hold 50 whole rows of 12, and 1000 - 50 = 950.
    SetClientHeight(610); // Max falls to 950
    EXPECT_EQ(Position(), 950);
    EXPECT_EQ(Offset(1), 975);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Position(), 950);
    EXPECT_EQ(Form->View.ColumnOffsets[0], 0);
    EXPECT_EQ(Offset(1), 975);
    // The bar goes from 950 to 949, and that change of -1 is applied to the 975.
    Key(Qt::Key_Up);
    EXPECT_EQ(Offset(1), 974) << "the step is measured from the end of the range";
}

// The selected offset p becomes size - 1 - p, so its top byte stays: 999 - 100 = 899. A selected
// lead takes the other column along by the same 799, from 130 to 929, where byte 999 - 929 = 70
// shows; otherwise the lead keeps 100, now byte 899.
TEST_F(Columns, AscendToDescend)
{
    struct Case {
        const char* name;
        int leadOffset, otherOffset, selected, size;
        int leadTop, otherTop, position;
    };
    // At the start 999 is past the last position and is cut to 975, which puts byte 999 - 975 = 24
    // on top.
    for (const Case c : {Case{"lead selected", 100, 130, 0, 1000, 100, 70, 899},
                         Case{"other selected", 100, 130, 1, 1000, 899, 130, 869},
                         Case{"at the start: the first 25 bytes, byte 0 in the last whole row", 0, 0, 0, 1000,
                              24, 24, 975},
                         Case{"same flipped position", 500, 500, 0, 1001, 500, 500, 500}}) {
        StartWith(CountingBytes(static_cast<size_t>(c.size)));
        Form->N2->trigger();
        Form->View.ColumnOffsets = {c.leadOffset, c.otherOffset};
        Form->View.SelectedColumn = c.selected;
        Form->ScrollBar1Model.SetPosition(c.selected ? c.otherOffset : c.leadOffset);
        Key(Qt::Key_D, Qt::ControlModifier);
        EXPECT_TRUE(Form->Desend1->Checked());
        EXPECT_EQ(Position(), c.position) << c.name;
        EXPECT_EQ(ShownByte(0, 0), c.leadTop % 256) << c.name;
        EXPECT_EQ(ShownByte(0, 1), (c.leadTop + 255) % 256) << c.name << ": the rows run backwards";
        EXPECT_EQ(ShownByte(1, 0), c.otherTop % 256) << c.name;
    }
}

TEST_F(Columns, TheEndOfTheFileShowsInAWholeRowAtEveryHeight)
{
    std::vector<uint8_t> bytes(4096, 0x00);
    bytes.front() = 0x81;
    bytes.back() = 0x7E;
    StartWith(bytes);
    // Each remainder of the height by 12 is met: at 35 pixels there are 2 whole rows, so the end
    // belongs in row 1, not in the cut-off row 2.
    for (int height = 12; height <= 12 * 30 + 11; ++height) {
        SetClientHeight(height);
        const int lastWholeRow = height / 12 - 1;
        Form->Ascend1->trigger();
        Key(Qt::Key_End);
        EXPECT_EQ(ShownByte(0, lastWholeRow), 0x7E) << "height " << height << ": the last byte";
        Form->Desend1->trigger();
        Key(Qt::Key_End);
        EXPECT_EQ(ShownByte(0, lastWholeRow), 0x81) << "height " << height << ": descending, the first byte";
        EXPECT_LE((lastWholeRow + 1) * 12, height);
    }
}

TEST_F(Columns, AShortFileFlipsLikeALongOne)
{
    StartWith(CountingBytes(7));
    Key(Qt::Key_D, Qt::ControlModifier);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(ShownByte(0, r), 6 - r) << "row " << r << ": the same bytes, the last of them at the top";
    Key(Qt::Key_A, Qt::ControlModifier);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(ShownByte(0, r), r) << "row " << r;
}

// 999 - 100 = 899 and 999 - 899 = 100; a second flip by the repeated Ctrl+D would show as 100 too
// early.
TEST_F(Columns, AscendAgainRestoresThePosition)
{
    StartWith(CountingBytes(1000));
    Form->ScrollBar1Model.SetPosition(100);
    Key(Qt::Key_D, Qt::ControlModifier);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Position(), 899) << "the checked item does nothing";
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Position(), 100);
    EXPECT_EQ(ShownByte(0, 0), 100);
}

// The selection drops from 3 to 1 but the bar stays at 50, while column 1 is still at 0, so one
// step down moves that column by 51.
TEST_F(Columns, ANarrowerWidthLowersTheSelectionAndTheNextStepCatchesUp)
{
    StartWith(CountingBytes(1000));
    Form->N4->trigger();
    Repeat(Qt::Key_Tab, 3);
    Repeat(Qt::Key_PageDown, 2);
    ASSERT_EQ(Offset(3), 50);
    Form->N2->trigger();
    EXPECT_EQ(Form->View.SelectedColumn, 1);
    EXPECT_EQ(Position(), 50);
    Key(Qt::Key_Down);
    EXPECT_EQ(Offset(1), 51);
    EXPECT_EQ(Offset(0), 0);
}

// After 6 the width wraps to 1, where the selection can only be column 0.
TEST_F(Columns, CtrlWCyclesTheWidth)
{
    StartWith(CountingBytes(1000));
    Form->N6->trigger();
    Repeat(Qt::Key_Tab, 4);
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form->View.ByteWidth, 1);
    EXPECT_EQ(Form->View.SelectedColumn, 0);
    EXPECT_TRUE(Form->N1->Checked());
    EXPECT_FALSE(Form->N6->Checked());
    EXPECT_EQ(Form->frameGeometry().width(), 160);
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(Form->N2->Checked());
    EXPECT_EQ(Form->frameGeometry().width(), 264);
}

// Among three mirrored columns position 2 holds column 0, so the selection changes for the frame
// to stay; 2 red pixels are its two edges, with no old frame left.
TEST_F(Columns, MirrorKeepsTheFrameOnScreen)
{
    StartWith(CountingBytes(1000));
    Form->N3->trigger();
    Repeat(Qt::Key_Tab, 2);
    ASSERT_TRUE(FrameAt(2));
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(Form->View.SelectedColumn, 0);
    EXPECT_TRUE(FrameAt(2));
    EXPECT_EQ(RedPixelsInRow(100), 2);
}

TEST_F(Columns, TabAndEnterWrapAndNeverReachTheMenu)
{
    StartWith(CountingBytes(1000));
    Form->N3->trigger();
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int selected;
    };
    // Each step starts from the selection the one before left. Only Shift turns the direction
    // round; Alt and Ctrl go forward like the plain key.
    for (const Step step : {Step{Qt::Key_Tab, {}, 1}, Step{Qt::Key_Return, {}, 2}, Step{Qt::Key_Enter, {}, 0},
                            Step{Qt::Key_Backtab, Qt::ShiftModifier, 2}, Step{Qt::Key_Return, Qt::ShiftModifier, 1},
                            Step{Qt::Key_Return, Qt::AltModifier, 2}, Step{Qt::Key_Tab, Qt::ControlModifier, 0}}) {
        Key(step.key, step.modifiers);
        EXPECT_EQ(Form->View.SelectedColumn, step.selected) << step.key << " " << step.modifiers.toInt();
    }
    EXPECT_TRUE(Form->Client->hasFocus()) << "Tab moved no focus";
}

TEST_F(Columns, CtrlIAndCtrlMAreMenuKeysNotTabAndEnter)
{
    StartWith(CountingBytes(1000));
    Form->N2->trigger();
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(Form->Invert1->Checked());
    EXPECT_EQ(Form->View.SelectedColumn, 0);
    EXPECT_EQ(Shown().Cell(0, 0, 0), Form->Colours().WindowText) << "byte 0 inverted";
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(Form->Mirror1->Checked());
    EXPECT_EQ(Form->View.SelectedColumn, 1) << "mirrored, not moved";
}

// The second Tab is sent to the client itself while the box is open, and has to be ignored as
// well.
TEST_F(Columns, TabInsideAModalBoxLeavesTheSelection)
{
    StartWith(CountingBytes(1000));
    Form->N3->trigger();
    QDialog box(Form.get());
    box.setModal(true);
    box.show();
    QTest::keyClick(&box, Qt::Key_Tab);
    QTest::keyClick(Form->Client, Qt::Key_Tab);
    EXPECT_EQ(Form->View.SelectedColumn, 0);
}

TEST_F(Columns, PageKeysHomeAndEnd)
{
    StartWith(CountingBytes(1000));
    Key(Qt::Key_End);
    EXPECT_EQ(Position(), 975);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Position(), 975) << "Page Down at the end stays at Max";
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Position(), 950);
    Key(Qt::Key_Left);
    Key(Qt::Key_Right);
    EXPECT_EQ(Position(), 950);
    Key(Qt::Key_Home);
    EXPECT_EQ(Offset(0), 0);
    Key(Qt::Key_D, Qt::ControlModifier);
    Key(Qt::Key_Home);
    EXPECT_EQ(Offset(0), 0);
    EXPECT_EQ(ShownByte(0, 0), 999 % 256) << "descending, Home shows the last byte";
}

// A notch is 120 and moves 4 rows, or 1 with Shift: 4, 5, then back to 1. Smaller turns add up, so
// four of 30 move 4 rows, while 60 alone moves nothing.
TEST_F(Columns, WheelNotches)
{
    StartWith(CountingBytes(1000));
    Wheel(-120);
    EXPECT_EQ(Position(), 4);
    Wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(Position(), 5);
    Wheel(120);
    EXPECT_EQ(Position(), 1);
    for (int i = 0; i < 4; ++i)
        Wheel(-30);
    EXPECT_EQ(Position(), 5) << "four touchpad steps make one notch";
    Wheel(-60);
    EXPECT_EQ(Position(), 5);
}

// Selecting a column copies its offset to the bar, here 7, even with nothing loaded.
TEST_F(Columns, WithoutAFileTabMovesTheSelectionAndEnablesTheBar)
{
    Start();
    Form->N3->trigger();
    Form->View.ColumnOffsets[1] = 7;
    Key(Qt::Key_Tab);
    EXPECT_EQ(Form->View.SelectedColumn, 1);
    EXPECT_EQ(Position(), 7);
    EXPECT_TRUE(Form->ScrollBar1Model.Enabled());
}

TEST_F(Columns, TheScrollBarsOwnActions)
{
    StartWith(CountingBytes(1000));
    auto* bar = Form->findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Position(), 1);
    // A page is the 25 rows in view: 1 + 25 = 26.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Position(), 26);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Position(), 975) << "the end of the bar reaches Max";
    EXPECT_EQ(bar->maximum(), 975) << "the thumb reaches Max too";
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Offset(0), 0);
}

} // namespace
} // namespace rastelo
