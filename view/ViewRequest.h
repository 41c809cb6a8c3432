// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rastelo {

// A view asked for from outside, the command line's: the window starts with
// it, and an export draws it.
struct ViewRequest {
    int32_t Width = 1;
    bool Stretch = false, Invert = false, Mirror = false, Playfield = false, Descend = false;
    // The pixels' form; none keeps the one the view has.
    std::optional<TileForm> Form = std::nullopt;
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
// In a tile form the offsets count rows of pixels: each column's top row is
// the row holding its byte.
StartOffsets StartOffsetsFor(const ViewRequest& request, int32_t bufferSize, const TileForm& form = {});

// The one way a view is made from a request, for the window at start-up and
// for the command line's export: `start` as the window has it (a fresh view
// at its zoom) with the width, the flags and the columns' offsets asked for.
// Stretch doubles the cells of the zoom; Mirror selects the column at the
// mirrored place. The offsets are set for a file of `bufferSize` bytes
// (none for an empty one) unless one lies beyond its end: that one is told
// and every offset kept.
struct BuiltView {
    ViewState View;
    std::optional<int32_t> BeyondEnd;
};
BuiltView BuildView(const ViewRequest& request, int32_t bufferSize, const ViewState& start = {});

} // namespace rastelo
