// SPDX-License-Identifier: GPL-3.0-or-later
#include "Format.h"

#include <charconv>

namespace rastelo {

std::string FormatAddress(std::string_view format, int32_t offset)
{
    // Stays 0, meaning no padding, when the format has no dot or no digits after it; parsing stops
    // at the "x".
    size_t precision = 0;
    if (const auto dot = format.find('.'); dot != std::string_view::npos) {
        const auto* first = format.data() + dot + 1;
        std::from_chars(first, format.data() + format.size(), precision);
    }
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    auto value = static_cast<uint32_t>(offset);
    // Runs at least once, so 0 gives "0". With "%4.4x", 18 gives "0012" and -1 gives "FFFFFFFF":
    // the precision pads but does not cut.
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (text.size() < precision)
        text.insert(0, precision - text.size(), '0');
    return text;
}

// The result is a view into `text`, empty when it holds only blanks.
std::string_view TrimBlanks(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace rastelo
