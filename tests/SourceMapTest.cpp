// SPDX-License-Identifier: GPL-3.0-or-later
// The map from bytes to source lines and Write into source, proven by the
// assembler: real sources built with dasm and with ca65/ld65, bytes changed,
// written into the source, built again with the same command, and the new
// binary compared with the bytes changed, every other line byte for byte.
#include "SourceMap.h"
#include "FileError.h"
#include "SourceWrite.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>

namespace rastelo {
namespace {
using namespace test;

// Asks the shell through its exit status whether the tool is on the PATH. The tests that need an
// assembler call this first and skip where it is absent, so a machine without dasm or ca65 reports
// a skip and no failure.
bool installed(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

void writeText(const std::string& path, const std::string& text)
{
    // Binary mode keeps "\r\n" and "\n" as given, which the line by line comparisons need. The
    // stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a build or a read that follows.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    // Going through raw bytes leaves carriage returns in place, so a write that altered a line
    // ending shows up as a changed line.
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The lines of a text with their line endings.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    // Each step takes the text up to and including the next newline. "a\r\nb" gives "a\r\n" and
    // "b"; a last line without a newline still counts, and an empty text gives no lines. Joined
    // again, the pieces are exactly the text.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// Runs the build in `dir`; false where it fails.
bool build(const TempDir& dir, const std::string& command)
{
    // The cd happens in the shell that std::system starts, so the test's own working folder stays
    // as it was. The commands can therefore name their files relative to the scratch folder.
    return std::system(("cd '" + dir.Path().string() + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// dasm's symbol file: each name's value.
std::map<std::string, uint32_t> symbols(const std::string& path)
{
    // Reads two words a line and drops the rest. Values are hexadecimal without a prefix, so f002
    // becomes 0xF002. Lines that start with "---" are skipped before their second word reaches
    // std::stoul, which would throw on a word that is no number.
    std::map<std::string, uint32_t> values;
    std::istringstream in(readText(path));
    for (std::string name, value, rest; in >> name >> value && std::getline(in, rest);)
        if (name != "---")
            values[name] = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
    return values;
}

// After a write: every line of each file as it was, but the lines named,
// which read as given.
void expectLines(const std::string& before, const std::string& after, const std::map<int, std::string>& changed,
                 const std::string& name)
{
    // The size check comes first because the loop indexes both lists by the old one's length. An
    // ASSERT in a helper leaves just the helper, so the calling test runs on after a mismatch
    // here.
    const std::vector<std::string> old = linesOf(before), now = linesOf(after);
    ASSERT_EQ(old.size(), now.size()) << name;
    for (size_t i = 0; i < old.size(); ++i) {
        // The keys of `changed` are line numbers counted from 1, as in the places the map names,
        // hence i + 1. A line without an entry must equal its old text, line ending included.
        const auto line = changed.find(static_cast<int>(i + 1));
        EXPECT_EQ(now[i], line == changed.end() ? old[i] : line->second) << name << ":" << i + 1;
    }
}

SourcePlan plan(const SourceMap& map, const std::vector<uint8_t>& shown)
{
    // Planning reads the sources through ReadSourceFile and leaves the disk alone; WriteSourcePlan
    // is the step that changes files. Tests can thus look at the refusals of a plan before
    // anything is written.
    return PlanSourceWrite(map, shown, ReadSourceFile);
}

// Joins the refusals one to a line for failure messages, so a test that expected none shows which
// lines were refused and why.
std::string refusalTexts(const SourcePlan& plan)
{
    std::string texts;
    for (const SourceRefusal& refusal : plan.Refused)
        texts += refusal.Text() + "\n";
    return texts;
}

// Format 3 is raw output without a header, so offset 0 of game.bin is the byte at $F000. The
// listing, binary and symbol names here must match those buildDasm reads back.
constexpr const char* DasmBuild = "dasm game.asm -f3 -lgame.lst -ogame.bin -sgame.sym";

// The 4 KiB build: a main file with LF endings, an included one with CRLF.
const std::string DasmGame = "    processor 6502\n"
                             "    MAC pair\n"
                             "    .byte {1}, $22\n"
                             "    ENDM\n"
                             "    seg code\n"
                             "    org $F000\n"
                             "Start\n"
                             "    lda #0\n"
                             "    include \"sprites.asm\"\n"
                             "Mixed .byte $01|$80, <Start, 3*4, 7 ; kept as it is\n" // 10
                             "MacroAt pair $11\n"
                             "RepeatAt\n"
                             "    REPEAT 2\n"
                             "    .byte $55\n"
                             "    REPEND\n"
                             "    IF 0\n"
                             "    .byte $66\n"
                             "    ENDIF\n"
                             "WordAt .word Start\n"
                             "DcwAt dc.w $1234\n" // 20
                             "StrAt .byte \"AB\", 'C\n"
                             "OctAt .byte 010\n"
                             "SymVal = 5\n"
                             "SymAt .byte SymVal\n"
                             "IncAt incbin \"two.bin\"\n"
                             "CodeAt lda #$12\n"
                             "    org $FFFC\n"
                             "    .word Start\n"
                             "    .word Start\n";
// The CRLF endings make a rewrite that drops a carriage return fail. The lines mix binary, $ and
// 0x hexadecimal, decimal and bare hex digits, with both letter cases, and Colours has six values
// so that its listing is cut after four.
const std::string DasmSprites = "; the ship, upside down\r\n"
                                "Ship    .byte %00011000, %00111100 ; nose\r\n"
                                "Colours dc.b $0f, $A0, 0x1f, 200, 1, 2\r\n"
                                "Pairs   hex 1f20 A0\r\n"
                                "Upper   BYTE $3C\r\n";

// Map is empty where the build failed or the listing gave no map, so tests assert it before they
// use the rest. Symbols holds addresses, not file offsets: 0xF000 has to be taken off before
// indexing Binary.
struct DasmBuilt {
    std::optional<SourceMap> Map;
    std::vector<uint8_t> Binary;
    std::map<std::string, uint32_t> Symbols;
};

DasmBuilt buildDasm(const TempDir& dir, const std::string& sprites = DasmSprites)
{
    writeText(dir.File("game.asm"), DasmGame);
    writeText(dir.File("sprites.asm"), sprites);
    writeText(dir.File("two.bin"), "\x01\x02");
    DasmBuilt built;
    if (!build(dir, DasmBuild))
        return built;
    built.Binary = ReadBytes(dir.File("game.bin"));
    built.Symbols = symbols(dir.File("game.sym"));
    // The map is loaded against the very bytes just read, because a listing that does not match
    // its binary is turned down.
    built.Map = LoadSourceMap(dir.File("game.lst"), built.Binary, dir.File("game.bin"));
    return built;
}

// Looks bytes up by label and offset instead of fixed numbers, so most of the expectations stay
// right if lines are added to the sources that move the labels.
TEST(SourceMap, DasmListingNamesTheLineOfEveryByte)
{
    if (!installed("dasm"))
        GTEST_SKIP() << "dasm is not installed";
    TempDir dir;
    const DasmBuilt built = buildDasm(dir);
    ASSERT_TRUE(built.Map) << "no map read from the listing";
    // The code runs from $F000 to the last vector byte at $FFFF, which makes 4096 bytes. The fixed
    // offsets 4095 and 4000 further down depend on this size.
    ASSERT_EQ(built.Binary.size(), 4096u);
    // Turns a label into a file offset: Ship is at $F002 after the two bytes of lda #0, so Ship+1
    // is offset 3. A byte without a line gives "none", which fails as a plain comparison instead
    // of dereferencing null.
    auto placeAt = [&](const std::string& label, int32_t plus) {
        const MappedLine* line = built.Map->At(static_cast<int32_t>(built.Symbols.at(label) - 0xF000) + plus);
        return line ? built.Map->Place(*line) : std::string("none");
    };
    struct Case {
        const char* label;
        int32_t plus;
        const char* place;
    };
    const std::vector<Case> cases = {
        {"Start", 0, "game.asm:8"},   {"Start", 1, "game.asm:8"},    {"Ship", 1, "sprites.asm:2"},
        // Six bytes listed as four and a *: the last two are the line's too.
        {"Colours", 5, "sprites.asm:3"}, {"Pairs", 2, "sprites.asm:4"}, {"Mixed", 0, "game.asm:10"},
        // The macro's bytes are its call's, the REPEAT's copies their body's.
        {"MacroAt", 1, "game.asm:11"}, {"RepeatAt", 1, "game.asm:14"}, {"DcwAt", 1, "game.asm:20"},
        {"IncAt", 1, "game.asm:25"},  {"CodeAt", 1, "game.asm:26"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeAt(c.label, c.plus), c.place) << c.label << "+" << c.plus;
    // The vectors at the end are four bytes of the last lines; the fill
    // before them is no line's.
    EXPECT_EQ(built.Map->Place(*built.Map->At(4095)), "game.asm:29");
    // Offset 4000 is 0x0FA0, well after CodeAt's last byte at 0x22 and before the first vector at
    // 0x0FFC. At returns null there, so callers have to check before they dereference.
    EXPECT_EQ(built.Map->At(4000), nullptr);
    // A listing of another build beside the binary is no map of it.
    EXPECT_FALSE(ReadDasmListing(readText(dir.File("game.lst")), std::vector<uint8_t>(4096, 0xEA)));
    // The place alone looks like that of an ordinary line, so Made has to tell that a macro
    // produced the bytes. MacroAt is refused as a macro's expansion in the test of refusals.
    const MappedLine* macro = built.Map->At(static_cast<int32_t>(built.Symbols.at("MacroAt") - 0xF000));
    ASSERT_TRUE(macro);
    EXPECT_EQ(macro->Made, MappedLine::Kind::Macro);
}

// Goes the whole round: change bytes, plan, write, compare the text, build again and compare the
// binary. The text check shows that notation and comments survive; the rebuild shows that the new
// literals mean the bytes asked for.
TEST(SourceMap, DasmWriteIntoSourceIsWhatTheNextBuildMakes)
{
    if (!installed("dasm"))
        GTEST_SKIP() << "dasm is not installed";
    TempDir dir;
    const std::string& sprites = DasmSprites;
    DasmBuilt built = buildDasm(dir, sprites);
    ASSERT_TRUE(built.Map);
    std::vector<uint8_t> shown = built.Binary;
    // Changes the shown bytes and leaves built.Binary as it was. Colours is at $F004, so Colours+5
    // is 0xF004 - 0xF000 + 5, offset 9.
    auto set = [&](const std::string& label, int32_t plus, uint8_t value) {
        shown[built.Symbols.at(label) - 0xF000 + plus] = value;
    };
    set("Ship", 0, 0x5A);
    set("Colours", 0, 0xF0); // $0f: lower case
    set("Colours", 1, 0x0B); // $A0: upper case
    set("Colours", 2, 0x2E);
    set("Colours", 3, 7);
    set("Colours", 5, 255); // past the four bytes listed
    set("Pairs", 1, 0xAB);
    set("Pairs", 2, 0x0C);
    set("Upper", 0, 0xC3);
    set("Mixed", 3, 9); // beside expressions that stay
    const SourcePlan written = plan(*built.Map, shown);
    ASSERT_TRUE(written.Refused.empty()) << refusalTexts(written);
    EXPECT_EQ(RewrittenText(*built.Map, written), "5 lines in 2 files rewritten");
    // An empty result means that nothing was refused at this last step. The call also updates the
    // map, which the second plan at the end of this test relies on.
    ASSERT_TRUE(WriteSourcePlan(*built.Map, written, shown).empty());
    expectLines(sprites, readText(dir.File("sprites.asm")),
                {{2, "Ship    .byte %01011010, %00111100 ; nose\r\n"},
                 {3, "Colours dc.b $f0, $0B, 0x2e, 7, 1, 255\r\n"},
                 {4, "Pairs   hex 1fab 0C\r\n"},
                 {5, "Upper   BYTE $C3\r\n"}},
                "sprites.asm");
    // Just the fourth value of Mixed was changed, so the line may be rewritten although its first
    // three are expressions. A refusal depends on the item whose byte changed, not on its
    // neighbours.
    expectLines(DasmGame, readText(dir.File("game.asm")),
                {{10, "Mixed .byte $01|$80, <Start, 3*4, 9 ; kept as it is\n"}}, "game.asm");
    // The rebuild uses the rewritten files, and the comparison covers all 4096 bytes, so a literal
    // that changed its length or moved later code would be caught too.
    ASSERT_TRUE(build(dir, DasmBuild));
    EXPECT_EQ(ReadBytes(dir.File("game.bin")), shown);
    // The map now holds the written bytes: nothing more to write.
    const SourcePlan again = plan(*built.Map, shown);
    // Planning the same bytes again must find no difference. If the map still held the bytes of
    // the first build, the ten changes would be planned a second time.
    EXPECT_TRUE(again.Refused.empty() && again.Files.empty()) << refusalTexts(again);
}

// Each case changes one byte that has no plain literal of its own, together with one that has. The
// plan must give a single refusal and no files, since a half-written change would build into
// something other than what is shown.
TEST(SourceMap, DasmRefusalsNameTheLineAndWriteNothing)
{
    if (!installed("dasm"))
        GTEST_SKIP() << "dasm is not installed";
    TempDir dir;
    const std::string& sprites = DasmSprites;
    const DasmBuilt built = buildDasm(dir, sprites);
    ASSERT_TRUE(built.Map);
    struct Case {
        const char* label; // empty: `plus` is an offset
        int32_t plus;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"Mixed", 0, "game.asm:10: $01|$80 is an expression"},
        {"Mixed", 1, "game.asm:10: <Start is an expression"},
        {"Mixed", 2, "game.asm:10: 3*4 is an expression"},
        {"MacroAt", 0, "game.asm:11: the line is in a macro's expansion"},
        {"RepeatAt", 0, "game.asm:14: the line is assembled more than once"},
        {"RepeatAt", 1, "game.asm:14: the line is assembled more than once"},
        {"WordAt", 0, "game.asm:19: .word writes words, not bytes"},
        {"DcwAt", 1, "game.asm:20: dc.w writes words, not bytes"},
        {"StrAt", 1, "game.asm:21: \"AB\" is a string"},
        {"StrAt", 2, "game.asm:21: 'C is a character"},
        {"OctAt", 0, "game.asm:22: 010 has a leading zero, which dasm reads as octal"},
        {"SymAt", 0, "game.asm:24: SymVal is a symbol"},
        {"IncAt", 1, "game.asm:25: incbin takes its bytes from another file"},
        {"CodeAt", 1, "game.asm:26: lda is not a list of bytes"},
        {"", 4000, "No listed line made the byte at 0FA0."},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changes of earlier cases out, so the one refusal
        // expected belongs to this case.
        std::vector<uint8_t> shown = built.Binary;
        // With a label the offset is its address less 0xF000 plus `plus`; with an empty label
        // `plus` is the offset itself. The last case gives 4000, which the refusal prints as 0FA0.
        const uint32_t at = *c.label ? built.Symbols.at(c.label) - 0xF000 + c.plus : c.plus;
        // Exclusive or with a value other than zero changes the byte whatever it held, so no case
        // can pass for want of a difference. Mixed's first byte is $01|$80, 0x81, and becomes 0.
        shown[at] ^= 0x81;
        // With a byte that could be written: either both go or neither.
        shown[built.Symbols.at("Ship") - 0xF000] = 0x42;
        const SourcePlan refused = plan(*built.Map, shown);
        ASSERT_EQ(refused.Refused.size(), 1u) << c.refusal << "\n" << refusalTexts(refused);
        // Compares just the start of the text, as long as the case gives it, so a refusal may go
        // on to explain more after these words.
        EXPECT_EQ(refused.Refused.front().Text().substr(0, std::string(c.refusal).size()), c.refusal);
        EXPECT_TRUE(refused.Files.empty()) << c.refusal;
    }
    // WriteSourcePlan is not called in this test, so this checks that planning and refusing leave
    // both files byte for byte as they were.
    EXPECT_EQ(readText(dir.File("sprites.asm")), sprites);
    EXPECT_EQ(readText(dir.File("game.asm")), DasmGame);
}

// Covers two moments at which a source can differ: before the plan, where the line contradicts the
// listing, and between plan and write, where the file is no longer the one planned from. Both come
// back as refusals, not exceptions.
TEST(SourceMap, SourceChangedSinceTheBuildOrTheMapIsRefused)
{
    if (!installed("dasm"))
        GTEST_SKIP() << "dasm is not installed";
    TempDir dir;
    const std::string& sprites = DasmSprites;
    DasmBuilt built = buildDasm(dir, sprites);
    ASSERT_TRUE(built.Map);
    std::vector<uint8_t> shown = built.Binary;
    shown[built.Symbols.at("Ship") - 0xF000] = 0x42;
    // Someone changed the literal since the build: the line no longer gives
    // the bytes the listing says.
    std::string edited = sprites;
    // The replacement has the same nine characters' length, so the file's size does not give the
    // edit away. The line now yields 0x19 where the listing says 0x18.
    edited.replace(edited.find("%00011000"), 9, "%00011001");
    writeText(dir.File("sprites.asm"), edited);
    // The edit came after the map was loaded and is still noticed, so planning looks at the source
    // as it is now.
    SourcePlan refused = plan(*built.Map, shown);
    ASSERT_EQ(refused.Refused.size(), 1u) << refusalTexts(refused);
    EXPECT_EQ(refused.Refused.front().Text(), "sprites.asm:2: the line no longer gives the bytes the listing says "
                                              "(the source changed since the build)");
    // The plan was made from the text as the map read it; another program
    // writes the file before it is written: it is refused, its bytes kept.
    writeText(dir.File("sprites.asm"), sprites);
    // A new map is loaded after the original text is restored, so that the second half starts from
    // a source and a map that agree.
    built.Map = LoadSourceMap(dir.File("game.lst"), built.Binary, dir.File("game.bin"));
    const SourcePlan ready = plan(*built.Map, shown);
    ASSERT_TRUE(ready.Refused.empty()) << refusalTexts(ready);
    const std::string other = sprites + "; a line an editor added\r\n";
    writeText(dir.File("sprites.asm"), other);
    // The plan was accepted, so this refusal comes from a check made at the time of writing.
    // Without it the line added in the meantime would be overwritten.
    const std::vector<SourceRefusal> late = WriteSourcePlan(*built.Map, ready, shown);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late.front().Text(), "sprites.asm:2: the file changed since its source map was read");
    EXPECT_EQ(readText(dir.File("sprites.asm")), other);
}

// Both banks run at $F000, so an address cannot tell them apart; the offset in the file can. The
// test changes bank 1 and checks that bank 0 keeps its text.
TEST(SourceMap, DasmBankSwitchedBuildWritesIntoTheRightBank)
{
    if (!installed("dasm"))
        GTEST_SKIP() << "dasm is not installed";
    TempDir dir;
    // org sets the place in the output and rorg the address the code runs at. With {N} as 1 the
    // data lands at $1000 in the file while its label is $F000, and the vectors land at $1FFC.
    const std::string bank = "    seg bank{N}\n"
                             "    org ${N}000\n"
                             "    rorg $F000\n"
                             "Gfx{N} .byte %00000000, $00\n"
                             "    org ${N}FFC\n"
                             "    rorg $FFFC\n"
                             "    .word Gfx{N}, Gfx{N}\n";
    std::string game = "    processor 6502\n";
    std::string banks;
    for (const char n : {'0', '1'}) {
        std::string one = bank;
        // Swaps the three characters {N} for the single digit until none is left. The loop ends
        // because the digit put in never forms another {N}.
        for (size_t at; (at = one.find("{N}")) != std::string::npos;)
            one.replace(at, 3, 1, n);
        banks += one;
    }
    game += "    include bank0.asm\n    include bank1.asm\n";
    writeText(dir.File("game.asm"), game);
    // Cuts the joined text where the second bank's seg line begins. bank0 is declared first, so
    // its size is known when bank1 takes the rest.
    const std::string bank0 = banks.substr(0, banks.find("    seg bank1")), bank1 = banks.substr(bank0.size());
    writeText(dir.File("bank0.asm"), bank0);
    // The source is saved as the binary is: through a link, the link kept.
    std::filesystem::create_directory(dir.File("art"));
    writeText(dir.File("art/bank1-real.asm"), bank1);
    // The link's target is relative, so it resolves from the folder that holds the link, not from
    // the test's working folder.
    std::filesystem::create_symlink("art/bank1-real.asm", dir.File("bank1.asm"));
    ASSERT_TRUE(build(dir, "dasm game.asm -f3 -lgame.lst -ogame.bin"));
    const std::vector<uint8_t> binary = ReadBytes(dir.File("game.bin"));
    ASSERT_EQ(binary.size(), 8192u);
    std::optional<SourceMap> map = LoadSourceMap(dir.File("game.lst"), binary, dir.File("game.bin"));
    ASSERT_TRUE(map);
    // Checked before the next line dereferences it. Offset 0x1001 is the second byte of Gfx1:
    // 0x1000 for the bank in front, plus one.
    ASSERT_TRUE(map->At(0x1001));
    EXPECT_EQ(map->Place(*map->At(0x1001)), "bank1.asm:4");
    EXPECT_EQ(map->Place(*map->At(0x0000)), "bank0.asm:4");
    std::vector<uint8_t> shown = binary;
    shown[0x1000] = 0x81;
    shown[0x1001] = 0xFE;
    const SourcePlan written = PlanSourceWrite(*map, shown, ReadSourceFile);
    ASSERT_TRUE(written.Refused.empty()) << refusalTexts(written);
    EXPECT_EQ(RewrittenText(*map, written), "1 line in bank1.asm rewritten");
    ASSERT_TRUE(WriteSourcePlan(*map, written, shown).empty());
    expectLines(bank1, readText(dir.File("bank1.asm")), {{4, "Gfx1 .byte %10000001, $FE\n"}}, "bank1.asm");
    EXPECT_EQ(readText(dir.File("bank0.asm")), bank0);
    // Saving by putting a new file in the link's place would give the right text under this name
    // but leave the real file old. The link must still be one, and the file behind it must read
    // the same.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("bank1.asm")));
    EXPECT_EQ(readText(dir.File("art/bank1-real.asm")), readText(dir.File("bank1.asm")));
    ASSERT_TRUE(build(dir, "dasm game.asm -f3 -lgame.lst -ogame.bin"));
    EXPECT_EQ(ReadBytes(dir.File("game.bin")), shown);
}

// A write over two files has to be all or nothing. The second file is made to fail after the first
// was written, and the first must then be back to its old text.
TEST(SourceMap, AFailedWriteOfOneFilePutsTheOthersBack)
{
    if (!installed("dasm"))
        GTEST_SKIP() << "dasm is not installed";
    TempDir dir;
    // b.asm sits on a read-only mount: its write fails after a.asm's.
    std::filesystem::create_directory(dir.File("rosrc"));
    std::filesystem::create_directory(dir.File("ro"));
    const std::string a = "A   .byte $11\n", b = "B   .byte $22\n";
    writeText(dir.File("a.asm"), a);
    writeText(dir.File("rosrc/b.asm"), b);
    writeText(dir.File("game.asm"), "    processor 6502\n    org $F000\n    include a.asm\n    include ro/b.asm\n");
    // The bind mount shows rosrc a second time as ro, so b.asm can be prepared through the
    // writable name and included through the one that will refuse writes.
    if (::mount(dir.File("rosrc").c_str(), dir.File("ro").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here (needs root): " << std::strerror(errno);
    // Unmounts on every way out of the test, the skip and failed assertions included. It is
    // declared after `dir`, so it is destroyed first and the mount is gone before the scratch
    // folder's own destructor runs.
    struct Unmount {
        std::string Path;
        ~Unmount() { ::umount(Path.c_str()); }
    } unmount{dir.File("ro")};
    // A bind mount takes its read-only flag in a second, remounting call; the first call would
    // ignore it.
    if (::mount(nullptr, dir.File("ro").c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        GTEST_SKIP() << "cannot make the mount read-only: " << std::strerror(errno);
    ASSERT_TRUE(build(dir, "dasm game.asm -f3 -lgame.lst -ogame.bin"));
    const std::vector<uint8_t> binary = ReadBytes(dir.File("game.bin"));
    std::optional<SourceMap> map = LoadSourceMap(dir.File("game.lst"), binary, dir.File("game.bin"));
    ASSERT_TRUE(map);
    std::vector<uint8_t> shown = binary;
    // a.asm gives the byte at offset 0 and b.asm the one at offset 1, so each file has one line to
    // rewrite.
    shown[0] = 0x33;
    shown[1] = 0x44;
    const SourcePlan written = PlanSourceWrite(*map, shown, ReadSourceFile);
    ASSERT_TRUE(written.Refused.empty()) << refusalTexts(written);
    // With one file in the plan there would be nothing to put back, and the test would prove
    // nothing.
    ASSERT_EQ(written.Files.size(), 2u);
    std::string error;
    try {
        // A failed write throws FileError, unlike a refusal, which is returned. If nothing is
        // thrown `error` stays empty and the comparison of its first seven characters, "b.asm: ",
        // fails.
        WriteSourcePlan(*map, written, shown);
    } catch (const FileError& e) {
        error = e.what();
    }
    EXPECT_EQ(error.substr(0, 7), "b.asm: ") << error;
    // This is the point of the test: a.asm must hold $11 again and not the $33 written before
    // b.asm failed.
    EXPECT_EQ(readText(dir.File("a.asm")), a);
    EXPECT_EQ(readText(dir.File("ro/b.asm")), b);
}

// The same round as for dasm, with the map read from ld65's debug file. Offsets are written out as
// numbers here, following the layout noted below: Ship at 2, .byt at 4, Mixed at 6, the macro at 9
// and .word at 11.
TEST(SourceMap, Ca65DebugFileWriteIntoSourceIsWhatTheNextBuildMakes)
{
    if (!installed("ca65") || !installed("ld65"))
        GTEST_SKIP() << "ca65 and ld65 are not installed";
    TempDir dir;
    const std::string main = ".segment \"CODE\"\n"
                             "Start:  lda #0\n"
                             ".include \"gfx.s\"\n"
                             "Mixed:  .byte $01|$80, <Start, 12\n"
                             "        .macro two val\n"
                             "        .byte val, $22\n"
                             "        .endmacro\n"
                             "        two $11\n"
                             "        .word Start\n";
    const std::string gfx = "Ship:   .byte %00011000, $0f ; nose\n"
                            "        .byt  200, $A0\n";
    writeText(dir.File("game.s"), main);
    writeText(dir.File("gfx.s"), gfx);
    // ROM starts at $F000 and is the sole memory area written to the output, so an offset in
    // game.bin is the address less $F000. %O stands for the name given with -o.
    writeText(dir.File("game.cfg"), "MEMORY { ROM: start=$F000, size=$1000, fill=yes, file=%O; }\n"
                                    "SEGMENTS { CODE: load=ROM, type=ro; }\n");
    // -g puts the line information into the object file, and --dbgfile has the linker write it out
    // with final positions. Without either the map would have nothing to read.
    const std::string command = "ca65 -g game.s -o game.o && ld65 -C game.cfg -o game.bin --dbgfile game.dbg game.o";
    ASSERT_TRUE(build(dir, command));
    const std::vector<uint8_t> binary = ReadBytes(dir.File("game.bin"));
    std::optional<SourceMap> map = LoadSourceMap(dir.File("game.dbg"), binary, dir.File("game.bin"));
    ASSERT_TRUE(map);
    // lda #0 | Ship (2) | .byt (2) | Mixed (3) | two (2) | .word
    EXPECT_EQ(map->Place(*map->At(1)), "game.s:2");
    EXPECT_EQ(map->Place(*map->At(3)), "gfx.s:1");
    EXPECT_EQ(map->Place(*map->At(5)), "gfx.s:2");
    EXPECT_EQ(map->Place(*map->At(8)), "game.s:4");
    struct Refused {
        int32_t at;
        const char* refusal;
    };
    for (const Refused& r : std::vector<Refused>{{6, "game.s:4: $01|$80 is an expression"},
                                                 {10, "game.s:6: the line is in a macro's expansion"},
                                                 {11, "game.s:9: .word writes words, not bytes"}}) {
        std::vector<uint8_t> shown = binary;
        shown[r.at] ^= 0x10;
        const SourcePlan refused = PlanSourceWrite(*map, shown, ReadSourceFile);
        ASSERT_EQ(refused.Refused.size(), 1u) << r.refusal << "\n" << refusalTexts(refused);
        EXPECT_EQ(refused.Refused.front().Text(), r.refusal);
    }
    // Starts again from the built bytes, so the changes made for the refusals are not part of what
    // is written.
    std::vector<uint8_t> shown = binary;
    shown[2] = 0x81;
    shown[3] = 0xF0;
    shown[4] = 7;
    shown[5] = 0x0B;
    shown[8] = 99;
    const SourcePlan written = PlanSourceWrite(*map, shown, ReadSourceFile);
    ASSERT_TRUE(written.Refused.empty()) << refusalTexts(written);
    ASSERT_TRUE(WriteSourcePlan(*map, written, shown).empty());
    expectLines(gfx, readText(dir.File("gfx.s")),
                {{1, "Ship:   .byte %10000001, $f0 ; nose\n"}, {2, "        .byt  7, $0B\n"}}, "gfx.s");
    expectLines(main, readText(dir.File("game.s")), {{4, "Mixed:  .byte $01|$80, <Start, 99\n"}}, "game.s");
    ASSERT_TRUE(build(dir, command));
    EXPECT_EQ(ReadBytes(dir.File("game.bin")), shown);
    // The map takes what it wrote: the files' new stamps are no change since
    // the build.
    shown[2] = 0x18;
    // Setting Ship's first byte back to 0x18 leaves one difference, so the plan has to look at
    // gfx.s, a file the test itself has just rewritten.
    const SourcePlan again = PlanSourceWrite(*map, shown, ReadSourceFile);
    EXPECT_TRUE(again.Refused.empty()) << refusalTexts(again);
    // Where the file is no longer what the debug file says it was built
    // from, its lines are refused.
    writeText(dir.File("gfx.s"), readText(dir.File("gfx.s")) + "; a comment added\n");
    const SourcePlan stale = PlanSourceWrite(*map, shown, ReadSourceFile);
    ASSERT_EQ(stale.Refused.size(), 1u) << refusalTexts(stale);
    // The added comment changes no byte and stands after the line refused, yet the line is
    // refused: the file is judged as a whole, not by the line's own text.
    EXPECT_EQ(stale.Refused.front().Text(), "gfx.s:1: the file changed since the build");
}

// Needs no assembler: it reads single lines, rewrites one item and compares the result, so the
// rules of notation are tested even where the other tests skip.
TEST(SourceMap, LiteralsAreRewrittenInTheirOwnNotation)
{
    struct Case {
        const char* line;
        Assembler syntax;
        size_t item;
        uint8_t value;
        const char* rewritten;
    };
    // `item` counts from 0 and includes strings and characters, so in '$, 1 the number is item 1.
    // Binary keeps its width but grows when needed: %11 becomes %11000 for 0x18. A digit without
    // letters takes the case of its neighbours: $1 beside $ab becomes $ee, and beside $0F it
    // becomes $A0. The semicolon inside "a;b" starts no comment.
    const std::vector<Case> cases = {
        {"  .byte %11, 1", Assembler::Dasm, 0, 0x18, "  .byte %11000, 1"},
        {"  .byte %00000011", Assembler::Dasm, 0, 0x80, "  .byte %10000000"},
        {"  .byte %..##...., %##....##", Assembler::Dasm, 1, 0x0F, "  .byte %..##...., %....####"},
        {"  .byte $0F,$1", Assembler::Dasm, 1, 0xA0, "  .byte $0F,$A0"},
        {"\t.byte\t$1, $ab\t; $CD", Assembler::Dasm, 0, 0xEE, "\t.byte\t$ee, $ab\t; $CD"},
        {"  db 0X0a", Assembler::Dasm, 0, 0xFF, "  db 0Xff"},
        {"  dc.b 255", Assembler::Dasm, 0, 0, "  dc.b 0"},
        {"  .byte '$, 1", Assembler::Dasm, 1, 2, "  .byte '$, 2"},
        {"x: .byte \"a;b\", 010 ; c", Assembler::Ca65, 1, 9, "x: .byte \"a;b\", 9 ; c"},
    };
    for (const Case& c : cases) {
        // A line can be refused as a whole or item by item, so both are checked: Refusal of the
        // line here, Value of the item below. The index is checked in between, before it is used.
        const ByteLine read = ReadByteLine(c.line, c.syntax);
        ASSERT_TRUE(read.Refusal.empty()) << c.line << ": " << read.Refusal;
        ASSERT_GT(read.Items.size(), c.item) << c.line;
        const ByteItem& item = read.Items[c.item];
        ASSERT_TRUE(item.Value) << c.line << ": " << item.Refusal;
        std::string line = c.line;
        // Replaces just the characters from Begin up to End, so tabs, spacing, other items and the
        // comment come through untouched even when the new literal is longer or shorter, as with
        // 255 becoming 0.
        line.replace(item.Begin, item.End - item.Begin, RewrittenLiteral(c.line, item, c.value));
        EXPECT_EQ(line, c.rewritten);
    }
}

} // namespace
} // namespace rastelo
