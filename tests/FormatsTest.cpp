// SPDX-License-Identifier: GPL-3.0-or-later
// The tile forms against bytes laid out by hand from each machine's own
// description of its graphics, painting a pixel into every plane, and the
// custom forms that cannot be.
#include "PixelFormat.h"
#include "TileForm.h"
#include "TileStream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace rastelo {
namespace {

TileForm Named(const std::string& name)
{
    const auto form = TileFormNamed(name);
    EXPECT_TRUE(form.has_value()) << name;
    return form.value_or(TileForm{});
}

// A tile's bytes: zero but for the bytes given by their offsets.
std::vector<uint8_t> Bytes(size_t size, const std::map<size_t, uint8_t>& set)
{
    std::vector<uint8_t> bytes(size, 0);
    for (const auto& [offset, value] : set)
        bytes[offset] = value;
    return bytes;
}

std::vector<uint8_t> Row(const TileStream& stream, const std::vector<uint8_t>& bytes, int64_t row)
{
    std::vector<uint8_t> values(static_cast<size_t>(stream.Form().Width));
    stream.DecodeRow(bytes, row, values);
    return values;
}

struct PixelCase {
    std::string Form;
    std::vector<uint8_t> Bytes;
    int64_t Row;
    std::vector<uint8_t> Values;
};

// A bit plane's row is a byte for eight pixels, the leftmost pixel in the
// top bit; a pixel's value takes plane p's bit as its bit p.
const std::vector<PixelCase> PixelCases = {
    // Atari 2600: one byte a row, one bit a cell, the top bit leftmost.
    {"2600", Bytes(2, {{0, 0xA5}}), 0, {1, 0, 1, 0, 0, 1, 0, 1}},
    {"2600", Bytes(2, {{1, 0x0F}}), 1, {0, 0, 0, 0, 1, 1, 1, 1}},
    // NES: 16 bytes a tile; the low plane's eight rows in bytes 0-7, the
    // high plane's in bytes 8-15.
    {"nes", Bytes(32, {{0, 0x41}, {8, 0x01}}), 0, {0, 1, 0, 0, 0, 0, 0, 3}},
    {"nes", Bytes(32, {{7, 0xF0}, {15, 0x3C}}), 7, {1, 1, 3, 3, 2, 2, 0, 0}},
    {"nes", Bytes(32, {{16, 0x80}, {24, 0x81}}), 8, {3, 0, 0, 0, 0, 0, 0, 2}},
    // Game Boy (and SNES 2 bits): each row two bytes, the low plane first.
    // The Game Boy's own worked example: 3C 7E is the row 0 2 3 3 3 3 2 0.
    {"gb", Bytes(16, {{0, 0x3C}, {1, 0x7E}}), 0, {0, 2, 3, 3, 3, 3, 2, 0}},
    {"gb", Bytes(16, {{14, 0xF0}, {15, 0x3C}}), 7, {1, 1, 3, 3, 2, 2, 0, 0}},
    {"gb", Bytes(16, {{8, 0x01}, {9, 0x00}}), 4, {0, 0, 0, 0, 0, 0, 0, 1}},
    // SNES and PC Engine 4 bits: 32 bytes a tile; planes 0 and 1 a row at a
    // time in bytes 0-15, planes 2 and 3 the same way in bytes 16-31.
    {"snes4", Bytes(32, {{0, 0x81}, {1, 0x41}, {16, 0x21}, {17, 0x11}}), 0, {1, 2, 4, 8, 0, 0, 0, 15}},
    {"snes4", Bytes(32, {{14, 0xFF}, {31, 0x0F}}), 7, {1, 1, 1, 1, 9, 9, 9, 9}},
    {"snes4", Bytes(32, {{2, 0x01}, {19, 0x80}}), 1, {8, 0, 0, 0, 0, 0, 0, 1}},
    // Master System and Game Gear: each row four bytes, planes 0 to 3.
    {"sms", Bytes(32, {{0, 0x81}, {1, 0x41}, {2, 0x21}, {3, 0x11}}), 0, {1, 2, 4, 8, 0, 0, 0, 15}},
    {"sms", Bytes(32, {{28, 0xFF}, {31, 0x0F}}), 7, {1, 1, 1, 1, 9, 9, 9, 9}},
    // Mega Drive: each row four bytes of two pixels, the left one in the
    // high nibble.
    {"md", Bytes(32, {{0, 0x12}, {1, 0x34}, {2, 0x56}, {3, 0x78}}), 0, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"md", Bytes(32, {{28, 0xF0}, {29, 0x0E}, {30, 0xD0}, {31, 0x0C}}), 7, {15, 0, 0, 14, 13, 0, 0, 12}},
    // Game Boy Advance: the same, the left pixel in the low nibble.
    {"gba", Bytes(32, {{0, 0x12}, {1, 0x34}, {2, 0x56}, {3, 0x78}}), 0, {2, 1, 4, 3, 6, 5, 8, 7}},
    {"gba", Bytes(32, {{28, 0xF0}, {29, 0x0E}, {30, 0xD0}, {31, 0x0C}}), 7, {0, 15, 14, 0, 0, 13, 12, 0}},
    // 8 bits a pixel: a byte a pixel, eight a row.
    {"8bpp",
     Bytes(64, {{8, 0x00}, {9, 0x01}, {10, 0x7F}, {11, 0x80}, {12, 0xFE}, {13, 0xFF}, {14, 0x10}, {15, 0x20}}),
     1,
     {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, 0x10, 0x20}},
    // C64 multicolour: a byte a row of four pixels, two bits each, the left
    // pixel in the top two.
    {"c64mc", Bytes(8, {{0, 0x1B}}), 0, {0, 1, 2, 3}},
    {"c64mc", Bytes(8, {{7, 0xE4}}), 7, {3, 2, 1, 0}},
};

TEST(TileForms, EachMachinesPixelsFromBytesLaidOutByHand)
{
    for (const PixelCase& c : PixelCases) {
        SCOPED_TRACE(c.Form + " row " + std::to_string(c.Row));
        const TileStream stream(Named(c.Form));
        EXPECT_EQ(Row(stream, c.Bytes, c.Row), c.Values);
        for (int32_t x = 0; x < stream.Form().Width; ++x)
            EXPECT_EQ(stream.Value(c.Bytes, c.Row, x), c.Values[static_cast<size_t>(x)]) << "x " << x;
    }
}

TEST(TileForms, EveryNamedFormCanBeAndIsKnownByItsName)
{
    for (const NamedTileForm& named : NamedTileForms()) {
        EXPECT_EQ(FormProblem(named.Form), "") << named.Name;
        EXPECT_EQ(NameOfTileForm(named.Form), named.Name);
    }
    EXPECT_EQ(TileFormNamed("PCE"), TileFormNamed("snes4"));
    EXPECT_EQ(TileFormNamed("Genesis"), TileFormNamed("md"));
    EXPECT_EQ(TileFormNamed("NES"), TileFormNamed("nes"));
    EXPECT_NE(TileFormNamed("gb"), TileFormNamed("nes"));
    EXPECT_FALSE(TileFormNamed("snes").has_value()); // 2 bits or 4? It must say.
    EXPECT_EQ(Named("c64mc").CellsAPixel, 2);
}

// The 2600's form reads each byte as the one-bit seam the grid uses does.
TEST(TileForms, TheOneBitFormReadsBytesAsTheGridDoes)
{
    const TileStream stream(Named("2600"));
    ASSERT_EQ(stream.Form().Width, PixelFormat::CellsAByte);
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    for (int64_t row = 0; row < 256; ++row) {
        const auto cells = PixelFormat{}.CellsOf(static_cast<uint8_t>(row), 0);
        EXPECT_EQ(Row(stream, bytes, row), std::vector<uint8_t>(cells.begin(), cells.end())) << row;
        EXPECT_EQ(stream.RowOfByte(row), row);
    }
}

struct PlaceCase {
    std::string Form;
    int64_t Phase, Byte, Row, FirstByte;
};

TEST(TileForms, AByteToTheTileRowHoldingItAndThatRowsFirstByte)
{
    const std::vector<PlaceCase> cases = {
        {"nes", 0, 9, 1, 1},      // plane 1 of row 1
        {"nes", 0, 15, 7, 7},
        {"nes", 0, 16, 8, 16},    // the next tile's first row
        {"nes", 3, 12, 1, 4},     // tiles from byte 3 on
        {"nes", 3, 2, -1, -6},    // before the first whole tile: the last row of the tile before
        {"gb", 0, 9, 4, 8},
        {"snes4", 0, 17, 0, 0},   // plane 3 of row 0
        {"snes4", 0, 31, 7, 14},
        {"snes4", 0, 32, 8, 32},
        {"sms", 0, 7, 1, 4},
        {"md", 0, 5, 1, 4},
        {"8bpp", 0, 70, 8, 64},
        {"c64mc", 0, 13, 13, 13},
        {"2600", 0, 5, 5, 5},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.Form + " byte " + std::to_string(c.Byte));
        const TileStream stream(Named(c.Form), c.Phase);
        EXPECT_EQ(stream.RowOfByte(c.Byte), c.Row);
        EXPECT_EQ(stream.FirstByteOfRow(c.Row), c.FirstByte);
    }
}

