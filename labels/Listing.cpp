// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listing.h"

#include "Numbers.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace rastelo {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view firstWord(std::string_view text)
{
    size_t end = 0;
    while (end < text.size() && !isSpace(text[end]))
        ++end;
    return text.substr(0, end);
}

std::string_view skipSpaces(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

bool sameWord(std::string_view word, std::string_view lower)
{
    return word.size() == lower.size() && std::equal(word.begin(), word.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// One line of the listing, in columns (tab stops of 8):
//   "     18  0010\t\t       18 3c 7e    A3\t      .byte.b\t$18,$3c,$7e"
// the line number; the address (U before it in an uninitialised segment,
// ???? after it where unknown); the bytes, from 18 columns past the
// address's end, three columns a byte for at most four, a * for more; and
// from 30 columns past the address's end, the source: its label where that
// column holds one, else spaces or a tab before the rest. dasm shortens the
// columns' spaces into tabs where it can, so no one separator marks a field.
struct ListedLine {
    uint32_t Number;
    uint32_t Address;
    bool Uninitialised;
    bool Bytes;             // the line puts bytes into the output
    std::string_view Label; // empty where the line has none
    std::string_view Word;  // the first word after the label
};

constexpr size_t SourceColumn = 30; // past the address's end

std::optional<ListedLine> readLine(std::string_view line)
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
    ListedLine listed{static_cast<uint32_t>(*number), 0, false, false, {}, {}};
    if (at < line.size() && line[at] == 'U') {
        listed.Uninitialised = true;
        ++at;
    }
    const size_t addressAt = at;
    while (at < line.size() && std::isxdigit(static_cast<unsigned char>(line[at])))
        ++at;
    const auto address = ReadDigits(line.substr(addressAt, at - addressAt), 16);
    if (!address || at - addressAt < 4)
        return std::nullopt;
    listed.Address = *address;
    // Columns counted from the line's start: the line number and address
    // hold no tabs.
    const size_t source = at + SourceColumn;
    size_t column = at;
    bool crossed = false; // a tab ran past the source's first column
    for (; at < line.size() && column < source; ++at) {
        const char c = line[at];
        if (c == '\t') {
            column = (column / 8 + 1) * 8;
            crossed = column > source;
        } else {
            if (c != ' ' && c != '?' && c != '\r')
                listed.Bytes = true;
            ++column;
        }
    }
    std::string_view rest = line.substr(at);
    if (!crossed && !rest.empty() && !isSpace(rest.front()) && rest.front() != ';') {
        listed.Label = firstWord(rest);
        rest.remove_prefix(listed.Label.size());
    }
    listed.Word = firstWord(skipSpaces(rest));
    return listed;
}

} // namespace

std::vector<ListedPlace> ListedPlaces(std::string_view listing, int64_t fileSize)
{
    if (!listing.starts_with("------- FILE "))
        return {};
    struct Found {
        std::string_view Name;
        uint32_t Address;
        int64_t Scope;
        std::string_view ScopeName;
    };
    std::vector<Found> labels;
    uint32_t low = UINT32_MAX, high = 0;
    bool uninitialised = false;
    // dasm's local scopes, numbered as it numbers them: scope 0 from the
    // start; each SUBROUTINE and each macro's expansion opens the next one.
    // An expansion is listed as lines numbered from 0 (the call) upwards
    // with no FILE line before it, and the scope before it returns after.
    int64_t lastScope = 0, scope = 0, macroScope = -1;
    std::string_view scopeName;
    uint32_t macroNext = 0;
    bool afterFileLine = false, defining = false;
    while (!listing.empty()) {
        const size_t end = listing.find('\n');
        const std::string_view text = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        if (text.starts_with("------- FILE ")) {
            afterFileLine = true;
            continue;
        }
        const auto line = readLine(text);
        if (!line)
            continue;
        if (line->Number == 0 && !afterFileLine) {
            macroScope = ++lastScope;
            macroNext = 1;
        } else if (macroScope >= 0 && line->Number == macroNext) {
            ++macroNext;
        } else {
            macroScope = -1;
        }
        afterFileLine = false;
        const std::string_view word = line->Word;
        // A macro's definition places nothing; its expansions do.
        if (sameWord(word, "mac") || sameWord(word, "macro"))
            defining = true;
        else if (sameWord(word, "endm"))
            defining = false;
        if (defining || sameWord(word, "endm"))
            continue;
        if (sameWord(word, "subroutine")) {
            if (macroScope >= 0) {
                macroScope = ++lastScope;
            } else {
                scope = ++lastScope;
                scopeName = line->Label;
            }
        }
        if (sameWord(word, "seg.u")) {
            uninitialised = true;
            continue;
        }
        if (sameWord(word, "seg") || (word.size() > 4 && sameWord(word.substr(0, 4), "seg.")))
            uninitialised = false;
        const bool equate = word == "=" || sameWord(word, "equ") || sameWord(word, "set") || sameWord(word, "eqm");
        if (equate || uninitialised || line->Uninitialised)
            continue;
        if (line->Bytes) {
            low = std::min(low, line->Address);
            high = std::max(high, line->Address);
        }
        std::string_view name = line->Label;
        if (name.ends_with(':'))
            name.remove_suffix(1);
        if (name.size() > 1 && name.front() == '.')
            labels.push_back({name, line->Address, macroScope >= 0 ? macroScope : scope,
                              macroScope >= 0 ? std::string_view() : scopeName});
        else if (!name.empty() && name.front() != '.')
            labels.push_back({name, line->Address, -1, {}});
    }
    if (low == UINT32_MAX || int64_t{high} - low >= fileSize)
        return {};
    std::vector<ListedPlace> places;
    for (const Found& label : labels)
        if (label.Address >= low && int64_t{label.Address} - low < fileSize) {
            ListedPlace place{std::string(label.Name), static_cast<int32_t>(label.Address - low)};
            if (label.Scope >= 0) {
                place.Scope = label.Scope;
                place.Shown = std::string(label.ScopeName) + place.Name;
            }
            places.push_back(std::move(place));
        }
    return places;
}

} // namespace rastelo
