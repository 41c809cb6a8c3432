// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpanStep.h"

#include <algorithm>

namespace rastelo {

// The few may come in any order, so the whole list is searched. An empty list would give end(),
// which has no Offset to read.
int32_t ChangedBytes::Low() const
{
    if (IsSpan())
        return SpanLow;
    return std::min_element(Few.begin(), Few.end(),
                            [](const ByteChange& a, const ByteChange& b) { return a.Offset < b.Offset; })
        ->Offset;
}

int32_t ChangedBytes::High() const
{
    if (IsSpan())
        return SpanHigh;
    return std::max_element(Few.begin(), Few.end(),
                            [](const ByteChange& a, const ByteChange& b) { return a.Offset < b.Offset; })
        ->Offset;
}

// A span is tested by its two inclusive bounds, so the cost follows the number of shown offsets
// and not the length of the span.
bool AnyShown(const ChangedBytes& changed, std::span<const int32_t> shown)
{
    if (!changed.IsSpan())
        return AnyShown(changed.Few, shown);
    return std::any_of(shown.begin(), shown.end(),
                       [&](int32_t o) { return o >= changed.SpanLow && o <= changed.SpanHigh; });
}

} // namespace rastelo
