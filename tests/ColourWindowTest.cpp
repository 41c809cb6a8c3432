// SPDX-License-Identifier: GPL-3.0-or-later
// The colour commands in the window: a column shown as colours, bits
// coloured from another column, the palette, all remembered, the picture
// copied in colour, and the colours box as a screen reader reads it.
#include "ColourCommands.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace rastelo::test {
namespace {

constexpr Colour Yellow = 0xFDFD48; // $1E in NTSC
constexpr Colour Red = 0xB12827;    // $44
constexpr Colour Navy = 0x00008A;   // $80

class Colours : public WindowTest {
protected:
    // A sprite at 0..7 and its colour table at 8..15, in two columns, the
    // colour table's column selected.
    void StartOnSprite(const std::string& name = "rom.bin")
    {
        StartWith({0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x1E, 0x44, 0x1E, 0x44, 0x1E, 0x44, 0x1E, 0x44},
                  310, name);
        Form->N2->trigger();
        QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5)); // the margin: the next column
        Dialogs.InputTexts = {"8"};
        Key(Qt::Key_G, Qt::ControlModifier);
        ASSERT_EQ(Form->View.SelectedColumn, 1);
        ASSERT_EQ(Offset(1), 8);
    }

    Colour Middle(int s, int j, int r) const
    {
        const QPoint at = CellCentre(s, j, r);
        return Shown().At(at.x(), at.y());
    }

    std::string PointAt(QPoint point)
    {
        QMouseEvent move(QEvent::MouseMove, point, Form->Client->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Form->Client, &move);
        return Form->Status->FullText().toStdString();
    }

    // Answers the "Colours from column" box: the set bits from `set` (a
    // column's data, MaxColumns for one colour, -1 for none), the clear bits
    // likewise, with the colour values typed.
    void AnswerSources(int set, const QString& setValue, int clear, const QString& clearValue)
    {
        Dialogs.OnExec = [=](QDialog& box) {
            auto* setFrom = box.findChild<QComboBox*>("SetFrom");
            auto* clearFrom = box.findChild<QComboBox*>("ClearFrom");
            ASSERT_TRUE(setFrom && clearFrom);
            setFrom->setCurrentIndex(setFrom->findData(set));
            box.findChild<QLineEdit*>("SetValue")->setText(setValue);
            clearFrom->setCurrentIndex(clearFrom->findData(clear));
            box.findChild<QLineEdit*>("ClearValue")->setText(clearValue);
            box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
    }
};

TEST_F(Colours, AColumnAsColoursShowsItsBytesIsNotPaintedAndNamesTheColour)
{
    StartOnSprite();
    Form->Columnascolours1->trigger();
    EXPECT_TRUE(Form->Columnascolours1->Checked());
    for (int j : {1, 4, 6}) {
        EXPECT_EQ(Middle(1, j, 0), Yellow) << "cell " << j;
        EXPECT_EQ(Middle(1, j, 1), Red) << "cell " << j;
    }
    EXPECT_EQ(ShownByte(0, 0), 0x80) << "the sprite stays black and white";

    // The mouse paints the sprite, not the colour table.
    const auto before = Bytes();
    QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(1, 7, 0));
    QTest::mouseMove(Form->Client, CellCentre(1, 7, 2));
    QTest::mouseRelease(Form->Client, Qt::LeftButton, {}, CellCentre(1, 7, 2));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Form->Doc.Modified);
    EXPECT_FALSE(Form->Undo1->isEnabled()) << "a stroke over no cell is no step";
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 7, 0));
    EXPECT_EQ(Bytes()[0], 0x81);

    // The pointer's part of the status bar comes first.
    EXPECT_EQ(PointAt(CellCentre(1, 2, 0)).rfind("0008 $1E hue 1 lum 7   ", 0), 0u) << PointAt(CellCentre(1, 2, 0));
    EXPECT_EQ(PointAt(CellCentre(1, 2, 1)).rfind("0009 $44 hue 4 lum 2   ", 0), 0u);
    EXPECT_NE(PointAt(CellCentre(0, 0, 0)).find("bit 7 $81 %10000001"), std::string::npos);

    // The check follows the selected column.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(Form->View.SelectedColumn, 0);
    emit Form->View1->menu()->aboutToShow();
    EXPECT_FALSE(Form->Columnascolours1->Checked());
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5));
    emit Form->View1->menu()->aboutToShow();
    EXPECT_TRUE(Form->Columnascolours1->Checked());
    // Off again: bits again.
    Form->Columnascolours1->trigger();
    EXPECT_EQ(ShownByte(1, 0), 0x1E);
}

