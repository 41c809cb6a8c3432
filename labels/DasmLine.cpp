// SPDX-License-Identifier: GPL-3.0-or-later
#include "DasmLine.h"

#include "Numbers.h"

#include <algorithm>

namespace rastelo {

namespace {

// Splits a line of dasm's listing into its fields, and compares words without regard to case.
// ReadDasmLine goes once from left to right: number, address, byte columns, then the label and the
// first word. It keeps the display column apart from the character index, since a tab moves the
// column to the next tab stop but the index by one. The label and word it returns are views into
// the line passed in, so that text has to outlive the result.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Callers check isHex first. Setting bit 0x20 folds upper case, so 'B' and 'b' both give 11.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

std::string_view firstWord(std::string_view text)
{
    size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    return text.substr(0, end);
}

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

constexpr size_t SourceColumn = 30; // past the address's end

} // namespace

bool SameDasmWord(std::string_view word, std::string_view lower)
{
    return word.size() == lower.size() && std::equal(word.begin(), word.end(), lower.begin(), [](char a, char b) {
               // Only `word` is folded, so `lower` has to be in lower case already.
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

std::optional<DasmLine> ReadDasmLine(std::string_view line)
{
    size_t at = 0;
    while (at < line.size() && line[at] == ' ')
        ++at;
    const size_t numberAt = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    const auto number = ReadDigits(line.substr(numberAt, at - numberAt), 10);
    if (!number || at >= line.size() || line[at] != ' ')
        return std::nullopt;
    while (at < line.size() && line[at] == ' ')
        ++at;
    DasmLine listed;
    listed.Number = *number;
    if (at < line.size() && line[at] == 'U') {
        listed.Uninitialised = true;
        ++at;
    }
    const size_t addressAt = at;
    while (at < line.size() && isHex(line[at]))
        ++at;
    const auto address = ReadDigits(line.substr(addressAt, at - addressAt), 16);
    if (!address || at - addressAt < 4)
        return std::nullopt;
    listed.Address = *address;
    // The line number and address hold no tabs: columns count from here.
    const size_t source = at + SourceColumn;
    // In the sample line of DasmLine.h the address ends at 13, so the source starts at 43. The two
    // tabs take the column to 16 and 24, the bytes start at 31, and the label A3 stands at 43.
    size_t column = at;
    bool crossed = false; // a tab ran past the source's first column
    bool falseIf = false;
    for (; at < line.size() && column < source; ++at) {
        const char c = line[at];
        if (c == '\t') {
            column = (column / 8 + 1) * 8;
            // A tab that stops exactly at the source's column still allows a label there; one that
            // jumps past it means the label column was blank.
            crossed = column > source;
            continue;
        }
        ++column;
        if (c != ' ' && c != '?' && c != '\r')
            listed.Filled = true;
        if (c == '*') {
            listed.More = true;
        } else if (c == '-') {
            falseIf = true;
        } else if (isHex(c) && at + 1 < line.size() && isHex(line[at + 1]) && listed.ByteCount < 4
                   && (at == 0 || isBlank(line[at - 1]))) {
            listed.Bytes[listed.ByteCount++] = static_cast<uint8_t>(hexValue(c) * 16 + hexValue(line[at + 1]));
            ++at;
            ++column;
        }
    }
    if (falseIf || listed.Uninitialised) {
        // Cleared after the loop, because a '-' can come after characters already taken as bytes.
        listed.ByteCount = 0;
        listed.More = false;
    }
    std::string_view rest = line.substr(at);
    if (!crossed && !rest.empty() && !isBlank(rest.front()) && rest.front() != ';') {
        listed.Label = firstWord(rest);
        rest.remove_prefix(listed.Label.size());
    }
    listed.Word = firstWord(skipBlanks(rest));
    return listed;
}

} // namespace rastelo
