// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rastelo {

// One line of dasm's listing (-l), read by its fields, in columns (tab stops
// of 8):
//   "     18  0010\t\t       18 3c 7e    A3\t      .byte.b\t$18,$3c,$7e"
// the line number; the address (U before it in an uninitialised segment,
// ???? after it where unknown); the bytes, from 18 columns past the
// address's end, three columns a byte for at most four, a * for more, a - on
// a line of a false IF; and from 30 columns past the address's end, the
// source: its label where that column holds one, else spaces or a tab before
// the rest. dasm shortens the columns' spaces into tabs where it can, so no
// one separator marks a field.
struct DasmLine {
    uint32_t Number = 0;
    uint32_t Address = 0;
    bool Uninitialised = false;
    // The bytes' columns hold anything but blanks and the ? of an unknown
    // address: the line puts something into the output.
    bool Filled = false;
    // The bytes listed (none on a false IF's line or in an uninitialised
    // segment), and whether a * says there are more.
    std::array<uint8_t, 4> Bytes{};
    uint8_t ByteCount = 0;
    bool More = false;
    std::string_view Label; // empty where the line has none
    std::string_view Word;  // the first word after the label
};

// The line's fields, or nothing where it is no listed line (a FILE line,
// an error, the listing's head).
std::optional<DasmLine> ReadDasmLine(std::string_view line);

// `word` is `lower` in any case: dasm's directives are.
bool SameDasmWord(std::string_view word, std::string_view lower);

} // namespace rastelo
