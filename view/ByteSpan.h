// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace rastelo {

// A run of bytes in the file: the hit last found, framed wherever it
// shows, or the rows selected in the selected column, shaded there.
struct ByteSpan {
    int64_t Offset = 0;
    int64_t Length = 0;
};

} // namespace rastelo
