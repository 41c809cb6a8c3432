// SPDX-License-Identifier: GPL-3.0-or-later
#include "GotoOffset.h"

namespace rastelo {

// Builds the value from the left, four bits a digit, and gives up at the first character that is
// no hex digit.
int32_t ParseHexOffset(std::string_view text)
{
    if (text.empty())
        return -1;
    uint32_t value = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return -1;
        // Tested before the shift, which would drop the top nibble. Testing the value and not the
        // length lets leading zeros pass.
        if (value > 0x0FFFFFFFu) // a fifth nibble beyond 32 bits
            return -1;
        value = (value << 4) | digit;
    }
    return static_cast<int32_t>(value);
}

} // namespace rastelo
