// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// A label's place in the file, as an assembler's listing tells it.
struct ListedPlace {
    std::string Name;
    int32_t Offset;
};

// The places of the labels in dasm's listing (-l): each label line's origin
// address, less the lowest address that puts bytes into the file, which is
// the file's first byte in dasm's raw output (-f3). Labels of uninitialised
// segments (seg.u), equates and local labels have no place. Nothing is
// given where the text is no dasm listing, or where the bytes it lists
// would not fit a file of `fileSize` bytes.
std::vector<ListedPlace> ListedPlaces(std::string_view listing, int64_t fileSize);

} // namespace rastelo