// A form with bytes no row uses: they belong to the row before them.
TEST(TileForms, BytesNoRowUsesBelongToTheRowBeforeThem)
{
    const auto made = MakeTileForm({2, false, false, 10, 8, 8, 20});
    ASSERT_TRUE(made.Form) << made.Reason;
    const TileStream stream(*made.Form);
    EXPECT_EQ(stream.RowOfByte(8), 7);
    EXPECT_EQ(stream.RowOfByte(9), 7);
    EXPECT_EQ(stream.RowOfByte(10), 0);
    EXPECT_EQ(stream.RowOfByte(19), 7);
    EXPECT_EQ(stream.RowOfByte(20), 8);
}

TEST(TileForms, EveryRowsFirstByteLeadsBackToIt)
{
    for (const NamedTileForm& named : NamedTileForms())
        for (const int64_t phase : {int64_t{0}, int64_t{named.Form.BytesATile - 1}}) {
            const TileStream stream(named.Form, phase);
            for (int64_t row = -named.Form.Height; row < 3 * named.Form.Height; ++row)
                EXPECT_EQ(stream.RowOfByte(stream.FirstByteOfRow(row)), row) << named.Name << " row " << row;
        }
}

struct PaintCase {
    std::string Form;
    int64_t Row;
    int32_t X;
    uint8_t Value;
    std::vector<std::pair<int64_t, uint8_t>> Bytes; // every byte holding the pixel: offset, byte after
};