TEST_F(Colours, BitsTakeColoursFromAColumnAndTheBoxSaysWhatItTakes)
{
    StartOnSprite();
    Form->Columnascolours1->trigger();
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(Form->View.SelectedColumn, 0);

    // A colour that is not one: OK waits, and the box says why.
    QString message;
    bool okEnabled = true;
    Dialogs.OnExec = [&](QDialog& box) {
        auto* clearFrom = box.findChild<QComboBox*>("ClearFrom");
        clearFrom->setCurrentIndex(clearFrom->findData(MaxColumns));
        box.findChild<QLineEdit*>("ClearValue")->setText("1G");
        message = box.findChild<QLabel*>("ColoursMessage")->text();
        okEnabled = box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        // Every field is named for a screen reader: the lists by their
        // labels, the values by their own names.
        auto* form = box.findChild<QFormLayout*>();
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            ASSERT_TRUE(label && label->buddy()) << row;
        }
        // As a screen reader reads them: no ampersand, and the list by its
        // label whichever item it shows.
        auto said = [](QWidget* field) {
            return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).toStdString();
        };
        EXPECT_EQ(said(box.findChild<QLineEdit*>("ClearValue")), "Clear bits: colour value");
        EXPECT_EQ(said(clearFrom), "Clear bits:");
        EXPECT_EQ(said(box.findChild<QComboBox*>("SetFrom")), "Set bits:");
        EXPECT_EQ(box.findChild<QComboBox*>("SetFrom")->findData(0), -1) << "a column is not its own source";
        box.reject();
    };
    Form->Coloursfrom1->trigger();
    EXPECT_EQ(message, "A colour is a hex value from 00 to FF, such as 1E.");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(ShownByte(0, 0), 0x80) << "cancelled, nothing changed";

    AnswerSources(1, "", MaxColumns, "$80");
    Form->Coloursfrom1->trigger();
    EXPECT_EQ(Middle(0, 0, 0), Yellow) << "0x80's bit in $1E";
    EXPECT_EQ(Middle(0, 1, 0), Navy);
    EXPECT_EQ(Middle(0, 1, 1), Red) << "0x40's bit in $44";

    // The status bar names the colour a bit takes at its row.
    auto pointerText = [&](QPoint at) { return PointAt(at).substr(0, PointAt(at).find("   ")); };
    EXPECT_EQ(pointerText(CellCentre(0, 0, 1)), "0001 bit 7 $40 %01000000 in $80 hue 8 lum 0");
    EXPECT_EQ(pointerText(CellCentre(0, 1, 1)), "0001 bit 6 $40 %01000000 in $44 hue 4 lum 2");
    EXPECT_EQ(pointerText(CellCentre(0, 1, 2)), "0002 bit 6 $20 %00100000 in $80 hue 8 lum 0");
    EXPECT_EQ(pointerText(CellCentre(0, 2, 2)), "0002 bit 5 $20 %00100000 in $1E hue 1 lum 7");

    // Invert swaps the two; the colour table keeps its colours.
    Form->Invert1->trigger();
    EXPECT_EQ(Middle(0, 0, 0), Navy);
    EXPECT_EQ(Middle(0, 1, 0), Yellow);
    EXPECT_EQ(Middle(1, 3, 0), Yellow);
    Form->Invert1->trigger();

    // Copy picture carries the colours, pixel for pixel.
    Form->Copypicture1->trigger();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, Form->Client->Pixels());
    const QPoint at = CellCentre(0, 0, 0);
    EXPECT_EQ(copied.pixel(at) & 0xFFFFFFu, Yellow);

    // The export as shown carries them too; bits only stays one bit a pixel.
    const std::string shownPng = Dir.File("shown.png"), bitsPng = Dir.File("bits.png");
    Dialogs.ExportChoices = {std::pair{shownPng, 0}, std::pair{bitsPng, 1}};
    Form->Export1->trigger();
    Form->Export1->trigger();
    const QImage exported = QImage(QString::fromStdString(shownPng)).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(exported.pixel(at) & 0xFFFFFFu, Yellow);
    EXPECT_EQ(exported.pixel(CellCentre(1, 4, 1)) & 0xFFFFFFu, Red);
    const QImage bits(QString::fromStdString(bitsPng));
    EXPECT_EQ(bits.depth(), 1);
    EXPECT_EQ(bits.pixel(0, 0), 0xFF000000u) << "0x80's bit, black";
    EXPECT_EQ(bits.pixel(1, 0), 0xFFFFFFFFu);

    // The palette changes every colour at once, and the box shows the
    // colour it names.
    QString shown;
    Dialogs.OnExec = [&](QDialog& box) {
        shown = box.findChild<QLabel*>("ClearShown")->text();
        box.reject();
    };
    Form->PaletteSecam1->trigger();
    Form->Coloursfrom1->trigger();
    EXPECT_EQ(shown, "$80 lum 0");
    EXPECT_EQ(Middle(0, 0, 0), 0xFFFFFFu) << "$1E in SECAM";
    EXPECT_EQ(Middle(0, 1, 1), 0xEF326Du);
    EXPECT_TRUE(Form->PaletteSecam1->Checked());
    EXPECT_FALSE(Form->PaletteNtsc1->Checked());
}

