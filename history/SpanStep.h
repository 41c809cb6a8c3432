// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteChanges.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace rastelo {

// The bytes of one span as they were before a command, kept once: a copy
// the size of the span and nothing a byte beside it. Made without setting
// its bytes, so that a copy of hundreds of MiB costs only its filling.
class OldBytes {
public:
    OldBytes() = default;
    // Throws std::bad_alloc where the memory cannot be had.
    explicit OldBytes(size_t size) : bytes_(new uint8_t[size]), size_(size) {}
    std::span<uint8_t> Bytes() { return {bytes_.get(), size_}; }
    std::span<const uint8_t> Bytes() const { return {bytes_.get(), size_}; }
    size_t Size() const { return size_; }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

// Writes bytes `from` to `to` (exclusive) of the span as the command leaves
// them, into `after`, from the span's bytes before it; both spans are the
// whole span, so a command that moves bytes (a flip) reads wherever it must.
using SpanRule =
    std::function<void(std::span<const uint8_t> before, std::span<uint8_t> after, size_t from, size_t to)>;

// One command over a span of the file as a step of the history: where the
// span starts, its bytes before, and the rule that makes them what they
// are after. Undo copies the old bytes back; redo runs the rule again.
struct SpanStep {
    int32_t Low = 0;
    OldBytes Before;
    SpanRule Rule;

    int32_t High() const { return Low + static_cast<int32_t>(Before.Size()) - 1; }
    std::span<uint8_t> In(std::span<uint8_t> buffer) const
    {
        return buffer.subspan(static_cast<size_t>(Low), Before.Size());
    }
};

// How bytes came to change: an edit made now (a stroke as it goes, paste, a
// block command), the history putting a step's bytes back or again, or the
// whole file read anew, perhaps at another size.
enum class ChangeCause : uint8_t { Edit, Undo, Redo, Reload };

// What changed, for those who show the bytes: a few bytes, each with its
// values, or every byte of one span.
struct ChangedBytes {
    std::span<const ByteChange> Few;
    int32_t SpanLow = 0, SpanHigh = -1; // a span step's bytes, when SpanHigh >= SpanLow
    ChangeCause Cause = ChangeCause::Edit;

    ChangedBytes() = default;
    explicit ChangedBytes(std::span<const ByteChange> few, ChangeCause cause = ChangeCause::Edit)
        : Few(few), Cause(cause)
    {
    }
    ChangedBytes(int32_t low, int32_t high, ChangeCause cause = ChangeCause::Edit)
        : SpanLow(low), SpanHigh(high), Cause(cause)
    {
    }

    bool IsSpan() const { return SpanHigh >= SpanLow; }
    bool Empty() const { return !IsSpan() && Few.empty(); }
    size_t Count() const { return IsSpan() ? static_cast<size_t>(SpanHigh - SpanLow) + 1 : Few.size(); }
    // The first offset changed; the changes must not be empty.
    int32_t First() const { return IsSpan() ? SpanLow : Few.front().Offset; }
    // The lowest and highest offset changed, in whatever order the few came;
    // the changes must not be empty.
    int32_t Low() const;
    int32_t High() const;
    template <typename F> void ForEachOffset(F&& f) const
    {
        if (IsSpan())
            for (int32_t o = SpanLow; o <= SpanHigh; ++o)
                f(o);
        else
            for (const ByteChange& change : Few)
                f(change.Offset);
    }
};

// True when any changed offset is one of `shown`, which is sorted.
bool AnyShown(const ChangedBytes& changed, std::span<const int32_t> shown);

} // namespace rastelo
