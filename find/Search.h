// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matcher.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rastelo {

// One press of Find next or Find previous: the hit it lands on, and whether
// it went round the file's end to get there.
struct SearchStep {
    std::optional<Hit> Found;
    bool Wrapped = false;
};

// Searches from just after the current hit (just before it going back), or
// from the byte at the top of the view when there is none, going round the
// file's end once. `Done` of the control counts the bytes looked at over
// both legs; a cancelled search finds nothing.
SearchStep SearchOnce(const Matcher& matcher, std::span<const uint8_t> data, std::optional<int64_t> current,
                      int64_t topByte, bool forward, ScanControl* control = nullptr);

// The scroll position that puts a hit's first byte in reading order in the
// top row: its first byte in Ascend, its last in Descend. The scroll bar
// clamps it, so a hit near the end shows in the last rows instead.
int32_t PositionForHit(const Hit& hit, size_t length, int32_t bufferSize, bool descend);

// Every hit in a file: how many, and where the first MaxOffsets of them
// start, in order. A file of 2 GiB may hold two thousand million hits of a
// one-byte pattern; only their number is kept beyond that.
struct HitTally {
    static constexpr size_t MaxOffsets = size_t{1} << 23;
    std::vector<int32_t> Offsets;
    int64_t Total = 0;
};

// Counts every hit, going forward through the whole file. Stops early, with
// what it has, once `cancel` is set, wherever it is; `reached` follows the
// bytes looked at, a few MiB at a time, whether or not there are hits.
HitTally CountHits(const Matcher& matcher, std::span<const uint8_t> data, const std::atomic<bool>* cancel = nullptr,
                   std::atomic<int64_t>* reached = nullptr);

// "Hit 3 of 17 (mirrored)": k is the hit's place among every hit in the
// file, known once they are counted ("Hit among 20000000" past the offsets
// kept); until then "Hit (mirrored)" and the count's progress, "counting 40%".
std::string HitText(const Hit& hit, const HitTally* all, std::optional<int> countingPercent);

} // namespace rastelo
