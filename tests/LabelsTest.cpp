// SPDX-License-Identifier: GPL-3.0-or-later
// The label readers on a table of lines in each format, where labels start
// in a file, and the address map both ways.
#include "AddressMap.h"
#include "Labels.h"
#include "Listing.h"
#include "Numbers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace rastelo {
namespace {

// Checks how labels are read from text, given places in a file and asked for again, along with the
// address maps and number readers they rest on. Labels::Read takes the names and values, Pin may
// then fix some labels at offsets taken by ListedPlaces from an assembler's listing, and Place
// works out the rest from a map and a file size. Questions by offset, such as At, NearestText and
// NextStart, are asked after Place and answer for the map placed last. A label is known throughout
// by its index in reading order, which this helper walks to turn a whole Labels into pairs that a
// table can compare.
std::vector<std::pair<std::string, uint32_t>> all(const Labels& labels)
{
    std::vector<std::pair<std::string, uint32_t>> out;
    for (uint32_t i = 0; i < labels.Count(); ++i)
        out.emplace_back(std::string(labels.Name(i)), labels.Value(i));
    return out;
}

TEST(LabelFiles, ReadEachFormatAndCountWhatTheyCannot)
{
    // The expected labels stand in the order of their lines, and repeated ones stay: "A = $10"
    // twice gives two entries, not one.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, uint32_t>> labels;
        // Blank lines, comments and the symbol list's own header and end line are not counted
        // here. In the garbage case the four are "hello", "lda #$00", "= $10" and "X = $1G", while
        // "; comment", "# also" and the empty line add nothing.
        int64_t notRead;
    };
    const std::string longLine(10000, 'x');
    const std::vector<Case> cases = {
        {"dasm symbol list",
         "--- Symbol List (sorted by symbol)\nKernel                   f000              (R )\nPlayerSprite             "
         "F100\nPFData  f1a0  (R )\n--- End of Symbol List.\n",
         {{"Kernel", 0xF000}, {"PlayerSprite", 0xF100}, {"PFData", 0xF1A0}}, 0},
        {"dasm odd spacing and a bad value", "--- Symbol List\n\tA\t\t0010\nB 00zz\n  C    7ff  \n--- End of Symbol List.",
         {{"A", 0x10}, {"C", 0x7FF}}, 1},
        {"dasm local labels: its scope numbers go", "--- Symbol List\n0.clear f008 (R )\n12.div15 f01d\n18 f000\n"
         "Sprite.a f010\n--- End of Symbol List.\n",
         {{".clear", 0xF008}, {".div15", 0xF01D}, {"18", 0xF000}, {"Sprite.a", 0xF010}}, 0},
        {"VICE labels", "al C:F000 .Reset\nal 00F010 .loop\nal C:f020 .lower\n",
         {{"Reset", 0xF000}, {"loop", 0xF010}, {"lower", 0xF020}}, 0},
        {"assignments", "COLUBK = $09\nWSYNC equ $02\nRESP0: EQU $10\nHIGH = 0xF000 ; comment\nBits = %101\nTen = 10",
         {{"COLUBK", 9}, {"WSYNC", 2}, {"RESP0", 0x10}, {"HIGH", 0xF000}, {"Bits", 5}, {"Ten", 10}}, 0},
        {"duplicates and two at one address", "A = $10\nA = $10\nB = $10", {{"A", 0x10}, {"A", 0x10}, {"B", 0x10}}, 0},
        {"garbage, comments and blanks", "hello\n; comment\n\n# also\nlda #$00\n= $10\nX = $1G", {}, 4},
        {"a 10,000-character line", longLine + "\nOK = $1", {{"OK", 1}}, 1},
        {"bytes that are not UTF-8", "Sp\xff\xfe = $20\n\x80\x81\n", {{"Sp\xff\xfe", 0x20}}, 1},
        {"values beyond 32 bits", "Big = $123456789", {}, 1},
    };
    for (const Case& c : cases) {
        const Labels labels = Labels::Read(c.text);
        EXPECT_EQ(all(labels), c.labels) << c.name;
        EXPECT_EQ(labels.LinesNotRead(), c.notRead) << c.name;
    }
    EXPECT_EQ(LabelsLoadedText(Labels::Read("A = 1\nB = 2\nx\ny\nz")), "2 labels, 3 lines not read");
    EXPECT_EQ(LabelsLoadedText(Labels::Read("A = 1")), "1 label");
    // Labels outside the file are mentioned once Place has run. With no map and 16 bytes, A at 1
    // is inside, and B at F000 and C at F001 are the two outside.
    Labels placed = Labels::Read("A = 1\nB = $F000\nC = $F001");
    placed.Place(std::nullopt, 16);
    EXPECT_EQ(LabelsLoadedText(placed), "3 labels, 2 outside the file");
}