// One pixel painted into a tile of zeros: every byte that holds one of its
// bits, plane by plane, including the planes whose bit stays clear.
const std::vector<PaintCase> PaintCases = {
    {"2600", 5, 6, 1, {{5, 0x02}}},
    {"nes", 5, 6, 2, {{5, 0x00}, {13, 0x02}}},
    {"gb", 5, 6, 1, {{10, 0x02}, {11, 0x00}}},
    {"snes4", 5, 6, 10, {{10, 0x00}, {11, 0x02}, {26, 0x00}, {27, 0x02}}},
    {"sms", 5, 6, 5, {{20, 0x02}, {21, 0x00}, {22, 0x02}, {23, 0x00}}},
    {"md", 5, 6, 12, {{23, 0xC0}}},
    {"gba", 5, 6, 12, {{23, 0x0C}}},
    {"8bpp", 5, 6, 0x9A, {{46, 0x9A}}},
    {"c64mc", 5, 2, 2, {{5, 0x08}}},
    {"nes", 13, 0, 3, {{21, 0x80}, {29, 0x80}}}, // the second tile
};

TEST(TileForms, PaintingAPixelSetsItsBitInEveryPlane)
{
    for (const PaintCase& c : PaintCases) {
        SCOPED_TRACE(c.Form + " row " + std::to_string(c.Row) + " x " + std::to_string(c.X));
        const TileStream stream(Named(c.Form));
        const std::vector<uint8_t> zeros(128, 0);
        const auto change = stream.SetPixel(zeros, c.Row, c.X, c.Value);
        std::vector<std::pair<int64_t, uint8_t>> written;
        for (int32_t i = 0; i < change.Count; ++i) {
            const TileStream::ByteChange& byte = change.Bytes[static_cast<size_t>(i)];
            EXPECT_EQ(byte.Before, 0);
            written.emplace_back(byte.Offset, byte.After);
        }
        EXPECT_EQ(written, c.Bytes);
    }
}

