// SPDX-License-Identifier: GPL-3.0-or-later
// The grid in another machine's tile form: the pixels painted from bytes
// written by hand from each machine's layout, the rows of pixels scrolled
// and gone to, the pixels painted back into every plane, the form remembered
// for each file and taken from the command line.
#include "BitEditor.h"
#include "ChildProcess.h"
#include "Format.h"
#include "RowSelection.h"
#include "Navigation.h"
#include "Scrolling.h"
#include "StatusLine.h"
#include "StatusTexts.h"
#include "TilePalette.h"
#include "TileRows.h"
#include "TileStream.h"
#include "WindowFixture.h"
#include "WindowStart.h"

#include <QImage>
#include <QMenu>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace rastelo::test {
namespace {

TileForm named(const char* name) { return *TileFormNamed(name); }

Document documentOf(const std::vector<uint8_t>& bytes)
{
    Document doc;
    doc.BufferSize = static_cast<int32_t>(bytes.size());
    doc.Buffer = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), doc.Buffer.get());
    doc.MarginWidth = 30;
    doc.AddressFormat = "%.4X";
    return doc;
}

// A tile's bytes: zeros with the bytes given at their offsets.
std::vector<uint8_t> tileWith(size_t size, std::vector<std::pair<size_t, uint8_t>> bytes)
{
    std::vector<uint8_t> tile(size, 0);
    for (const auto& [at, value] : bytes)
        tile[at] = value;
    return tile;
}

struct PixelCase {
    const char* Form;
    std::vector<uint8_t> Bytes;
    int32_t Row;                    // a row of pixels of the first tile
    std::array<uint8_t, 8> Cells;   // each cell's value, left to right
};

