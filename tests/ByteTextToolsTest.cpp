// SPDX-License-Identifier: GPL-3.0-or-later
// Byte text as the real tools write it: source lines assembled by dasm, acme
// and 64tass, and dumps written by xxd and hexdump, read back by Paste's
// reader as the bytes the tool made or dumped.
#include "ByteText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace rastelo {
namespace {
using namespace test;

bool installed(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// What `command` writes on its standard output; nothing where it fails.
std::optional<std::string> outputOf(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

void expectRead(const std::string& text, const std::vector<uint8_t>& bytes, const std::string& name)
{
    const ByteTextRead read = ReadByteText(text);
    ASSERT_TRUE(read.Bytes) << name << ": " << read.Error << "\n" << text;
    EXPECT_EQ(*read.Bytes, bytes) << name << "\n" << text;
    EXPECT_EQ(CountByteText(text), bytes.size()) << name;
    EXPECT_LE(bytes.size(), MostBytesIn(text)) << name;
    // Read up to a limit it stops as soon as the bytes pass it.
    EXPECT_TRUE(ReadByteText(text, bytes.size() - 1).Over) << name;
}

TEST(ByteTextTools, SourceLinesReadAsTheAssemblerMakesThem)
{
    struct Case {
        const char* name;
        const char* tool;
        const char* lines; // the bytes' lines, as pasted and as assembled
        bool bom; // pasted after a UTF-8 byte-order mark
    };
    const std::vector<Case> cases = {
        {"dasm dc", "dasm", "    dc $18, 60, %00111100\n    dc 255\n", false},
        {"dasm dc.b with strings", "dasm",
            "Msg dc.b \"HI\", 0\n    dc.b \"A;B, C\", $7E ; a comment\n    dc.b "
            "\"{|}\"\n",
            false},
        {"dasm after a byte-order mark", "dasm", "    .byte $18, $3C\n    dc.b \"HI\"\n", true},
        {"acme !08 and binary with . and #", "acme", "!08 $18, 60\n!byte %..##...., %##....##\n!by %#.#.#.#.\n", false},
        {"64tass .char", "64tass", "  .char -1, 36, -128, 127, 0\n  .char -$10\n", false},
    };
    std::string missing; // the cases whose tool is not installed
    for (const Case& c : cases) {
        if (!installed(c.tool)) {
            missing += std::string(missing.empty() ? "" : ", ") + c.name;
            continue;
        }
        TempDir dir;
        const std::string source = dir.File("bytes.s"), binary = dir.File("bytes.bin");
        std::string header, command;
        if (std::string(c.tool) == "dasm") {
            header = "    processor 6502\n    org $F000\n";
            command = "dasm '" + source + "' -f3 '-o" + binary + "'";
        } else if (std::string(c.tool) == "acme") {
            header = "*=$1000\n";
            command = "acme -f plain -o '" + binary + "' '" + source + "'";
        } else {
            header = "*=$1000\n";
            command = "64tass --quiet --nostart -o '" + binary + "' '" + source + "'";
        }
        std::ofstream(source) << header << c.lines;
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << c.name << ": " << command;
        const std::vector<uint8_t> bytes = ReadBytes(binary);
        ASSERT_FALSE(bytes.empty()) << c.name;
        expectRead((c.bom ? "\xEF\xBB\xBF" : "") + std::string(c.lines), bytes, c.name);
    }
    if (!missing.empty())
        GTEST_SKIP() << "Not checked, their tool is not installed (tools/deps.sh "
                        "installs it): "
                     << missing;
}

TEST(ByteTextTools, DumpsReadAsTheBytesDumped)
{
    const std::vector<uint8_t> counting = CountingBytes(100);
    // Rows that repeat, non-zero and zero, between rows that do not, with
    // the text column's quotes, bars, braces and comment marks.
    std::vector<uint8_t> repeats(16, 0x11);
    repeats.insert(repeats.end(), 64, 0x11);
    for (const char c : std::string("\"|{};//*x"))
        repeats.push_back(static_cast<uint8_t>(c));
    repeats.insert(repeats.end(), 80, 0);
    repeats.insert(repeats.end(), {1, 2, 3});
    std::vector<uint8_t> endsInZeros(16, 0x42);
    endsInZeros.insert(endsInZeros.end(), 64, 0);
    struct Case {
        const char* name;
        const char* tool;
        const char* command; // given the file
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"xxd -p", "xxd", "xxd -p", counting},
        {"xxd -p, a last line of four bytes", "xxd", "xxd -p", CountingBytes(34)},
        {"xxd -p of hex letters only", "xxd", "xxd -p", std::vector<uint8_t>(33, 0xAA)},
        {"xxd -p, upper case", "xxd", "xxd -p -u", {0xCD, 0x01, 0xEF}},
        {"xxd -a", "xxd", "xxd -a", repeats},
        {"xxd -a, ending in zeros", "xxd", "xxd -a", endsInZeros},
        {"hexdump -C", "hexdump", "hexdump -C", repeats},
        {"hexdump -C, ending in a repeat", "hexdump", "hexdump -C", endsInZeros},
        {"hexdump -C, one row", "hexdump", "hexdump -C", counting},
    };
    std::string missing; // the cases whose tool is not installed
    for (const Case& c : cases) {
        if (!installed(c.tool)) {
            missing += std::string(missing.empty() ? "" : ", ") + c.name;
            continue;
        }
        TempDir dir;
        const std::string file = dir.Write("bytes.bin", c.bytes);
        const std::optional<std::string> dump = outputOf(std::string(c.command) + " '" + file + "'");
        ASSERT_TRUE(dump) << c.name;
        expectRead(*dump, c.bytes, c.name);
    }
    if (!missing.empty())
        GTEST_SKIP() << "Not checked, their tool is not installed (tools/deps.sh "
                        "installs it): "
                     << missing;
}

} // namespace
} // namespace rastelo
