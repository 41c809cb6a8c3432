// SPDX-License-Identifier: GPL-3.0-or-later
// The go-to reader against an oracle written straight from its rule: one or
// more hexadecimal digits of either case and nothing else, leading zeros
// allowed, at most 32 bits of value read as a signed number; else -1.
#include "GotoOffset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

int32_t Oracle(std::string_view text)
{
    if (text.empty())
        return -1;
    for (const char c : text) {
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit)
            return -1;
    }
    const size_t firstSignificant = text.find_first_not_of('0');
    if (firstSignificant == std::string_view::npos)
        return 0;
    const std::string_view significant = text.substr(firstSignificant);
    if (significant.size() > 8)
        return -1;
    uint64_t value = 0;
    for (const char c : significant)
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (rastelo::ParseHexOffset(text) != Oracle(text))
        std::abort();
    return 0;
}
