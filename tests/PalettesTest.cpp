// SPDX-License-Identifier: GPL-3.0-or-later
// The formats' colours: greys, the NES's and Game Boy's own, colours read
// from a file's bytes in each machine's encoding, palette files and their
// refusals, and the nearest colour a picture's pixel takes.
#include "PaletteFiles.h"
#include "TempDir.h"
#include "TilePalette.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rastelo {
namespace {

// Checks palettes from three sides: colours computed or looked up for a machine, colours decoded
// from raw bytes, and colours read from palette files. Colours are compared as single 0xRRGGBB
// numbers, in palette order. The functions that can refuse their input return a Reason beside the
// Colours: a success has an empty Reason, and a refusal has its exact message and no colours. Most
// tests walk a table of inputs and expected results, and the last one uses real files in a
// temporary directory.
std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// The shift picks the channel: 16 for red, 8 for green, 0 for blue. The shift binds tighter than
// the mask, so 0x123456 with shift 8 gives 0x1234, then 0x34. The result is signed so that it
// compares with plain ints.
int32_t Channel(Rgb colour, int shift) { return static_cast<int32_t>(colour >> shift & 0xFF); }

TEST(TilePalettes, GreysRunFromWhiteToBlackAndEachFormStartsWithItsOwn)
{
    // The argument is the bits of a pixel, so there are 2 to that power greys. With 2 bits the
    // steps are 255 / 3 = 85 apart: 255, 170, 85, 0.
    EXPECT_EQ(Greys(1), (TileColours{0xFFFFFF, 0x000000}));
    EXPECT_EQ(Greys(2), (TileColours{0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000}));
    const TileColours sixteen = Greys(4);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen[0], 0xFFFFFFu);
    EXPECT_EQ(sixteen[15], 0x000000u);
    // Strictly darker at each step, so no two of the sixteen indices share a grey.
    for (size_t i = 1; i < sixteen.size(); ++i)
        EXPECT_LT(Channel(sixteen[i], 0), Channel(sixteen[i - 1], 0)) << i;
    EXPECT_EQ(Greys(8).size(), 256u);
    // The form's pixel depth decides how many greys it starts with: four for nes, sixteen for
    // snes4. The dereference relies on both names being known forms.
    EXPECT_EQ(DefaultColours(*TileFormNamed("nes")), Greys(2));
    EXPECT_EQ(DefaultColours(*TileFormNamed("snes4")), Greys(4));
}

// The hues of the NES's colours as its palette charts show them: the low
// four bits the hue ($x2 blue, $x6 red, $xA green), the next two the
// brightness, $xD to $xF black.
TEST(TilePalettes, TheNesColoursAreChosenByFourIndices)
{
    const auto& nes = NesColours();
    // Blue is the byte at shift 0 and red the one at shift 16. The same hue is tried in the three
    // rows $0x, $1x and $2x.
    for (const uint8_t blue : {0x02, 0x12, 0x22})
        EXPECT_GT(Channel(nes[blue], 0), Channel(nes[blue], 16)) << int{blue};
    for (const uint8_t red : {0x06, 0x16, 0x26})
        EXPECT_GT(Channel(nes[red], 16), Channel(nes[red], 0)) << int{red};
    for (const uint8_t green : {0x0A, 0x1A, 0x2A})
        EXPECT_GT(Channel(nes[green], 8), Channel(nes[green], 16)) << int{green};
    // $2D and $3D are left out, so nothing here holds them to be black.
    for (const uint8_t black : {0x0D, 0x0E, 0x0F, 0x1D, 0x1E, 0x1F, 0x2E, 0x2F, 0x3E, 0x3F})
        EXPECT_EQ(nes[black], 0x000000u) << int{black};
    // Brighter from row to row of the chart: the greys $00, $10, $20.
    EXPECT_LT(Channel(nes[0x00], 8), Channel(nes[0x10], 8));
    EXPECT_LT(Channel(nes[0x10], 8), Channel(nes[0x20], 8));

    const TileColours chosen = NesPalette({0x0F, 0x16, 0x27, 0x30});
    EXPECT_EQ(chosen, (TileColours{nes[0x0F], nes[0x16], nes[0x27], nes[0x30]}));
    // Masked with 0x3F, 0x4F is 0x0F, 0x56 is 0x16, 0xA7 is 0x27 and 0xF0 is 0x30, the four
    // indices above.
    EXPECT_EQ(NesPalette({0x4F, 0x56, 0xA7, 0xF0}), chosen); // the top two bits do nothing
}

