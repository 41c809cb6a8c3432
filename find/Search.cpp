// SPDX-License-Identifier: GPL-3.0-or-later
#include "Search.h"

#include <algorithm>

namespace rastelo {

SearchStep SearchOnce(const Matcher& matcher, std::span<const uint8_t> data, std::optional<int64_t> current,
                      int64_t topByte, bool forward)
{
    const auto size = static_cast<int64_t>(data.size());
    if (size == 0)
        return {};
    const int64_t from = current ? *current + (forward ? 1 : -1) : topByte;
    if (const auto hit = matcher.Next(data, from, forward))
        return {hit, false};
    const auto again = matcher.Next(data, forward ? 0 : size - 1, forward);
    return {again, again.has_value()};
}

int32_t PositionForHit(const Hit& hit, size_t length, int32_t bufferSize, bool descend)
{
    if (!descend)
        return static_cast<int32_t>(hit.Offset);
    const int64_t last = hit.Offset + static_cast<int64_t>(length) - 1;
    return static_cast<int32_t>(int64_t{bufferSize} - 1 - last);
}

HitTally CountHits(const Matcher& matcher, std::span<const uint8_t> data, const std::atomic<bool>* cancel,
                   std::atomic<int64_t>* reached)
{
    HitTally hits;
    for (int64_t at = 0;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return hits;
        const auto hit = matcher.Next(data, at, true);
        if (!hit)
            return hits;
        if (hits.Offsets.size() < HitTally::MaxOffsets)
            hits.Offsets.push_back(static_cast<int32_t>(hit->Offset));
        ++hits.Total;
        if (reached)
            reached->store(hit->Offset, std::memory_order_relaxed);
        at = hit->Offset + 1;
    }
}

std::string HitText(const Hit& hit, const HitTally* all, std::optional<int> countingPercent)
{
    std::string text = "Hit";
    if (all) {
        const auto& offsets = all->Offsets;
        const auto at = std::lower_bound(offsets.begin(), offsets.end(), hit.Offset);
        if (at != offsets.end() && *at == hit.Offset)
            text += " " + std::to_string(at - offsets.begin() + 1) + " of " + std::to_string(all->Total);
        else
            text += " among " + std::to_string(all->Total);
    }
    const std::string form = FormName(hit.Form);
    if (!form.empty())
        text += " (" + form + ")";
    if (countingPercent)
        text += ", counting " + std::to_string(*countingPercent) + "%";
    return text;
}

} // namespace rastelo
