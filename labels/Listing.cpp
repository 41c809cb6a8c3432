// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listing.h"

#include "DasmLine.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace rastelo {

// Turns a listing into label offsets in two passes. The loop over lines tracks macro, scope and
// segment state, collects each eligible label with its address, and widens the range of addresses
// that hold bytes. Only after the last line is the lowest address settled, so a second loop
// subtracts it and copies out the labels that fall inside the file; until then the names are views
// into the listing.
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
        const auto line = ReadDasmLine(text);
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
        if (SameDasmWord(word, "mac") || SameDasmWord(word, "macro"))
            defining = true;
        else if (SameDasmWord(word, "endm"))
            defining = false;
        // ENDM has just cleared the flag, so its own line needs the second test.
        if (defining || SameDasmWord(word, "endm"))
            continue;
        if (SameDasmWord(word, "subroutine")) {
            // Inside an expansion only the macro's scope moves on; the enclosing scope and its
            // name stay for the lines after it.
            if (macroScope >= 0) {
                macroScope = ++lastScope;
            } else {
                scope = ++lastScope;
                scopeName = line->Label;
            }
        }
        if (SameDasmWord(word, "seg.u")) {
            uninitialised = true;
            continue;
        }
        // seg.u was handled above, so any other suffix ends the uninitialised state.
        if (SameDasmWord(word, "seg") || (word.size() > 4 && SameDasmWord(word.substr(0, 4), "seg.")))
            uninitialised = false;
        const bool equate = word == "=" || SameDasmWord(word, "equ") || SameDasmWord(word, "set") || SameDasmWord(word, "eqm");
        if (equate || uninitialised || line->Uninitialised)
            continue;
        // Labels on lines without bytes are still collected below, but do not widen the range.
        if (line->Filled) {
            low = std::min(low, line->Address);
            high = std::max(high, line->Address);
        }
        std::string_view name = line->Label;
        if (name.ends_with(':'))
            name.remove_suffix(1);
        // A lone "." matches neither branch and is dropped.
        if (name.size() > 1 && name.front() == '.')
            labels.push_back({name, line->Address, macroScope >= 0 ? macroScope : scope,
                              macroScope >= 0 ? std::string_view() : scopeName});
        else if (!name.empty() && name.front() != '.')
            labels.push_back({name, line->Address, -1, {}});
    }
    // $F000 and $FFFF differ by 4095, which fits a file of 4096 bytes; low keeps its starting
    // value when no line held bytes.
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