TEST(TilePalettes, TheGameBoysShadesFollowItsPaletteRegister)
{
    const TileColours usual = GameBoyShades();
    ASSERT_EQ(usual.size(), 4u);
    for (size_t i = 1; i < usual.size(); ++i)
        EXPECT_LT(Channel(usual[i], 8), Channel(usual[i - 1], 8)) << "shade " << i << " is darker";
    // Each pair of bits, lowest first, gives the shade of one pixel value. 0x1B is 00 01 10 11, so
    // value 0 takes shade 3 and value 3 takes shade 0.
    EXPECT_EQ(GameBoyShades(0x1B), (TileColours{usual[3], usual[2], usual[1], usual[0]}));
    // The parentheses matter: they make four copies of one shade, where braces would make a list
    // of two colours.
    EXPECT_EQ(GameBoyShades(0x00), (TileColours(4, usual[0])));
    // 0xD2 is 11 01 00 10, read from the right as shades 2, 0, 1, 3. An order that is not its own
    // mirror image catches a register read from the wrong end.
    EXPECT_EQ(GameBoyShades(0xD2), (TileColours{usual[2], usual[0], usual[1], usual[3]}));
}

// Each machine's colour memory, written by hand from its layout; a channel
// of fewer bits is spread over 0 to 255 (full on is 255).
TEST(TilePalettes, ColoursInEachMachinesOwnEncoding)
{
    struct Case {
        ColourEncoding Encoding;
        std::vector<uint8_t> Bytes;
        Rgb Colour;
    };
    // The middle values pin the rounding, which is downwards: 16 * 255 / 31 is 131.6 and gives
    // 0x83, and 4 * 255 / 7 is 145.7 and gives 0x91. Rounding to the nearest, or repeating the
    // high bits, would give 0x84 and 0x92.
    const std::vector<Case> cases = {
        // SNES and GBA: a little-endian word, red in bits 0-4, green 5-9, blue 10-14.
        {ColourEncoding::Bgr15, {0x1F, 0x00}, 0xFF0000},
        {ColourEncoding::Bgr15, {0xE0, 0x03}, 0x00FF00},
        {ColourEncoding::Bgr15, {0x00, 0x7C}, 0x0000FF},
        {ColourEncoding::Bgr15, {0xFF, 0xFF}, 0xFFFFFF}, // bit 15 does nothing
        {ColourEncoding::Bgr15, {0x10, 0x42}, 0x838383}, // 16 of 31 in each
        // Mega Drive: a big-endian word, red in bits 1-3, green 5-7, blue 9-11.
        {ColourEncoding::MegaDrive9, {0x00, 0x0E}, 0xFF0000},
        {ColourEncoding::MegaDrive9, {0x00, 0xE0}, 0x00FF00},
        {ColourEncoding::MegaDrive9, {0x0E, 0x00}, 0x0000FF},
        {ColourEncoding::MegaDrive9, {0x08, 0x88}, 0x919191}, // 4 of 7 in each
        {ColourEncoding::MegaDrive9, {0xF1, 0x11}, 0x000000}, // the bits between do nothing
        // Master System: a byte, red in bits 0-1, green 2-3, blue 4-5.
        {ColourEncoding::MasterSystem6, {0x03}, 0xFF0000},
        {ColourEncoding::MasterSystem6, {0x0C}, 0x00FF00},
        {ColourEncoding::MasterSystem6, {0x30}, 0x0000FF},
        {ColourEncoding::MasterSystem6, {0x15}, 0x555555},
        {ColourEncoding::MasterSystem6, {0xC0}, 0x000000},
        // Game Gear: a little-endian word, red in bits 0-3, green 4-7, blue 8-11.
        {ColourEncoding::GameGear12, {0x0F, 0x00}, 0xFF0000},
        {ColourEncoding::GameGear12, {0xF0, 0x00}, 0x00FF00},
        {ColourEncoding::GameGear12, {0x00, 0x0F}, 0x0000FF},
        {ColourEncoding::GameGear12, {0x88, 0x08}, 0x888888},
    };
    for (const Case& c : cases) {
        // The width must agree before decoding, since each row holds exactly one colour's bytes.
        ASSERT_EQ(c.Bytes.size(), static_cast<size_t>(BytesAColour(c.Encoding)));
        EXPECT_EQ(DecodeColour(c.Encoding, c.Bytes), c.Colour)
            << static_cast<int>(c.Encoding) << " " << int{c.Bytes[0]};
    }
}

