// SPDX-License-Identifier: GPL-3.0-or-later
// The byte-text reader on a table of clipboard texts, and the block
// commands and paste on plain bytes, as the user sees them.
#include "Blocks.h"
#include "ByteText.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace rastelo {
namespace {

// Reads a table of texts in which each case expects either bytes or one exact refusal. A text that
// reads goes through the reader three times, with no limit, with a limit of exactly its size and
// with one byte less, and its size is then checked against the counter and the upper bound.
TEST(ByteText, ReadsEveryFormAndRefusesALineThatIsNearlyBytes)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // In the hexdump cases a `*` stands for copies of the row before it, up to the next offset.
    // With two bytes at 0 and the next row at 6, the gap is 6 - 2 = 4 bytes, so the row is written
    // twice more. With the next row at 5 the gap is 3, not a whole number of rows, and the `*`
    // line itself is refused, not the row after it.
    const std::vector<Case> cases = {
        {"Copy as source, assembler", "    .byte %00011000 ; $0620\n    .byte %00111100 ; $0621\n", {0x18, 0x3C}, ""},
        {"Copy as source, C", "    0x18, /* 0620 */\n    0x3C, /* 0621 */\n", {0x18, 0x3C}, ""},
        {"without the comments", ".byte %00011000\n.byte %11111111", {0x18, 0xFF}, ""},
        {"hex list", ".byte $18,$3C, $7e", {0x18, 0x3C, 0x7E}, ""},
        {"dc.b and .db", "  dc.b $18\n  .db $3C\n  DB 7, 9", {0x18, 0x3C, 7, 9}, ""},
        {"decimal in a .byte list", ".byte 24, 60, 255", {24, 60, 255}, ""},
        {"a C array", "const unsigned char sprite[] = {\n  0x18, 0x3c,\n  0x7E\n};\n", {0x18, 0x3C, 0x7E}, ""},
        {"a C row in braces", "{0x18,0x3c}", {0x18, 0x3C}, ""},
        {"a hex dump", "18 3C 7E\nA9 00", {0x18, 0x3C, 0x7E, 0xA9, 0x00}, ""},
        {"a dump that starts with DB", "DB 3C", {0xDB, 0x3C}, ""},
        {"labels, comments and blank lines", "Sprite:\n; the ship\n\n  .byte $18 // nose\nTail: .byte $3C\n/* a\nblock */ .byte $7E",
         {0x18, 0x3C, 0x7E}, ""},
        {"a dasm label without a colon is skipped", "PlayerSprite\n    .byte $18", {0x18}, ""},
        {"Windows line ends", ".byte $18\r\n.byte $3C\r\n", {0x18, 0x3C}, ""},
        {"a bad hex digit", ".byte $18\n.byte $1G\n", {}, "Line 2 is not bytes: .byte $1G"},
        {"bits that are not eight", "%0101", {}, "Line 1 is not bytes: %0101"},
        {"a number past 255", ".byte 256", {}, "Line 1 is not bytes: .byte 256"},
        {"a directive with nothing", ".byte", {}, "Line 1 is not bytes: .byte"},
        {"a dump with a word inside", "18 3C hello", {}, "Line 1 is not bytes: 18 3C hello"},
        {"words that are not bytes", "hello world\n; only a comment", {}, "Line 1 is not bytes: hello world"},
        {"only labels and comments", "Sprite:\nShip\n; only a comment\n/* and */", {}, "The clipboard holds no bytes."},
        // dasm's labels in column 0 without a colon, before the bytes.
        {"dasm: a label before .byte", "Ship .byte %11111111\n    .byte %10000001\n    .byte %11111111",
         {0xFF, 0x81, 0xFF}, ""},
        {"dasm: one line with a label", "Ship .byte $18,$3C", {0x18, 0x3C}, ""},
        {"dasm: byte, dc.b, .dc.b and hex", "  byte 1\n  dc.b 2\n  .dc.b 3\n  hex 18 3C 7E\n  hex 0A0B", {1, 2, 3, 0x18, 0x3C, 0x7E, 0x0A, 0x0B}, ""},
        {"ca65 .byt", "sprite: .byt $18, %00111100", {0x18, 0x3C}, ""},
        {"acme", "!byte $18\n!by 60\n!8 $7e\n!hex 183c", {0x18, 60, 0x7E, 0x18, 0x3C}, ""},
        {"64tass and xa", "  .byte $18 ; 64tass\n  .byt $3c ; xa", {0x18, 0x3C}, ""},
        {"a local label", ".loop .byte 1", {1}, ""},
        {"a C array on one line", "static const unsigned char s[] = { 0x18, 0x3C, 0x7E };", {0x18, 0x3C, 0x7E}, ""},
        {"a C array with decimals", "const unsigned char s[] = {\n  24, 60,\n};", {24, 60}, ""},
        {"xxd", "00000100: 183c 7eff dbdb ffff  .<~.....\n00000108: 00                 .", {0x18, 0x3C, 0x7E, 0xFF, 0xDB, 0xDB, 0xFF, 0xFF, 0x00}, ""},
        {"hexdump -C", "00000100  18 3c 7e ff  |.<~.|\n00000104", {0x18, 0x3C, 0x7E, 0xFF}, ""},
        {"od -An -tx1", " 18 3c 7e ff\n 00", {0x18, 0x3C, 0x7E, 0xFF, 0x00}, ""},
        {"od with its offsets", "0000000 18 3c\n0000002", {0x18, 0x3C}, ""},
        {"words, not bytes", "Ship .byte $18\n  .word $F000", {}, "Line 2 is not bytes: .word $F000"},
        {"dc.w", "  dc.w 1", {}, "Line 1 is not bytes: dc.w 1"},
        {"code is not bytes", ".byte 1\n  lda #0", {}, "Line 2 is not bytes: lda #0"},
        {"a hexdump repeat up to the next row", "00000000  05 06\n*\n00000006  01 02", {5, 6, 5, 6, 5, 6, 1, 2}, ""},
        {"a repeat up to the last offset", "00000000  05 06  |..|\n*\n00000004", {5, 6, 5, 6}, ""},
        {"a repeat with no row before it", "*\n00000010  01 02", {}, "Line 1 is not bytes: *"},
        {"a repeat after bytes without an offset", ".byte 1\n*\n00000010  01 02", {}, "Line 2 is not bytes: *"},
        {"a repeat at the end", "00000000  00 00\n*\n", {}, "Line 2 is not bytes: *"},
        {"a repeat followed by bytes without an offset", "00000000  00 00\n*\n.byte 1", {}, "Line 2 is not bytes: *"},
        {"a repeat that is not whole rows", "00000000  00 00\n*\n00000005  01 02", {}, "Line 2 is not bytes: *"},
        {"a repeat of gigabytes with no limit to stop at", "00000000  00 00\n*\nfffffffe  01 02", {}, "Line 2 is not bytes: *"},
        {"a repeat of more than a MiB with no limit", "00000000  00 00\n*\n00100004  01 02", {}, "Line 2 is not bytes: *"},
        {"a repeat between od's offsets", "0000000 00 00\n*\n0000020 01 02", {}, "Line 2 is not bytes: *"},
        {"a string without its closing quote", "  dc.b \"HI", {}, "Line 1 is not bytes: dc.b \"HI"},
        {"a signed byte past 127", "  .char 128", {}, "Line 1 is not bytes: .char 128"},
        {"a signed byte below -128", "  .char -129", {}, "Line 1 is not bytes: .char -129"},
        {"acme binary with another mark", "!byte %..##..x.", {}, "Line 1 is not bytes: !byte %..##..x."},
        {"xxd -p with an odd digit", "183c7\n", {}, "Line 1 is not bytes: 183c7"},
        {"a byte-order mark later is not skipped", ".byte 1\n\xEF\xBB\xBF.byte 2", {}, "Line 2 is not bytes: \xEF\xBB\xBF.byte 2"},
        {"forms that read as before: DC and DB as dump bytes", "DC 3C\nDB", {0xDC, 0x3C, 0xDB}, ""},
        {"a hex-letter word alone is a label", "Face\n.byte 1", {1}, ""},
        {"empty", "", {}, "The clipboard holds no bytes."},
    };
    for (const Case& c : cases) {
        const ByteTextRead read = ReadByteText(c.text);
        if (c.error.empty()) {
            // An assertion and not an expectation, because the next line dereferences the bytes; a
            // case that fails here also ends the test for the cases after it.
            ASSERT_TRUE(read.Bytes) << c.name << ": " << read.Error;
            EXPECT_EQ(*read.Bytes, c.bytes) << c.name;
            // Read up to a limit, the same bytes when they fit it, and a stop
            // as soon as they do not.
            const ByteTextRead exact = ReadByteText(c.text, c.bytes.size());
            // The limit is inclusive: a text of exactly that many bytes still reads.
            ASSERT_TRUE(exact.Bytes) << c.name;
            EXPECT_EQ(*exact.Bytes, c.bytes) << c.name;
            // Passing the limit is reported through Over with no bytes, not even those that
            // fitted. The subtraction cannot wrap, since each case without an error holds at least
            // one byte; for a case of one byte the limit becomes 0.
            const ByteTextRead over = ReadByteText(c.text, c.bytes.size() - 1);
            EXPECT_TRUE(over.Over && !over.Bytes) << c.name;
            EXPECT_EQ(CountByteText(c.text), c.bytes.size()) << c.name;
            // Only an upper bound, so comments, labels and spacing may make it larger than the
            // real count.
            EXPECT_LE(c.bytes.size(), MostBytesIn(c.text)) << c.name;
        } else {
            EXPECT_FALSE(read.Bytes) << c.name;
            EXPECT_EQ(read.Error, c.error) << c.name;
        }
    }
    // The way back to text: upper-case pairs with one space between them and none at the end.
    EXPECT_EQ(HexDumpText({0x18, 0x3C, 0x7E}), "18 3C 7E");
}

