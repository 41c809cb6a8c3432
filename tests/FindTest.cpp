// SPDX-License-Identifier: GPL-3.0-or-later
// The find pattern reader, on a table of good and bad patterns in every
// form, and the matcher with its variants against a plain search.
#include "ByteText.h"
#include "Matcher.h"
#include "Search.h"
#include "Pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>

namespace rastelo {
namespace {

// Holds the pattern reader, the matcher and the search built on it to answers worked out another
// way. Reader results are compared with tables of bytes, masks and messages, and with what the
// paste reader makes of the same text. For the matcher, AllHits walks it from hit to hit, while
// PlainHits tries the starts one by one with PlainMatch, so the two lists must agree in offsets
// and order. Backward and wrapping searches are checked by binary search in such a sorted list.
// Random rounds use fixed seeds, so a failing round number can be run again.
struct ReadCase {
    const char* text;
    PatternKind kind;
    // Changes the expected result only in the two Text rows for "Ab1"; the Hex and Bits rows all
    // leave it false.
    bool matchCase;
    std::vector<uint8_t> bytes, masks;
    // Empty means the text must read as a pattern; otherwise this is the exact message, and the
    // row's bytes and masks are not looked at.
    std::string error;
};

TEST(FindPattern, ReadsEveryFormAndSaysWhyNot)
{
    using enum PatternKind;
    // In %01xx0010 the two x bits are worth 0x20 and 0x10, so the byte is 0x42 and the mask 0xCF.
    // Text that ignores case drops bit 0x20 from letters only: b is 0x62, stored as 0x42 with mask
    // 0xDF, while the digit 1 keeps 0x31 and 0xFF.
    const std::vector<ReadCase> cases = {
        {"A9 00 85 02", Hex, false, {0xA9, 0x00, 0x85, 0x02}, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {"A9008502", Hex, false, {0xA9, 0x00, 0x85, 0x02}, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {"$A9,$00", Hex, false, {0xA9, 0x00}, {0xFF, 0xFF}, ""},
        {"0xA9, 0x00", Hex, false, {0xA9, 0x00}, {0xFF, 0xFF}, ""},
        {"a9 ?? 85", Hex, false, {0xA9, 0x00, 0x85}, {0xFF, 0x00, 0xFF}, ""},
        {"%00111100 %01xx0010", Bits, false, {0x3C, 0x42}, {0xFF, 0xCF}, ""},
        {"00111100 01XX0010", Bits, false, {0x3C, 0x42}, {0xFF, 0xCF}, ""},
        // What "Copy as source" writes, in both forms, read by both kinds.
        {"    .byte %00011000 ; $0620\n    .byte %00111100 ; $0621\n", Hex, false, {0x18, 0x3C}, {0xFF, 0xFF}, ""},
        {"    .byte %00011000 ; $0620\n    .byte %00111100 ; $0621\n", Bits, false, {0x18, 0x3C}, {0xFF, 0xFF}, ""},
        {"    0x18, /* 0620 */\n    0x3c, /* 0621 */\n", Bits, false, {0x18, 0x3C}, {0xFF, 0xFF}, ""},
        {"    0x18, /* 0620 */\n    0x3c, /* 0621 */\n", Hex, false, {0x18, 0x3C}, {0xFF, 0xFF}, ""},
        {"Ab1", Text, false, {0x41, 0x42, 0x31}, {0xDF, 0xDF, 0xFF}, ""},
        {"Ab1", Text, true, {0x41, 0x62, 0x31}, {0xFF, 0xFF, 0xFF}, ""},
        {"A9 0G", Hex, false, {}, {}, "Not a hex digit: G"},
        {"A9 0", Hex, false, {}, {}, "Hex bytes take two digits each: 0"},
        {"%0101", Bits, false, {}, {}, "Bits come in groups of eight: 0101"},
        {"%01012101", Bits, false, {}, {}, "Not a bit: 2"},
        {"?? ??", Hex, false, {}, {}, "The pattern has no fixed bit"},
        {"%xxxxxxxx", Bits, false, {}, {}, "The pattern has no fixed bit"},
        {"  ; only a comment", Hex, false, {}, {}, "Type the bytes to find"},
        // A directive reads its numbers as the assembler does, in either kind.
        {"db $A9", Hex, false, {0xA9}, {0xFF}, ""},
        {".byt $A9, 0", Bits, false, {0xA9, 0x00}, {0xFF, 0xFF}, ""},
        {"Sprite:\n    .byte %00011000 ; $0620", Hex, false, {0x18}, {0xFF}, ""},
        {".word $F000", Hex, false, {}, {}, ".word holds words, not bytes"},
        {".byte 1\nlda #0", Hex, false, {}, {}, "Line 2: Hex bytes take two digits each: lda"},
        {"", Text, false, {}, {}, "Type the bytes to find"},
    };
    for (const ReadCase& c : cases) {
        const PatternRead read = ReadPattern(c.text, c.kind, c.matchCase);
        EXPECT_EQ(read.Error, c.error) << c.text;
        if (c.error.empty()) {
            // An ASSERT, not an EXPECT, because the next lines dereference the optional. It ends
            // the whole test at the first row that fails here, so later rows are not tried.
            ASSERT_TRUE(read.Value.has_value()) << c.text;
            EXPECT_EQ(read.Value->Bytes, c.bytes) << c.text;
            EXPECT_EQ(read.Value->Masks, c.masks) << c.text;
        } else {
            // A refused pattern must carry no value beside its message, so that a caller may test
            // either one.
            EXPECT_FALSE(read.Value.has_value()) << c.text;
        }
    }
}

// One reader for Find and Paste: the text Copy as source writes (with and
// without labels), assembler source, C arrays and dumps give the same bytes
// to both.
TEST(FindPattern, ReadsSourceAndDumpsAsPasteDoes)
{
    for (const char* text : {
             "Kernel:\n    .byte %10101001 ; $F000\nPlayerSprite:\n    .byte %00011000 ; $F004\n",
             "/* Kernel: */\n    0xa9, /* F000 */\n    0x18, /* F004 */\n",
             "Ship .byte %11111111\n    .byte $81,$ff\n",
             "!byte $18\n!by 60\n!hex 183c\n",
             "static const unsigned char s[] = { 0x18, 0x3C, 0x7E };",
             "00000100: 183c 7eff dbdb ffff  .<~.....",
             "00000100  18 3c 7e ff  |.<~.|",
             "db $A9\n  dc.b 24, 60",
             "\xEF\xBB\xBF    dc $18, 60\nMsg dc.b \"A;B\"\n",
             "!08 %..##....\n  .char -1, 36\n",
             "00000000  11 22  |.\"|\n*\n00000006  01 02  |..|\n00000008\n",
         }) {
        // The paste reader's bytes serve as the expected answer, so this test shows that the two
        // readers agree, not that either is right on its own.
        const ByteTextRead pasted = ReadByteText(text);
        ASSERT_TRUE(pasted.Bytes) << text << ": " << pasted.Error;
        for (const PatternKind kind : {PatternKind::Hex, PatternKind::Bits}) {
            const PatternRead found = ReadPattern(text, kind, false);
            ASSERT_TRUE(found.Value) << text << ": " << found.Error;
            EXPECT_EQ(found.Value->Bytes, *pasted.Bytes) << text;
            // None of these texts has a don't-care bit, so each byte read must come with a full
            // mask, and there must be as many masks as bytes.
            EXPECT_EQ(found.Value->Masks, std::vector<uint8_t>(pasted.Bytes->size(), 0xFF)) << text;
        }
    }
}

// Every hit's start, in order, one Next after another.
std::vector<Hit> AllHits(const Matcher& matcher, std::span<const uint8_t> data)
{
    std::vector<Hit> hits;
    // Goes on one byte after the hit's start, not after its end, so overlapping hits are listed as
    // well. After a one-byte hit on the last byte the next search starts at data.size(), which has
    // to give no hit for the loop to end.
    for (auto hit = matcher.Next(data, 0, true); hit; hit = matcher.Next(data, hit->Offset + 1, true))
        hits.push_back(*hit);
    return hits;
}

uint8_t Reversed(uint8_t b)
{
    uint8_t r = 0;
    // Bit i goes to bit 7 - i: 0x01 becomes 0x80 and 0x95 becomes 0xA9. Values such as 0x18, 0x3C
    // and 0x42 are their own mirror image, so for them the plain and the mirrored form match
    // alike.
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r = static_cast<uint8_t>(r | (0x80 >> i));
    return r;
}

// Straight from the rules: the pattern's byte i, changed as the form says,
// against the file's byte at the start plus i (from the end, upside down).
bool PlainMatch(const std::vector<uint8_t>& data, size_t at, const Pattern& p, uint8_t form)
{
    const size_t n = p.Bytes.size();
    for (size_t i = 0; i < n; ++i) {
        // Upside down, pattern byte 0 is held against the last byte of the window: with three
        // bytes, i = 0, 1, 2 reads at + 2, at + 1, at. The caller must see to it that at + n stays
        // within the data.
        const size_t k = (form & UpsideDownForm) ? n - 1 - i : i;
        uint8_t byte = data[at + k];
        if (form & MirroredForm)
            byte = Reversed(byte);
        if (form & InvertedForm)
            byte = static_cast<uint8_t>(~byte);
        // The pattern's byte is compared unmasked, so it must have zeros wherever its mask has. A
        // stray 1 bit there could never be equal, and the pattern would match nowhere.
        if ((byte & p.Masks[i]) != p.Bytes[i])
            return false;
    }
    return true;
}

// Every start where some form asked for matches, in order, with the first
// such form in the order the matcher keeps (as typed, then mirrored, upside
// down, inverted and their combinations).
std::vector<int64_t> PlainHits(const std::vector<uint8_t>& data, const Pattern& p, Variants v)
{
    std::vector<int64_t> hits;
    const size_t n = p.Bytes.size();
    // Written as a sum because the sizes are unsigned: data.size() - n would wrap to a huge number
    // when the pattern is longer than the data. This way the loop just does not run.
    for (size_t at = 0; at + n <= data.size(); ++at)
        for (uint8_t form = 0; form < 8; ++form) {
            // A form is a set of bits, so it is tried only if each change it contains was asked
            // for. Form 0 has none of them and is always tried.
            if (((form & MirroredForm) && !v.Mirrored) || ((form & UpsideDownForm) && !v.UpsideDown)
                || ((form & InvertedForm) && !v.Inverted))
                continue;
            if (PlainMatch(data, at, p, form)) {
                // One start gives one entry however many forms match there, hence the break.
                // Without it a byte pattern that is its own mirror image would be listed twice at
                // the same offset.
                hits.push_back(static_cast<int64_t>(at));
                break;
            }
        }
    return hits;
}

TEST(FindMatcher, FindsWhatAPlainSearchFindsWithEveryVariant)
{
    // A fixed seed gives the same sequence on each run. The order of the draws below is part of
    // that: adding or moving one changes all the rounds after it.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 199, so some rounds have empty data or data shorter than the one
        // to three bytes of the pattern, where no hit may be reported.
        std::vector<uint8_t> data(static_cast<size_t>(random() % 200));
        for (auto& b : data)
            b = static_cast<uint8_t>(random() % 4 == 0 ? 0x3C : random());
        Pattern p;
        const size_t n = 1 + random() % 3;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t mask = random() % 3 == 0 ? static_cast<uint8_t>(random()) : 0xFF;
            // About half the pattern bytes are copied from the data, since purely random ones
            // would seldom match. Testing data.empty() first keeps the remainder from being taken
            // by zero.
            const uint8_t byte = data.empty() || random() % 2 ? static_cast<uint8_t>(random()) : data[random() % data.size()];
            // Clears the don't-care bits, as PlainMatch needs them to be zero.
            p.Bytes.push_back(static_cast<uint8_t>(byte & mask));
            p.Masks.push_back(mask);
        }
        const Variants v{random() % 2 == 0, random() % 2 == 0, random() % 2 == 0};
        const Matcher matcher(p, v);
        const std::vector<int64_t> expected = PlainHits(data, p, v);
        std::vector<int64_t> found;
        for (const Hit& hit : AllHits(matcher, data)) {
            found.push_back(hit.Offset);
            // Checks the form the matcher names by trying it at that offset. When several forms
            // match, this accepts whichever was named, not only the first in order.
            EXPECT_TRUE(PlainMatch(data, static_cast<size_t>(hit.Offset), p, hit.Form)) << "round " << round;
        }
        EXPECT_EQ(found, expected) << "round " << round;
        if (!expected.empty()) {
            // Starts one past the last byte, going back, which must give the very last hit.
            const auto back = matcher.Next(data, static_cast<int64_t>(data.size()), false);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->Offset, expected.back()) << "round " << round;
        }
    }
}

// Hits placed across the places where a long scan goes from one chunk to
// the next, found from every side, in both directions, for the pattern
// shapes that take different scans: two fixed bytes side by side, two apart,
// one fixed byte, and don't-care bits only.
TEST(FindMatcher, LongScansFindHitsAcrossTheirChunksBothWays)
{
    constexpr int64_t MiB = int64_t{1} << 20;
    std::vector<uint8_t> data(size_t{18} << 20, 0);
    // Each place gets 0xA5 and, two bytes on, 0x5A. 4 MiB - 2 and 4 MiB - 1 interleave as A5 A5 5A
    // 5A without overwriting each other, and size - 3 is the last start where three bytes still
    // fit.
    const std::vector<int64_t> places = {0, 4095, 4 * MiB - 2, 4 * MiB - 1, 8 * MiB + 3, 12 * MiB - 1,
                                         static_cast<int64_t>(data.size()) - 3};
    for (const int64_t at : places) {
        data[static_cast<size_t>(at)] = 0xA5;
        data[static_cast<size_t>(at) + 2] = 0x5A;
    }
    struct Case {
        const char* name;
        Pattern pattern;
    };
    const std::vector<Case> cases = {
        {"two apart", {{0xA5, 0x00, 0x5A}, {0xFF, 0x00, 0xFF}}},
        {"side by side", {{0xA5, 0x00}, {0xFF, 0xFF}}},
        {"one fixed byte", {{0xA5, 0x00, 0x50}, {0xFF, 0x00, 0xF0}}},
        {"bits only", {{0xA0, 0x00, 0x50}, {0xF0, 0x00, 0xF0}}},
    };
    for (const Case& c : cases) {
        const Matcher matcher(c.pattern, {});
        // The hits are worked out afresh for each pattern, because not every place suits each one.
        // A5 00 fails at 4 MiB - 2 and 4 MiB - 1, where the next byte is A5 or 5A, and so has five
        // hits where the other patterns have seven.
        std::vector<int64_t> hits;
        for (size_t at = 0; at + c.pattern.Bytes.size() <= data.size(); ++at)
            if (PlainMatch(data, at, c.pattern, 0))
                hits.push_back(static_cast<int64_t>(at));
        ASSERT_FALSE(hits.empty()) << c.name;
        const std::vector<int64_t>& places = hits;
        for (const int64_t from : {int64_t{0}, 4 * MiB - 1, 4 * MiB, 10 * MiB, static_cast<int64_t>(data.size()) - 1}) {
            // Going forward, a hit that starts exactly at from counts, so the answer is the first
            // place not below it. From the last byte there is none, and both sides become -1.
            const auto next = std::lower_bound(places.begin(), places.end(), from);
            const auto forward = matcher.Next(data, from, true);
            EXPECT_EQ(forward ? forward->Offset : -1, next == places.end() ? -1 : *next) << c.name << " from " << from;
            // Going back, from itself counts too: upper_bound gives the first place above it, and
            // the one before that is the answer. If nothing precedes it, there is no hit.
            const auto before = std::upper_bound(places.begin(), places.end(), from);
            const auto backward = matcher.Next(data, from, false);
            EXPECT_EQ(backward ? backward->Offset : -1, before == places.begin() ? -1 : *std::prev(before))
                << c.name << " back from " << from;
        }
    }
}

// A count of a rare pattern reports the bytes it has looked at, not the
// last hit, and a cancel stops it wherever it is.
TEST(FindSearch, ACountFollowsTheBytesAndACancelStopsItAnywhere)
{
    std::vector<uint8_t> data(size_t{24} << 20, 0);
    data[16] = 0x12;
    data[17] = 0x34;
    const Matcher matcher({{0x12, 0x34}, {0xFF, 0xFF}}, {});
    std::atomic<int64_t> reached{0};
    // The only hit is at 16, so a counter that followed hits would stay near the start. It must
    // reach at least size - 1, the number of starts a two-byte pattern has.
    const HitTally all = CountHits(matcher, data, nullptr, &reached);
    EXPECT_EQ(all.Total, 1);
    EXPECT_GE(reached.load(), static_cast<int64_t>(data.size()) - 1);

    const std::atomic<bool> cancel{true};
    std::atomic<int64_t> done{0};
    ScanControl control{&cancel, &done};
    EXPECT_FALSE(matcher.Next(data, 20, true, &control).has_value()) << "the hit lies behind; nothing is looked at";
    EXPECT_FALSE(SearchOnce(matcher, data, std::nullopt, 20, true, &control).Found.has_value());
    EXPECT_EQ(done.load(), 0);
    const std::atomic<bool> going{false};
    // Uses the same counter as the cancelled calls, which is why it had to be still 0 after them.
    // The flag is now clear, so the search runs from 20 to the end and finds 16 after going round.
    ScanControl searching{&going, &done};
    const SearchStep step = SearchOnce(matcher, data, std::nullopt, 20, true, &searching);
    ASSERT_TRUE(step.Found.has_value());
    EXPECT_TRUE(step.Wrapped);
    EXPECT_GE(done.load(), static_cast<int64_t>(data.size()) - 20) << "the first leg's bytes, then the second's";
}

// Long patterns over bytes that repeat, where checking every candidate in
// full would cost the pattern's length at each start: the matcher then
// takes each form's pieces instead. Whichever way it goes, it finds what a
// plain search finds, forward, backward, counting, and round the end.
TEST(FindMatcher, LongPatternsOverRepeatingBytesFindWhatAPlainSearchFinds)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        Pattern pattern;
        Variants variants;
    };
    auto zeros = [](size_t n) { return std::vector<uint8_t>(n, 0); };
    auto with = [](std::vector<uint8_t> data, std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> planted) {
        // The bytes overwrite what is there and do not lengthen the data. Nothing checks the
        // position, so at plus the number of bytes must stay within the size.
        for (const auto& [at, bytes] : planted)
            std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
        return data;
    };
    // n bytes of `fill` ending in `last`, wholly fixed.
    auto run = [](size_t n, uint8_t fill, uint8_t last) {
        // n must be at least 1, since the last byte is then replaced. With 400, 0x00, 0x01 this is
        // 399 zeros and a 01, so over zeros a check from the front fails only at the very end.
        Pattern p{std::vector<uint8_t>(n, fill), std::vector<uint8_t>(n, 0xFF)};
        p.Bytes.back() = last;
        return p;
    };
    auto loosen = [](Pattern p, std::initializer_list<size_t> anyAt, uint8_t mask = 0) {
        for (const size_t at : anyAt) {
            p.Masks[at] = mask;
            p.Bytes[at] &= mask;
        }
        return p;
    };
    std::vector<uint8_t> ends(300, 0);
    ends.insert(ends.end(), 700, 0);
    std::vector<uint8_t> stripes;
    for (size_t i = 0; i < 12'000; ++i)
        stripes.push_back(i % 3 == 0 ? 0x42 : 0x00);
    std::vector<uint8_t> periodic;
    for (size_t i = 0; i < 12'000; ++i)
        periodic.push_back(static_cast<uint8_t>(i % 7 == 3 ? 0x5A : i % 7));
    // Starts at a 5A and is 40 whole periods, 280 bytes, long. It matches at 3, 10, 17 and so on
    // up to 11,714, so each hit overlaps the next by all but seven bytes.
    const std::vector<uint8_t> period(periodic.begin() + 3, periodic.begin() + 3 + 7 * 40);

    const std::vector<Case> cases = {
        {"zeros then 01, absent", zeros(12'000), run(400, 0x00, 0x01), {}},
        {"zeros then 01, hits at the start and the end", with(zeros(12'000), {{399, {0x01}}, {11'999, {0x01}}}),
         run(400, 0x00, 0x01), {}},
        {"zeros, every start a hit, overlapping", zeros(9'000), run(400, 0x00, 0x00), {}},
        {"zeros then 01 with ??", with(zeros(12'000), {{5'000, {0x01}}}), loosen(run(400, 0x00, 0x01), {0, 200, 201}),
         {}},
        {"zeros then %0000000x", with(zeros(12'000), {{5'000, {0x01}}, {7'000, {0x03}}}),
         loosen(run(400, 0x00, 0x01), {399}, 0xFE), {}},
        {"every byte %0000000x, then %000000x1", with(zeros(12'000), {{5'000, {0x01}}, {5'003, {0x03}}}),
         [] {
             // All bytes but the last accept 00 or 01, and the last accepts 01 or 03. The hits are
             // thus at 4,701 and 4,704: the second runs over the 01 at 5,000, which its loose bit
             // lets through.
             Pattern p{std::vector<uint8_t>(300, 0x00), std::vector<uint8_t>(300, 0xFE)};
             p.Bytes.back() = 0x01;
             p.Masks.back() = 0xFD;
             return p;
         }(),
         {}},
        {"%01xx0010 repeated", std::vector<uint8_t>(10'000, 0x42),
         {std::vector<uint8_t>(250, 0x42), std::vector<uint8_t>(250, 0xCF)}, {}},
        {"alternating fixed and ??", with(zeros(12'000), {{6'000, {0x01}}}),
         [] {
             Pattern p{std::vector<uint8_t>(301, 0x00), std::vector<uint8_t>(301, 0x00)};
             // The length is odd, so the last index, 300, is even and fixed; the 01 put there must
             // match. The only hit starts at 6,000 - 300 = 5,700.
             for (size_t i = 0; i < 301; i += 2)
                 p.Masks[i] = 0xFF;
             p.Bytes.back() = 0x01;
             return p;
         }(),
         {}},
        {"every variant of zeros then 01, with ??",
         with(zeros(12'000), {{2'000, {0x01}}, {4'000, {0x80}}, {6'000, {0xFF}}}),
         loosen(run(300, 0x00, 0x01), {150}), {true, true, true}},
        {"upside down and inverted of zeros then 01, wholly fixed",
         with(zeros(12'000), {{3'000, {0x01}}, {8'000, {0xFE}}}), run(300, 0x00, 0x01), {false, true, true}},
        {"mirrored stripes", stripes, [&] {
             Pattern p{std::vector<uint8_t>(stripes.begin(), stripes.begin() + 300), std::vector<uint8_t>(300, 0xFF)};
             for (auto& b : p.Bytes)
                 b = Reversed(b);
             return p;
         }(),
         {true, false, false}},
        {"a period of seven, overlapping hits", periodic, {period, std::vector<uint8_t>(period.size(), 0xFF)}, {}},
        {"a period of seven with ?? and x bits", periodic,
         loosen(loosen(Pattern{period, std::vector<uint8_t>(period.size(), 0xFF)}, {1, 9, 100}), {50, 51}, 0xF0),
         {true, true, true}},
        {"a short pattern over zeros", with(zeros(200'000), {{150'000, {0x01}}}), run(3, 0x00, 0x01), {}},
    };
    for (const Case& c : cases) {
        const Matcher matcher(c.pattern, c.variants);
        const std::vector<int64_t> expected = PlainHits(c.data, c.pattern, c.variants);
        std::vector<int64_t> found;
        for (const Hit& hit : AllHits(matcher, c.data)) {
            found.push_back(hit.Offset);
            EXPECT_TRUE(PlainMatch(c.data, static_cast<size_t>(hit.Offset), c.pattern, hit.Form)) << c.name;
        }
        EXPECT_EQ(found, expected) << c.name;
        const HitTally all = CountHits(matcher, c.data);
        EXPECT_EQ(all.Total, static_cast<int64_t>(expected.size())) << c.name;
        // Compares the kept offsets as well as the total, so none of these cases may have more
        // hits than a tally keeps.
        EXPECT_EQ(std::vector<int64_t>(all.Offsets.begin(), all.Offsets.end()), expected) << c.name;
        // Back from every tenth start, and forward and back from a few
        // places with the search going round the end.
        const auto size = static_cast<int64_t>(c.data.size());
        for (int64_t from = size - 1; from >= 0; from -= std::max<int64_t>(1, size / 10)) {
            const auto before = std::upper_bound(expected.begin(), expected.end(), from);
            const auto back = matcher.Next(c.data, from, false);
            EXPECT_EQ(back ? back->Offset : -1, before == expected.begin() ? -1 : *std::prev(before))
                << c.name << " back from " << from;
            const SearchStep ahead = SearchOnce(matcher, c.data, std::nullopt, from, true);
            const auto next = std::lower_bound(expected.begin(), expected.end(), from);
            // The first hit at or after from, else the first hit of all, else -1 for a pattern
            // that is absent.
            const int64_t wanted = next != expected.end() ? *next : expected.empty() ? -1 : expected.front();
            EXPECT_EQ(ahead.Found ? ahead.Found->Offset : -1, wanted) << c.name << " ahead from " << from;
            // Going round counts as wrapped only if it led to a hit; a search that finds nothing
            // reports false.
            EXPECT_EQ(ahead.Wrapped, next == expected.end() && !expected.empty()) << c.name << " from " << from;
            // With a current hit given, the search starts before it, so from itself does not count
            // and lower_bound is used where the backward check above has upper_bound. If from
            // holds the only hit, going round comes back to it.
            const SearchStep behind = SearchOnce(matcher, c.data, from, 0, false);
            const auto earlier = std::lower_bound(expected.begin(), expected.end(), from);
            const int64_t last = earlier != expected.begin() ? *std::prev(earlier)
                : expected.empty()                           ? -1
                                                             : expected.back();
            EXPECT_EQ(behind.Found ? behind.Found->Offset : -1, last) << c.name << " behind " << from;
        }
    }
}

// Random long patterns, loose and fixed, taken from bytes of a small
// alphabet, where long partial matches are everywhere.
TEST(FindMatcher, RandomLongPatternsOverFewValuesFindWhatAPlainSearchFinds)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> data(6'000 + random() % 6'000);
        for (auto& b : data)
            b = random() % 8 == 0 ? 0x01 : 0x00;
        Pattern p;
        const size_t n = 20 + random() % 300;
        // The data has at least 6,000 bytes and the pattern at most 319, so the difference cannot
        // wrap or be zero. Copying the pattern from this place means it has a hit there as typed.
        const size_t at = random() % (data.size() - n);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t kind = random() % 10;
            const uint8_t mask = kind == 0 ? 0x00 : kind == 1 ? 0xFE : 0xFF;
            p.Bytes.push_back(static_cast<uint8_t>(data[at + i] & mask));
            p.Masks.push_back(mask);
        }
        if (p.Masks == std::vector<uint8_t>(n, 0x00))
            p.Masks[0] = 0xFF;
        const Variants v{random() % 2 == 0, random() % 2 == 0, random() % 2 == 0};
        const Matcher matcher(p, v);
        std::vector<int64_t> found;
        for (const Hit& hit : AllHits(matcher, data))
            found.push_back(hit.Offset);
        EXPECT_EQ(found, PlainHits(data, p, v)) << "round " << round;
        EXPECT_EQ(CountHits(matcher, data).Total, static_cast<int64_t>(found.size())) << "round " << round;
    }
}

// A scan looks at its cancel flag after a slice of work, however long the
// pattern and however much of it must be checked at each start: on a file
// the size of one slice of a short pattern, a pattern that costs more is
// looked at more often, and a cancel at the first look stops it there.
TEST(FindSearch, ACancelIsLookedAtAfterEverySliceOfWorkWhateverThePattern)
{
    std::vector<uint8_t> zeros(size_t{1} << 20, 0);
    struct Case {
        const char* name;
        Pattern pattern;
        Variants variants;
        bool costly;
    };
    Pattern longRun{std::vector<uint8_t>(16'000, 0x00), std::vector<uint8_t>(16'000, 0xFF)};
    longRun.Bytes.back() = 0x01;
    Pattern loose = longRun;
    // The byte there is already 00, so the mask alone can be cleared. It splits the fixed bytes
    // into a run of 8,000 and one of 7,999.
    loose.Masks[8'000] = 0x00;
    const std::vector<Case> cases = {
        {"16,000 bytes, zeros then 01", longRun, {}, true},
        {"the same with ?? in the middle, every variant", loose, {true, true, true}, true},
        {"00 ?? 01", {{0x00, 0x00, 0x01}, {0xFF, 0x00, 0xFF}}, {}, false},
    };
    // A look at least every 64 KiB of starts, and for a pattern that may
    // cost many steps a byte, at least every 256 Ki steps of that work.
    constexpr int64_t StartsBetweenLooks = 64 << 10;
    // A double, so that the work is divided without rounding and only the quotient is cut to a
    // whole number of looks.
    constexpr double StepsBetweenLooks = 256 << 10;
    for (const Case& c : cases) {
        const Matcher matcher(c.pattern, c.variants);
        int looks = 0;
        std::atomic<int64_t> done{0};
        // There is no cancel flag here, only the counter and the callback, so the scan has to run
        // to its end.
        ScanControl control{nullptr, &done};
        control.Looked = [&](int64_t) { ++looks; };
        EXPECT_FALSE(SearchOnce(matcher, zeros, std::nullopt, 0, true, &control).Found) << c.name;
        // 1 MiB over 64 KiB makes at least 16 looks, for the cheap pattern as well.
        EXPECT_GE(looks, static_cast<int64_t>(zeros.size()) / StartsBetweenLooks) << c.name;
        if (c.costly) {
            EXPECT_GE(looks, static_cast<int>(matcher.WorkFor(static_cast<int64_t>(zeros.size())) / StepsBetweenLooks))
                << c.name;
        }
        // Round the end, the second leg goes only where the first did not.
        EXPECT_EQ(done.load(), static_cast<int64_t>(zeros.size()) - static_cast<int64_t>(c.pattern.Bytes.size()) + 1)
            << c.name;

        std::atomic<bool> cancel{false};
        std::atomic<int64_t> stopped{0};
        ScanControl cancelled{&cancel, &stopped};
        int after = 0;
        // Sets the flag from inside the first look. The count must then stay at 1, so neither the
        // rest of this leg nor the one round the end may look again.
        cancelled.Looked = [&](int64_t) {
            ++after;
            cancel = true;
        };
        EXPECT_FALSE(SearchOnce(matcher, zeros, std::nullopt, 0, true, &cancelled).Found) << c.name;
        EXPECT_EQ(after, 1) << c.name;
        EXPECT_LT(stopped.load(), static_cast<int64_t>(zeros.size()) / 4) << c.name;
    }
}

TEST(FindMatcher, NamesTheFormThatMatched)
{
    const std::vector<uint8_t> data = {0x00, 0x18, 0x3C, 0x00, 0x3C, 0x18, 0x00, 0xE7, 0xC3};
    const Pattern sprite{{0x18, 0x3C}, {0xFF, 0xFF}};
    // Mirrored is left out. The inverted sprite is E7 C3, as ~0x18 is 0xE7 and ~0x3C is 0xC3,
    // found at 7; 3C 18 at 4 is the sprite with its rows in reverse order.
    const Matcher upsideDown(sprite, {false, true, true});
    const auto hits = AllHits(upsideDown, data);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], (Hit{1, 0}));
    EXPECT_EQ(hits[1], (Hit{4, UpsideDownForm}));
    EXPECT_EQ(hits[2], (Hit{7, InvertedForm}));
    EXPECT_EQ(FormName(UpsideDownForm | InvertedForm), "upside down, inverted");
    EXPECT_EQ(FormName(0), "");
}

TEST(FindSearch, StartsAfterTheHitOrAtTheTopAndGoesRoundOnce)
{
    // "AB" at 2, 6 and 9 in twelve bytes.
    const std::vector<uint8_t> data = {0, 0, 0xAB, 0, 0, 0, 0xAB, 0, 0, 0xAB, 0, 0};
    const Matcher matcher(Pattern{{0xAB}, {0xFF}}, {});
    struct Case {
        const char* name;
        std::optional<int64_t> current;
        int64_t top;
        bool forward;
        std::optional<int64_t> found;
        bool wrapped;
    };
    // With a current hit the search starts just beyond it, and the top byte, 0 in those rows,
    // plays no part. Without one it starts at the top byte, which may itself be the hit.
    const std::vector<Case> cases = {
        {"no hit yet: from the top byte itself", std::nullopt, 2, true, 2, false},
        {"no hit yet, top between hits", std::nullopt, 3, true, 6, false},
        {"after the current hit", 2, 0, true, 6, false},
        {"the last hit goes round to the first", 9, 0, true, 2, true},
        {"no hit after the top byte goes round", std::nullopt, 10, true, 2, true},
        {"back from the current hit", 6, 0, false, 2, false},
        {"back from the first goes round to the last", 2, 0, false, 9, true},
        {"back with no hit: at or before the top byte", std::nullopt, 6, false, 6, false},
        {"a hit on the last byte goes round", 11, 0, true, 2, true},
        {"a hit on the first byte goes round backwards", 0, 0, false, 9, true},
    };
    for (const Case& c : cases) {
        const SearchStep step = SearchOnce(matcher, data, c.current, c.top, c.forward);
        ASSERT_TRUE(step.Found) << c.name;
        EXPECT_EQ(step.Found->Offset, *c.found) << c.name;
        EXPECT_EQ(step.Wrapped, c.wrapped) << c.name;
    }
    const Matcher absent(Pattern{{0xCD}, {0xFF}}, {});
    const SearchStep none = SearchOnce(absent, data, std::nullopt, 5, true);
    EXPECT_FALSE(none.Found);
    EXPECT_FALSE(none.Wrapped);
}

TEST(FindSearch, TheHitsFirstByteInReadingOrderGoesToTheTopAndTheStatusNamesIt)
{
    // Ascend reads from the hit's first byte, Descend from its last.
    EXPECT_EQ(PositionForHit({100, 0}, 4, 1000, false), 100);
    // In Descend, position 0 shows the file's last byte. The four-byte hit at 100 ends at 103, so
    // it goes to 1000 - 1 - 103 = 896; the hit at 996 ends on the last byte and goes to 0.
    EXPECT_EQ(PositionForHit({100, 0}, 4, 1000, true), 1000 - 1 - 103);
    EXPECT_EQ(PositionForHit({996, 0}, 4, 1000, true), 0);

    const HitTally all = {{5, 9, 40}, 3};
    EXPECT_EQ(HitText({9, MirroredForm}, &all, std::nullopt), "Hit 2 of 3 (mirrored)");
    EXPECT_EQ(HitText({40, 0}, &all, std::nullopt), "Hit 3 of 3");
    // The total may exceed the offsets kept. A hit that is not among them has no known number, so
    // the text gives only the total.
    const HitTally past = {{5, 9}, 20'000'000};
    EXPECT_EQ(HitText({12'000'000, 0}, &past, std::nullopt), "Hit among 20000000");
    // Without a tally the count is still going: the text shows its percentage if there is one, and
    // otherwise just the hit.
    EXPECT_EQ(HitText({40, UpsideDownForm | InvertedForm}, nullptr, 40), "Hit (upside down, inverted), counting 40%");
    EXPECT_EQ(HitText({5, 0}, nullptr, std::nullopt), "Hit");
}

} // namespace
} // namespace rastelo