TEST(TilePalettes, ColoursReadFromTheFileAtAnOffset)
{
    const std::vector<uint8_t> file{0xAA, 0xAA, 0xAA, 0xAA, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0x00, 0x00};
    // Four colours of two bytes from offset 4 end exactly at the twelfth and last byte, so a limit
    // that is one too strict fails here.
    const auto read = ColoursFromBytes(file, 4, 4, ColourEncoding::Bgr15);
    EXPECT_EQ(read.Reason, "");
    EXPECT_EQ(read.Colours, (TileColours{0xFF0000, 0x00FF00, 0x0000FF, 0x000000}));
    // The last byte alone is enough for a one-byte encoding; the same offset is refused below for
    // a two-byte one.
    EXPECT_EQ(ColoursFromBytes(file, 11, 1, ColourEncoding::MasterSystem6).Colours, (TileColours{0x000000}));
    // An empty file has no last byte to name, so its reason is worded differently.
    EXPECT_EQ(ColoursFromBytes({}, 0, 1, ColourEncoding::MasterSystem6).Reason,
              "The palette's offset 0000 is past the file's end: the file is empty.");

    struct Refusal {
        int64_t Offset;
        int32_t Count;
        std::string Reason;
    };
    // An offset past the end is reported before any shortage of bytes, as the row with 16 colours
    // from 2000 shows. From 0006 there are 12 - 6 = 6 bytes, short of 4 * 2 = 8.
    std::vector<Refusal> refusals = {
        {12, 1, "The palette's offset 000C is past the file's end: its last byte is 000B."},
        {0x2000, 16, "The palette's offset 2000 is past the file's end: its last byte is 000B."},
        {6, 4, "A palette of 4 colours from 0006 needs 8 bytes; the file has 6 bytes from there."},
        {11, 1, "A palette of 1 colour from 000B needs 2 bytes; the file has 1 byte from there."},
    };
    // A negative offset is shown as a signed number, not as four hex digits.
    refusals.push_back({-1, 1, "The palette's offset -1 is before the file's start."});
    for (const Refusal& r : refusals) {
        const auto refused = ColoursFromBytes(file, r.Offset, r.Count, ColourEncoding::Bgr15);
        // No part of a palette is returned: from 0006 three whole colours would fit, yet the list
        // stays empty.
        EXPECT_TRUE(refused.Colours.empty());
        EXPECT_EQ(refused.Reason, r.Reason);
    }
}

TEST(TilePalettes, APicturesColourTakesTheNearestPaletteColour)
{
    const TileColours greys = Greys(2);
    for (size_t i = 0; i < greys.size(); ++i)
        EXPECT_EQ(NearestColour(greys, greys[i]), static_cast<int32_t>(i));
    EXPECT_EQ(NearestColour(greys, 0x808080), 1); // 170 is 42 away, 85 is 43
    // One step darker than the line above tips the choice: 170 is now 43 away and 85 is 42.
    EXPECT_EQ(NearestColour(greys, 0x7F7F7F), 2);
    // Squared distances give this answer: 155² + 85² + 85² = 38475 for the dark grey against 240²
    // = 57600 for black. Plain differences added up would choose black, 240 against 325.
    EXPECT_EQ(NearestColour(greys, 0xF00000), 2); // a strong red is nearest the dark grey
    // Of equal colours, the first: $0D is the NES's first black.
    EXPECT_EQ(NearestColour(NesColours(), 0x010101), 0x0D);
    // Colours are compared, not indices, because the palette repeats some: $0E finds $0D, another
    // index with the same black.
    for (size_t i = 0; i < NesColours().size(); ++i)
        EXPECT_EQ(NesColours()[static_cast<size_t>(NearestColour(NesColours(), NesColours()[i]))], NesColours()[i]);
    // With no colours there is no index to give, so callers must test for -1 before indexing.
    EXPECT_EQ(NearestColour({}, 0x123456), -1);
}

