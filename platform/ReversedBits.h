// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rastelo {

// Each byte with its bits in the other order: a column drawn least
// significant bit first.
inline constexpr std::array<uint8_t, 256> ReversedBits = [] {
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (value & (1 << bit))
                reversed |= 0x80 >> bit;
        table[static_cast<size_t>(value)] = static_cast<uint8_t>(reversed);
    }
    return table;
}();

} // namespace rastelo
