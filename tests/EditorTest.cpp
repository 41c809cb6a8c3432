// SPDX-License-Identifier: GPL-3.0-or-later
// The bit editor through real mouse events on the real window.
#include "WindowFixture.h"

#include <bit>

namespace rastelo {
namespace {

using test::CountingBytes;
using test::WindowTest;

// Sends synthesized mouse and key events to the window and checks what they do to the document's
// bytes and to the picture drawn. A test begins with StartWith, which gives the window its bytes;
// then a press begins a drag, moves continue it, a release ends it, and Bytes() reads the result.
// Cells are addressed by column s, cell j from the left and row r, which CellCentre turns into a
// point. TwoGrids adds a second grid over the same session, so that an edit in one can be looked
// for in the other.
class Editor : public WindowTest {
protected:
    void Press(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(Form->Client, button, modifiers, at);
    }
    // Names no button: what a move does follows from the presses and releases sent before it.
    void Move(QPoint at) { QTest::mouseMove(Form->Client, at); }
    // Through the window, as the platform delivers it: press, release, press,
    // release, with Qt making the second press a double click.
    void DoubleClick(Qt::MouseButton button, QPoint at)
    {
        // `at` is in Client's coordinates like the other helpers' points, but the window handle
        // counts from the form's corner, hence the mapTo.
        QTest::mouseDClick(Form->windowHandle(), button, {}, Form->Client->mapTo(Form.get(), at));
    }
    void Release(Qt::MouseButton button, QPoint at) { QTest::mouseRelease(Form->Client, button, {}, at); }
    void Click(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Form->Client, button, modifiers, at);
    }
    Colour CellColour(int s, int j, int r) const { return Shown().Cell(s, j, r); }
    // A set bit is drawn in WindowText and a clear one in Window only while Invert is off; under
    // Invert the two change places.
    Colour SetColour() const { return Form->Colours().WindowText; }
    Colour ClearColour() const { return Form->Colours().Window; }
};

// Counts the bits in which two buffers differ.
int differingBits(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // XOR leaves a 1 for each differing bit, so 0x80 against 0xC0 gives 0x40 and counts one. The
    // cast is needed because the XOR is an int and std::popcount takes unsigned types only. The
    // loop runs over a's size, so b must be at least as long.
    int bits = 0;
    for (size_t i = 0; i < a.size(); ++i)
        bits += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
    return bits;
}

// One combination of the four view options, unpacked from the low four bits of a counter.
struct Options {
    bool mirror, playfield, stretch, descend;
};

TEST_F(Editor, EveryClickChangesExactlyTheBitDrawnUnderThePointer)
{
    // 37 is odd, so i * 37 + 11 cut to eight bits repeats no value within 256 bytes: 11, 48, 85
    // and so on, with i = 7 wrapping from 270 to 14.
    std::vector<uint8_t> bytes(97);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    StartWith(bytes, 130); // ten rows, and a partial one that the frame's bottom line crosses
    Key(Qt::Key_B, Qt::ControlModifier); // toggle bit mode: each click flips its cell
    for (int combination = 0; combination < 16; ++combination) {
        // Combination 5, binary 0101, means mirror and stretch without playfield or descend.
        const Options o{(combination & 1) != 0, (combination & 2) != 0, (combination & 4) != 0, (combination & 8) != 0};
        // These keys toggle, and the window keeps its options from the previous combination, so a
        // key is sent only where the state differs. Descend and ascend have a key each and can be
        // sent every time.
        if (Form->Mirror1->Checked() != o.mirror)
            Key(Qt::Key_M, Qt::ControlModifier);
        if (Form->Playfield1->Checked() != o.playfield)
            Key(Qt::Key_P, Qt::ControlModifier);
        if (Form->Stretch1->Checked() != o.stretch)
            Key(Qt::Key_T, Qt::ControlModifier);
        Key(o.descend ? Qt::Key_D : Qt::Key_A, Qt::ControlModifier);
        for (int width = 1; width <= 6; ++width) {
            Form->findChild<MenuItem*>(QString("N%1").arg(width))->trigger();
            // -5 and 1000 lie outside the 97 bytes, yet clicks in those columns too are expected
            // to change exactly one bit. The offsets are written straight into the view, so
            // RepaintDirect has to run before a colour is read.
            Form->View.ColumnOffsets = {3, 20, 41, 60, -5, 1000};
            Form->RepaintDirect();
            for (int s = 0; s < width; ++s)
                for (const int j : {0, 2, 5, 7})
                    for (const int r : {0, 4, 9}) {
                        // A copy taken before each click. The bytes are not reset between clicks,
                        // so each of the 4032 clicks (16 combinations, 21 columns over the six
                        // widths, 12 cells) builds on the ones before.
                        const auto before = Bytes();
                        const Colour was = CellColour(s, j, r);
                        Click(Qt::LeftButton, CellCentre(s, j, r));
                        const std::string where = "combination " + std::to_string(combination) + " width "
                            + std::to_string(width) + " s " + std::to_string(s) + " j " + std::to_string(j)
                            + " r " + std::to_string(r);
                        // The two checks belong together: one bit changed in the bytes, and the
                        // cell under the pointer changed colour, so the bit edited is the one
                        // drawn there.
                        ASSERT_EQ(differingBits(before, Bytes()), 1) << where;
                        ASSERT_EQ(CellColour(s, j, r), was == SetColour() ? ClearColour() : SetColour()) << where;
                    }
        }
    }
    EXPECT_TRUE(Form->Doc.Modified);
}

TEST_F(Editor, LeftSetsOtherButtonsClear)
{
    StartWith({0x00, 0xFF, 0xFF});
    Click(Qt::LeftButton, CellCentre(0, 0, 0));
    // Without Mirror, cell j stands for the mask 0x80 >> j. Setting cell 0 of 0x00 gives 0x80,
    // clearing cell 7 of 0xFF leaves 0xFE, and clearing cell 0 leaves 0x7F.
    EXPECT_EQ(Bytes()[0], 0x80);
    EXPECT_TRUE(Form->Doc.Modified);
    Click(Qt::RightButton, CellCentre(0, 7, 1));
    EXPECT_EQ(Bytes()[1], 0xFE);
    Click(Qt::MiddleButton, CellCentre(0, 0, 2));
    EXPECT_EQ(Bytes()[2], 0x7F);
    Click(Qt::LeftButton, CellCentre(0, 0, 0));
    EXPECT_EQ(Bytes()[0], 0x80) << "setting a set bit changes nothing";
}

TEST_F(Editor, ToggleModeDecidesTheDragByItsFirstCell)
{
    StartWith({0xF0, 0x0F, 0x00});
    Form->Bitmode->trigger();
    Press(Qt::LeftButton, CellCentre(0, 0, 0)); // a set bit: this drag clears
    // Cells 4 to 7 of 0xF0 are clear already. The drag keeps to clearing and the byte ends as
    // 0x00; flipping each cell would have given 0x0F.
    for (int j = 1; j < 8; ++j)
        Move(CellCentre(0, j, 0));
    // The last cell was 7 of row 0, so the line to cell 4 of row 1 runs 7 and 6 in row 0, then 5
    // and 4 in row 1. That takes 0x04 and 0x08 from 0x0F.
    Move(CellCentre(0, 4, 1));
    Release(Qt::LeftButton, CellCentre(0, 4, 1));
    EXPECT_EQ(Bytes()[0], 0x00);
    EXPECT_EQ(Bytes()[1], 0x03) << "the line from the last cell clears cells 5 and 4 of the second row";
    Press(Qt::LeftButton, CellCentre(0, 0, 2)); // a clear bit: this drag sets
    Move(CellCentre(0, 1, 2));
    Release(Qt::LeftButton, CellCentre(0, 1, 2));
    EXPECT_EQ(Bytes()[2], 0xC0);
    // Cell 5 is clear here, so the first-cell rule would make this drag set bits. The right button
    // overrides that rule.
    Press(Qt::RightButton, CellCentre(0, 5, 2));
    Move(CellCentre(0, 0, 2));
    Release(Qt::RightButton, CellCentre(0, 0, 2));
    EXPECT_EQ(Bytes()[2], 0x00) << "a right drag always clears, along the whole line";
}

// One move between two far cells paints every cell on the straight line
// between them, with the drag's rule, as one undo step.
TEST_F(Editor, AFastStrokeLeavesNoGaps)
{
    // The stroke goes from (fromCell, fromRow) to (toCell, toRow) in a single move; before and
    // after are the whole buffer.
    struct Case {
        const char* name;
        Qt::MouseButton button;
        std::vector<uint8_t> before;
        int fromCell, fromRow, toCell, toRow;
        std::vector<uint8_t> after;
    };
    // In the clearing case the line is seven cells wide and one row high, so it changes row
    // halfway: cells 0 to 3 go from the first byte, leaving 0x0F, and cells 4 to 7 from the
    // second, leaving 0xF0.
    const Case cases[] = {
        {"along a row", Qt::LeftButton, {0, 0, 0, 0}, 0, 0, 7, 0, {0xFF, 0, 0, 0}},
        {"back along a row", Qt::LeftButton, {0, 0, 0, 0}, 6, 1, 1, 1, {0, 0x7E, 0, 0}},
        {"a diagonal", Qt::LeftButton, {0, 0, 0, 0}, 0, 0, 3, 3, {0x80, 0x40, 0x20, 0x10}},
        {"down a cell column", Qt::LeftButton, {0, 0, 0, 0}, 2, 0, 2, 3, {0x20, 0x20, 0x20, 0x20}},
        {"clearing", Qt::RightButton, {0xFF, 0xFF, 0xFF, 0xFF}, 0, 0, 7, 1, {0x0F, 0xF0, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        StartWith(c.before);
        Press(c.button, CellCentre(0, c.fromCell, c.fromRow));
        Move(CellCentre(0, c.toCell, c.toRow));
        Release(c.button, CellCentre(0, c.toCell, c.toRow));
        EXPECT_EQ(Bytes(), c.after) << c.name;
        Form->Undo1->trigger();
        EXPECT_EQ(Bytes(), c.before) << c.name << ": one undo";
        // Each case gets a window of its own, so no undo history or drag carries over to the next.
        Form.reset();
    }
}

TEST_F(Editor, OnlyANewCellIsEditedAgain)
{
    StartWith({0x00, 0x00});
    Press(Qt::LeftButton, CellCentre(0, 0, 0));
    Form->Doc.Buffer[0] = 0; // so that a second edit of the cell would show
    Move(CellCentre(0, 0, 0) + QPoint(2, 1));
    EXPECT_EQ(Bytes()[0], 0x00) << "moving within the last cell edits nothing";
    // The first point is in the margin, the second above the window. Neither is a cell, so cell 0
    // remains the last one edited and coming back to it does nothing.
    Move(QPoint(5, 5));
    Move(QPoint(60, -20));
    Move(CellCentre(0, 0, 0));
    EXPECT_EQ(Bytes()[0], 0x00) << "out of the grid and back into the last cell";
    // Cell 1 becomes the last cell, which makes cell 0 a new one again: 0x40 and 0x80 together
    // give 0xC0.
    Move(CellCentre(0, 1, 0));
    Move(CellCentre(0, 0, 0));
    EXPECT_EQ(Bytes()[0], 0xC0) << "back to an earlier cell after another";
    Release(Qt::LeftButton, CellCentre(0, 0, 0));
}

TEST_F(Editor, DescendClickEditsTheLastByte)
{
    StartWith({0x00, 0x00, 0x00, 0x00});
    Form->Desend1->trigger();
    Key(Qt::Key_Home);
    ASSERT_EQ(Offset(0), 0);
    // Descending, offsets count back from the end of the file, so offset 0 of four bytes is
    // Buffer[3].
    Click(Qt::LeftButton, CellCentre(0, 0, 0));
    EXPECT_EQ(Bytes()[3], 0x80);
}

TEST_F(Editor, MirroredLeftmostCellIsTheLeastSignificantBit)
{
    StartWith({0x00});
    Form->Mirror1->trigger();
    Click(Qt::LeftButton, CellCentre(0, 0, 0));
    EXPECT_EQ(Bytes()[0], 0x01);
}

TEST_F(Editor, MarginPressesMoveTheSelection)
{
    StartWith(CountingBytes(100));
    Form->N3->trigger();
    // With three columns and column 0 selected, a plain press in the margin steps forward and a
    // Shift press, with either button, steps back, wrapping at the ends: 0 to 1, back to 0, back
    // round to 2. The double click then passes through 0 to 1.
    Click(Qt::LeftButton, {5, 20});
    EXPECT_EQ(Form->View.SelectedColumn, 1);
    Click(Qt::RightButton, {5, 20}, Qt::ShiftModifier);
    EXPECT_EQ(Form->View.SelectedColumn, 0);
    Click(Qt::LeftButton, {29, 20}, Qt::ShiftModifier);
    EXPECT_EQ(Form->View.SelectedColumn, 2);
    DoubleClick(Qt::LeftButton, {5, 20});
    EXPECT_EQ(Form->View.SelectedColumn, 1) << "a double click is two presses";
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_EQ(Bytes(), CountingBytes(100));
}

TEST_F(Editor, PressesOutsideTheGridEditNothing)
{
    StartWith(std::vector<uint8_t>(50, 0));
    // The view has one column, so the right edge of its cell 7 is where the grid ends. 30 is the
    // margin's width.
    const Rect last = GeometryOf(Form->View, 30).Cell(0, 7, 0);
    Press(Qt::LeftButton, {last.Right + 3, 20}); // right of the last column
    EXPECT_FALSE(Form->Doc.Modified);
    Move(CellCentre(0, 3, 1));
    Release(Qt::LeftButton, CellCentre(0, 3, 1));
    EXPECT_EQ(Bytes()[1], 0x10) << "the drag edits from the first cell it enters";
    Press(Qt::LeftButton, CellCentre(0, 0, 2));
    // Leaving through the top and then the bottom draws no line across the grid, so only the
    // pressed cell is set.
    Move({60, -4});
    Move({60, Form->ClientHeight() + 3});
    Release(Qt::LeftButton, {60, Form->ClientHeight() + 3});
    EXPECT_EQ(Bytes()[2], 0x80);
    const auto after = Bytes();
    // Of 50 zero bytes only two were edited, 0x10 in row 1 and 0x80 in row 2, which leaves 48.
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), 48);
}

TEST_F(Editor, TheFirstCellEnteredDecidesToggleMode)
{
    StartWith({0xFF, 0xFF});
    Form->Bitmode->trigger();
    const Rect last = GeometryOf(Form->View, 30).Cell(0, 7, 0);
    // The press hits no cell, so the choice between setting and clearing waits until cell 0 is
    // entered. That bit is set, so cells 0 and 1 are cleared and 0xFF becomes 0x3F.
    Press(Qt::LeftButton, {last.Right + 3, 5});
    Move(CellCentre(0, 0, 0));
    Move(CellCentre(0, 1, 0));
    Release(Qt::LeftButton, CellCentre(0, 1, 0));
    EXPECT_EQ(Bytes()[0], 0x3F);
}

TEST_F(Editor, ASecondButtonRestartsTheDrag)
{
    StartWith({0x00, 0x00});
    Press(Qt::LeftButton, CellCentre(0, 0, 0));
    Move(CellCentre(0, 1, 0));
    EXPECT_EQ(Bytes()[0], 0xC0);
    QTest::mousePress(Form->Client, Qt::RightButton, {}, CellCentre(0, 1, 0));
    EXPECT_EQ(Bytes()[0], 0x80) << "the right button clears the cell under the pointer at once";
    Move(CellCentre(0, 0, 0));
    EXPECT_EQ(Bytes()[0], 0x00);
    // The left button goes up while the right one, which governs the drag by now, is still held.
    Release(Qt::LeftButton, CellCentre(0, 0, 0));
    Move(CellCentre(0, 0, 1));
    EXPECT_EQ(Bytes()[1], 0x00) << "releasing either button ends the drag";
    Release(Qt::RightButton, CellCentre(0, 0, 1));
}

TEST_F(Editor, DoubleClickWithToggleModeSetsThenClears)
{
    StartWith({0x00});
    Form->Bitmode->trigger();
    // The first press sets 0x10 and the second clears it. The document counts as modified even
    // though its bytes are back where they began.
    DoubleClick(Qt::LeftButton, CellCentre(0, 3, 0));
    EXPECT_EQ(Bytes()[0], 0x00);
    EXPECT_TRUE(Form->Doc.Modified);
}

TEST_F(Editor, ADragReleasedOutsideTheWindowEnds)
{
    StartWith({0xFF, 0xFF});
    Press(Qt::RightButton, CellCentre(0, 0, 0));
    Move({-40, 500});
    Release(Qt::RightButton, {-40, 500});
    // Row 1 is all set and the drag was a clearing one, so a drag still alive would show here as
    // 0xBF.
    Move(CellCentre(0, 1, 1));
    EXPECT_EQ(Bytes()[1], 0xFF);
    EXPECT_EQ(Bytes()[0], 0x7F);
}

// A second grid over the window's session, beside the window.
class TwoGrids : public Editor {
protected:
    // Has no parent widget, so this pointer owns it.
    std::unique_ptr<GridWidget> Second;

