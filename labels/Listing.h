// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// A label's place in the file, as an assembler's listing tells it.
struct ListedPlace {
    std::string Name; // as the source writes it: "Start", ".loop"
    int32_t Offset;
    // A local label's scope as dasm numbers it in its symbol file ("3.loop"),
    // and the name it is shown by: "Kernel.loop" in a named SUBROUTINE,
    // ".loop" otherwise. -1 and empty for other labels.
    int64_t Scope = -1;
    std::string Shown = {};
};

// The places of the labels in dasm's listing (-l): each label line's origin
// address, less the lowest address that puts bytes into the file, which is
// the file's first byte in dasm's raw output (-f3). A line is read by its
// fields, whatever the width of its bytes: the line number, the address,
// up to four bytes (a * for more), then the source with its label, if any,
// first. Labels of uninitialised segments (seg.u) and equates have no place.
// Nothing is given where the text is no dasm listing, or where the bytes it
// lists would not fit a file of `fileSize` bytes.
std::vector<ListedPlace> ListedPlaces(std::string_view listing, int64_t fileSize);

} // namespace rastelo
