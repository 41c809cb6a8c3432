// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// What to look for: bytes and, for each, the bits that must match (a mask
// bit of 0 is a bit that may be either).
struct Pattern {
    std::vector<uint8_t> Bytes;
    std::vector<uint8_t> Masks;
    friend bool operator==(const Pattern&, const Pattern&) = default;
};

enum class PatternKind { Hex, Bits, Text };

// The pattern, or why it cannot be read ("Not a hex digit: G").
struct PatternRead {
    std::optional<Pattern> Value;
    std::string Error;
};

// Reads a typed pattern with the reader Paste uses (source and dumps in
// every form it takes), words with no prefix read as:
// - Hex: A9 00 85 02, A9008502, ?? for any byte; $A9,$00 and 0xA9 too.
// - Bits: a group of eight 0, 1 or x (either) a byte: 00111100 01xx0010.
// Both take the other's prefixed forms ($A9 and 0xA9 in Bits, %0101... in
// Hex) and the text "Copy as source" writes, labels included.
// - Text: the text's bytes in Latin-1; without `matchCase`, a letter
//   matches in either case.
// A pattern with no fixed bit is refused.
PatternRead ReadPattern(std::string_view text, PatternKind kind, bool matchCase);

} // namespace rastelo
