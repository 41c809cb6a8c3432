// SPDX-License-Identifier: GPL-3.0-or-later
#include "Matcher.h"

#include "ReversedBits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rastelo {

namespace {

// Every value a byte matching (value, mask) may have.
void valuesOf(uint8_t value, uint8_t mask, std::array<bool, 256>& into)
{
    for (int v = 0; v < 256; ++v)
        if ((static_cast<uint8_t>(v) & mask) == value)
            into[static_cast<size_t>(v)] = true;
}

// A scan looks at its cancel flag and reports its progress once a slice of
// starts: some microseconds of work. The candidates' scan reads 64 KiB in
// that time; the pieces' scans do some 32 Ki steps.
constexpr int64_t QuickSlice = int64_t{64} << 10;
constexpr int64_t JoinedSliceSteps = int64_t{32} << 10;
// Going back, the first chunk is small: a hit just before the start is
// found at once.
constexpr int64_t FirstBackChunk = 4096;
// Going back, the chunks grow to this; each is scanned in slices.
constexpr int64_t BackChunk = int64_t{1} << 20;
// The anchor values are looked for a block at a time, so that a value that
// is rare or absent does not send memchr to the chunk's end every time.
constexpr size_t AnchorBlock = 4096;
// The bytes a scan may compare checking candidates one by one, beyond twice
// the bytes it has passed, before it goes over to the pieces' scans.
constexpr int64_t CheckingAllowance = int64_t{1} << 16;
// The candidates' scan and their checks take at most this many steps a byte
// before the pieces' scans take over.
constexpr int64_t CandidateSteps = 3;

} // namespace

std::string FormName(uint8_t form)
{
    std::string name;
    for (const auto& [bit, word] : {std::pair{MirroredForm, "mirrored"}, std::pair{UpsideDownForm, "upside down"},
                                    std::pair{InvertedForm, "inverted"}})
        if (form & bit)
            name += (name.empty() ? "" : ", ") + std::string(word);
    return name;
}

Matcher::Matcher(const Pattern& pattern, Variants variants) : length_(pattern.Bytes.size())
{
    for (uint8_t bits = 0; bits < 8; ++bits) {
        if (((bits & MirroredForm) && !variants.Mirrored) || ((bits & UpsideDownForm) && !variants.UpsideDown)
            || ((bits & InvertedForm) && !variants.Inverted))
            continue;
        Form form{bits, pattern.Bytes, pattern.Masks, true};
        for (size_t i = 0; i < length_; ++i) {
            uint8_t value = form.Bytes[i], mask = form.Masks[i];
            if (bits & InvertedForm)
                value = static_cast<uint8_t>(~value & mask);
            if (bits & MirroredForm) {
                value = ReversedBits[value];
                mask = ReversedBits[mask];
            }
            form.Bytes[i] = value;
            form.Masks[i] = mask;
            form.Exact = form.Exact && mask == 0xFF;
        }
        if (bits & UpsideDownForm) {
            std::reverse(form.Bytes.begin(), form.Bytes.end());
            std::reverse(form.Masks.begin(), form.Masks.end());
        }
        // A form the same as one before it finds nothing new.
        const bool seen = std::any_of(forms_.begin(), forms_.end(), [&](const Form& other) {
            return other.Bytes == form.Bytes && other.Masks == form.Masks;
        });
        if (!seen) {
            form.Pieces = PiecesOf(form.Bytes, form.Masks);
            forms_.push_back(std::move(form));
        }
    }
    for (const Form& form : forms_)
        pieceSteps_ += 2 * static_cast<int64_t>(form.Pieces.size()) + 1;
    // The anchor: the place whose possible values, over all forms, are fewest.
    size_t fewest = 257;
    for (size_t i = 0; i < length_; ++i) {
        std::array<bool, 256> values{};
        for (const Form& form : forms_)
            valuesOf(form.Bytes[i], form.Masks[i], values);
        const auto count = static_cast<size_t>(std::count(values.begin(), values.end(), true));
        if (count < fewest) {
            fewest = count;
            anchor_ = i;
            anchorValues_.clear();
            for (int v = 0; v < 256; ++v)
                if (values[static_cast<size_t>(v)])
                    anchorValues_.push_back(static_cast<uint8_t>(v));
        }
    }
    anchored_ = fewest <= 4;
    // Where every form has two wholly fixed bytes at the same two places,
    // those pairs are scanned for: a false start is then rare. The nearest
    // two are taken, side by side where they are.
    for (size_t gap = 1; gap < length_ && anchorPairs_.empty(); ++gap)
        for (size_t i = 0; i + gap < length_ && anchorPairs_.empty(); ++i) {
            const bool fixed = std::all_of(forms_.begin(), forms_.end(), [&](const Form& form) {
                return form.Masks[i] == 0xFF && form.Masks[i + gap] == 0xFF;
            });
            if (!fixed)
                continue;
            pairAt_ = i;
            pairGap_ = gap;
            for (const Form& form : forms_)
                anchorPairs_.emplace_back(form.Bytes[i], form.Bytes[i + gap]);
        }
}

