// SPDX-License-Identifier: GPL-3.0-or-later
// Select rows through the window: by drag and by click, the shading on
// screen, copy then paste elsewhere in Ascend and Descend, a block command
// and its undo, the refusals at both ends, and painting while the mode is off.
#include "RowSelection.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QMimeData>

#include <bitset>
#include <cstdio>

namespace rastelo::test {
namespace {

class SelectingRows : public WindowTest {
protected:
    static std::vector<uint8_t> Counting(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        return bytes;
    }
    // Presses on row `from` of the first column and releases on row `to`.
    void DragRows(int from, int to)
    {
        QTest::mousePress(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 3, from));
        QMouseEvent move(QEvent::MouseMove, CellCentre(0, 3, to), Form->Client->mapToGlobal(CellCentre(0, 3, to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form->Client, &move);
        QTest::mouseRelease(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 3, to));
    }
    Colour Pixel(QPoint at) const { return Form->Client->Pixels().pixel(at) & 0xFFFFFFu; }
    // The byte a selected row shows: its dark green cells are the set bits.
    int SelectedByte(int r) const
    {
        int value = 0;
        for (int j = 0; j < 8; ++j)
            value = value << 1 | (Pixel(CellCentre(0, j, r)) == clSelectedDark);
        return value;
    }
    bool Shaded(int r) const
    {
        for (int j = 0; j < 8; ++j) {
            const Colour c = Pixel(CellCentre(0, j, r));
            if (c != clSelectedDark && c != clSelectedLight)
                return false;
        }
        return true;
    }
};

TEST_F(SelectingRows, ADragOrAClickSelectsRowsShadedAndNamedWhilePaintingIsOff)
{
    const auto bytes = Counting(0x200);
    StartWith(bytes);
    Key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(Form->Selectrows1->Checked());
    DragRows(2, 5);
    EXPECT_EQ(Bytes(), bytes) << "no bit was painted";
    ASSERT_TRUE(Form->Rows().Selected());
    EXPECT_EQ(*Form->Rows().Selected(), (RowBlock{2, 5}));
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(Shaded(r), r >= 2 && r <= 5) << "row " << r;
    // The bits still show through the shading.
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(Pixel(CellCentre(0, j, 3)) == clSelectedDark, (bytes[3] & (0x80 >> j)) != 0) << j;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->text().contains("Rows 0002-0005, 4 bytes"); }, 5000))
        << Form->Status->text().toStdString();

    // It stays with its bytes while the view scrolls; a click selects one row.
    Key(Qt::Key_Down);
    EXPECT_TRUE(Shaded(1) && Shaded(4) && !Shaded(5));
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1, 7));
    EXPECT_EQ(*Form->Rows().Selected(), (RowBlock{8, 8}));

    // Ctrl+R again paints once more and keeps the selection; Esc lets it go.
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(Form->Selectrows1->Checked());
    EXPECT_TRUE(Form->Rows().Selected());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->Rows().Selected());
    EXPECT_FALSE(Form->Fliprows1->isEnabled());
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0, 0));
    EXPECT_EQ(Bytes()[1], bytes[1] | 0x80) << "the mode off, a click paints as ever";
}

TEST_F(SelectingRows, CopyThenPasteElsewhereCopiesTheSpriteInBothDirections)
{
    for (const bool descend : {false, true}) {
        SCOPED_TRACE(descend ? "Descend" : "Ascend");
        const auto bytes = Counting(0x200);
        StartWith(bytes, 310, descend ? "down.bin" : "up.bin");
        if (descend)
            Key(Qt::Key_D, Qt::ControlModifier);
        const int32_t top = ByteOffsetAt(Form->View, descend, 0x200, 0, 0);
        Key(Qt::Key_R, Qt::ControlModifier);
        DragRows(1, 4);
        Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // Copy bytes
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(copied && copied->hasFormat("application/octet-stream"));
        std::vector<uint8_t> shown;
        for (int r = 1; r <= 4; ++r)
            shown.push_back(bytes[static_cast<size_t>(ByteOffsetAt(Form->View, descend, 0x200, 0, r))]);
        const QByteArray raw = copied->data("application/octet-stream");
        EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.end()), shown) << "in the order of the rows shown";

        // Paste on row 10: rows 10 to 13 show the same bytes as rows 1 to 4.
        QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 3, 10));
        Key(Qt::Key_V, Qt::ControlModifier);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(SelectedByte(10 + r), shown[static_cast<size_t>(r)]) << "row " << 10 + r;
        EXPECT_TRUE(Form->Doc.Modified);
        // The rows written are selected.
        const int32_t row10 = ByteOffsetAt(Form->View, descend, 0x200, 0, 10);
        const int32_t row13 = ByteOffsetAt(Form->View, descend, 0x200, 0, 13);
        EXPECT_EQ(*Form->Rows().Selected(), (RowBlock{std::min(row10, row13), std::max(row10, row13)}));
        EXPECT_EQ(ByteOffsetAt(Form->View, descend, 0x200, 0, 0), top) << "the view stayed";
        // One undo takes the whole paste back.
        Key(Qt::Key_Backspace, Qt::AltModifier);
        EXPECT_EQ(Bytes(), bytes);
        EXPECT_FALSE(Form->Doc.Modified);
        Form.reset();
    }
}