    void StartBoth(const std::vector<uint8_t>& bytes)
    {
        StartWith(bytes, 130);
        Second = std::make_unique<GridWidget>(Form->Session, nullptr);
        Second->SetFeatures(Form->Features());
        Second->StartMarginFont();
        // Given Client's width and features, the second grid lays its cells out alike, and
        // CellCentre's points are good for both.
        Second->resize(Form->Client->width(), 130);
        Second->show();
        // A failure here returns from StartBoth only, not from the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Second.get()));
    }
    int SecondShows(int s, int r) const
    {
        // The second grid's own pixels are read with the window's view and margin width, since the
        // session behind both is one.
        return test::Picture{Second->Pixels(), GeometryOf(Form->View, Form->Doc.MarginWidth)}.Byte(
            s, r, Form->Colours().WindowText);
    }
};

TEST_F(TwoGrids, AStrokeInOneShowsInTheOtherAsItGoesAndUndoShowsInBoth)
{
    StartBoth({0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(SecondShows(0, 0), 0x00);
    // The stroke runs along row 0 and then down one row at cell 7, which makes 0xFF and 0x01.
    Press(Qt::LeftButton, CellCentre(0, 0, 0));
    Move(CellCentre(0, 7, 0));
    Move(CellCentre(0, 7, 1));
    EXPECT_EQ(SecondShows(0, 0), 0xFF) << "the cells painted so far, with the button still held";
    EXPECT_EQ(SecondShows(0, 1), 0x01);
    Release(Qt::LeftButton, CellCentre(0, 7, 1));
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0xFF, 0x01, 0x00, 0x00}));

