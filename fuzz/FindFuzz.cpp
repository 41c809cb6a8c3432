// SPDX-License-Identifier: GPL-3.0-or-later
// The matcher against a plain search written from the rules: a random file,
// pattern, masks, variants, start and direction, with and without wrapping
// at the file's end as the window's search does.
#include "Matcher.h"
#include "Search.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

namespace {

// Checks Matcher, CountHits and SearchOnce against slow byte-by-byte versions of the same rules.
// The input's head gives the flags, pattern and start, and the rest is the data searched.
// plainMatch tests one form at one offset, anyForm tries the enabled forms, and the entry point
// builds the expected answers from them, aborting on a difference.
uint8_t reversed(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r = static_cast<uint8_t>(r | (0x80 >> i));
    return r;
}

// Undoes the form on each data byte instead of transforming the pattern, so it shares no
// transformation step with the matcher under test. The form's bits combine freely, and a pattern
// running past the end is no match.
bool plainMatch(const uint8_t* data, size_t size, size_t at, const rastelo::Pattern& p, uint8_t form)
{
    const size_t n = p.Bytes.size();
    if (at + n > size)
        return false;
    for (size_t i = 0; i < n; ++i) {
        // Upside down reads the bytes in reverse order: with three bytes, pattern byte 0 is
        // compared with data byte at + 2.
        const size_t k = (form & rastelo::UpsideDownForm) ? n - 1 - i : i;
        uint8_t byte = data[at + k];
        if (form & rastelo::MirroredForm)
            byte = reversed(byte);
        if (form & rastelo::InvertedForm)
            byte = static_cast<uint8_t>(~byte);
        if ((byte & p.Masks[i]) != p.Bytes[i])
            return false;
    }
    return true;
}

// Form 0, the pattern as it stands, is tried whatever the variants; another form is skipped if it
// needs a variant that is off.
bool anyForm(const uint8_t* data, size_t size, size_t at, const rastelo::Pattern& p, rastelo::Variants v)
{
    for (uint8_t form = 0; form < 8; ++form) {
        if (((form & rastelo::MirroredForm) && !v.Mirrored) || ((form & rastelo::UpsideDownForm) && !v.UpsideDown)
            || ((form & rastelo::InvertedForm) && !v.Inverted))
            continue;
        if (plainMatch(data, size, at, p, form))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t flags = input[0];
    const size_t length = 1 + input[1] % 6;
    if (size < 4 + 2 * length)
        return 0;
    rastelo::Pattern pattern;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t mask = input[4 + 2 * i + 1];
        pattern.Masks.push_back(mask);
        // plainMatch masks only the data, so a pattern bit outside the mask could never match.
        // With mask 0x0F, 0x3C is stored as 0x0C.
        pattern.Bytes.push_back(static_cast<uint8_t>(input[4 + 2 * i] & mask));
    }
    const uint8_t* data = input + 4 + 2 * length;
    const size_t dataSize = size - 4 - 2 * length;
    const rastelo::Variants variants{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    const bool forward = (flags & 8) == 0;
    // The start may equal dataSize, one past the last byte, so searches from the very end are
    // tried too.
    const auto from = static_cast<int64_t>(dataSize ? input[2] % (dataSize + 1) : 0);

    const rastelo::Matcher matcher(pattern, variants);
    const auto hit = matcher.Next({data, dataSize}, from, forward);
    // The plain search: the nearest start in the direction asked.
    std::optional<int64_t> expected;
    if (forward) {
        for (size_t at = static_cast<size_t>(from); at < dataSize && !expected; ++at)
            if (anyForm(data, dataSize, at, pattern, variants))
                expected = static_cast<int64_t>(at);
    } else {
        for (int64_t at = std::min<int64_t>(from, static_cast<int64_t>(dataSize)); at >= 0 && !expected; --at)
            if (anyForm(data, dataSize, static_cast<size_t>(at), pattern, variants))
                expected = at;
    }
    if (hit.has_value() != expected.has_value() || (hit && hit->Offset != *expected))
        std::abort();
    // Several forms can match at one offset, so the reported form is tested by itself and not
    // compared with a single expected one.
    if (hit && !plainMatch(data, dataSize, static_cast<size_t>(hit->Offset), pattern, hit->Form))
        std::abort();
    // Every start, plainly; the count keeps them all.
    std::vector<int64_t> starts;
    for (size_t at = 0; at < dataSize; ++at)
        if (anyForm(data, dataSize, at, pattern, variants))
            starts.push_back(static_cast<int64_t>(at));
    // Wrapping: the search from the start finds the first hit of all.
    const auto first = matcher.Next({data, dataSize}, 0, true);
    if (starts.empty() != !first.has_value() || (first && starts.front() != first->Offset))
        std::abort();
    const rastelo::HitTally tally = rastelo::CountHits(matcher, {data, dataSize});
    // The four-iterator std::equal also compares lengths, so a missing or extra offset fails even
    // when the common part agrees.
    if (tally.Total != static_cast<int64_t>(starts.size())
        || !std::equal(starts.begin(), starts.end(), tally.Offsets.begin(), tally.Offsets.end()))
        std::abort();

    // One press of Find next or previous: from beside the current hit, or
    // from the top byte, once round the end.
    const std::optional<int64_t> current = (flags & 16) ? std::optional<int64_t>(from) : std::nullopt;
    // Going back from a current hit at 0 gives -1. No start lies at or below that, so the expected
    // step wraps to the last hit.
    const int64_t start = current ? *current + (forward ? 1 : -1) : from;
    std::optional<int64_t> want;
    bool wrapped = false;
    for (const int64_t at : starts)
        if (forward ? at >= start : at <= start)
            if (!want || (forward ? at < *want : at > *want))
                want = at;
    // Wrapping allows the current hit itself, so a lone hit is expected again with wrapped set.
    if (!want && !starts.empty()) {
        want = forward ? starts.front() : starts.back();
        wrapped = true;
    }
    const rastelo::SearchStep step = rastelo::SearchOnce(matcher, {data, dataSize}, current, from, forward);
    if (step.Found.has_value() != want.has_value() || (want && step.Found->Offset != *want) || step.Wrapped != wrapped)
        std::abort();
    return 0;
}