std::optional<uint8_t> Matcher::matchAt(const uint8_t* at, int64_t& work) const
{
    for (const Form& form : forms_) {
        bool match = true;
        if (form.Exact) {
            match = std::memcmp(at, form.Bytes.data(), length_) == 0;
            work += static_cast<int64_t>(length_);
        } else {
            size_t i = 0;
            for (; i < length_ && match; ++i)
                match = (at[i] & form.Masks[i]) == form.Bytes[i];
            work += static_cast<int64_t>(i);
        }
        if (match)
            return form.Bits;
    }
    return std::nullopt;
}

namespace {

using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

#if defined(__GNUC__) && defined(__x86_64__)
#define RASTELO_AVX2_DISPATCH 1
// Thirty-two starts at a time where the processor can: the first start of a
// pair, or where the blocks of 32 ended with none.
struct WideScan {
    size_t At;
    bool Found;
};
__attribute__((target("avx2"))) WideScan pairScanAvx2(const uint8_t* begin, size_t span, size_t gap, const Pairs& pairs)
{
    size_t i = 0;
    for (; i + 32 <= span; i += 32) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i + gap));
        __m256i any = _mm256_setzero_si256();
        for (const auto& [a, b] : pairs)
            any = _mm256_or_si256(any, _mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8(static_cast<char>(a))),
                                                        _mm256_cmpeq_epi8(second, _mm256_set1_epi8(static_cast<char>(b)))));
        if (const auto hits = static_cast<unsigned>(_mm256_movemask_epi8(any)))
            return {i + static_cast<size_t>(std::countr_zero(hits)), true};
    }
    return {i, false};
}
#endif

// The first of `span` starts where a pair begins, its second byte `gap`
// further on, or `span` for none; `begin[span - 1 + gap]` is still readable.
size_t pairScan(const uint8_t* begin, size_t span, size_t gap, const Pairs& pairs)
{
    size_t i = 0;
#ifdef RASTELO_AVX2_DISPATCH
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        const WideScan wide = pairScanAvx2(begin, span, gap, pairs);
        if (wide.Found)
            return wide.At;
        i = wide.At;
    }
#endif
#ifdef __SSE2__
    for (; i + 16 <= span; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + gap));
        __m128i any = _mm_setzero_si128();
        for (const auto& [a, b] : pairs)
            any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(static_cast<char>(a))),
                                                  _mm_cmpeq_epi8(second, _mm_set1_epi8(static_cast<char>(b)))));
        if (const int hits = _mm_movemask_epi8(any))
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hits)));
    }
#endif
    for (; i < span; ++i)
        for (const auto& [a, b] : pairs)
            if (begin[i] == a && begin[i + gap] == b)
                return i;
    return span;
}

} // namespace