// A repeat of four gigabytes in a few characters: a paste's limit stops it
// there, and counting it keeps none of its bytes.
TEST(ByteText, ARepeatStopsAtThePastesLimit)
{
    // The first row covers offsets 0 and 1 and the last row starts at 0xFFFFFFFE, so the `*` alone
    // stands for 0xFFFFFFFC bytes.
    const std::string_view text = "00000000  a5 a5\n*\nfffffffe  01 02\n";
    // The size of a repeat comes from the offsets and not from the length of the text, so the
    // bound for this text is the largest size_t.
    EXPECT_EQ(MostBytesIn(text), SIZE_MAX);
    const ByteTextRead read = ReadByteText(text, 1000);
    EXPECT_TRUE(read.Over && !read.Bytes);
    // The last row's offset is the number of bytes before it, and the row adds two: 0x100000000 in
    // all, one more than 32 bits can hold.
    EXPECT_EQ(CountByteText(text), size_t{0xFFFFFFFE} + 2);
    // Offset 0x400 is 1024, and the last row's two bytes make 1026, exactly the limit. Of the 1024
    // bytes of A5, two come from the first row and 1022 from the repeat.
    const ByteTextRead fits = ReadByteText("00000000  a5 a5\n*\n00000400  01 02\n", 1026);
    ASSERT_TRUE(fits.Bytes);
    EXPECT_EQ(fits.Bytes->size(), 1026u);
    EXPECT_EQ(std::count(fits.Bytes->begin(), fits.Bytes->end(), 0xA5), 1024);
}

