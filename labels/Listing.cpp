// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listing.h"

#include "Numbers.h"

#include <algorithm>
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

// Only `word` is folded, and only A to Z, so `lower` must already be in lower case. The sizes are
// compared first because std::equal reads as many characters from `lower` as `word` has.
bool sameWord(std::string_view word, std::string_view lower)
{
    return word.size() == lower.size() && std::equal(word.begin(), word.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// One line of the listing: "   12  f004\t\t       18 3c\t   Gfx\t      .byte ...".
struct ListedLine {
    uint32_t Address;
    bool Bytes;             // the line puts bytes into the output
    std::string_view Label; // empty where the line has none
    std::string_view Word;  // the first word after the label
};

// Gives nothing unless the line opens with a decimal number and then a hexadecimal address of at
// least four digits. The views in the result point into `line`, so they last only as long as the
// listing's text.
std::optional<ListedLine> readLine(std::string_view line)
{
    line = skipSpaces(line);
    const std::string_view number = firstWord(line);
    if (number.empty() || !ReadDigits(number, 10))
        return std::nullopt;
    line = skipSpaces(line.substr(number.size()));
    const std::string_view address = firstWord(line);
    const auto value = ReadDigits(address, 16);
    if (!value || address.size() < 4)
        return std::nullopt;
    line = line.substr(address.size());
    // The source text starts after a tab with three spaces before a label,
    // or six before a line with none; the bytes' column has seven.
    ListedLine listed{*value, false, {}, {}};
    // Each tab is tried as the start of a column, told by the spaces after it. In the example
    // above, the first tab is followed by another tab and passed over, the second has seven spaces
    // and sets Bytes, and the third has three, giving Label "Gfx" and Word ".byte".
    for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', tab + 1)) {
        const std::string_view rest = line.substr(tab + 1);
        size_t spaces = 0;
        while (spaces < rest.size() && rest[spaces] == ' ')
            ++spaces;
        if (spaces == rest.size() || isSpace(rest[spaces]))
            continue;
        if (spaces == 7) {
            listed.Bytes = true; // hex bytes
            continue;
        }
        if (spaces == 3) {
            listed.Label = firstWord(rest.substr(3));
            listed.Word = firstWord(skipSpaces(rest.substr(3 + listed.Label.size())));
        } else if (spaces == 6) {
            listed.Word = firstWord(rest.substr(6));
        } else {
            continue;
        }
        return listed;
    }
    // A line with no source text still counts: its address and Bytes flag help to find the file's
    // range.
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
    };
    std::vector<Found> labels;
    // `low` keeps UINT32_MAX until a line with bytes is met, which the check after the loop relies
    // on.
    uint32_t low = UINT32_MAX, high = 0;
    bool uninitialised = false;
    while (!listing.empty()) {
        const size_t end = listing.find('\n');
        const std::string_view text = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        const auto line = readLine(text);
        if (!line)
            continue;
        const std::string_view word = line->Word;
        // The state lasts over the following lines until another segment starts. This test must
        // come before the next one, which would also match "seg.u" and clear the flag.
        if (sameWord(word, "seg.u")) {
            uninitialised = true;
            continue;
        }
        if (sameWord(word, "seg") || (word.size() > 4 && sameWord(word.substr(0, 4), "seg.")))
            uninitialised = false;
        const bool equate = word == "=" || sameWord(word, "equ") || sameWord(word, "set") || sameWord(word, "eqm");
        // Skipped before the range is updated, so these lines move neither `low` nor `high`.
        if (equate || uninitialised)
            continue;
        if (line->Bytes) {
            low = std::min(low, line->Address);
            high = std::max(high, line->Address);
        }
        std::string_view name = line->Label;
        if (name.ends_with(':'))
            name.remove_suffix(1);
        if (!name.empty() && name.front() != '.')
            labels.push_back({name, line->Address});
    }
    // With the lowest bytes at F000 and a file of 4096 bytes, a line at FFFF is 4095 further on
    // and fits, while one at 10000 rejects the whole listing.
    if (low == UINT32_MAX || int64_t{high} - low >= fileSize)
        return {};
    std::vector<ListedPlace> places;
    // A label outside the file is dropped alone. With `low` at F000, one at F004 gets offset 4;
    // repeated names all stay, in listing order.
    for (const Found& label : labels)
        if (label.Address >= low && int64_t{label.Address} - low < fileSize)
            places.push_back({std::string(label.Name), static_cast<int32_t>(label.Address - low)});
    return places;
}

} // namespace rastelo
