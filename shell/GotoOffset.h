// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace rastelo {

// Reads the go-to box's answer: one or more hexadecimal digits of either
// case and nothing else (no sign, prefix or space), leading zeros allowed,
// as a 32-bit signed value, so FFFFFFFF is -1. Invalid text gives -1.
int32_t ParseHexOffset(std::string_view text);

} // namespace rastelo
