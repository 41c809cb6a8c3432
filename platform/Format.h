// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rastelo {

// Applies a hexadecimal address format ("%4.4x", "%8.8x") to a 32-bit
// offset: unsigned, upper-case digits, zero-padded to the precision.
std::string FormatAddress(std::string_view format, int32_t offset);

// The text without blanks (spaces, tabs, CR, FF, VT) at either end.
std::string_view TrimBlanks(std::string_view text);

} // namespace rastelo
