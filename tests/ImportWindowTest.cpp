// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures into the window: File, "Import picture..." and Edit, "Paste
// picture", as one step of the history with the colours, from the first
// selected row, and the pictures refused with nothing changed.
#include "AccessKeys.h"
#include "ColourCommands.h"
#include "MarginFont.h"
#include "Pictures.h"
#include "RowSelection.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <set>

namespace rastelo::test {
namespace {

class ImportWindow : public WindowTest {
protected:
    // A sprite at 0..7 and its colour table at 8..15, in two columns, the
    // colour table's column shown as colours.
    void StartOnSprite()
    {
        StartWith(Sprite);
        Form->N2->trigger();
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5)); // the margin: the next column
        Dialogs.InputTexts = {"8"};
        Key(Qt::Key_G, Qt::ControlModifier);
        ASSERT_EQ(Offset(1), 8);
        Form->Columnascolours1->trigger();
        ASSERT_TRUE(Form->InColour().Current().Any());
    }
    // The window's view of `bytes`, `rows` rows of it, as Export draws it.
    QImage PictureOf(const std::vector<uint8_t>& bytes, int32_t rows)
    {
        Document doc;
        doc.Load(Dir.Write("wanted.bin", bytes));
        return ShownPicture(doc, Form->View, Form->Flags(), Form->Colours(), MarginFont(),
                            ShownWidth(Form->View, doc.MarginWidth), rows * Form->View.RowHeight,
                            &Form->InColour().Current());
    }
    QString Note() const { return Form->Status->Note(); }

    const std::vector<uint8_t> Sprite{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                                      0x1E, 0x44, 0x1E, 0x44, 0x1E, 0x44, 0x1E, 0x44};
};

// Bits and colours change together, and one undo puts both back.
TEST_F(ImportWindow, PastePictureWritesBitsAndColoursAsOneStep)
{
    StartOnSprite();
    const std::vector<uint8_t> wanted{0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF,
                                      0x44, 0x44, 0x86, 0x86, 0x1E, 0x44, 0x1E, 0x44};
    QGuiApplication::clipboard()->setImage(PictureOf(wanted, 8));
    Key(Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
    EXPECT_EQ(Bytes(), wanted);
    EXPECT_TRUE(Form->Doc.Modified);
    EXPECT_EQ(ShownByte(0, 0), 0xFF) << "the grid shows the new bits";
    EXPECT_EQ(Note(), "Picture read: 8 rows, 11 bytes changed, 3 rows took a new colour");

    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Bytes(), Sprite);
    EXPECT_FALSE(Form->Undo1->isEnabled()) << "one step for the whole picture";
    EXPECT_FALSE(Form->Doc.Modified);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Bytes(), wanted);
}

// The window's own picture, copied and pasted back after an edit, puts the
// bytes back as they were.
TEST_F(ImportWindow, CopyPictureThenPastePictureUndoesAnEdit)
{
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37);
    StartWith(bytes);
    Form->N3->trigger();
    Key(Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    QGuiApplication::clipboard()->setText("FF FF FF FF");
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(Bytes(), bytes);
    QGuiApplication::clipboard()->setImage(copied);
    Key(Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
    EXPECT_EQ(Bytes(), bytes);
}

// From a file, over the selected rows: the picture's top row goes to the
// first row selected, in every column, whichever way the rows run.
TEST_F(ImportWindow, ImportPictureGoesToTheFirstSelectedRow)
{
    // One pixel a cell: a black first column, a row of one set bit in the second.
    QImage picture(16, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    picture.setPixel(15, 1, qRgb(0, 0, 0));
    const std::string path = Dir.File("sprite.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    for (const bool descend : {false, true}) {
        SCOPED_TRACE(descend ? "descend" : "ascend");
        StartWith(std::vector<uint8_t>(256, 0));
        Form->N2->trigger();
        if (descend)
            Key(Qt::Key_D, Qt::ControlModifier);
        Dialogs.InputTexts = {"80"};
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5));
        Key(Qt::Key_G, Qt::ControlModifier);
        Key(Qt::Key_R, Qt::ControlModifier);
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(1, 0, 3));
        ASSERT_TRUE(Form->Rows().Selected().has_value());
        Dialogs.OpenNames = {path};
        Key(Qt::Key_E, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
        ASSERT_FALSE(Dialogs.OpenTitles.empty());
        EXPECT_EQ(Dialogs.OpenTitles.back(), "Import picture");
        // On screen the picture is in rows 3 and 4, and nowhere else.
        EXPECT_EQ(ShownByte(0, 3), 0xFF);
        EXPECT_EQ(ShownByte(0, 4), 0xFF);
        EXPECT_EQ(ShownByte(1, 3), 0x00);
        EXPECT_EQ(ShownByte(1, 4), 0x01);
        const std::vector<uint8_t> bytes = Bytes();
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 253);
        EXPECT_EQ(Note(), "Picture read: 2 rows, 3 bytes changed");
    }
}

