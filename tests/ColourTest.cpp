// SPDX-License-Identifier: GPL-3.0-or-later
// The console's palettes, the columns' colour settings as text, and the
// painter's pixels for columns in colour.
#include "BitEditor.h"
#include "Colouring.h"
#include "PaintedGrid.h"
#include "Palette.h"
#include "Zoom.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cstdlib>

namespace rastelo {
namespace {

using test::DocumentOf;
using test::PaintWith;
using test::TestColours;

TEST(Palettes, KnownColoursOfEachStandard)
{
    // As Stella shows them with its default settings.
    struct Case {
        Palette standard;
        uint8_t value;
        Colour expected;
    };
    const Case cases[] = {
        {Palette::Ntsc, 0x00, 0x000000}, {Palette::Ntsc, 0x0E, 0xEAEAE9}, {Palette::Ntsc, 0x1E, 0xFDFD48},
        {Palette::Ntsc, 0x44, 0xB12827}, {Palette::Ntsc, 0x86, 0x373DC1}, {Palette::Ntsc, 0xC8, 0x51B350},
        {Palette::Ntsc, 0xFE, 0xFDDD64}, {Palette::Pal, 0x00, 0x000000},  {Palette::Pal, 0x0E, 0xD4D4D3},
        {Palette::Pal, 0x28, 0x9C831A},  {Palette::Secam, 0x00, 0x000000}, {Palette::Secam, 0x02, 0x1919FF},
        {Palette::Secam, 0x0E, 0xFFFFFF}, {Palette::Secam, 0xF4, 0xEF326D}, {Palette::Secam, 0x48, 0x74FF00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleColour(c.standard, c.value), c.expected)
            << PaletteName(c.standard) << " $" << std::hex << int{c.value};
}

// The tables are what the installed emulator shows by default: Stella's
// snapshots of a cartridge with a band of every colour give them again, to
// the last colour, in each standard.
TEST(Palettes, AreWhatTheInstalledStellaShows)
{
    QProcess reader;
    reader.start(QStringLiteral("bash"), {QStringLiteral(RASTELO_SOURCE_DIR "/tools/palettes-from-stella.sh")});
    ASSERT_TRUE(reader.waitForFinished(180000));
    const std::string why = reader.readAllStandardError().toStdString();
    if (reader.exitCode() == 77)
        GTEST_SKIP() << why;
    ASSERT_EQ(reader.exitCode(), 0) << why;
    QFile tables(QStringLiteral(RASTELO_SOURCE_DIR "/colour/PaletteTables.inc"));
    ASSERT_TRUE(tables.open(QIODevice::ReadOnly));
    EXPECT_EQ(reader.readAllStandardOutput().toStdString(), tables.readAll().toStdString());
}

TEST(Palettes, BitZeroIsNotWiredAndSecamKnowsOnlyTheLuminance)
{
    for (Palette standard : {Palette::Ntsc, Palette::Pal, Palette::Secam}) {
        for (int value = 0; value < 256; value += 2)
            EXPECT_EQ(ConsoleColour(standard, static_cast<uint8_t>(value)),
                      ConsoleColour(standard, static_cast<uint8_t>(value + 1)))
                << PaletteName(standard) << " " << value;
    }
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(ConsoleColour(Palette::Secam, static_cast<uint8_t>(value)),
                  ConsoleColour(Palette::Secam, static_cast<uint8_t>(value & 0x0E)));
    // NTSC and PAL have 128 colours each: no two values but a pair share one.
    for (Palette standard : {Palette::Ntsc, Palette::Pal}) {
        int distinct = 0;
        for (int a = 0; a < 256; a += 2) {
            bool seen = false;
            for (int b = 0; b < a; b += 2)
                seen = seen
                    || ConsoleColour(standard, static_cast<uint8_t>(a)) == ConsoleColour(standard, static_cast<uint8_t>(b));
            distinct += seen ? 0 : 1;
        }
        // PAL's first two hues and its last two are greys alike.
        EXPECT_EQ(distinct, standard == Palette::Ntsc ? 128 : 104) << PaletteName(standard);
    }
}

TEST(Palettes, NamesAndTexts)
{
    EXPECT_EQ(ColourText(Palette::Ntsc, 0x1E), "$1E hue 1 lum 7");
    EXPECT_EQ(ColourText(Palette::Pal, 0xC5), "$C5 hue 12 lum 2");
    EXPECT_EQ(ColourText(Palette::Secam, 0x1E), "$1E lum 7");
    for (Palette standard : {Palette::Ntsc, Palette::Pal, Palette::Secam})
        EXPECT_EQ(ReadPaletteName(PaletteName(standard)), standard);
    EXPECT_FALSE(ReadPaletteName("NTSC"));
    EXPECT_FALSE(ReadPaletteName(""));
}

TEST(ColumnColourText, ReadsWhatItWritesAndSaysWhatIsWrong)
{
    ColumnColourings columns{};
    columns[2].AsColours = true;
    columns[3].AsColours = true;
    columns[0].Set = {ColourSource::Kind::Column, 2, 0};
    columns[0].Clear = {ColourSource::Kind::Fixed, 0, 0x0E};
    columns[1].Set = {ColourSource::Kind::Column, 3, 0};
    columns[5].Clear = {ColourSource::Kind::Column, 4, 0};
    const std::string text = FormatColumnColours(columns);
    EXPECT_EQ(text, "colours=3,4;bits=1:3:$0E,2:4,6:-:5");
    ColumnColourings read{};
    std::string why;
    ASSERT_TRUE(ReadColumnColours(text, read, why)) << why;
    EXPECT_EQ(read, columns);
    EXPECT_EQ(FormatColumnColours({}), "");

    struct Case {
        const char* text;
        const char* why;
    };
    const Case faults[] = {
        {"colours=7", "a column is a number from 1 to 6, not '7'"},
        {"colours=0", "a column is a number from 1 to 6, not '0'"},
        {"colours=", "a column is a number from 1 to 6, not ''"},
        {"bits=1", "bit colours are COLUMN:SET or COLUMN:SET:CLEAR, not '1'"},
        {"bits=1:2:3:4", "bit colours are COLUMN:SET or COLUMN:SET:CLEAR, not '1:2:3:4'"},
        {"bits=1:$100", "a colour is a value from $00 to $FF, not '$100'"},
        {"bits=1:0xZZ", "a colour is a value from $00 to $FF, not '0xZZ'"},
        {"bits=x:2", "a column is a number from 1 to 6, not 'x'"},
        {"shades=1", "column colours are colours=... and bits=..., not 'shades=1'"},
    };
    for (const Case& fault : faults) {
        ColumnColourings kept = columns;
        EXPECT_FALSE(ReadColumnColours(fault.text, kept, why)) << fault.text;
        EXPECT_EQ(why, fault.why);
        EXPECT_EQ(kept, columns) << "a fault leaves the columns as they were: " << fault.text;
    }
    // As the command line gives them, 0x for $ too.
    ColumnColourings given{};
    ASSERT_TRUE(ReadBitColours("2:0x44:1", given, why)) << why;
    EXPECT_EQ(given[1].Set, (ColourSource{ColourSource::Kind::Fixed, 0, 0x44}));
    EXPECT_EQ(given[1].Clear, (ColourSource{ColourSource::Kind::Column, 0, 0}));
}

// A sprite column and its colour table: bits 80 40 20 10 at 0..3, colours
// 1E 44 86 0E at 4..7.
constexpr Colour Yellow = 0xFDFD48; // $1E
constexpr Colour Red = 0xB12827;    // $44
constexpr Colour Blue = 0x373DC1;   // $86
constexpr Colour Grey = 0xEAEAE9;   // $0E
constexpr Colour Navy = 0x00008A;   // $80, the clear bits' fixed colour

Document spriteAndColours() { return DocumentOf({0x80, 0x40, 0x20, 0x10, 0x1E, 0x44, 0x86, 0x0E}); }

Colouring spriteColouring()
{
    Colouring colouring;
    colouring.Columns[0].Set = {ColourSource::Kind::Column, 1, 0};
    colouring.Columns[0].Clear = {ColourSource::Kind::Fixed, 0, 0x80};
    colouring.Columns[1].AsColours = true;
    return colouring;
}

TEST(ColourPainter, BitsTakeTheirRowsColoursUnderEveryOption)
{
    const Document doc = spriteAndColours();
    const Colouring colouring = spriteColouring();
    struct Case {
        const char* name;
        ViewFlags flags;
        int32_t zoom;
        std::array<int32_t, MaxColumns> offsets;
        int screen; // where column 0 is drawn
        int row;
        int setCell;       // the cell of the row's set bit
        Colour set, clear; // as drawn
        Colour strip;      // the colour column in that row
    };
    const Case cases[] = {
        {"plain, row 0", {}, 1, {0, 4}, 0, 0, 0, Yellow, Navy, Yellow},
        {"plain, row 1", {}, 1, {0, 4}, 0, 1, 1, Red, Navy, Red},
        {"invert swaps set and clear", {.Invert = true}, 1, {0, 4}, 0, 2, 2, Navy, Blue, Blue},
        {"mirror", {.Mirror = true}, 1, {0, 4}, 1, 0, 7, Yellow, Navy, Yellow},
        {"mirror, row 2", {.Mirror = true}, 1, {0, 4}, 1, 2, 5, Blue, Navy, Blue},
        {"playfield reads column 0 backwards", {.Playfield = true}, 1, {0, 4}, 0, 1, 6, Red, Navy, Red},
        // Descend from offsets 3 and 7: rows 10 0E, 20 86, 40 44, 80 1E.
        {"descend, row 0", {.Descend = true}, 1, {4, 0}, 0, 0, 3, Grey, Navy, Grey},
        {"descend, row 2", {.Descend = true}, 1, {4, 0}, 0, 2, 1, Red, Navy, Red},
        {"stretch", {.Stretch = true}, 1, {0, 4}, 0, 1, 1, Red, Navy, Red},
        {"zoom 3, stretched", {.Stretch = true}, 3, {0, 4}, 0, 2, 2, Blue, Navy, Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSettings view;
        view.ByteWidth = 2;
        ApplyZoom(view, c.zoom, c.flags.Stretch);
        view.ColumnOffsets = c.offsets;
        // Wide enough for both columns at zoom 3.
        const test::Picture picture = PaintWith({doc, view, c.flags, TestColours, std::nullopt, std::nullopt,
                                                 nullptr, &colouring},
                                                1400);
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(picture.Cell(c.screen, j, c.row), j == c.setCell ? c.set : c.clear) << "cell " << j;
            EXPECT_EQ(picture.Cell(1 - c.screen, j, c.row), c.strip) << "colour column, cell " << j;
        }
    }
}

TEST(ColourPainter, ThePaletteAndTheSelectionTintTheCells)
{
    const Document doc = spriteAndColours();
    ViewSettings view;
    view.ByteWidth = 2;
    view.ColumnOffsets = {0, 4};
    view.SelectedColumn = 1;
    Colouring colouring = spriteColouring();
    colouring.Standard = Palette::Secam;
    // The cells' middles: the hit's frame and the lines keep to the edges.
    auto middle = [](const test::Picture& picture, int s, int j, int r) {
        const Rect cell = picture.Geo.Cell(s, j, r);
        return picture.At((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    };
    const test::Picture secam =
        PaintWith({doc, view, {}, TestColours, std::nullopt, std::nullopt, nullptr, &colouring});
    EXPECT_EQ(middle(secam, 1, 3, 0), 0xFFFFFF) << "$1E in SECAM: luminance 7";
    EXPECT_EQ(middle(secam, 1, 3, 1), 0xEF326D) << "$44 in SECAM: luminance 2";
    EXPECT_EQ(middle(secam, 0, 1, 1), 0xEF326D) << "the set bit coloured from it";
    EXPECT_EQ(middle(secam, 0, 0, 1), 0x000000) << "$80 in SECAM: luminance 0";

    colouring.Standard = Palette::Ntsc;
    const test::Picture selected =
        PaintWith({doc, view, {}, TestColours, std::nullopt, ByteSpan{4, 2}, nullptr, &colouring});
    for (int row : {0, 1}) {
        const Colour tinted = middle(selected, 1, 3, row);
        const Colour plain = row == 0 ? Yellow : Red;
        EXPECT_NE(tinted, plain) << "row " << row;
        EXPECT_GT(static_cast<int>((tinted >> 8) & 0xFF) - static_cast<int>(tinted >> 16),
                  static_cast<int>((plain >> 8) & 0xFF) - static_cast<int>(plain >> 16))
            << "greener than " << std::hex << plain;
    }
    EXPECT_EQ(middle(selected, 1, 3, 2), Blue) << "the row below the selection";
    // Without colours the same selection is the plain greens.
    const test::Picture plain = PaintWith({doc, view, {}, TestColours, std::nullopt, ByteSpan{4, 2}});
    EXPECT_EQ(middle(plain, 1, 1, 1), clSelectedDark);
}

// How far apart two colours are, channel by channel.
int distance(Colour a, Colour b)
{
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum;
}

// Whether some pixel of `r` stands out from `colour`.
bool standsOut(const test::Picture& picture, const Rect& r, Colour colour)
{
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (distance(picture.At(x, y), colour) > 150)
                return true;
    return false;
}

TEST(ColourPainter, FrameHitAndWrapLinesShowOnEveryColour)
{
    for (int value = 0; value < 256 * 3; value += 2) {
        const auto standard = static_cast<Palette>(value / 256);
        SCOPED_TRACE(std::string(PaletteName(standard)) + " " + std::to_string(value % 256));
        // A file of two bytes of the value, in two columns: column 1 shows
        // byte 1 on even rows, with the wrap line under them, and byte 0,
        // found, on odd rows; it is a colour table and selected.
        const auto byte = static_cast<uint8_t>(value);
        const Document doc = DocumentOf({byte, byte});
        ViewSettings view;
        view.ByteWidth = 2;
        view.ColumnOffsets = {0, 1};
        view.SelectedColumn = 1;
        Colouring colouring;
        colouring.Standard = standard;
        colouring.Columns[1].AsColours = true;
        const test::Picture picture =
            PaintWith({doc, view, {}, TestColours, ByteSpan{0, 1}, std::nullopt, nullptr, &colouring});
        const Colour colour = ConsoleColour(standard, byte);
        const Rect found = picture.Geo.Cell(1, 3, 1), wrapped = picture.Geo.Cell(1, 3, 2);
        // The hit's frame along the cell's top, the wrap line under the row
        // with the cells' last pixel row, and the column's frame at its left.
        EXPECT_TRUE(standsOut(picture, {found.Left, found.Top, found.Right, found.Top + 2}, colour)) << "hit";
        EXPECT_TRUE(standsOut(picture, {wrapped.Left, wrapped.Bottom - 1, wrapped.Right, wrapped.Bottom + 1}, colour))
            << "wrap";
        const Rect frame = picture.Geo.Frame(1, 310);
        EXPECT_TRUE(standsOut(picture, {frame.Left, 40, frame.Left + 2, 41}, colour)) << "frame";
        EXPECT_EQ(picture.At(found.Left, found.Top), clHit);
        EXPECT_EQ(picture.At(wrapped.Left, wrapped.Bottom), clWrap);
        EXPECT_EQ(picture.At(frame.Left, 40), clRed);
    }
}

TEST(ColourPainter, TheMouseDoesNotPaintAColourTable)
{
    Document doc = spriteAndColours();
    ViewSettings view;
    view.ByteWidth = 2;
    view.ColumnOffsets = {0, 4};
    DragState drag;
    StartDrag(drag, true);
    drag.LockedColumns = spriteColouring().ColourColumns();
    const Geometry geometry = GeometryOf(view, doc.MarginWidth);
    // A stroke from column 0's last cell across column 1 to its end.
    const Rect from = geometry.Cell(0, 7, 0), to = geometry.Cell(1, 7, 0);
    ApplyEdits(doc, EditLineTo(drag, doc, view, {}, 310, from.Left + 2, from.Top + 2));
    const auto edits = EditLineTo(drag, doc, view, {}, 310, to.Left + 2, to.Top + 2);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(doc.Buffer[0], 0x81) << "the bit column is painted";
    EXPECT_EQ(doc.Buffer[4], 0x1E) << "the colour column is not";
}

} // namespace
} // namespace rastelo