    Form->Undo1->trigger();
    for (const int r : {0, 1}) {
        EXPECT_EQ(ShownByte(0, r), 0x00) << "the window, row " << r;
        EXPECT_EQ(SecondShows(0, r), 0x00) << "the second grid, row " << r;
    }
    Form->Redo1->trigger();
    EXPECT_EQ(SecondShows(0, 0), 0xFF);
    EXPECT_EQ(SecondShows(0, 1), 0x01);

    // And the other way round: a click in the second grid shows in the window.
    QTest::mouseClick(Second.get(), Qt::LeftButton, {}, CellCentre(0, 0, 2));
    EXPECT_EQ(Bytes()[2], 0x80);
    EXPECT_EQ(ShownByte(0, 2), 0x80);
    EXPECT_EQ(SecondShows(0, 2), 0x80);
}

TEST_F(TwoGrids, TheWindowsCommandEndsADragInTheOtherGridFirst)
{
    StartBoth({0x00, 0x00});
    QTest::mousePress(Second.get(), Qt::LeftButton, {}, CellCentre(0, 0, 0));
    QTest::mouseMove(Second.get(), CellCentre(0, 3, 0));
    ASSERT_EQ(Bytes()[0], 0xF0);
    // The command comes from the window while the button is still down in the other grid. The drag
    // must end first, so that the file and the history both hold the stroke as it stands, cells 0
    // to 3 or 0xF0.
    Form->Save1->trigger();
    EXPECT_FALSE(Second->Dragging());
    EXPECT_EQ(test::ReadBytes(Path), (std::vector<uint8_t>{0xF0, 0x00})) << "the stroke so far saved";
    QTest::mouseMove(Second.get(), CellCentre(0, 7, 0));
    QTest::mouseRelease(Second.get(), Qt::LeftButton, {}, CellCentre(0, 7, 0));
    EXPECT_EQ(Bytes()[0], 0xF0) << "no edit after the drag ended, none outside the history";
    Form->Undo1->trigger();
    EXPECT_EQ(Bytes()[0], 0x00) << "the stroke one step of the history";
    EXPECT_EQ(SecondShows(0, 0), 0x00);
}

} // namespace
} // namespace rastelo