// Colour i is red i, green 255 - i, blue 0x40, so each entry shows its own place. All 256 are
// filled whatever the count, so a reader that ignores the count returns too many. Without
// `counted`, `count` has no effect.
std::vector<uint8_t> PhotoshopTable(int count, bool counted)
{
    std::vector<uint8_t> bytes(768, 0);
    for (int i = 0; i < 256; ++i) {
        bytes[static_cast<size_t>(3 * i)] = static_cast<uint8_t>(i);
        bytes[static_cast<size_t>(3 * i + 1)] = static_cast<uint8_t>(255 - i);
        bytes[static_cast<size_t>(3 * i + 2)] = 0x40;
    }
    // The count is stored high byte first: 300 becomes 0x01, 0x2C.
    if (counted)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0xFF, 0xFF});
    return bytes;
}

TEST(PaletteFiles, EachKindReadsItsColours)
{
    struct Case {
        std::string Name;
        std::vector<uint8_t> Bytes;
        TileColours Colours;
    };
    // The rows vary what a reader must tolerate: either line ending, an extension in capitals,
    // extra spaces, a blank last line, names after the colour, missing header lines and a UTF-8
    // byte order mark. An empty Colours list marks the full 256-colour table, which the loop
    // checks by its two ends.
    const std::vector<Case> cases = {
        {"four.pal", Text("JASC-PAL\r\n0100\r\n4\r\n0 0 0\r\n255 0 0\r\n0 255 0\r\n18 52 86\r\n"),
         {0x000000, 0xFF0000, 0x00FF00, 0x123456}},
        {"two.PAL", Text("JASC-PAL\n0100\n2\n1 2 3\n  4   5   6\n\n"), {0x010203, 0x040506}},
        {"grey.gpl",
         Text("GIMP Palette\nName: Two\nColumns: 2\n#\n# by hand\n  0   0   0\tBlack\n255 255 255\tWhite\n"),
         {0x000000, 0xFFFFFF}},
        {"bare.gpl", Text("GIMP Palette\n18 52 86\n"), {0x123456}},
        {"marked.gpl", Text("\xEF\xBB\xBFGIMP Palette\r\n18 52 86\r\n"), {0x123456}},
        {"table.act", PhotoshopTable(256, false), {}},
        {"three.act", PhotoshopTable(3, true), {0x00FF40, 0x01FE40, 0x02FD40}},
        // Without a known extension, by what the file begins with.
        {"palette", Text("GIMP Palette\n1 2 3\n"), {0x010203}},
        {"marked", Text("\xEF\xBB\xBFGIMP Palette\n1 2 3\n"), {0x010203}},
        {"palette.txt", Text("JASC-PAL\n0100\n1\n1 2 3\n"), {0x010203}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto read = ReadPaletteFile(c.Bytes, c.Name);
        EXPECT_EQ(read.Reason, "");
        if (c.Colours.empty()) {
            ASSERT_EQ(read.Colours.size(), 256u);
            EXPECT_EQ(read.Colours[0], 0x00FF40u);
            EXPECT_EQ(read.Colours[255], 0xFF0040u);
        } else {
            EXPECT_EQ(read.Colours, c.Colours);
        }
    }
}

TEST(PaletteFiles, AFileThatCannotBeReadIsRefusedWithTheReasonAndTheLine)
{
    struct Case {
        std::string Name;
        std::vector<uint8_t> Bytes;
        std::string Reason;
    };
    const std::vector<Case> cases = {
        {"x.pal", Text("JASC-PAL\n0100\n2\n1 2 3\n1 2\n"),
         "Line 5 is not a colour (three numbers from 0 to 255): 1 2"},
        {"x.pal", Text("JASC-PAL\n0100\n2\n1 2 3\n1 2 256\n"),
         "Line 5 is not a colour (three numbers from 0 to 255): 1 2 256"},
        {"x.pal", Text("JASC-PAL\n0100\n2\n1 2 3\n1 2 3 4\n"),
         "Line 5 is not a colour (three numbers from 0 to 255): 1 2 3 4"},
        {"x.pal", Text("JASC-PAL\n0100\n1\n-1 2 3\n"),
         "Line 4 is not a colour (three numbers from 0 to 255): -1 2 3"},
        {"x.pal", Text("JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n"),
         "Line 5 is past the palette's 1 colour: 4 5 6"},
        {"x.pal", Text("JASC-PAL\n0100\n3\n1 2 3\n"), "The palette counts 3 colours but holds 1."},
        {"x.pal", Text("JASC-PAL\n0100\nmany\n"), "Line 3 is not the number of colours, 1 to 256: many"},
        {"x.pal", Text("JASC-PAL\n0100\n0\n"), "Line 3 is not the number of colours, 1 to 256: 0"},
        {"x.pal", Text("JASC-PAL\n0200\n1\n1 2 3\n"), "Line 2 is not the JASC palette's version, 0100: 0200"},
        {"x.pal", Text("PAL\n"), "Line 1 is not JASC-PAL, which begins a JASC palette: PAL"},
        {"x.pal", Text(std::string("RIFF\x10\0\0\0PAL data", 16)),
         "This is a RIFF palette, not a JASC palette: Rastelo reads JASC-PAL text."},
        {"x.gpl", Text("GIMP Palette\nName: x\n1 2 3 Red\nColour 4 5 6\n"),
         "Line 4 is not a colour (three numbers from 0 to 255): Colour 4 5 6"},
        {"x.gpl", Text("GIMP Palette\n# none\n"), "The GIMP palette holds no colours."},
        {"x.gpl", Text("Gimp palette\n1 2 3\n"),
         "Line 1 is not \"GIMP Palette\", which begins a GIMP palette: Gimp palette"},
        {"x.act", std::vector<uint8_t>(700, 0),
         "A Photoshop colour table is 768 bytes, or 772 with its count; this file is 700 bytes."},
        {"x.act", PhotoshopTable(0, true), "The colour table counts 0 colours; it holds 1 to 256."},
        {"x.act", PhotoshopTable(300, true), "The colour table counts 300 colours; it holds 1 to 256."},
        {"x.bin", Text("1 2 3\n"),
         "This is no palette file Rastelo reads: a JASC .pal, a Photoshop .act or a GIMP .gpl."},
    };
    for (const Case& c : cases) {
        const auto read = ReadPaletteFile(c.Bytes, c.Name);
        EXPECT_TRUE(read.Colours.empty()) << c.Reason;
        EXPECT_EQ(read.Reason, c.Reason);
    }
    // A long line is cut in the reason, so that the box stays readable.
    const auto longLine = ReadPaletteFile(Text("GIMP Palette\n" + std::string(200, 'x') + "\n"), "x.gpl");
    // Of the 200 characters, 60 are kept and the dots follow them.
    EXPECT_EQ(longLine.Reason,
              "Line 2 is not a colour (three numbers from 0 to 255): " + std::string(60, 'x') + "...");
}

// Real files on disk: a palette, and the files that are none: a missing one,
// a folder, a FIFO (read at once, never waited on) and one too large.
TEST(PaletteFiles, ReadFromDiskOnlyFromARegularFileOfAPalettesSize)
{
    const test::TempDir dir;
    const std::string palette = dir.Write("colours.gpl", Text("GIMP Palette\n1 2 3\n4 5 6\n"));
    const auto read = ReadPaletteFileAt(palette);
    EXPECT_EQ(read.Reason, "");
    EXPECT_EQ(read.Colours, (TileColours{0x010203, 0x040506}));

    // File only names a path and creates nothing; mkfifo below depends on that, as it fails where
    // something already exists.
    const std::string missing = dir.File("missing.pal");
    EXPECT_EQ(ReadPaletteFileAt(missing).Reason,
              "Cannot read the palette " + missing + ": No such file or directory.");
    // A directory can be opened for reading, so a successful open alone would not refuse it.
    EXPECT_EQ(ReadPaletteFileAt(dir.Path().string()).Reason,
              "Cannot read the palette " + dir.Path().string() + ": It is not a regular file.");

    const std::string fifo = dir.File("fifo.pal");
    // An ordinary open of a FIFO for reading blocks until a writer comes. None ever does here, so
    // a reader that waits would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadPaletteFileAt(fifo).Reason, "Cannot read the palette " + fifo + ": It is not a regular file.");

    const std::string big = dir.File("big.act");
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // This sets the size to one byte over the limit without writing any data.
    ASSERT_EQ(::ftruncate(fd, MaxPaletteFileSize + 1), 0);
    ::close(fd);
    // The size limit is reported rather than the .act reader's complaint about 768 or 772 bytes,
    // so it is checked first.
    EXPECT_EQ(ReadPaletteFileAt(big).Reason, "Cannot read the palette " + big + ": It is "
                                                 + std::to_string(MaxPaletteFileSize + 1)
                                                 + " bytes; a palette file is at most "
                                                 + std::to_string(MaxPaletteFileSize) + ".");
}

} // namespace
} // namespace rastelo