TEST(LabelFiles, MarkWhereTheyStartAndNameTheByteUnderThePointer)
{
    // The indices used below follow these lines: Kernel 0, Sprite 1, Also 2, Far 3, Low 4.
    Labels labels = Labels::Read("Kernel = $F000\nSprite = $F100\nAlso = $F100\nFar = $E000\nLow = $10\n");
    // Without a map values are offsets: only Low falls in a 4 KiB file.
    labels.Place(std::nullopt, 4096);
    // Low starts at 0x10, so 0x13 is three bytes on; 0x0F lies before the first label in the file
    // and has no name to give.
    EXPECT_EQ(labels.NearestText(0x13), "Low+3");
    EXPECT_EQ(labels.NearestText(0x0F), "");
    // With F000 and 4 KiB banks over 8 KiB, every label in F000-FFFF falls twice.
    labels.Place(AddressMap{0xF000, 4096}, 8192);
    EXPECT_EQ(labels.At(0x100), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(labels.At(0x1100), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(labels.At(0x101).empty());
    // Sprite and Also both start at 0x100; the one read first gives the name.
    EXPECT_EQ(labels.NearestText(0x103), "Sprite+3");
    EXPECT_EQ(labels.NearestText(0x1000), "Kernel");
    EXPECT_EQ(labels.FirstOffset(3), std::nullopt) << "E000 falls outside the window";
    EXPECT_EQ(labels.FirstOffset(1), 0x100);
}

TEST(AddressMaps, OffsetsAndAddressesBothWays)
{
    // A map is its first address and its bank size, where 0 means one run of addresses without
    // banks. The bank number is written only when the file has more than one bank, and addresses
    // are padded to four digits but may grow longer.
    struct Case {
        AddressMap map;
        int32_t size;
        int32_t offset;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{0xF000, 0}, 4096, 0x3A0, "F3A0"},
        {{0xF000, 4096}, 4096, 0xFFF, "FFFF"},
        {{0xF000, 4096}, 8192, 0x13A0, "1:F3A0"},
        {{0x1000, 1024}, 4096, 0xC05, "3:1005"},
        {{0xD000, 8192}, 32768, 0x7FFF, "3:EFFF"},
        {{0xF000, 0}, 0x20000, 0x11000, "20000"},
        {{0x0, 0}, 4096, 0x10, "0010"},
    };
    // Each row is checked both ways, so the text shown for an offset leads back to that offset.
    // For 0xC05 with banks of 1,024 bytes, 3077 is 3 banks and 5 bytes, hence "3:1005".
    for (const Case& c : cases) {
        EXPECT_EQ(MappedText(c.map, c.size, c.offset), c.text) << c.text;
        EXPECT_EQ(OffsetOfMapped(c.map, c.size, c.text), c.offset) << c.text;
    }
    const AddressMap banks{0xF000, 4096};
    // Two banks of 4 KiB from F000 leave these with no offset: EFFF is below the first address,
    // bank 2 is one past the last, and 1:10000 is one past the end of its bank. The others lack an
    // address, a bank number or proper digits, or are too large for 32 bits.
    for (const char* refused : {"", "EFFF", "2:F000", "1:", ":F000", "F00G", "$", "0x", "$$F000", "1:10000", "123456789"})
        EXPECT_EQ(OffsetOfMapped(banks, 8192, refused), std::nullopt) << refused;
    EXPECT_EQ(OffsetOfMapped({0xF000, 0}, 4096, "1:F000"), std::nullopt) << "no banks to name";
    EXPECT_EQ(OffsetOfMapped(banks, 8192, "f3a0"), 0x3A0) << "lower case, bank 0 by default";
    EXPECT_EQ(OffsetOfMapped(banks, 8192, "$F100"), 0x100);
    EXPECT_EQ(OffsetOfMapped(banks, 8192, "1:0xF100"), 0x1100);
}

// Labels in banks are kept once: their places in every bank are worked out
// when asked, and a thousand banks cost no more memory than one.
TEST(LabelFiles, PlacesInEveryBankWithoutACopyABank)
{
    // Within a bank the places are Top 0, Mid 0x200 and End 0x3FF, the bank's last byte. Out lies
    // below F000 and gets no place.
    Labels labels = Labels::Read("Top = $F000\nMid = $F200\nEnd = $F3FF\nOut = $E000\n");
    const int32_t size = 1024 * 1024;
    labels.Place(AddressMap{0xF000, 1024}, size);
    // A copy is placed over a single bank, so the memory compared is that of the same labels and
    // names and differs only by the number of banks.
    const size_t oneBank = [&] {
        Labels single = labels;
        single.Place(AddressMap{0xF000, 1024}, 1024);
        return single.BytesBeyondNames();
    }();
    EXPECT_EQ(labels.BytesBeyondNames(), oneBank) << "1,024 banks, the same memory";
    // The next start counts the offset itself, so an offset where a label starts is its own
    // answer; the nearest label is the last one at or before the offset.
    struct Case {
        int32_t offset;
        std::optional<int32_t> next;
        std::string nearest;
    };
    // The cases sit at the edges of banks. From 0x401 the next start is Mid of bank 1, 0x400 +
    // 0x200 = 0x600; size - 2 is byte 1022 of the last bank, 510 past Mid at 512.
    for (const Case& c : {Case{0, 0, "Top"}, Case{1, 0x200, "Top+1"}, Case{0x3FF, 0x3FF, "End"},
                          Case{0x400, 0x400, "Top"}, Case{0x401, 0x600, "Top+1"}, Case{size - 1, size - 1, "End"},
                          Case{size - 2, size - 1, "Mid+510"}}) {
        EXPECT_EQ(labels.NextStart(c.offset), c.next) << c.offset;
        EXPECT_EQ(labels.NearestText(c.offset), c.nearest) << c.offset;
    }
    // Three labels in each of 1,024 banks; Out adds none.
    EXPECT_EQ(labels.StartOffsets().size(), 3u * 1024);
    // 0x7600 is bank 29, which starts at 0x7400, plus 0x200, so Mid, index 1.
    EXPECT_EQ(labels.At(0x7600), (std::vector<uint32_t>{1}));
    // A bank's start with no label of its own names the last of the bank before.
    labels.Place(AddressMap{0xF000, 1024}, 2048);
    Labels late = Labels::Read("Late = $F300\n");
    late.Place(AddressMap{0xF000, 1024}, 2048);
    // Late is at 768 in bank 0 and would next be at 1792, so byte 1024 is named from the bank
    // before: 1024 - 768 = 256. Byte 0x2FF comes before its first place and has no name.
    EXPECT_EQ(late.NearestText(0x400), "Late+256");
    EXPECT_EQ(late.NearestText(0x2FF), "");
}

TEST(LabelFiles, FindsNamesHoldingAPartInAnyCase)
{
    const Labels labels = Labels::Read("PlayerSprite = 1\nEnemySprite = 2\nKernel = 3\nplayersprite = 4\nSp = 5\nX = 6\n");
    // Containing gives indices in reading order, at most `limit` of them; they become names here
    // so that a failure is readable.
    auto names = [&](std::string_view part, size_t limit) {
        std::vector<std::string> found;
        for (const uint32_t label : labels.Containing(part, limit))
            found.emplace_back(labels.Name(label));
        return found;
    };
    EXPECT_EQ(names("sprite", 10), (std::vector<std::string>{"PlayerSprite", "EnemySprite", "playersprite"}));
    // Three names hold the part and the limit cuts them to two. An empty part is held by every
    // name, so there too the limit alone decides how many come back.
    EXPECT_EQ(names("SPRITE", 2).size(), 2u);
    EXPECT_EQ(names("elsp", 10), std::vector<std::string>{}) << "across the end of Kernel into Sp";
    EXPECT_EQ(names("spX", 10), std::vector<std::string>{}) << "across Sp into X";
    EXPECT_EQ(names("", 3).size(), 3u);
    // Named wants the whole name, in any case, and gives every label that has it.
    EXPECT_EQ(labels.Named("PLAYERSPRITE"), (std::vector<uint32_t>{0, 3}));
}

TEST(AddressMaps, AMapWhoseAddressesPassFFFFFFFFIsRefused)
{
    // What counts is the last address in use, and addresses start again in each bank: FFFFF000 +
    // 4095 is exactly FFFFFFFF, however many banks the file has. One higher passes it.
    EXPECT_TRUE(AddressesFit({0xFFFFF000, 4096}, 1 << 20));
    EXPECT_FALSE(AddressesFit({0xFFFFF001, 4096}, 1 << 20));
    EXPECT_FALSE(AddressesFit({0xFFFFFFFF, 0}, 3));
    EXPECT_TRUE(AddressesFit({0xFFFFFFFF, 0}, 1));
    // A file shorter than its bank uses only as many addresses as it has bytes, so one byte at
    // FFFFFFFF fits although a full bank would not.
    EXPECT_TRUE(AddressesFit({0xFFFFFFFF, 1024}, 1));
}

TEST(AddressMaps, TheResetVectorSetsTheMap)
{
    // The vector is looked for four bytes before the end of a bank: 2044 in 2 KiB, 4092 and 8188
    // in 8 KiB. The address is rounded down to where the bank would start, so 0x1234 in 4 KiB
    // gives 1000 and 0xFFF0 gives F000.
    struct Case {
        const char* name;
        size_t size;
        std::vector<std::pair<size_t, uint16_t>> vectors; // where, what
        std::optional<AddressMap> map;
    };
    const std::vector<Case> cases = {
        {"2 KiB", 2048, {{2044, 0xF800}}, AddressMap{0xF800, 0}},
        {"4 KiB at F000", 4096, {{4092, 0xF000}}, AddressMap{0xF000, 0}},
        {"4 KiB mirrored at 1000", 4096, {{4092, 0x1234}}, AddressMap{0x1000, 0}},
        {"F8: the last bank's vector", 8192, {{4092, 0xD000}, {8188, 0xFFF0}}, AddressMap{0xF000, 4096}},
        {"F6: another bank's when the last has none", 16384, {{4092, 0xD123}}, AddressMap{0xD000, 4096}},
        {"into RAM or the TIA: no cartridge address", 4096, {{4092, 0x0080}}, std::nullopt},
        {"no vector at all", 8192, {}, std::nullopt},
        {"a size of no cartridge", 3000, {{2996, 0xF000}}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.size, 0);
        // The low byte goes first, as the 6502 stores its vectors; the rest of the file stays
        // zero, which reads as no vector.
        for (const auto& [at, vector] : c.vectors) {
            bytes[at] = static_cast<uint8_t>(vector);
            bytes[at + 1] = static_cast<uint8_t>(vector >> 8);
        }
        EXPECT_EQ(MapFromResetVector(bytes), c.map) << c.name;
    }
    EXPECT_EQ(ResetVectorMapText({0xF000, 4096}), "Address map F000, banks of 4 KiB, from the reset vector");
}

} // namespace
} // namespace rastelo

