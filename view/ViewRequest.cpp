// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewRequest.h"

namespace rastelo {

StartOffsets StartOffsetsFor(const ViewRequest& request, int32_t bufferSize)
{
    StartOffsets start;
    for (size_t c = 0; c < request.TopOffsets.size() && c < start.ColumnOffsets.size(); ++c) {
        const int32_t top = request.TopOffsets[c];
        if (top >= bufferSize) {
            start.BeyondEnd = top;
            return start;
        }
        // Under Descend a column's offset counts back from the last byte.
        start.ColumnOffsets[c] = request.Descend ? bufferSize - 1 - top : top;
    }
    return start;
}

} // namespace rastelo