TEST_F(SelectingRows, ACommandIsOneStepAndTheEndsRefuseWithTheFileUntouched)
{
    const auto bytes = Counting(0x100);
    StartWith(bytes);
    Key(Qt::Key_R, Qt::ControlModifier);
    DragRows(0, 2);
    Key(Qt::Key_Right, Qt::AltModifier); // Shift right: the picture one cell right
    for (size_t r = 0; r < 3; ++r)
        EXPECT_EQ(Bytes()[r], bytes[r] >> 1) << "row " << r;
    EXPECT_EQ(Bytes()[3], bytes[3]);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Bytes(), bytes);

    // Move up at the top of the file: refused, nothing changes.
    Key(Qt::Key_Up, Qt::AltModifier);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "The rows cannot move past the start of the file.");
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_FALSE(Form->Doc.Modified);

    // A paste of 40 bytes on the last rows: refused with the numbers.
    QGuiApplication::clipboard()->setText(".byte " + QString("$AA,").repeated(39) + "$AA");
    Key(Qt::Key_End);
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier,
                      CellCentre(0, 0, Form->VisibleRows() - 12));
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    EXPECT_EQ(Dialogs.Errors[1], "The clipboard holds 40 bytes; 12 fit from 00F4 to the end of the file.");
    QGuiApplication::clipboard()->setText("hello");
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Dialogs.Errors.size(), 3u);
    EXPECT_EQ(Dialogs.Errors[2], "The clipboard holds no bytes.");
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_EQ(ReadBytes(Path), bytes) << "the file on disk is untouched";

    // A long text past the rows left is refused once it runs past them: the
    // line that is not bytes further on is never read.
    QString longText = ".byte " + QString("$AA,").repeated(39) + "$AA\nhello\n";
    longText += QString("; a comment line of the text\n").repeated(40000);
    ASSERT_GT(longText.size(), static_cast<qsizetype>(RowSelection::CountedTextSize));
    QGuiApplication::clipboard()->setText(longText);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Dialogs.Errors.size(), 4u);
    EXPECT_EQ(Dialogs.Errors[3], "The clipboard holds more than 12 bytes; 12 fit from 00F4 to the end of the file.");
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_FALSE(Form->Doc.Modified);
}

TEST_F(SelectingRows, CopyAsSourceTakesTheSelection)
{
    const auto bytes = Counting(0x100);
    StartWith(bytes);
    Key(Qt::Key_R, Qt::ControlModifier);
    DragRows(3, 4);
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    char expected[200];
    std::snprintf(expected, sizeof expected, "    .byte %%%s ; $0003\n    .byte %%%s ; $0004\n",
                  std::bitset<8>(bytes[3]).to_string().c_str(), std::bitset<8>(bytes[4]).to_string().c_str());
    EXPECT_EQ(text, expected);
}

