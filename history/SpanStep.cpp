// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpanStep.h"

#include <algorithm>

namespace rastelo {

bool AnyShown(const ChangedBytes& changed, std::span<const int32_t> shown)
{
    if (!changed.IsSpan())
        return AnyShown(changed.Few, shown);
    return std::any_of(shown.begin(), shown.end(),
                       [&](int32_t o) { return o >= changed.SpanLow && o <= changed.SpanHigh; });
}

} // namespace rastelo