std::optional<int64_t> Matcher::nextCandidate(std::span<const uint8_t> data, int64_t from, int64_t to) const
{
    // The next start from `from` to `to` whose anchor bytes may match.
    const size_t span = static_cast<size_t>(to - from + 1);
    if (!anchorPairs_.empty()) {
        const size_t i = pairScan(data.data() + from + static_cast<int64_t>(pairAt_), span, pairGap_, anchorPairs_);
        if (i >= span)
            return std::nullopt;
        return from + static_cast<int64_t>(i);
    }
    const uint8_t* begin = data.data() + from + static_cast<int64_t>(anchor_);
    if (anchored_) {
        for (size_t block = 0; block < span; block += AnchorBlock) {
            const uint8_t* best = nullptr;
            const size_t length = std::min(AnchorBlock, span - block);
            for (const uint8_t value : anchorValues_) {
                const size_t within = best ? static_cast<size_t>(best - (begin + block)) : length;
                if (const auto* found = static_cast<const uint8_t*>(std::memchr(begin + block, value, within)))
                    best = found;
            }
            if (best)
                return from + (best - begin);
        }
        return std::nullopt;
    }
    std::array<bool, 256> table{};
    for (const uint8_t value : anchorValues_)
        table[value] = true;
    for (size_t i = 0; i < span; ++i)
        if (table[begin[i]])
            return from + static_cast<int64_t>(i);
    return std::nullopt;
}

// One pass forward over the bytes, asked for the first hit in ranges that
// never go back. Candidates from the quick scan are checked in full while
// that stays cheap; once checking has cost more than twice the bytes
// passed (a file of zeros and a long pattern of zeros, say), every form's
// pieces' scans take over, whose work is linear in the bytes.
class Matcher::Scan {
public:
    Scan(const Matcher& matcher, std::span<const uint8_t> data, int64_t from)
        : matcher_(matcher), data_(data), start_(from)
    {
    }

    // The starts to ask for at once between two looks at the control.
    int64_t Slice() const
    {
        return joined_ ? std::max<int64_t>(16, JoinedSliceSteps / matcher_.pieceSteps_) : QuickSlice;
    }
    // The first hit from `from` to `to`; with none, Covered() tells up to
    // which start there is none, `to` or less where the scan changed its way
    // on the way.
    std::optional<Hit> First(int64_t from, int64_t to)
    {
        covered_ = to;
        const Matcher& m = matcher_;
        if (joined_)
            return joined(from, to);
        if (m.forms_.size() == 1 && m.forms_.front().Exact && m.anchorPairs_.empty()) {
            const void* found = ::memmem(data_.data() + from, static_cast<size_t>(to - from) + m.length_,
                                         m.forms_.front().Bytes.data(), m.length_);
            if (!found)
                return std::nullopt;
            return Hit{static_cast<const uint8_t*>(found) - data_.data(), m.forms_.front().Bits};
        }
        for (int64_t at = from; at <= to;) {
            const auto candidate = m.nextCandidate(data_, at, to);
            if (!candidate)
                return std::nullopt;
            const auto form = m.matchAt(data_.data() + *candidate, work_);
            joined_ = work_ > 2 * (*candidate - start_) + CheckingAllowance;
            if (form)
                return Hit{*candidate, *form};
            at = *candidate + 1;
            if (joined_) {
                covered_ = std::min(to, *candidate + Slice());
                return at <= covered_ ? joined(at, covered_) : std::nullopt;
            }
        }
        return std::nullopt;
    }
    int64_t Covered() const { return covered_; }

private:
    std::optional<Hit> joined(int64_t from, int64_t to)
    {
        const auto& forms = matcher_.forms_;
        if (scans_.empty()) {
            for (const Form& form : forms)
                scans_.emplace_back(form.Pieces, data_);
            known_.resize(forms.size());
        }
        std::optional<Hit> best;
        for (size_t f = 0; f < forms.size(); ++f) {
            const int64_t bound = best ? best->Offset - 1 : to;
            Known& known = known_[f];
            int64_t hit = known.Next;
            if (hit < from) {
                // Nothing up to UpTo when the last answer was none.
                const int64_t begin = hit < 0 ? std::max(from, known.UpTo + 1) : from;
                if (begin > bound)
                    continue;
                hit = scans_[f].First(begin, bound);
                known = {hit, bound};
            }
            if (hit >= 0 && hit <= bound)
                best = Hit{hit, forms[f].Bits};
        }
        return best;
    }