// Undo and redo of a block command put back the rows it had selected, so
// the next command works on the right rows.
TEST_F(SelectingRows, UndoAndRedoOfABlockCommandRestoreItsSelection)
{
    const auto bytes = Counting(0x200);
    StartWith(bytes);
    Dialogs.InputTexts = {std::string("100")};
    Key(Qt::Key_G, Qt::ControlModifier);
    Key(Qt::Key_R, Qt::ControlModifier);
    DragRows(0, 0x17);
    ASSERT_EQ(Form->Rows().Selected(), (RowBlock{0x100, 0x117}));
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Form->Rows().Selected(), (RowBlock{0xFF, 0x116}));
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_EQ(Form->Rows().Selected(), (RowBlock{0x100, 0x117}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->text().contains("Rows 0100-0117"); }, 5000))
        << Form->Status->text().toStdString();
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Form->Rows().Selected(), (RowBlock{0xFF, 0x116}));
    // Undone again, the next command works on the rows first selected.
    Key(Qt::Key_Backspace, Qt::AltModifier);
    Key(Qt::Key_Delete);
    const std::vector<uint8_t> after = Bytes();
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], i >= 0x100 && i <= 0x117 ? 0 : bytes[i]) << i;
}

// Mirror, Invert, Playfield and Stretch show the same bytes another way: the
// rows stay selected through each, on and off again, and the next block
// command works on them.
TEST_F(SelectingRows, TheRowsStaySelectedThroughTheViewsOfTheSameBytes)
{
    const std::pair<const char*, Qt::Key> views[] = {
        {"Mirror", Qt::Key_M}, {"Invert", Qt::Key_I}, {"Playfield", Qt::Key_P}, {"Stretch", Qt::Key_T}};
    for (const auto& [name, key] : views) {
        SCOPED_TRACE(name);
        const auto bytes = Counting(0x40);
        StartWith(bytes, 310, std::string(name) + ".bin");
        Key(Qt::Key_R, Qt::ControlModifier);
        DragRows(2, 5);
        ASSERT_EQ(Form->Rows().Selected(), (RowBlock{2, 5}));
        Key(key, Qt::ControlModifier);
        EXPECT_EQ(Form->Rows().Selected(), (RowBlock{2, 5}));
        EXPECT_TRUE(Form->Fliprows1->isEnabled());
        EXPECT_TRUE(Form->Status->FullText().contains("Rows 0002-0005")) << Form->Status->FullText().toStdString();
        Key(key, Qt::ControlModifier);
        EXPECT_EQ(Form->Rows().Selected(), (RowBlock{2, 5}));
        Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); // Flip rows
        const auto after = Bytes();
        for (size_t i = 2; i <= 5; ++i)
            EXPECT_EQ(after[i], bytes[7 - i]) << i;
        Form.reset();
    }
}

// Where another column with other bytes comes under the frame, the rows
// selected are not the ones on screen any more and go.
TEST_F(SelectingRows, MirrorLetsGoOfTheRowsWhereAnotherColumnsBytesComeUnderTheFrame)
{
    StartWith(Counting(0x40));
    Form->N2->trigger();
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5)); // the margin: the next column
    Dialogs.InputTexts = {"10"};
    Key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(Form->View.SelectedColumn, 1);
    ASSERT_NE(Offset(0), Offset(1));
    Key(Qt::Key_R, Qt::ControlModifier);
    DragRows(2, 5);
    ASSERT_TRUE(Form->Rows().Selected());
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(Form->Rows().Selected());
}

// A block command's key with no rows selected says why nothing changed.
TEST_F(SelectingRows, ABlockCommandWithNoRowsSelectedSaysSo)
{
    const std::pair<const char*, QKeyCombination> commands[] = {
        {"Flip rows", Qt::SHIFT | Qt::CTRL | Qt::Key_F},
        {"Fill", QKeyCombination(Qt::Key_Insert)},
        {"Clear", QKeyCombination(Qt::Key_Delete)},
        {"Move up", Qt::ALT | Qt::Key_Up},
        {"Copy bytes", Qt::SHIFT | Qt::CTRL | Qt::Key_B},
    };
    const auto bytes = Counting(0x40);
    StartWith(bytes);
    for (const auto& [name, keys] : commands) {
        SCOPED_TRACE(name);
        Form->Status->SetNote(QString());
        ASSERT_FALSE(Form->Rows().Selected());
        Key(keys.key(), keys.keyboardModifiers());
        EXPECT_EQ(Bytes(), bytes);
        EXPECT_TRUE(Form->Status->FullText().contains("No rows are selected: Ctrl+R selects them"))
            << Form->Status->FullText().toStdString();
    }
    EXPECT_EQ(Position(), 0) << "no key went on to scroll the view";
}

} // namespace
} // namespace rastelo::test