// Row 0 reads 0 to 7 (or 0 to 3) from bytes put where each machine's
// documents put the planes of a row.
const std::vector<PixelCase>& pixelCases()
{
    static const std::vector<PixelCase> cases = {
        // NES: plane 0 of row r in byte r, plane 1 in byte 8 + r.
        {"nes", tileWith(16, {{0, 0x55}, {8, 0x33}}), 0, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"nes", tileWith(16, {{3, 0xF0}, {11, 0x0F}}), 3, {1, 1, 1, 1, 2, 2, 2, 2}},
        // Game Boy: the two planes of row r in bytes 2r and 2r + 1.
        {"gb", tileWith(16, {{0, 0x55}, {1, 0x33}}), 0, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"gb", tileWith(16, {{14, 0x80}, {15, 0x01}}), 7, {1, 0, 0, 0, 0, 0, 0, 2}},
        // SNES 4 bits: planes 0-1 of row r in bytes 2r, 2r + 1; 2-3 in 16 + 2r, 17 + 2r.
        {"snes4", tileWith(32, {{0, 0x55}, {1, 0x33}, {16, 0x0F}}), 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"snes4", tileWith(32, {{19, 0xFF}}), 1, {8, 8, 8, 8, 8, 8, 8, 8}},
        // Master System: the four planes of row r in bytes 4r to 4r + 3.
        {"sms", tileWith(32, {{0, 0x55}, {1, 0x33}, {2, 0x0F}}), 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"sms", tileWith(32, {{7, 0x81}}), 1, {8, 0, 0, 0, 0, 0, 0, 8}},
        // Mega Drive: packed, the high nibble the left pixel; a row 4 bytes.
        {"md", tileWith(32, {{0, 0x01}, {1, 0x23}, {2, 0x45}, {3, 0x67}}), 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"md", tileWith(32, {{4, 0xF0}}), 1, {15, 0, 0, 0, 0, 0, 0, 0}},
        // Game Boy Advance: packed, the low nibble the left pixel.
        {"gba", tileWith(32, {{0, 0x10}, {1, 0x32}, {2, 0x54}, {3, 0x76}}), 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        // 8 bits a pixel: a byte a pixel, a row 8 bytes.
        {"8bpp", tileWith(64, {{8, 0xFF}, {15, 0x80}}), 1, {255, 0, 0, 0, 0, 0, 0, 128}},
        // C64 multicolour: a byte a row of four pixels two cells wide.
        {"c64mc", tileWith(8, {{0, 0x1B}}), 0, {0, 0, 1, 1, 2, 2, 3, 3}},
    };
    return cases;
}

Colour shade(const TileForm& form, uint8_t value) { return DefaultColours(form)[value]; }

TEST(TileGrid, EachFormPaintsItsPixelsInItsColoursFromTheBytesAsTheMachineLaysThemOut)
{
    for (const PixelCase& c : pixelCases()) {
        SCOPED_TRACE(std::string(c.Form) + " row " + std::to_string(c.Row));
        const TileForm form = named(c.Form);
        const Document doc = documentOf(c.Bytes);
        ViewSettings view;
        view.Form = form;
        const Picture picture = Paint(doc, view, {});
        const TileStream stream(form);
        for (int32_t j = 0; j < 8; ++j) {
            EXPECT_EQ(picture.Cell(0, j, c.Row), shade(form, c.Cells[static_cast<size_t>(j)])) << "cell " << j;
            // The painter and the stream agree.
            EXPECT_EQ(c.Cells[static_cast<size_t>(j)], stream.Value(doc.Bytes(), c.Row, j / form.CellsAPixel));
        }
    }
}

TEST(TileGrid, TheOptionsKeepTheirSenseOnPixels)
{
    // NES: row 0 reads 0 1 2 3 0 1 2 3, row 1 all 3; a second tile's row 0
    // all 1.
    std::vector<uint8_t> bytes = tileWith(32, {{0, 0x55}, {8, 0x33}, {1, 0xFF}, {9, 0xFF}, {16, 0xFF}});
    const Document doc = documentOf(bytes);
    const TileForm nes = named("nes");
    struct Case {
        const char* Name;
        ViewFlags Flags;
        int32_t Row;
        std::array<uint8_t, 8> Cells;
    };
    const Case cases[] = {
        {"plain", {}, 0, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"the next tile below", {}, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"mirror turns each row round", {.Mirror = true}, 0, {3, 2, 1, 0, 3, 2, 1, 0}},
        {"invert takes the complement", {.Invert = true}, 0, {3, 2, 1, 0, 3, 2, 1, 0}},
        {"invert of a full row", {.Invert = true}, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"playfield means nothing here", {.Playfield = true}, 0, {0, 1, 2, 3, 0, 1, 2, 3}},
        // 32 bytes are 16 rows; descending, the top row is the last: row 15.
        {"descend runs the rows backwards", {.Descend = true}, 14, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"descend meets the second tile", {.Descend = true}, 7, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"descend's bottom is row 0", {.Descend = true}, 15, {0, 1, 2, 3, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ViewSettings view;
        view.Form = nes;
        const Picture picture = Paint(doc, view, c.Flags);
        for (int32_t j = 0; j < 8; ++j)
            EXPECT_EQ(picture.Cell(0, j, c.Row), shade(nes, c.Cells[static_cast<size_t>(j)])) << "cell " << j;
    }
    ViewSettings stretched;
    stretched.Form = nes;
    stretched.CellWidth *= 2;
    const Picture wide = Paint(doc, stretched, {.Stretch = true});
    EXPECT_EQ(wide.Cell(0, 3, 0), shade(nes, 3));
    EXPECT_EQ(wide.Geo.Cell(0, 1, 0).Width(), 24) << "Stretch doubles the pixels' width";
}

TEST(TileGrid, AFileShorterThanATileGoesOnFromItsStartAndPaintsEachByteOnce)
{
    // Five bytes of NES: plane 1 of row 0 is byte 8, which is byte 3 again.
    Document doc = documentOf({0x55, 0x00, 0x00, 0x0F, 0x00});
    ViewSettings view;
    view.Form = named("nes");
    const TileStream stream(view.Form);
    const Picture picture = Paint(doc, view, {});
    for (int32_t j = 0; j < 8; ++j)
        EXPECT_EQ(picture.Cell(0, j, 0), shade(view.Form, stream.Value(doc.Bytes(), 0, j))) << j;
    EXPECT_EQ(stream.Value(doc.Bytes(), 0, 7), 3);
    // Row 3's plane 0 is byte 3 and its plane 1 byte 11, which is byte 1.
    DragState drag;
    StartDrag(drag, true);
    drag.PaintValue = 2;
    const Rect cell = GeometryOf(view, doc.MarginWidth).Cell(0, 0, 3);
    const auto edits = EditLineTo(drag, doc, view, {}, 310, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    ApplyEdits(doc, edits);
    EXPECT_EQ(stream.Value(doc.Bytes(), 3, 0), 2);
    EXPECT_EQ(doc.Buffer[3], 0x0F) << "plane 0's bit of pixel 0 was clear";
    EXPECT_EQ(doc.Buffer[1], 0x80);
}

TEST(TileGrid, TheMarginAndTheStatusBarNameTheRowsFirstByteTheTileThePixelAndItsBytes)
{
    std::vector<uint8_t> bytes(64, 0);
    bytes[0x13] = 0x20; // tile 1, row 3, plane 0: pixel 2
    bytes[0x1B] = 0x20; // plane 1
    const Document doc = documentOf(bytes);
    ViewSettings view;
    view.Form = named("nes");
    view.ColumnOffsets[0] = 8; // the top row is tile 1's row 0
    const Geometry geometry = GeometryOf(view, doc.MarginWidth);
    const Rect cell = geometry.Cell(0, 2, 3);
    const auto text = PointerText(doc, view, {}, 310, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "0013 tile 1 row 3 pixel 2 value 3 0013 $20 001B $20");
    EXPECT_EQ(ColumnsText(doc, view, {}), "[0010]");
    view.ColumnOffsets[0] = 11;
    EXPECT_EQ(ColumnsText(doc, view, {}), "[0013]");
}

// ---- the window ------------------------------------------------------------

class TileWindow : public WindowTest {
protected:
    MenuItem* formItem(const char* name) const
    {
        return Form->findChild<MenuItem*>(QStringLiteral("Format_") + QString::fromLatin1(name));
    }
    void choose(const char* name) { formItem(name)->trigger(); }
    Colour cellColour(int s, int j, int r) const { return Shown().Cell(s, j, r); }
};

TEST_F(TileWindow, PixelFormatIsARadioSubmenuOfTheViewMenuRememberedForEachFile)
{
    StartWith(std::vector<uint8_t>(64, 0));
    ASSERT_NE(Form->Pixelformat1->menu(), nullptr);
    const auto items = Form->Pixelformat1->menu()->actions();
    ASSERT_EQ(static_cast<size_t>(items.size()), NamedTileForms().size());
    EXPECT_EQ(items.front(), formItem("2600"));
    EXPECT_TRUE(formItem("2600")->Checked()) << "one bit a cell is the default";
    QStringList keys;
    for (QAction* item : items) {
        EXPECT_TRUE(item->shortcut().isEmpty()) << "no key of the program's is taken";
        keys << item->text().mid(item->text().indexOf(QLatin1Char('&')) + 1, 1).toUpper();
    }
    EXPECT_EQ(keys.removeDuplicates(), 0) << "each item has its own access key: " << keys.join(',').toStdString();
    EXPECT_TRUE(Form->Playfield1->isEnabled());

    choose("nes");
    EXPECT_TRUE(formItem("nes")->Checked());
    EXPECT_FALSE(formItem("2600")->Checked());
    EXPECT_EQ(Form->View.Form, named("nes"));
    EXPECT_FALSE(Form->Playfield1->isEnabled()) << "Playfield belongs to one bit a cell";
    EXPECT_FALSE(Form->Copysource1->isEnabled());

    // Another file opens in one bit a cell; the first comes back in its own form.
    const std::string first = Path;
    const std::string other = Dir.Write("other.bin", std::vector<uint8_t>(64, 0));
    Form.reset();
    Start({"rastelo", other});
    EXPECT_EQ(Form->View.Form, TileForm{});
    EXPECT_TRUE(formItem("2600")->Checked());
    Form.reset();
    Start({"rastelo", first});
    EXPECT_EQ(Form->View.Form, named("nes"));
    EXPECT_TRUE(formItem("nes")->Checked());
    EXPECT_FALSE(Form->Playfield1->isEnabled());
    choose("2600");
    EXPECT_TRUE(Form->Playfield1->isEnabled());
    Form.reset();
    Start({"rastelo", first});
    EXPECT_EQ(Form->View.Form, TileForm{});
}

TEST_F(TileWindow, TheCommandLinesFormStartsTheWindowWithTheRowHoldingEachOffsetOnTop)
{
    StartWith(std::vector<uint8_t>(0x200, 0), 120);
    ViewRequest asked;
    asked.Width = 2;
    asked.Form = named("snes4");
    asked.TopOffsets = {0x13, 0x41};
    ASSERT_EQ(ApplyStartView(*Form, asked), "");
    EXPECT_EQ(Form->View.Form, named("snes4"));
    EXPECT_TRUE(formItem("snes4")->Checked());
    EXPECT_FALSE(Form->Playfield1->isEnabled());
    // 0x13: plane 3 of tile 0's row 1; 0x41: plane 1 of tile 2's row 0.
    EXPECT_EQ(Offset(0), 1);
    EXPECT_EQ(Offset(1), 16);
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(Form->Status->FullText().contains(QStringLiteral("[0002] 0040")), true)
        << Form->Status->FullText().toStdString();
}

TEST_F(TileWindow, KeysWheelAndGoToMoveByRowsOfPixelsAndTheBitsViewComesBackAsItWas)
{
    std::vector<uint8_t> bytes(0x400, 0);
    bytes[0x100] = 0xFF; // tile 16, row 0: a row of colour 1
    StartWith(bytes, 120);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_EQ(Offset(0), 2);
    choose("nes");
    EXPECT_EQ(Offset(0), 2) << "byte 2 is in row 2";
    EXPECT_EQ(Position(), 2);
    EXPECT_EQ(Form->ScrollBar1Model.Max(), FittedScrollRange(0x400 / 2, Form->VisibleRows()).Max);
    Key(Qt::Key_Down);
    EXPECT_EQ(Offset(0), 3);
    Wheel(-120);
    EXPECT_EQ(Offset(0), 3 + WheelRows(false));

    // Go-to takes a byte and puts the row holding it on top; its box shows
    // the first byte of the top row.
    Dialogs.InputTexts.push_back("10B");
    Form->Goto1->trigger();
    EXPECT_EQ(Offset(0), 16 * 8 + 3) << "byte 10B is plane 1 of tile 16's row 3";
    ASSERT_FALSE(Dialogs.InputPrompts.empty());
    EXPECT_EQ(Dialogs.InputPrompts.back(), "Goto|Goto offset (Hex):|" + FormatAddress(Form->Doc.AddressFormat,
                                                                                           3 + WheelRows(false)));
    Dialogs.InputTexts.push_back("100");
    Form->Goto1->trigger();
    EXPECT_EQ(Offset(0), 16 * 8);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(cellColour(0, j, 0), shade(named("nes"), 1));
    EXPECT_EQ(cellColour(0, 0, 1), shade(named("nes"), 0));

    // Back in bits, the column shows the byte of its top row again.
    choose("2600");
    EXPECT_EQ(Offset(0), 0x100);
    EXPECT_EQ(Position(), 0x100);
    EXPECT_EQ(ShownByte(0, 0), 0xFF);
}

TEST_F(TileWindow, AStrokePaintsEveryPlanesBitOfEachPixelAndIsOneUndoStep)
{
    struct Case {
        const char* Form;
        Qt::MouseButton Button;
        uint8_t Value; // the pixel's value after
    };
    const Case cases[] = {
        {"nes", Qt::LeftButton, 1},   {"gb", Qt::LeftButton, 1},     {"snes4", Qt::LeftButton, 1},
        {"sms", Qt::LeftButton, 1},   {"md", Qt::LeftButton, 1},     {"gba", Qt::LeftButton, 1},
        {"8bpp", Qt::LeftButton, 1},  {"c64mc", Qt::LeftButton, 1},  {"nes", Qt::RightButton, 0},
        {"snes4", Qt::RightButton, 0}, {"md", Qt::RightButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Form) + (c.Button == Qt::LeftButton ? " left" : " right"));
        QSettings().clear();
        // Every bit set: a left click must clear the planes above bit 0.
        StartWith(std::vector<uint8_t>(128, 0xFF));
        choose(c.Form);
        const TileForm form = named(c.Form);
        const TileStream stream(form);
        // Row 2, the cells of pixel 1 and, dragged, pixel 2.
        const int32_t cells = form.CellsAPixel;
        QTest::mousePress(Form->Client, c.Button, Qt::NoModifier, CellCentre(0, 1 * cells, 2));
        QTest::mouseMove(Form->Client, CellCentre(0, 2 * cells, 2));
        QTest::mouseRelease(Form->Client, c.Button, Qt::NoModifier, CellCentre(0, 2 * cells, 2));
        const std::vector<uint8_t> after = Bytes();
        for (int32_t x = 0; x < form.Width; ++x) {
            const uint8_t expected = x == 1 || x == 2 ? c.Value : static_cast<uint8_t>(form.ValueMask());
            EXPECT_EQ(stream.Value(after, 2, x), expected) << "pixel " << x;
        }
        // Every byte changed holds a bit of the two pixels; no other changed.
        std::vector<int64_t> theirs;
        for (int32_t x : {1, 2}) {
            const auto held = stream.BytesOfPixel(128, 2, x);
            for (int32_t i = 0; i < held.Count; ++i)
                theirs.push_back(held.Bytes[static_cast<size_t>(i)].Offset);
        }
        for (size_t i = 0; i < after.size(); ++i) {
            if (std::find(theirs.begin(), theirs.end(), static_cast<int64_t>(i)) == theirs.end()) {
                EXPECT_EQ(after[i], 0xFF) << "byte " << i;
            }
        }
        EXPECT_EQ(cellColour(0, 1 * cells, 2), shade(form, c.Value));
        Form->Undo1->trigger();
        EXPECT_EQ(Bytes(), std::vector<uint8_t>(128, 0xFF)) << "one undo takes the stroke back";
        Form.reset();
    }
}

TEST_F(TileWindow, BracketsChooseTheColourTheLeftButtonPaintsAndToggleBitModePaintsZeroOverIt)
{
    StartWith(std::vector<uint8_t>(64, 0));
    Key(Qt::Key_BracketRight);
    EXPECT_EQ(Bytes(), std::vector<uint8_t>(64, 0)) << "in one bit a cell the key does nothing";
    choose("nes");
    const TileStream stream(named("nes"));
    struct Step {
        std::vector<int> Keys;
        bool Toggle;
        int32_t X;
        uint8_t Value; // pixel X of row 0 after the click
        const char* Note;
    };
    const Step steps[] = {
        {{Qt::Key_BracketRight}, false, 0, 2, "colour 2 of 0-3"},
        {{Qt::Key_BracketRight, Qt::Key_BracketRight}, false, 1, 0, "colour 0 of 0-3"}, // 3, then round to 0
        {{Qt::Key_BracketLeft}, false, 2, 3, "colour 3 of 0-3"},
        // Toggle bit mode: a stroke starting on the chosen colour paints 0.
        {{}, true, 2, 0, "colour 3 of 0-3"},
        {{}, true, 2, 3, "colour 3 of 0-3"},
    };
    auto* strip = Form->findChild<QWidget*>(QStringLiteral("PaletteStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->accessibleName(), QStringLiteral("Colour 1 of 0-3"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Note);
        for (int key : step.Keys)
            Key(key);
        if (!step.Keys.empty()) {
            EXPECT_TRUE(Form->Status->Note().contains(QString::fromLatin1(step.Note)))
                << Form->Status->Note().toStdString();
        }
        if (step.Toggle != Form->Bitmode->Checked())
            Form->Bitmode->trigger();
        QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, step.X, 0));
        EXPECT_EQ(stream.Value(Bytes(), 0, step.X), step.Value);
        EXPECT_TRUE(strip->accessibleName().startsWith(QStringLiteral("Colour ") + QString::fromLatin1(step.Note + 7)));
    }
    // A click on the strip's swatch of colour 2 chooses it.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(2 * 14 + 7, 7));
    EXPECT_EQ(strip->accessibleName(), QStringLiteral("Colour 2 of 0-3"));
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 5, 0));
    EXPECT_EQ(stream.Value(Bytes(), 0, 5), 2);
    choose("2600");
    EXPECT_FALSE(strip->isVisible()) << "one bit a cell shows no strip";
}

