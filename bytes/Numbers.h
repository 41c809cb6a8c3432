// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rastelo {

// The one reader of the numbers people type and assemblers write, for
// addresses and label values (no Qt). Each gives the value, or nothing
// where the text is anything else or the value passes FFFFFFFF.

// Digits of `base` (2, 10 or 16; hex digits in either case), nothing else.
std::optional<uint32_t> ReadDigits(std::string_view text, unsigned base);
// A hex number as the boxes take it: at most eight hex digits, with or
// without $ or 0x before them.
std::optional<uint32_t> ReadHexNumber(std::string_view text);
// A number as assembler source writes it: $F000, 0xF000, F000h, %1010, or
// decimal.
std::optional<uint32_t> ReadSourceNumber(std::string_view text);

} // namespace rastelo