// Each picture refused says why in the box, and the bytes, the history and
// the modified state stay as they were.
TEST_F(ImportWindow, PicturesRefusedChangeNothing)
{
    StartOnSprite();
    const std::string text = Dir.Write("notes.png", std::vector<uint8_t>{'h', 'i', '\n'});
    struct Case {
        const char* Name;
        std::function<void()> Give;
        int Key;
        std::string Error;
    };
    const Case cases[] = {
        {"a file that is no PNG", [&] { Dialogs.OpenNames = {text}; }, Qt::Key_E, "notes.png is not a PNG picture."},
        {"a file that is not there", [&] { Dialogs.OpenNames = {Dir.File("gone.png")}; }, Qt::Key_E,
         "File not found."},
        {"text on the clipboard", [] { QGuiApplication::clipboard()->setText("80 40"); }, Qt::Key_V,
         "The clipboard holds no picture."},
        {"a picture of another width",
         [] { QGuiApplication::clipboard()->setImage(QImage(24, 8, QImage::Format_RGB32)); }, Qt::Key_V,
         "The picture is 24 pixels wide; a picture of 2 columns is 16 (one pixel a cell, or a whole number of times "
         "that) or 239 (as the window shows it at zoom 1)."},
        {"a picture larger than the file", [&] { QGuiApplication::clipboard()->setImage(PictureOf(Sprite, 9)); },
         Qt::Key_V, "The picture's 9 rows of 2 columns take 18 bytes; the file holds 16."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.Errors.clear();
        c.Give();
        Key(c.Key, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_EQ(Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Dialogs.Errors.front(), c.Error);
        EXPECT_EQ(Bytes(), Sprite);
        EXPECT_FALSE(Form->Undo1->isEnabled());
        EXPECT_FALSE(Form->Doc.Modified);
    }
}

// The two commands sit in their menus with keys no other command has, and
// no access key another item of their menu has (Paste picture finds no
// letter left, as Clear and Fill do not); without a file they are off.
TEST_F(ImportWindow, TheCommandsHaveKeysOfTheirOwn)
{
    Start();
    EXPECT_FALSE(Form->Import1->isEnabled());
    EXPECT_FALSE(Form->Pastepicture1->isEnabled());
    EXPECT_TRUE(Form->Open1->menu()->actions().contains(Form->Import1));
    EXPECT_TRUE(Form->Edit1->menu()->actions().contains(Form->Pastepicture1));
    for (MenuItem* item : {Form->Import1, Form->Pastepicture1}) {
        int sharing = 0;
        for (const QAction* other : Form->findChildren<QAction*>())
            if (other != item)
                for (const QKeySequence& key : other->shortcuts())
                    sharing += item->shortcuts().contains(key) ? 1 : 0;
        EXPECT_EQ(sharing, 0) << item->objectName().toStdString();
    }
    for (const MenuItem* menu : {Form->Open1, Form->Edit1}) {
        std::set<char> keys;
        int items = 0;
        for (const QAction* action : menu->menu()->actions())
            if (const char key = AccessKeyOf(action->text().toStdString()); key != 0) {
                keys.insert(key);
                ++items;
            }
        EXPECT_EQ(static_cast<int>(keys.size()), items) << menu->objectName().toStdString();
    }
    EXPECT_EQ(Form->Import1->text().toStdString(), "&Import picture...\tShift+Ctrl+E");
}

} // namespace
} // namespace rastelo::test