TEST_F(TileWindow, WhatWorksOnRowsOfBytesIsRefusedInATileFormAndChangesNothing)
{
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    StartWith(bytes);
    Key(Qt::Key_R, Qt::ControlModifier);
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1, 3));
    ASSERT_TRUE(Form->Rows().Selected());
    choose("nes");
    EXPECT_FALSE(Form->Rows().Selected()) << "the rows of bytes are let go";
    EXPECT_FALSE(Form->Selectrows1->Checked());
    for (MenuItem* item : {Form->Fliprows1, Form->Invertbits1, Form->Selectrows1, Form->Copybytes1,
                           Form->Pastebytes1, Form->Find1, Form->Import1, Form->Pastepicture1, Form->Columnascolours1})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    Key(Qt::Key_F, Qt::ShiftModifier | Qt::ControlModifier); // Flip rows
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_TRUE(Form->Status->Note().contains(QStringLiteral("one bit a cell only")))
        << Form->Status->Note().toStdString();
}

TEST_F(TileWindow, ExportPictureWritesThePixelsAsAnIndexedPictureInTheFormsColours)
{
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    StartWith(bytes, 120);
    choose("gb");
    Key(Qt::Key_Down);
    Form->Mirror1->trigger();
    ASSERT_TRUE(Form->Export1->isEnabled());
    const TileForm gb = named("gb");
    const TileStream stream(gb);
    struct Case {
        int Form; // the export box's choice: 1 the rows shown, 2 the whole file
        int32_t Rows;
    };
    for (const Case& c : {Case{1, Form->VisibleRows()}, Case{2, 256 / 2}}) {
        SCOPED_TRACE(c.Form);
        const std::string path = Dir.Path().string() + "/gb" + std::to_string(c.Form) + ".png";
        Dialogs.ExportChoices = {std::make_pair(path, c.Form)};
        Form->Export1->trigger();
        QImage picture(QString::fromStdString(path));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
        ASSERT_EQ(picture.size(), QSize(8, c.Rows));
        for (int y = 0; y < c.Rows; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(picture.pixelIndex(x, y), stream.Value(bytes, 1 + y, 7 - x)) << x << "," << y << " mirrored";
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(picture.color(v) & 0xFFFFFFu, DefaultColours(gb)[static_cast<size_t>(v)]);
    }
}

// ---- the command line ------------------------------------------------------

int runProgram(const std::vector<std::string>& arguments, const std::string& folder)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::unsetenv("DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> argv{const_cast<char*>(RASTELO_BINARY)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execv(RASTELO_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TileCommandLine, FormatExportsThePixelsAsAnIndexedPictureAndAnUnknownNameIsRefused)
{
    TempDir dir;
    // Two SNES 4-bit tiles; tile 1's row 0 reads 0 to 7.
    std::vector<uint8_t> bytes(64, 0);
    bytes[32] = 0x55;
    bytes[33] = 0x33;
    bytes[48] = 0x0F;
    const std::string rom = dir.Write("tiles.sfc", bytes);
    ASSERT_EQ(runProgram({"--export", "pixels.png", "--bits", "--format", "snes4", "--offsets", "20", "--rows", "2",
                          rom},
                         dir.Path()),
              0);
    QImage pixels(QString::fromStdString(dir.Path().string() + "/pixels.png"));
    ASSERT_FALSE(pixels.isNull());
    EXPECT_EQ(pixels.format(), QImage::Format_Indexed8);
    ASSERT_EQ(pixels.size(), QSize(8, 2));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(pixels.pixelIndex(x, 0), x) << "pixel " << x;
        EXPECT_EQ(pixels.pixelIndex(x, 1), 0);
        EXPECT_EQ(pixels.color(x) & 0xFFFFFFu, DefaultColours(named("snes4"))[static_cast<size_t>(x)]);
    }

    // As shown: the grid's cells in the greys.
    ASSERT_EQ(runProgram({"--export", "shown.png", "--format", "snes4", "--offsets", "20", "--rows", "2", rom},
                         dir.Path()),
              0);
    QImage shown(QString::fromStdString(dir.Path().string() + "/shown.png"));
    ASSERT_FALSE(shown.isNull());
    int greys = 0;
    for (int x = 0; x < shown.width(); ++x)
        greys += (shown.pixel(x, 5) & 0xFFFFFFu) == DefaultColours(named("snes4"))[7] ? 1 : 0;
    EXPECT_GT(greys, 0) << "pixel 7's grey is in the top row";

    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--export", "no.png", "--format", "psx", rom},
          std::vector<std::string>{"--export", "no.png", "--format", "nes", "--playfield", rom},
          std::vector<std::string>{"--import", "pixels.png", "--format", "nes", rom}}) {
        EXPECT_EQ(runProgram(refused, dir.Path().string()), 2) << refused[2] << " " << refused[3];
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.Path().string() + "/no.png")));
    EXPECT_EQ(ReadBytes(rom), bytes);
}

} // namespace
} // namespace rastelo::test
