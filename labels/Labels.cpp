// SPDX-License-Identifier: GPL-3.0-or-later
#include "Labels.h"

#include "Numbers.h"

#include <climits>
#include <map>
#include <unordered_map>

#include "Format.h"

#include <algorithm>

namespace rastelo {

namespace {

// Turns an assembler's symbol text into a table of labels and answers which of them lie where in a
// file. Read fills the table, Pin may tie labels to the offsets a listing gives, and Place lays
// them over the file by an address map. Searches by offset use what Place built, so new pins show
// there only after another Place. An unpinned label inside the map's window recurs in each bank
// that reaches it, while a pinned one has a single place. A label is known by its index in
// entries_, the order read, which also settles ties.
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

// The cast keeps bytes from 0x80 up from counting as negative, so UTF-8 names pass while blanks
// and control characters do not.
bool validName(std::string_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x21 || c == '=' || c == ',' || c == ';';
    });
}

} // namespace

// Names lie end to end in names_ with no separator, so only NameAt and NameLength can cut one out.
// NameAt rises with the label's index, which the search in Containing needs.
void Labels::add(std::string_view name, uint64_t value)
{
    entries_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint16_t>(name.size()), static_cast<uint32_t>(value)});
    names_.append(name);
}

// Takes dasm's symbol list, "al" lines and assignments, mixed in one text. A line that a branch
// accepts ends in `continue`; one that falls through to the bottom is counted in notRead_. Blank
// lines, comments and "---" lines are not counted.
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
        // The end marker is tested first, because it contains "Symbol List" as well.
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
            const auto number = ReadDigits(value, 16);
            if (validName(first) && number) {
                // dasm names a local label by its scope's number: "3.loop".
                const size_t dot = first.find('.');
                const auto scope = dot != std::string_view::npos && dot > 0 && dot + 1 < first.size()
                    ? ReadDigits(first.substr(0, dot), 10)
                    : std::nullopt;
                if (scope) {
                    // Comes before add, while entries_.size() is still the index the new label
                    // will get. Indices only grow, so locals_ stays sorted for the search in Pin.
                    // "3.loop" is stored as the name ".loop" with scope 3, while ".loop" or "3."
                    // keeps its whole text as a name.
                    labels.locals_.push_back({static_cast<uint32_t>(labels.entries_.size()), *scope});
                    labels.add(first.substr(dot), *number);
                } else {
                    labels.add(first, *number);
                }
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
            const auto number = ReadDigits(address, 16);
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
                const auto number = ReadSourceNumber(nextWord(after));
                after = trim(after);
                // After the value only a ';' comment may follow. An expression such as $F000 + 2
                // is counted as not read rather than taken by its first number.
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

// Rebuilds what the searches by offset use: unpinned labels ordered by value, pins ordered by
// offset, and the run of values the map covers.
void Labels::Place(const std::optional<AddressMap>& map, int32_t fileSize)
{
    fileSize_ = std::max(fileSize, 0);
    origin_ = map ? map->Origin : 0;
    // Without a bank size the whole file is one bank. The window is at least 1, so an empty file
    // never leads to a division by zero.
    window_ = std::max<int64_t>(1, map && map->BankSize > 0 ? map->BankSize : fileSize_);
    // A label whose place is known is placed there alone, not by its value.
    byValue_.clear();
    byValue_.reserve(entries_.size() - std::min(entries_.size(), pins_.size()));
    for (uint32_t label = 0; label < entries_.size(); ++label)
        if (!pinOf(label))
            byValue_.push_back(label);
    placedPins_.clear();
    // A pin past the file's end is left out here but stays in pins_, so placing on a larger file
    // brings it back.
    for (const auto& [label, offset] : pins_)
        if (offset < fileSize_)
            placedPins_.push_back({offset, label});
    std::sort(placedPins_.begin(), placedPins_.end());
    // Stable, because labels of one value have to stay in the order read: valueNearest gives the
    // first of them.
    std::stable_sort(byValue_.begin(), byValue_.end(),
                     [this](uint32_t a, uint32_t b) { return entries_[a].Value < entries_[b].Value; });
    // A half-open pair of positions in byValue_. The sum is made in 64 bits, so a window reaching
    // the top of the 32-bit range does not wrap to 0.
    windowLabels_ = {lowerBound(origin_), lowerBound(origin_ + static_cast<uint64_t>(window_))};
}

// Gives a position in byValue_, not a label's index: the first whose value is at least `value`, or
// byValue_.size() where there is none.
size_t Labels::lowerBound(uint64_t value) const
{
    return static_cast<size_t>(std::lower_bound(byValue_.begin(), byValue_.end(), value,
                                                [this](uint32_t label, uint64_t v) { return entries_[label].Value < v; })
                               - byValue_.begin());
}

std::pair<size_t, size_t> Labels::inWindow() const
{
    return windowLabels_;
}

bool Labels::valueStartsAt(int32_t offset) const
{
    if (offset < 0 || offset >= fileSize_)
        return false;
    const size_t at = lowerBound(addressOf(offset));
    return at < byValue_.size() && entries_[byValue_[at]].Value == addressOf(offset);
}

std::optional<int32_t> Labels::valueNextStart(int32_t from) const
{
    const auto [first, end] = inWindow();
    if (first == end || from >= fileSize_)
        return std::nullopt;
    from = std::max(from, 0);
    const int64_t bank = from / window_;
    const size_t at = std::max(lowerBound(addressOf(from)), first);
    // With no label left in this bank, the lowest one of the next bank follows. With 4096-byte
    // banks and labels at 0x010 and 0x200 of each, a search from 0x300 gives 0x1010.
    const int64_t offset = at < end ? offsetOf(bank, entries_[byValue_[at]].Value)
                                    : offsetOf(bank + 1, entries_[byValue_[first]].Value);
    if (offset >= fileSize_)
        return std::nullopt;
    return static_cast<int32_t>(offset);
}

// Ascending, each offset once however many labels start there, since each search begins one byte
// past the last find.
std::vector<int32_t> Labels::StartOffsets() const
{
    std::vector<int32_t> offsets;
    for (auto at = NextStart(0); at; at = NextStart(*at + 1))
        offsets.push_back(*at);
    return offsets;
}

std::vector<uint32_t> Labels::valueAt(int32_t offset) const
{
    std::vector<uint32_t> found;
    if (offset < 0 || offset >= fileSize_)
        return found;
    const uint64_t address = addressOf(offset);
    for (size_t at = lowerBound(address); at < byValue_.size() && entries_[byValue_[at]].Value == address; ++at)
        found.push_back(byValue_[at]);
    return found;
}

std::optional<std::pair<uint32_t, int32_t>> Labels::valueNearest(int32_t offset) const
{
    const auto [first, end] = inWindow();
    if (first == end || offset < 0 || offset >= fileSize_)
        return std::nullopt;
    const int64_t bank = offset / window_;
    // The last value at or before the offset's address in its own bank, else
    // the highest in the bank before.
    size_t at = lowerBound(addressOf(offset) + 1);
    int64_t start;
    if (at > first) {
        --at;
        start = offsetOf(bank, entries_[byValue_[at]].Value);
    } else if (bank > 0) {
        // One bank back is enough, as the bank before the offset's is whole and holds each label
        // of the window. With labels at 0x020 and 0x200 of 4096-byte banks, offset 0x1010 has none
        // before it in its own bank, so the answer is the label at 0x200, 3600 bytes back.
        at = end - 1;
        start = offsetOf(bank - 1, entries_[byValue_[at]].Value);
    } else {
        return std::nullopt;
    }
    // Of several labels at one offset, the first read: the first of its
    // value, found by halving rather than by walking back over the others.
    at = std::max(first, lowerBound(entries_[byValue_[at]].Value));
    return std::pair{byValue_[at], static_cast<int32_t>(offset - start)};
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

std::optional<Labels::Span> Labels::SpanAt(int32_t offset) const
{
    const auto nearest = Nearest(offset);
    if (!nearest)
        return std::nullopt;
    const int32_t first = offset - nearest->second;
    // A span stops before the next label or at the end of the bank its label starts in: with
    // 4096-byte banks, a label at 0x1E00 with none after it ends at 0x1FFF. Where Nearest went
    // back into the bank before, the span ends in that bank, ahead of `offset`, so callers can't
    // count on it to contain `offset`.
    const int64_t bankEnd = std::min<int64_t>((first / window_ + 1) * window_, fileSize_);
    const auto next = NextStart(first + 1);
    const int64_t end = next && *next > first ? std::min<int64_t>(*next, bankEnd) : bankEnd;
    return Span{nearest->first, first, static_cast<int32_t>(end - 1)};
}

std::optional<int32_t> Labels::valueFirstOffset(uint32_t label) const
{
    const uint64_t value = entries_[label].Value;
    if (value < origin_ || value >= origin_ + static_cast<uint64_t>(window_))
        return std::nullopt;
    const int64_t offset = offsetOf(0, value);
    if (offset >= fileSize_)
        return std::nullopt;
    return static_cast<int32_t>(offset);
}

// Searches the names as one joined lower-case text. `limit` counts distinct names: one that
// several labels share is given once, by the first of them found.
std::vector<uint32_t> Labels::Containing(std::string_view part, size_t limit) const
{
    std::vector<uint32_t> found;
    // The copy is kept between calls and made again when the lengths differ. Pin clears it after
    // renaming, since new names of the same total length would pass this test. It is written
    // although the method is const, so calls on one object must not overlap.
    if (lowerNames_.size() != names_.size()) {
        lowerNames_ = names_;
        for (char& c : lowerNames_)
            c = lowerAscii(c);
    }
    std::string wanted(part);
    for (char& c : wanted)
        c = lowerAscii(c);
    std::vector<std::string_view> seen;
    auto take = [&](uint32_t label) {
        const std::string_view name = Name(label);
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return;
        seen.push_back(name);
        found.push_back(label);
    };
    if (wanted.empty()) {
        for (uint32_t label = 0; label < entries_.size() && found.size() < limit; ++label)
            take(label);
        return found;
    }
    // The names lie one after another; a find that runs over a name's end
    // into the next is no find.
    const std::string_view all(lowerNames_);
    for (size_t at = all.find(wanted); at != std::string_view::npos && found.size() < limit;) {
        // The last entry whose NameAt is not past `at` holds the match's first character.
        const auto next = std::upper_bound(entries_.begin(), entries_.end(), static_cast<uint32_t>(at),
                                           [](uint32_t o, const Entry& e) { return o < e.NameAt; });
        const Entry& entry = *std::prev(next);
        const size_t end = size_t{entry.NameAt} + entry.NameLength;
        // With the names "loop" and "opener", "pop" is found at 3 and would end at 6, past the 4
        // where "loop" ends, so it is passed over. After a true find the search goes on from the
        // name's end, as one match is enough for a name.
        if (at + wanted.size() <= end) {
            take(static_cast<uint32_t>(std::prev(next) - entries_.begin()));
            at = all.find(wanted, end);
        } else {
            at = all.find(wanted, at + 1);
        }
    }
    return found;
}

std::vector<uint32_t> Labels::Named(std::string_view name) const
{
    std::vector<uint32_t> found;
    for (uint32_t label = 0; label < entries_.size(); ++label) {
        const std::string_view other = Name(label);
        if (other.size() == name.size()
            && std::equal(other.begin(), other.end(), name.begin(),
                          [](char a, char b) { return lowerAscii(a) == lowerAscii(b); }))
            found.push_back(label);
    }
    return found;
}

size_t Labels::BytesBeyondNames() const
{
    return sizeof(*this) + entries_.capacity() * sizeof(Entry) + byValue_.capacity() * sizeof(uint32_t)
        + (names_.capacity() - names_.size());
}

std::optional<int32_t> Labels::pinOf(uint32_t label) const
{
    // INT32_MIN is the lowest offset a pair can hold, so the search lands on the label's pin
    // whatever its offset.
    const auto at = std::lower_bound(pins_.begin(), pins_.end(), std::pair<uint32_t, int32_t>{label, INT32_MIN});
    if (at == pins_.end() || at->first != label)
        return std::nullopt;
    return at->second;
}

// Ties labels to the offsets in `places`, which have to come in the listing's order, as a local
// label is judged by the global one placed before it. Earlier pins stay unless the same label is
// placed again, and names the table lacks are passed over.
size_t Labels::Pin(const std::vector<ListedPlace>& places)
{
    std::unordered_map<std::string_view, std::vector<uint32_t>> byName;
    for (uint32_t label = 0; label < entries_.size(); ++label)
        byName[Name(label)].push_back(label);
    // Ordered by label and with one pin for each, as the searches in pinOf and InsideWith need.
    std::map<uint32_t, int32_t> pinned(pins_.begin(), pins_.end());
    std::vector<std::pair<uint32_t, const std::string*>> renamed;
    // What a value less its place in the file was at the label listed last:
    // the labels that follow in the same origin have the same.
    std::optional<uint32_t> lastShift;
    auto shift = [this](uint32_t label, int32_t offset) {
        // A label of value 0xF010 at offset 0x1010 gives 0xE000. A local label listed next at
        // 0x1020 then has to have the value 0xF020; one of value 0xF180 would give 0xE160 and does
        // not agree.
        return entries_[label].Value - static_cast<uint32_t>(offset);
    };
    auto scopeOf = [this](uint32_t label) -> std::optional<uint64_t> {
        const auto local = std::lower_bound(locals_.begin(), locals_.end(), std::pair<uint32_t, uint64_t>{label, 0});
        if (local == locals_.end() || local->first != label)
            return std::nullopt;
        return local->second;
    };
    for (const ListedPlace& place : places) {
        const auto found = byName.find(place.Name);
        if (found == byName.end())
            continue;
        // A negative scope marks a label that is not local: each label of that name gets the
        // place, and the shift is set for the locals that follow.
        if (place.Scope < 0) {
            for (const uint32_t label : found->second) {
                pinned[label] = place.Offset;
                lastShift = shift(label, place.Offset);
            }
            continue;
        }
        // A local label is the one of its scope, where its value agrees with
        // the labels before it; else the one local of the name whose value
        // does (lines left out of the listing, LIST OFF, leave its scope's
        // number unknown).
        std::optional<uint32_t> chosen, agreeing;
        size_t agree = 0;
        for (const uint32_t label : found->second) {
            const auto scope = scopeOf(label);
            if (!scope)
                continue;
            // Until a global label has been placed there is no shift to compare with, so the
            // scope's number alone decides and `agree` stays 0.
            const bool agrees = !lastShift || shift(label, place.Offset) == *lastShift;
            if (agrees && *scope == static_cast<uint64_t>(place.Scope))
                chosen = label;
            if (agrees && lastShift) {
                agreeing = label;
                ++agree;
            }
        }
        // The fallback needs exactly one label that agrees. With two or more nothing tells them
        // apart, so this place pins none of them.
        if (!chosen && agree == 1)
            chosen = agreeing;
        if (!chosen)
            continue;
        pinned[*chosen] = place.Offset;
        if (!place.Shown.empty() && place.Shown != place.Name)
            renamed.push_back({*chosen, &place.Shown});
    }
    pins_.assign(pinned.begin(), pinned.end());
    // Named by their scope where the listing tells it: "Kernel.loop". The
    // names stay one after another in the order read, as the search needs.
    if (!renamed.empty()) {
        std::sort(renamed.begin(), renamed.end());
        // Built aside, because the entries still to come read their names from the old names_
        // through their old NameAt.
        std::string names;
        names.reserve(names_.size());
        auto next = renamed.begin();
        for (uint32_t label = 0; label < entries_.size(); ++label) {
            std::string_view name = Name(label);
            if (next != renamed.end() && next->first == label)
                name = *(next++)->second;
            name = name.substr(0, UINT16_MAX);
            entries_[label].NameAt = static_cast<uint32_t>(names.size());
            entries_[label].NameLength = static_cast<uint16_t>(name.size());
            names.append(name);
        }
        names_ = std::move(names);
        lowerNames_.clear();
    }
    return pins_.size();
}

bool Labels::StartsAt(int32_t offset) const
{
    return valueStartsAt(offset)
        || std::binary_search(placedPins_.begin(), placedPins_.end(), std::pair<int32_t, uint32_t>{offset, 0},
                              [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<int32_t> Labels::NextStart(int32_t from) const
{
    std::optional<int32_t> next = valueNextStart(from);
    const auto pin = std::lower_bound(placedPins_.begin(), placedPins_.end(),
                                      std::pair<int32_t, uint32_t>{std::max(from, 0), 0});
    if (pin != placedPins_.end() && (!next || pin->first < *next))
        next = pin->first;
    return next;
}

std::vector<uint32_t> Labels::At(int32_t offset) const
{
    std::vector<uint32_t> found = valueAt(offset);
    for (auto pin = std::lower_bound(placedPins_.begin(), placedPins_.end(), std::pair<int32_t, uint32_t>{offset, 0});
         pin != placedPins_.end() && pin->first == offset; ++pin)
        found.push_back(pin->second);
    // Indices follow the order read, so sorting puts pinned and unpinned labels back into it
    // together.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::pair<uint32_t, int32_t>> Labels::Nearest(int32_t offset) const
{
    auto nearest = valueNearest(offset);
    if (offset < 0 || offset >= fileSize_)
        return nearest;
    // The last pin at or before the offset, the first read of several there.
    auto pin = std::upper_bound(placedPins_.begin(), placedPins_.end(),
                                std::pair<int32_t, uint32_t>{offset, UINT32_MAX});
    if (pin == placedPins_.begin())
        return nearest;
    --pin;
    while (pin != placedPins_.begin() && std::prev(pin)->first == pin->first)
        --pin;
    const int32_t past = offset - pin->first;
    // The shorter distance wins, so a pin 4 bytes back beats a value 16 back. At equal distance
    // the label read first is taken.
    if (!nearest || past < nearest->second || (past == nearest->second && pin->second < nearest->first))
        nearest = std::pair{pin->second, past};
    return nearest;
}

std::optional<int32_t> Labels::FirstOffset(uint32_t label) const
{
    // A pin past the file's end means no place at all; the label's value is not tried instead.
    if (const auto pin = pinOf(label))
        return *pin < fileSize_ ? pin : std::nullopt;
    return valueFirstOffset(label);
}

std::vector<int32_t> Labels::Places(uint32_t label) const
{
    if (const auto pin = pinOf(label))
        return *pin < fileSize_ ? std::vector<int32_t>{*pin} : std::vector<int32_t>{};
    std::vector<int32_t> places;
    const uint64_t value = entries_[label].Value;
    if (fileSize_ == 0 || value < origin_ || value >= origin_ + static_cast<uint64_t>(window_))
        return places;
    // One place for each bank until the file ends: a value 0x10 above the origin, in a file of
    // 8192 bytes with 4096-byte banks, gives 16 and 4112.
    for (int64_t bank = 0; offsetOf(bank, value) < fileSize_; ++bank)
        places.push_back(static_cast<int32_t>(offsetOf(bank, value)));
    return places;
}

size_t Labels::Inside() const
{
    size_t inside = 0;
    for (uint32_t label = 0; label < entries_.size() && Placed(); ++label)
        inside += FirstOffset(label).has_value();
    return inside;
}

// Counts as Inside would after a Place with this map, but leaves the present placing alone, so a
// map can be tried first. Pins depend on the file's size only, whatever the map.
size_t Labels::InsideWith(const std::optional<AddressMap>& map, int32_t fileSize) const
{
    const uint64_t origin = map ? map->Origin : 0;
    const int64_t window = std::max<int64_t>(1, map && map->BankSize > 0 ? map->BankSize : fileSize);
    size_t inside = 0;
    auto pin = pins_.begin(); // by label
    for (uint32_t label = 0; label < entries_.size(); ++label) {
        while (pin != pins_.end() && pin->first < label)
            ++pin;
        if (pin != pins_.end() && pin->first == label) {
            inside += pin->second < fileSize;
            continue;
        }
        const uint64_t value = entries_[label].Value;
        // The last test matters where the file is shorter than a bank. With origin 0xF000, a
        // window of 4096 and a file of 2048 bytes, 0xF900 lies in the window but 2304 bytes in, so
        // it is not counted.
        inside += value >= origin && value < origin + static_cast<uint64_t>(window)
            && static_cast<int64_t>(value - origin) < fileSize;
    }
    return inside;
}

std::string LabelsLoadedText(const Labels& labels)
{
    std::string text = std::to_string(labels.Count()) + (labels.Count() == 1 ? " label" : " labels");
    // Before the labels are placed, none is reported as outside. Twelve placed labels without
    // pins, two of them outside, and one unread line give "12 labels, 2 outside the file, 1 line
    // not read".
    const size_t outside = labels.Placed() ? labels.Count() - labels.Inside() : 0;
    if (outside > 0)
        text += ", " + std::to_string(outside) + " outside the file";
    if (labels.Pinned() > 0)
        text += ", " + std::to_string(labels.Pinned()) + " in their banks by the listing";
    if (labels.LinesNotRead() > 0)
        text += ", " + std::to_string(labels.LinesNotRead()) + (labels.LinesNotRead() == 1 ? " line" : " lines")
            + " not read";
    return text;
}

} // namespace rastelo
