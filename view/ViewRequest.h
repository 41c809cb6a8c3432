// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewSettings.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rastelo {

// A view asked for from outside, the command line's: the window starts with
// it, and an export draws it.
struct ViewRequest {
    int32_t Width = 1;
    bool Stretch = false, Invert = false, Mirror = false, Playfield = false, Descend = false;
    // The file offset each column given shows in its top row; a column not
    // given starts as the window starts it: at offset 0, or under Descend
    // at the last byte.
    std::vector<int32_t> TopOffsets;
};

// Each column's offset (its scroll position) for a file of `bufferSize`
// bytes, or the first top offset given that lies beyond the file's end.
struct StartOffsets {
    std::array<int32_t, MaxColumns> ColumnOffsets{};
    std::optional<int32_t> BeyondEnd;
};
StartOffsets StartOffsetsFor(const ViewRequest& request, int32_t bufferSize);

} // namespace rastelo
