// SPDX-License-Identifier: GPL-3.0-or-later
#include "Numbers.h"

namespace rastelo {

namespace {

// Turns number text into 32-bit values, giving nothing for text it can't read. The two notation
// readers take off the prefix or suffix and pass the bare digits with a base to ReadDigits, where
// digits and range are checked.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "$" or "0x" (either case) before the digits, taken off.
std::string_view withoutHexMark(std::string_view text)
{
    if (text.starts_with('$'))
        return text.substr(1);
    // A bare "0x" fails the size test and keeps its x, which ReadDigits then refuses.
    if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x')
        return text.substr(2);
    return text;
}

} // namespace

std::optional<uint32_t> ReadDigits(std::string_view text, unsigned base)
{
    // Leading zeros count towards the 32 characters, the length of a full binary value.
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (lower(c) >= 'a' && lower(c) <= 'f')
            digit = static_cast<unsigned>(lower(c) - 'a' + 10);
        else
            return std::nullopt;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so the 64-bit value never wraps: at most FFFFFFFF times 16
        // plus 15.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> ReadHexNumber(std::string_view text)
{
    text = withoutHexMark(text);
    if (text.size() > 8)
        return std::nullopt;
    return ReadDigits(text, 16);
}

std::optional<uint32_t> ReadSourceNumber(std::string_view text)
{
    if (text.starts_with('$') || (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x'))
        return ReadDigits(withoutHexMark(text), 16);
    if (text.starts_with('%'))
        return ReadDigits(text.substr(1), 2);
    // A lone "h" falls through to decimal and is refused.
    if (text.size() > 1 && lower(text.back()) == 'h')
        return ReadDigits(text.substr(0, text.size() - 1), 16);
    return ReadDigits(text, 10);
}

} // namespace rastelo