namespace rastelo::test {
namespace {

// The one number reader that the map box, the go-to box's addresses and the
// label files share.
// How many labels a map would put in the file, asked before placing them
// with it, is how many it does put there.
TEST(LabelFiles, CountsTheLabelsAMapWouldPutInTheFile)
{
    Labels labels = Labels::Read("A = $0010\nB = $0FFF\nC = $1000\nD = $B004\nE = $F004\nF = $FFFF\nG = $1F004\n");
    // F is held at offset 3 whatever the map, so its value FFFF no longer matters, but it still
    // counts as outside when the file is shorter than that.
    labels.Pin({{"F", 3}});
    struct Case {
        std::optional<AddressMap> map;
        int32_t size;
        size_t inside;
    };
    // Labels are counted, not places: with banks of 1,024 over 8 KiB, E falls in eight banks and
    // still adds one. C at 1000 is just past a 4 KiB file without a map.
    const Case cases[] = {
        {std::nullopt, 4096, 3},               // A, B and F where the listing put it
        {AddressMap{0xB000, 0}, 4096, 2},      // D and F
        {AddressMap{0xF000, 1024}, 8192, 2},   // E and F
        {AddressMap{0xF000, 0}, 2048, 2},      // E and F
        {AddressMap{0x0000, 1024}, 4096, 2},   // A and F: B lies past the bank
        {AddressMap{0xF000, 0}, 2, 0},         // F's place too is past the file's end
    };
    for (const Case& c : cases) {
        // InsideWith is asked while the labels still stand where the previous case placed them, so
        // it must answer from its arguments and not from the current places.
        EXPECT_EQ(labels.InsideWith(c.map, c.size), c.inside) << c.size;
        labels.Place(c.map, c.size);
        EXPECT_EQ(labels.Inside(), c.inside) << c.size;
    }
}

// dasm's local labels take their place from the listing by the number of
// their scope; where LIST OFF leaves a SUBROUTINE out of the listing, the
// numbers that follow are unknown and the value decides.
TEST(Listing, LocalLabelsLandByTheirScopeEvenWhereTheListingLeavesOneOut)
{
    if (std::system("command -v dasm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dasm is not installed";
    test::TempDir dir;
    // Each nop is one byte, so the three .loop labels are at 0, 1 and 3, with byte 2 the second
    // nop of Hidden. The vectors at 0FFC end the file at exactly 4,096 bytes, the size given to
    // ListedPlaces below.
    const std::string source = "    processor 6502\n    org $0000\n    rorg $F000\n"
                               "First SUBROUTINE\n.loop nop\n"
                               "    LIST OFF\nHidden SUBROUTINE\n.loop nop\n    nop\n    LIST ON\n"
                               "Shown SUBROUTINE\n.loop nop\n"
                               "    org $0FFC\n    rorg $FFFC\n    .word First\n    .word First\n";
    // The stream is a temporary, closed at the end of this statement, so the source is written out
    // before dasm reads it.
    std::ofstream(dir.File("l.asm")) << source;
    const std::string command = "dasm '" + dir.File("l.asm") + "' -f3 '-o" + dir.File("l.bin") + "' '-l"
        + dir.File("l.lst") + "' '-s" + dir.File("l.sym") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Labels labels = Labels::Read(read(dir.File("l.sym")));
    // Pinning comes before Place, which then uses the listing's offsets for the labels it knows
    // and the map for the others.
    labels.Pin(ListedPlaces(read(dir.File("l.lst")), 4096));
    labels.Place(AddressMap{0xF000, 0}, 4096);
    EXPECT_EQ(labels.NearestText(0), "First.loop");
    EXPECT_EQ(labels.NearestText(3), "Shown.loop");
    // The hidden subroutine's own, not in the listing, by its value, with
    // no scope's name known.
    EXPECT_EQ(labels.NearestText(2), ".loop+1");
    // The two loops placed by the listing go by First.loop and Shown.loop, so only the hidden one
    // still answers to the bare name.
    const std::vector<uint32_t> hiddenLoop = labels.Named(".loop");
    ASSERT_EQ(hiddenLoop.size(), 1u);
    EXPECT_EQ(labels.Value(hiddenLoop[0]), 0xF001u);
    EXPECT_EQ(labels.Places(hiddenLoop[0]), std::vector<int32_t>{1});
}

TEST(Numbers, BoxesAndSourceReadTheSameDigits)
{
    // The hex reader takes bare digits as hexadecimal, the source reader as decimal, so
    // "100000000" is too large for the first and fine for the second. Both want the whole text to
    // be a number, without sign or spaces, and refuse what passes 32 bits instead of wrapping.
    struct Case {
        std::string_view text;
        std::optional<uint32_t> hex, source;
    };
    const Case cases[] = {
        {"F000", 0xF000, std::nullopt}, // source numbers without a mark are decimal
        {"$f000", 0xF000, 0xF000},
        {"0XF000", 0xF000, 0xF000},
        {"FFFFFFFF", 0xFFFFFFFFu, std::nullopt},
        {"100000000", std::nullopt, 100000000},
        {"$100000000", std::nullopt, std::nullopt}, // past FFFFFFFF
        {"4294967296", std::nullopt, std::nullopt},
        {"4294967295", std::nullopt, 0xFFFFFFFFu},
        {"F000h", std::nullopt, 0xF000},
        {"%1010", std::nullopt, 10},
        {"%102", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"$", std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt},
        {"12G", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {" 12", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadHexNumber(c.text), c.hex) << c.text;
        EXPECT_EQ(ReadSourceNumber(c.text), c.source) << c.text;
    }
}

} // namespace
} // namespace rastelo::test

namespace rastelo::test {
namespace {

// dasm's listing tells each label's place in the file: by the line's origin
// address less the first address that put bytes into the file.
TEST(Listing, PlacesLabelsOfInitialisedSegmentsOnly)
{
    const std::string listing = "------- FILE f8.asm LEVEL 1 PASS 1\n"
                                "      1  0000\t\t\t\t\t      processor\t6502\n"
                                "      2  0000\t\t       00 00\t   VSYNC      =\t$00\n"
                                "      3  0000 ????\t\t\t\t      seg.u\tvars\n"
                                "      4  0080\t\t\t\t      org\t$80\n"
                                "      5  0080\t\t\t\t   Frame      ds\t1\n"
                                "      6  0081 ????\t\t\t\t      seg\tcode\n"
                                "      7  1000\t\t\t\t\t      org\t$1000\n"
                                "      8  1000\t\t       a9 00\t   Start0     lda\t#0\n"
                                "      9  1002\t\t\t\t   .loop\n"
                                "     10  1002\t\t       d0 fe\t\t      bne\t.loop\n"
                                "     11  1004\t\t\t\t   Gfx:\n"
                                "     12  1004\t\t       18 3c\t\t      .byte.b\t$18,$3C\n"
                                "     13  1ffe\t\t       00 f0\t\t      .word.w\tStart0\n";
    // Start0's line at 1000 is the first to put bytes in the file, so offsets are addresses less
    // 1000. VSYNC shows 00 00 at 0000, but an assignment puts nothing in the file; counting it
    // would move Start0 to 0x1000. The last word, at 1ffe, ends at 4,096 bytes, which just fits.
    const auto places = ListedPlaces(listing, 4096);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].Name, "Start0");
    EXPECT_EQ(places[0].Offset, 0);
    EXPECT_EQ(places[1].Name, ".loop") << "a local label, of the scope before any SUBROUTINE";
    EXPECT_EQ(places[1].Offset, 2);
    EXPECT_EQ(places[1].Scope, 0);
    // The listing writes "Gfx:"; the colon is not part of the name.
    EXPECT_EQ(places[2].Name, "Gfx");
    EXPECT_EQ(places[2].Offset, 4);
    // Bytes that would not fit the file, or text that is no listing: nothing.
    EXPECT_TRUE(ListedPlaces(listing, 2048).empty());
    EXPECT_TRUE(ListedPlaces("Start0 = $F000\n", 4096).empty());

    // Pinned, a label is placed where the listing says, whatever its value.
    Labels labels = Labels::Read("Start0 = $F000\nGfx = $F004\nOther = $F004\n");
    // Pinned places find their labels by name. The listing's .loop has none here and changes
    // nothing.
    labels.Pin(places);
    labels.Place(AddressMap{0xF000, 1024}, 4096);
    EXPECT_EQ(labels.Places(1), std::vector<int32_t>{4});
    // F004 is byte 4 of a bank, so 4 plus each multiple of 1,024 below 4,096.
    EXPECT_EQ(labels.Places(2), (std::vector<int32_t>{4, 1028, 2052, 3076})) << "unpinned: every bank";
    EXPECT_EQ(labels.At(1028), std::vector<uint32_t>{2});
    EXPECT_EQ(labels.At(4), (std::vector<uint32_t>{1, 2}));
    // Without the bank's end the span would run to 1027, as the next label, Other, starts at 1028.
    const auto span = labels.SpanAt(6);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->First, 4);
    EXPECT_EQ(span->Last, 1023) << "up to the bank's end: no label follows in it";
}

} // namespace
} // namespace rastelo::test