// The item's check mark is what the menu and a screen reader show: it says
// what is drawn from the moment the file opens, and follows the selected
// column without the menu being opened.
TEST_F(Colours, ColumnAsColoursIsCheckedWhereTheRememberedColumnIsDrawnInColour)
{
    StartOnSprite("a.bin");
    Form->Columnascolours1->trigger();
    ASSERT_TRUE(Form->Columnascolours1->isChecked());
    // The settings remembered for every file show their checks as well.
    Form->PalettePal1->trigger();
    Form->SourceC1->trigger();

    Form.reset();
    Start({"rastelo", Path});
    SetClientHeight(310);
    for (const auto& [item, checked] : {std::pair{Form->PalettePal1, true}, std::pair{Form->PaletteNtsc1, false},
                                        std::pair{Form->SourceC1, true}, std::pair{Form->SourceAsm1, false}}) {
        EXPECT_EQ(item->Checked(), checked) << item->objectName().toStdString();
        EXPECT_EQ(item->isChecked(), checked) << item->objectName().toStdString();
    }
    Form->N2->trigger();
    ASSERT_TRUE(Form->InColour().Current().Columns[1].AsColours);
    EXPECT_FALSE(Form->Columnascolours1->isChecked()) << "column 1 is selected and drawn as bits";
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5)); // the next column
    ASSERT_EQ(Form->View.SelectedColumn, 1);
    EXPECT_TRUE(Form->Columnascolours1->Checked());
    EXPECT_TRUE(Form->Columnascolours1->isChecked());
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(Form->View.SelectedColumn, 0);
    EXPECT_FALSE(Form->Columnascolours1->isChecked());

    // Width 1: the remembered column is the selected one from the start,
    // opened from the command line and from File, Open.
    Form.reset();
    StartOnSprite("b.bin");
    Form->N1->trigger();
    ASSERT_EQ(Form->View.SelectedColumn, 0);
    Form->Columnascolours1->trigger();
    const std::string second = Path;
    Form.reset();
    Start({"rastelo", second});
    EXPECT_TRUE(Form->InColour().Current().Columns[0].AsColours);
    EXPECT_TRUE(Form->Columnascolours1->Checked());
    EXPECT_TRUE(Form->Columnascolours1->isChecked());
    // As a screen reader reads it from the View menu.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(Form->View1->menu());
    ASSERT_TRUE(menu);
    bool read = false;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* entry = menu->child(i);
        if (entry && entry->text(QAccessible::Name).startsWith("Column as colours")) {
            read = true;
            EXPECT_TRUE(entry->state().checked);
        }
    }
    EXPECT_TRUE(read) << "the View menu holds the item";
    Form.reset();
    Start();
    Dialogs.OpenNames = {second};
    Form->Open2->trigger();
    Form->Session.Work.Wait();
    ASSERT_EQ(Form->Doc.BufferSize, 16);
    EXPECT_TRUE(Form->Columnascolours1->isChecked());
}

TEST_F(Colours, TheColumnsAreRememberedForEachFileAndThePaletteForAll)
{
    StartOnSprite("a.bin");
    Form->Columnascolours1->trigger();
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, QPoint(5, 5));
    AnswerSources(1, "", MaxColumns, "$80");
    Form->Coloursfrom1->trigger();
    Form->PalettePal1->trigger();
    const std::string first = Path;

    // Another file has no colours; the palette is the same.
    Form.reset();
    StartOnSprite("b.bin");
    EXPECT_EQ(ShownByte(1, 0), 0x1E);
    EXPECT_FALSE(Form->InColour().Current().Any());
    EXPECT_TRUE(Form->PalettePal1->Checked());

    // The first file again, under another name: a link to it.
    Form.reset();
    const std::string link = Dir.File("link.bin");
    ASSERT_EQ(::symlink(first.c_str(), link.c_str()), 0);
    Start({"rastelo", link});
    SetClientHeight(310);
    Form->N2->trigger();
    const Colouring& colouring = Form->InColour().Current();
    EXPECT_EQ(colouring.Standard, Palette::Pal);
    EXPECT_TRUE(colouring.Columns[1].AsColours);
    EXPECT_EQ(colouring.Columns[0].Set, (ColourSource{ColourSource::Kind::Column, 1, 0}));
    EXPECT_EQ(colouring.Columns[0].Clear, (ColourSource{ColourSource::Kind::Fixed, 0, 0x80}));

    // Saved under another name, the file takes its colours along.
    const std::string copy = Dir.File("copy.bin");
    Dialogs.SaveNames = {copy};
    Form->Saveas1->trigger();
    Form.reset();
    Start({"rastelo", copy});
    EXPECT_TRUE(Form->InColour().Current().Columns[1].AsColours);
}

} // namespace
} // namespace rastelo::test