// Over bytes of every value, painting changes the pixel and nothing else:
// every other pixel of both tiles reads as before.
TEST(TileForms, PaintingChangesThePixelAndNoOther)
{
    for (const NamedTileForm& named : NamedTileForms()) {
        const TileStream stream(named.Form);
        const TileForm& form = stream.Form();
        std::vector<uint8_t> bytes(static_cast<size_t>(2 * form.BytesATile));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 167 + 61);
        const int64_t rows = 2 * form.Height;
        for (const int64_t row : {int64_t{0}, rows - 1, rows / 2})
            for (int32_t x = 0; x < form.Width; ++x) {
                const uint8_t value = static_cast<uint8_t>(~stream.Value(bytes, row, x) & form.ValueMask());
                std::vector<uint8_t> painted = bytes;
                const auto change = stream.SetPixel(bytes, row, x, value);
                ASSERT_EQ(change.Count, form.Packed ? 1 : form.BitsAPixel) << named.Name;
                for (int32_t i = 0; i < change.Count; ++i)
                    painted[static_cast<size_t>(change.Bytes[static_cast<size_t>(i)].Offset)] =
                        change.Bytes[static_cast<size_t>(i)].After;
                for (int64_t r = 0; r < rows; ++r)
                    for (int32_t other = 0; other < form.Width; ++other)
                        ASSERT_EQ(stream.Value(painted, r, other),
                                  r == row && other == x ? value : stream.Value(bytes, r, other))
                            << named.Name << " painted row " << row << " x " << x << ", read row " << r << " x "
                            << other;
            }
    }
}

// A tile that runs past the file's end goes on from its start, reading and
// painting alike.
TEST(TileForms, ATilePastTheFilesEndGoesOnFromItsStart)
{
    const TileStream stream(Named("nes"));
    std::vector<uint8_t> bytes = Bytes(20, {{17, 0x80}, {5, 0x01}});
    // Row 9 is plane 0 in byte 17 and plane 1 in byte 25, which is byte 5.
    EXPECT_EQ(Row(stream, bytes, 9), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 2}));
    const auto change = stream.SetPixel(bytes, 9, 1, 2);
    ASSERT_EQ(change.Count, 2);
    EXPECT_EQ(change.Bytes[1].Offset, 5);
    EXPECT_EQ(change.Bytes[1].After, 0x41);
    // An empty file has no pixels to read or paint.
    EXPECT_EQ(Row(stream, {}, 0), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(stream.SetPixel({}, 0, 0, 3).Count, 0);
}

// Reading a column of rows at a time (whole tiles, and tiles that wrap past
// the file's end) gives what reading each pixel alone gives, in every form,
// the custom ones of 3, 8 and wide planes too.
TEST(TileForms, AColumnOfRowsReadsAsEachPixelAlone)
{
    std::vector<TileForm> forms;
    for (const NamedTileForm& named : NamedTileForms())
        forms.push_back(named.Form);
    for (const CustomTileForm& custom : {CustomTileForm{3, false, false, 8, 8, 8, 24},
                                         CustomTileForm{8, false, false, 1, 8, 2, 16},
                                         CustomTileForm{8, false, false, 2, 8, 2, 16},
                                         CustomTileForm{2, false, false, 3, 20, 4, 24},
                                         CustomTileForm{2, true, true, 0, 12, 3, 9}}) {
        const auto made = MakeTileForm(custom);
        ASSERT_TRUE(made.Form) << made.Reason;
        forms.push_back(*made.Form);
    }
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 11);
    for (const TileForm& form : forms) {
        const TileStream stream(form, 5);
        const auto rows = static_cast<int32_t>(stream.RowOfByte(static_cast<int64_t>(bytes.size())) + 2 * form.Height);
        const size_t stride = static_cast<size_t>(form.Width) + 3;
        std::vector<uint8_t> values(stride * static_cast<size_t>(rows), 0xEE);
        stream.DecodeRows(bytes, -1, rows, values, stride);
        for (int32_t i = 0; i < rows; ++i) {
            const uint8_t* row = &values[stride * static_cast<size_t>(i)];
            for (int32_t x = 0; x < form.Width; ++x)
                ASSERT_EQ(row[x], stream.Value(bytes, i - 1, x))
                    << form.BitsAPixel << " bits, " << form.Width << " wide: row " << i - 1 << " x " << x;
            EXPECT_EQ(row[form.Width], 0xEE) << "past the row";
        }
    }
}