    const Matcher& matcher_;
    std::span<const uint8_t> data_;
    int64_t start_;
    bool joined_ = false;
    int64_t covered_ = 0;
    // The bytes compared checking candidates.
    int64_t work_ = 0;
    // Each form's first hit from where it was last asked, or -1 for none
    // up to UpTo.
    struct Known {
        int64_t Next = -1, UpTo = -1;
    };
    std::vector<FormScan> scans_;
    std::vector<Known> known_;
};

double Matcher::WorkFor(int64_t size) const
{
    return static_cast<double>(size) * static_cast<double>(pieceSteps_ + CandidateSteps)
        + static_cast<double>(length_ * forms_.size());
}

namespace {

void reportTo(ScanControl* control, int64_t looked)
{
    if (!control)
        return;
    const int64_t done = control->Base + looked;
    if (control->Done)
        control->Done->store(done, std::memory_order_relaxed);
    if (control->Looked)
        control->Looked(done);
}

} // namespace

std::optional<Hit> Matcher::Next(std::span<const uint8_t> data, int64_t from, bool forward, ScanControl* control,
                                 std::optional<int64_t> until) const
{
    const auto size = static_cast<int64_t>(data.size());
    const int64_t last = size - static_cast<int64_t>(length_);
    if (length_ == 0 || last < 0)
        return std::nullopt;
    if (forward) {
        const int64_t start = std::max<int64_t>(from, 0);
        const int64_t stop = until ? std::min(last, *until) : last;
        Scan scan(*this, data, start);
        for (int64_t at = start; at <= stop;) {
            if (control && control->Cancelled())
                return std::nullopt;
            const auto hit = scan.First(at, std::min(stop, at + scan.Slice() - 1));
            reportTo(control, scan.Covered() + 1 - start);
            if (hit)
                return hit;
            at = scan.Covered() + 1;
        }
        return std::nullopt;
    }
    // Backwards, a chunk at a time, each scanned forward as fast as a
    // forward search; its last hit is the one nearest the start.
    const int64_t start = std::min(from, last);
    const int64_t floor = until ? std::max<int64_t>(*until, 0) : 0;
    int64_t chunk = FirstBackChunk;
    for (int64_t at = start; at >= floor;) {
        const int64_t begin = std::max(floor, at - chunk + 1);
        Scan scan(*this, data, begin);
        std::optional<Hit> nearest;
        for (int64_t p = begin; p <= at;) {
            if (control && control->Cancelled())
                return std::nullopt;
            const auto hit = scan.First(p, std::min(at, p + scan.Slice() - 1));
            if (hit)
                nearest = hit;
            p = hit ? hit->Offset + 1 : scan.Covered() + 1;
        }
        reportTo(control, start + 1 - begin);
        if (nearest)
            return nearest;
        at = begin - 1;
        chunk = std::min(chunk * 2, BackChunk);
    }
    return std::nullopt;
}

void Matcher::EachHit(std::span<const uint8_t> data, int64_t from, ScanControl* control,
                      const std::function<bool(const Hit&)>& found) const
{
    const int64_t last = static_cast<int64_t>(data.size()) - static_cast<int64_t>(length_);
    if (length_ == 0 || last < 0)
        return;
    const int64_t start = std::max<int64_t>(from, 0);
    Scan scan(*this, data, start);
    for (int64_t at = start; at <= last;) {
        if (control && control->Cancelled())
            return;
        const int64_t end = std::min(last, at + scan.Slice() - 1);
        const auto hit = scan.First(at, end);
        if (hit && !found(*hit)) {
            reportTo(control, hit->Offset + 1 - start);
            return;
        }
        at = hit ? hit->Offset + 1 : scan.Covered() + 1;
        reportTo(control, at - start);
    }
}

} // namespace rastelo