TEST(ByteText, TheMostBytesATextCanHoldBoundEveryForm)
{
    // The densest forms: one-digit dump bytes, hex pairs, bare xxd groups.
    for (const std::string_view text : {"1 2 3 4", "hex 0A0B0C0D", "1,2,3", "00000000: 0a0b0c0d"}) {
        const ByteTextRead read = ReadByteText(text);
        ASSERT_TRUE(read.Bytes) << text;
        EXPECT_LE(read.Bytes->size(), MostBytesIn(text)) << text;
    }
    // Four one-digit bytes in seven characters reach the bound exactly. The comparisons above
    // would also pass with a bound far too large; this one would not.
    EXPECT_EQ(MostBytesIn("1 2 3 4"), 4u);
}

// One line of 48 MB of dump (or 32 MB of xxd -p): its 16 million bytes
// are read under an address-space limit that leaves room for little more
// than the bytes, which a list of the line's words would not fit.
TEST(ByteText, ALongLineIsReadInPlaceWithinASmallMultipleOfItsBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#else
    // 16,777,216 bytes, so the text takes 48 MiB as "A5 " and 32 MiB as "a5".
    constexpr size_t count = size_t{16} << 20;
    // A dump's bytes apart, and xxd -p's digits on one line.
    for (const std::string_view unit : {"A5 ", "a5"}) {
        SCOPED_TRACE(std::string(unit));
        std::string text;
        // The text is built in full before the fork, so it is already part of the address space
        // the child measures and does not use up the allowance added to it.
        text.reserve(count * unit.size());
        for (size_t i = 0; i < count; ++i)
            text += unit;
        // The limit is set in a child so that the test runner keeps its own address space. The
        // child leaves through _exit, which skips the exit handlers and output buffers it
        // inherited from the runner.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Stays 0 when no VmSize line is found, which is then treated like a limit that could
            // not be set.
            size_t vmKiB = 0;
            std::ifstream status("/proc/self/status");
            // VmSize is given in kB; the text after the seven characters of "VmSize:" starts with
            // blanks, which stoul skips, and it stops at the unit.
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmSize:", 0) == 0)
                    vmKiB = std::stoul(line.substr(7));
            // The bytes, twice over while their vector grows, and some slack.
            const rlim_t most = vmKiB * 1024 + 3 * count + (size_t{16} << 20);
            // The allowance is 3 * 16 + 16 = 64 MiB above what the child already maps. A list of
            // 16-byte string views, one for each word of the spaced dump, would need 256 MiB.
            const rlimit limit{most, most};
            if (vmKiB == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(3);
            // The exit status carries the outcome to the parent: 0 for the right bytes, 1 for a
            // wrong result, 2 for memory running out and 3 for a limit that was not set.
            try {
                const ByteTextRead read = ReadByteText(text);
                ::_exit(read.Bytes && read.Bytes->size() == count && read.Bytes->back() == 0xA5 ? 0 : 1);
            } catch (const std::bad_alloc&) {
                ::_exit(2);
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal stops the test here, because WEXITSTATUS means something only
        // after a normal exit.
        ASSERT_TRUE(WIFEXITED(status));
        // Statuses 3 and 2 would fail the last check as well; these two put the reason in the
        // output.
        EXPECT_NE(WEXITSTATUS(status), 3) << "the limit could not be set";
        EXPECT_NE(WEXITSTATUS(status), 2) << "the reader ran out of the memory its bytes leave";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
#endif
}

TEST(BlockCommands, EachActsAsTheUserSeesIt)
{
    // Five bytes; rows 1 to 3 selected.
    const std::vector<uint8_t> bytes = {0x01, 0x18, 0x3C, 0x81, 0xF0};
    // Both ends are inclusive, so this is three rows.
    const RowBlock block{1, 3};
    struct Case {
        const char* name;
        BlockCommand command;
        // The first flag is Descend and the second Mirror, as the cases below use them.
        BlockView view;
        std::vector<uint8_t> after;
        RowBlock selection;
    };
    // A shift drops the bit that leaves the byte and brings in a 0: 0x81 shifted left is 0x02.
    // Under Mirror bit 0 is leftmost, so the same command gives 0x40. The selected bytes read the
    // same from both ends, which is why mirroring their bits leaves them as they were. Only the
    // moves change the selection, which follows its rows.
    const std::vector<Case> cases = {
        {"flip rows", BlockCommand::FlipRows, {}, {0x01, 0x81, 0x3C, 0x18, 0xF0}, {1, 3}},
        {"mirror bits", BlockCommand::MirrorBits, {}, {0x01, 0x18, 0x3C, 0x81, 0xF0}, {1, 3}},
        {"shift left, bit 7 leftmost", BlockCommand::ShiftLeft, {}, {0x01, 0x30, 0x78, 0x02, 0xF0}, {1, 3}},
        {"shift right, bit 7 leftmost", BlockCommand::ShiftRight, {}, {0x01, 0x0C, 0x1E, 0x40, 0xF0}, {1, 3}},
        {"shift left under Mirror", BlockCommand::ShiftLeft, {false, true}, {0x01, 0x0C, 0x1E, 0x40, 0xF0}, {1, 3}},
        {"move up in Ascend: the row above goes to the bottom", BlockCommand::MoveUp, {}, {0x18, 0x3C, 0x81, 0x01, 0xF0}, {0, 2}},
        {"move down in Ascend", BlockCommand::MoveDown, {}, {0x01, 0xF0, 0x18, 0x3C, 0x81}, {2, 4}},
        {"move up in Descend goes towards the end", BlockCommand::MoveUp, {true, false}, {0x01, 0xF0, 0x18, 0x3C, 0x81}, {2, 4}},
        {"invert", BlockCommand::InvertBits, {}, {0x01, 0xE7, 0xC3, 0x7E, 0xF0}, {1, 3}},
        {"clear", BlockCommand::Clear, {}, {0x01, 0x00, 0x00, 0x00, 0xF0}, {1, 3}},
        {"fill", BlockCommand::Fill, {}, {0x01, 0xFF, 0xFF, 0xFF, 0xF0}, {1, 3}},
    };
    for (const Case& c : cases) {
        const BlockResult result = ApplyBlockCommand(bytes, block, c.command, c.view);
        ASSERT_TRUE(result.Refusal.empty()) << c.name;
        EXPECT_EQ(BytesAfter(bytes, result), c.after) << c.name;
        EXPECT_EQ(result.Selection, c.selection) << c.name;
        // The step keeps the span's old bytes once, and its rule gives the
        // same bytes a byte at a time, as a command beside the window writes
        // them a chunk at a time.
        const SpanStep step = TakeOldBytes(bytes, result);
        // High() is the last offset of the span, not one past it, hence the + 1.
        EXPECT_EQ(std::vector<uint8_t>(step.Before.Bytes().begin(), step.Before.Bytes().end()),
                  std::vector<uint8_t>(bytes.begin() + step.Low, bytes.begin() + step.High() + 1))
            << c.name;
        // The rule reads from the saved old bytes and writes into the copy, so the chunks do not
        // depend on each other. Were it to read the copy, flipping rows would write 0x81 to row 1
        // and then copy that back to row 3 in place of 0x18.
        std::vector<uint8_t> chunked = bytes;
        for (size_t at = 0; at < result.Length; ++at)
            step.Rule(step.Before.Bytes(), step.In(chunked), at, at + 1);
        EXPECT_EQ(chunked, c.after) << c.name << ": a byte at a time";
    }
    // At either end the rows cannot move on, and nothing changes.
    const BlockResult top = ApplyBlockCommand(bytes, {0, 1}, BlockCommand::MoveUp, {});
    EXPECT_EQ(top.Refusal, "The rows cannot move past the start of the file.");
    // A refused command has an empty span, so applying its result gives the file back unchanged.
    EXPECT_EQ(top.Length, 0u);
    EXPECT_EQ(BytesAfter(bytes, top), bytes);
    // In Descend, up on the screen is towards higher offsets, so rows 3 and 4 of five bytes are
    // already at the limit and the message names the end.
    const BlockResult bottom = ApplyBlockCommand(bytes, {3, 4}, BlockCommand::MoveUp, {true, false});
    EXPECT_EQ(bottom.Refusal, "The rows cannot move past the end of the file.");
}

TEST(BlockCommands, PasteRunsTheWayTheRowsRunAndFitsOrSaysWhy)
{
    const std::vector<uint8_t> bytes(0x1000, 0);
    // The flag is Descend, and the last argument is the format for offsets in a refusal.
    const BlockResult ascend = PasteBytes(bytes, 0x10, {1, 2, 3}, false, "%4.4x");
    EXPECT_EQ(ascend.Selection, (RowBlock{0x10, 0x12}));
    std::vector<uint8_t> expected = bytes;
    expected[0x10] = 1;
    expected[0x11] = 2;
    expected[0x12] = 3;
    EXPECT_EQ(BytesAfter(bytes, ascend), expected);
    // In Descend the first byte goes to the row showing 0x10, the next above it in the file.
    const BlockResult descend = PasteBytes(bytes, 0x10, {1, 2, 3}, true, "%4.4x");
    // The selection runs from the low offset to the high one even though the paste ran downwards:
    // 0x10 - 2 = 0x0E.
    EXPECT_EQ(descend.Selection, (RowBlock{0x0E, 0x10}));
    expected = bytes;
    expected[0x10] = 1;
    expected[0x0F] = 2;
    expected[0x0E] = 3;
    EXPECT_EQ(BytesAfter(bytes, descend), expected);

    const std::vector<uint8_t> forty(40, 0xAA);
    // From 0xFF4 to the last offset 0xFFF there are 0x1000 - 0xFF4 = 12 bytes. The message shows
    // the offset in upper case although the format has a small x.
    EXPECT_EQ(PasteBytes(bytes, 0xFF4, forty, false, "%4.4x").Refusal,
              "The clipboard holds 40 bytes; 12 fit from 0FF4 to the end of the file.");
    // Running down from 0x0B, offset 0 counts too, so 11 + 1 = 12 bytes fit.
    EXPECT_EQ(PasteBytes(bytes, 0x0B, forty, true, "%4.4x").Refusal,
              "The clipboard holds 40 bytes; 12 fit from 000B to the start of the file.");
    // Pasting nothing is a refusal with a message, not an edit of no length.
    EXPECT_EQ(PasteBytes(bytes, 0, {}, false, "%4.4x").Refusal, "The clipboard holds no bytes.");

    // Rows 1 and 2 hold 2 and 3; in Descend the higher offset is read first.
    EXPECT_EQ(BlockBytes(std::vector<uint8_t>{1, 2, 3, 4}, {1, 2}, true), (std::vector<uint8_t>{3, 2}));
    // The second argument is a distance from the first row, so -3 from row 10 selects four rows, 7
    // to 10. The next two are cut to the file: 98 + 5 = 103 becomes 99, and in Descend 2 - 5 = -3
    // becomes 0.
    EXPECT_EQ(BlockOfRows(10, -3, false, 100), (RowBlock{7, 10}));
    EXPECT_EQ(BlockOfRows(98, 5, false, 100), (RowBlock{98, 99})) << "cut at the file's end";
    EXPECT_EQ(BlockOfRows(2, 5, true, 100), (RowBlock{0, 2})) << "in Descend rows run towards the start";
    // The count includes both ends: 0x10F - 0x100 + 1 = 16.
    EXPECT_EQ(SelectionText({0x100, 0x10F}, "%4.4x"), "Rows 0100-010F, 16 bytes");
}

} // namespace
} // namespace rastelo
