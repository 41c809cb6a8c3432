// SPDX-License-Identifier: GPL-3.0-or-later
#include "Search.h"

#include <algorithm>

namespace rastelo {

// Steps from hit to hit round the file's end, counts all the hits, and turns a hit into a scroll
// position or a line of text. SearchOnce asks the matcher for at most two legs, which share one
// ScanControl. CountHits makes a single forward pass, and HitText looks a hit up in the tally it
// leaves.
SearchStep SearchOnce(const Matcher& matcher, std::span<const uint8_t> data, std::optional<int64_t> current,
                      int64_t topByte, bool forward, ScanControl* control)
{
    const auto size = static_cast<int64_t>(data.size());
    if (size == 0)
        return {};
    const int64_t from = current ? *current + (forward ? 1 : -1) : topByte;
    if (const auto hit = matcher.Next(data, from, forward, control))
        return {hit, false};
    // A cancelled first leg may also come back without a hit, so this is asked before a second leg
    // starts.
    if (control) {
        if (control->Cancelled())
            return {};
        // The second leg goes on from the bytes the first looked at.
        control->Base = forward ? std::clamp<int64_t>(size - from, 0, size) : std::clamp<int64_t>(from + 1, 0, size);
    }
    // It goes only over the starts the first leg did not: round the end,
    // an absent pattern costs one pass over the file, not two.
    const auto again = forward ? matcher.Next(data, 0, true, control, from - 1)
                               : matcher.Next(data, size - 1, false, control, from + 1);
    // With the current hit at 5, going forward, the second leg runs up to start 5 itself: a lone
    // hit is found again and reported as wrapped.
    return {again, again.has_value()};
}

int32_t PositionForHit(const Hit& hit, size_t length, int32_t bufferSize, bool descend)
{
    if (!descend)
        return static_cast<int32_t>(hit.Offset);
    // In a buffer of 100 bytes, a hit of 4 bytes at offset 10 ends at 13, so its position is 100 -
    // 1 - 13 = 86.
    const int64_t last = hit.Offset + static_cast<int64_t>(length) - 1;
    return static_cast<int32_t>(int64_t{bufferSize} - 1 - last);
}

HitTally CountHits(const Matcher& matcher, std::span<const uint8_t> data, const std::atomic<bool>* cancel,
                   std::atomic<int64_t>* reached)
{
    HitTally hits;
    ScanControl control{cancel, reached};
    matcher.EachHit(data, 0, &control, [&hits](const Hit& hit) {
        if (hits.Offsets.size() < HitTally::MaxOffsets)
            hits.Offsets.push_back(static_cast<int32_t>(hit.Offset));
        ++hits.Total;
        return true;
    });
    return hits;
}

std::string HitText(const Hit& hit, const HitTally* all, std::optional<int> countingPercent)
{
    std::string text = "Hit";
    if (all) {
        const auto& offsets = all->Offsets;
        // With offsets 4, 9 and 20, a hit at 9 is found at index 1 and shown as 2 of 3.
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
