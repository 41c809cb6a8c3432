// SPDX-License-Identifier: GPL-3.0-or-later
#include "Labels.h"

#include "Format.h"

#include <algorithm>

namespace rastelo {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

std::string_view trim(std::string_view text) { return TrimBlanks(text); }

// The next word and what follows it.
std::string_view nextWord(std::string_view& text)
{
    text = trim(text);
    size_t end = 0;
    while (end < text.size() && !isSpace(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text = text.substr(end);
    return word;
}

std::optional<uint64_t> digits(std::string_view text, unsigned base)
{
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (lowerAscii(c) >= 'a' && lowerAscii(c) <= 'f')
            digit = static_cast<unsigned>(lowerAscii(c) - 'a' + 10);
        else
            return std::nullopt;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return value;
}

// $F000, 0xF000, F000h, %1010, or decimal.
std::optional<uint64_t> sourceNumber(std::string_view text)
{
    if (text.starts_with('$'))
        return digits(text.substr(1), 16);
    if (text.size() > 2 && text[0] == '0' && lowerAscii(text[1]) == 'x')
        return digits(text.substr(2), 16);
    if (text.starts_with('%'))
        return digits(text.substr(1), 2);
    if (text.size() > 1 && lowerAscii(text.back()) == 'h')
        return digits(text.substr(0, text.size() - 1), 16);
    return digits(text, 10);
}

bool validName(std::string_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x21 || c == '=' || c == ',' || c == ';';
    });
}

} // namespace

void Labels::add(std::string_view name, uint64_t value)
{
    entries_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint16_t>(name.size()), static_cast<uint32_t>(value)});
    names_.append(name);
}

Labels Labels::Read(std::string_view text)
{
    Labels labels;
    bool inSymbolList = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#' || line.starts_with("//"))
            continue;
        if (line.starts_with("---")) {
            // dasm's "--- Symbol List (sorted by symbol)" and "--- End of Symbol List."
            if (line.find("End of Symbol List") != std::string_view::npos)
                inSymbolList = false;
            else if (line.find("Symbol List") != std::string_view::npos)
                inSymbolList = true;
            continue;
        }
        std::string_view rest = line;
        const std::string_view first = nextWord(rest);
        if (inSymbolList) {
            // NAME  hexvalue  [flags]
            const std::string_view value = nextWord(rest);
            const auto number = digits(value, 16);
            if (validName(first) && number) {
                labels.add(first, *number);
                continue;
            }
        } else if (first == "al") {
            // al C:F000 .NAME, al 00F000 .NAME
            std::string_view address = nextWord(rest);
            std::string_view name = nextWord(rest);
            if (const size_t colon = address.find(':'); colon != std::string_view::npos)
                address = address.substr(colon + 1);
            if (name.starts_with('.'))
                name.remove_prefix(1);
            const auto number = digits(address, 16);
            if (validName(name) && number && trim(rest).empty()) {
                labels.add(name, *number);
                continue;
            }
        } else {
            // NAME = $F000, NAME equ $F000, NAME: equ $F000
            std::string_view name, after;
            bool assigns = false;
            if (const size_t eq = line.find('='); eq != std::string_view::npos) {
                name = trim(line.substr(0, eq));
                after = line.substr(eq + 1);
                assigns = true;
            } else {
                name = first;
                after = rest;
                const std::string_view op = nextWord(after);
                assigns = op.size() == 3 && lowerAscii(op[0]) == 'e' && lowerAscii(op[1]) == 'q' && lowerAscii(op[2]) == 'u';
            }
            if (name.ends_with(':'))
                name.remove_suffix(1);
            if (assigns) {
                const auto number = sourceNumber(nextWord(after));
                after = trim(after);
                if (validName(name) && number && (after.empty() || after.front() == ';')) {
                    labels.add(name, *number);
                    continue;
                }
            }
        }
        ++labels.notRead_;
    }
    return labels;
}

void Labels::Place(const std::optional<AddressMap>& map, int32_t fileSize)
{
    marks_.clear();
    for (uint32_t label = 0; label < entries_.size(); ++label) {
        const uint32_t value = entries_[label].Value;
        if (map)
            OffsetsOfAddress(*map, fileSize, value, [&](int32_t offset) { marks_.push_back({offset, label}); });
        else if (value < static_cast<uint64_t>(fileSize))
            marks_.push_back({static_cast<int32_t>(value), label});
    }
    std::stable_sort(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) { return a.Offset < b.Offset; });
}

bool Labels::StartsAt(int32_t offset) const
{
    return std::binary_search(marks_.begin(), marks_.end(), Mark{offset, 0},
                              [](const Mark& a, const Mark& b) { return a.Offset < b.Offset; });
}

std::vector<int32_t> Labels::StartOffsets() const
{
    std::vector<int32_t> offsets;
    for (const Mark& mark : marks_)
        if (offsets.empty() || offsets.back() != mark.Offset)
            offsets.push_back(mark.Offset);
    return offsets;
}

std::vector<uint32_t> Labels::At(int32_t offset) const
{
    std::vector<uint32_t> found;
    auto it = std::lower_bound(marks_.begin(), marks_.end(), offset, [](const Mark& m, int32_t o) { return m.Offset < o; });
    for (; it != marks_.end() && it->Offset == offset; ++it)
        found.push_back(it->Label);
    return found;
}

std::optional<std::pair<uint32_t, int32_t>> Labels::Nearest(int32_t offset) const
{
    auto it = std::upper_bound(marks_.begin(), marks_.end(), offset, [](int32_t o, const Mark& m) { return o < m.Offset; });
    if (it == marks_.begin())
        return std::nullopt;
    --it;
    // Of several labels at one offset, the first read.
    const int32_t at = it->Offset;
    while (it != marks_.begin() && std::prev(it)->Offset == at)
        --it;
    return std::pair{it->Label, offset - at};
}

std::string Labels::NearestText(int32_t offset) const
{
    const auto nearest = Nearest(offset);
    if (!nearest)
        return {};
    std::string text(Name(nearest->first));
    if (nearest->second != 0)
        text += "+" + std::to_string(nearest->second);
    return text;
}

std::optional<int32_t> Labels::FirstOffset(uint32_t label) const
{
    for (const Mark& mark : marks_)
        if (mark.Label == label)
            return mark.Offset;
    return std::nullopt;
}

size_t Labels::BytesBeyondNames() const
{
    return sizeof(*this) + entries_.capacity() * sizeof(Entry) + marks_.capacity() * sizeof(Mark)
        + (names_.capacity() - names_.size());
}

std::string LabelsLoadedText(const Labels& labels)
{
    std::string text = std::to_string(labels.Count()) + (labels.Count() == 1 ? " label" : " labels");
    if (labels.LinesNotRead() > 0)
        text += ", " + std::to_string(labels.LinesNotRead()) + (labels.LinesNotRead() == 1 ? " line" : " lines")
            + " not read";
    return text;
}

} // namespace rastelo