// A custom form of three planes, each plane's eight rows after the other's.
TEST(CustomTileForms, ThreePlanesOneAfterTheOther)
{
    const auto made = MakeTileForm({3, false, false, 8, 8, 8, 24});
    ASSERT_TRUE(made.Form) << made.Reason;
    const TileStream stream(*made.Form);
    EXPECT_EQ(Row(stream, Bytes(24, {{2, 0x80}, {10, 0x81}, {18, 0x41}}), 2),
              (std::vector<uint8_t>{3, 4, 0, 0, 0, 0, 0, 6}));
}

// Custom forms that describe a machine the program knows come out as it.
TEST(CustomTileForms, DescribingAKnownMachineGivesItsForm)
{
    struct Case {
        CustomTileForm Custom;
        std::string Form;
    };
    const std::vector<Case> cases = {
        {{2, false, false, 8, 8, 8, 16}, "nes"},
        {{2, false, false, 1, 8, 8, 16}, "gb"},
        {{4, false, false, 1, 8, 8, 32}, "sms"},
        {{4, true, false, 0, 8, 8, 32}, "md"},
        {{4, true, true, 0, 8, 8, 32}, "gba"},
        {{8, true, false, 0, 8, 8, 64}, "8bpp"},
        {{1, false, false, 0, 8, 1, 1}, "2600"},
    };
    for (const Case& c : cases) {
        const auto made = MakeTileForm(c.Custom);
        ASSERT_TRUE(made.Form) << c.Form << ": " << made.Reason;
        EXPECT_EQ(*made.Form, Named(c.Form)) << c.Form;
    }
}

// Wider tiles keep a row of a plane in as many bytes as its pixels need.
TEST(CustomTileForms, AWideTileTakesSeveralBytesARowOfAPlane)
{
    // 12 pixels, 2 planes one after the other: two bytes a row of a plane.
    const auto made = MakeTileForm({2, false, false, 4, 12, 2, 8});
    ASSERT_TRUE(made.Form) << made.Reason;
    const TileStream stream(*made.Form);
    const std::vector<uint8_t> bytes = Bytes(8, {{2, 0x80}, {3, 0x30}, {6, 0x01}, {7, 0x10}});
    EXPECT_EQ(Row(stream, bytes, 1), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 3}));
    EXPECT_EQ(stream.RowOfByte(7), 1);
}

TEST(CustomTileForms, FormsThatCannotBeAreRefusedWithTheReason)
{
    struct Case {
        CustomTileForm Custom;
        std::string Reason;
    };
    const std::vector<Case> cases = {
        {{0, false, false, 8, 8, 8, 16}, "A pixel needs at least 1 bit; 0 was given."},
        {{9, true, false, 0, 8, 8, 72}, "A pixel has at most 8 bits; 9 was given."},
        {{2, false, false, 8, 0, 8, 16}, "A tile is 1 to 1024 pixels wide; 0 was given."},
        {{2, false, false, 8, 8, 2000, 16}, "A tile is 1 to 1024 rows high; 2000 was given."},
        {{2, false, false, 8, 8, 8, 0}, "A tile is 1 to 1048576 bytes; 0 was given."},
        {{3, true, false, 0, 8, 8, 24},
         "Packed pixels of 3 bits would cross from one byte into the next: packed pixels have 1, 2, 4 or 8 bits."},
        {{2, false, false, 8, 8, 8, 8},
         "Plane 1 row 0 runs past the tile: it needs byte 8, and a tile of 8 bytes ends at byte 7."},
        {{4, false, false, 1, 8, 8, 24},
         "Plane 0 row 6 runs past the tile: it needs byte 24, and a tile of 24 bytes ends at byte 23."},
        {{2, false, false, 3, 8, 8, 16},
         "Plane 1 row 0 lies on byte 3, which plane 0 row 3 holds: no two rows or planes share a byte."},
        {{2, false, false, 0, 8, 8, 16},
         "Planes 0 bytes apart would lie on each other: give at least 1 byte between planes."},
        {{2, false, false, 100, 8, 8, 16},
         "The step of 100 bytes between planes or rows runs past the tile's 16 bytes."},
        {{4, true, false, 0, 8, 8, 16},
         "Row 4 runs past the tile: it needs bytes 16 to 19, and a tile of 16 bytes ends at byte 15."},
    };
    for (const Case& c : cases) {
        const auto made = MakeTileForm(c.Custom);
        EXPECT_FALSE(made.Form.has_value()) << c.Reason;
        EXPECT_EQ(made.Reason, c.Reason);
    }
}

} // namespace
} // namespace rastelo
