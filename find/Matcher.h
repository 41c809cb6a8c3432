// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Pattern.h"
#include "PieceScan.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace rastelo {

// The forms of a pattern besides itself, any combination: each byte's bits
// reversed (a sprite facing the other way), the bytes in reverse order (upside
// down), every bit complemented.
struct Variants {
    bool Mirrored = false, UpsideDown = false, Inverted = false;
};

// A form is a set of the three changes; 0 is the pattern as typed.
enum FormBits : uint8_t { MirroredForm = 1, UpsideDownForm = 2, InvertedForm = 4 };
// "mirrored", "upside down, inverted", or empty for the pattern as typed.
std::string FormName(uint8_t form);

struct Hit {
    int64_t Offset = 0; // the first byte in the file
    uint8_t Form = 0;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// What a long scan is told and tells: it stops, finding nothing, once
// `Cancel` is set, and keeps `Done` at Base plus the bytes it has looked at.
// Both are looked at after a slice of work that takes well under a
// millisecond, however long the pattern, so a cancel takes effect at once;
// `Looked`, when set, hears each of those moments with the new `Done`.
struct ScanControl {
    const std::atomic<bool>* Cancel = nullptr;
    std::atomic<int64_t>* Done = nullptr;
    int64_t Base = 0;
    std::function<void(int64_t done)> Looked = nullptr;
    bool Cancelled() const { return Cancel && Cancel->load(std::memory_order_relaxed); }
};

// Finds a pattern and the forms asked for in one pass over the bytes.
class Matcher {
public:
    Matcher(const Pattern& pattern, Variants variants);

    size_t Length() const { return length_; }
    // The first hit at or after `from` going forward, or the last one that
    // starts at or before `from` going backward; no wrapping. Going forward
    // no hit starts after `until`, going backward none before it. Both
    // directions scan as fast; a cancelled scan finds nothing. The work is a
    // few steps a byte for each piece of each form (a run of the pattern's
    // bytes under one mask) at most, never the pattern's length at every start.
    std::optional<Hit> Next(std::span<const uint8_t> data, int64_t from, bool forward, ScanControl* control = nullptr,
                            std::optional<int64_t> until = std::nullopt) const;
    // Every hit from `from` to the file's end, in order, to `found` until it
    // returns false or the scan is cancelled; in one pass, so that a file
    // full of hits of a long pattern costs no more than one without.
    void EachHit(std::span<const uint8_t> data, int64_t from, ScanControl* control,
                 const std::function<bool(const Hit&)>& found) const;
    // At most how many steps of work (a step is a byte compared or read,
    // roughly) a search of a file of `size` bytes takes, whatever the bytes.
    double WorkFor(int64_t size) const;

private:
    class Scan;
    struct Form {
        uint8_t Bits;
        std::vector<uint8_t> Bytes, Masks;
        bool Exact; // every bit fixed
        std::vector<Piece> Pieces = {};
    };
    // The first form that matches at `at`; `work` grows by the bytes compared.
    std::optional<uint8_t> matchAt(const uint8_t* at, int64_t& work) const;
    std::optional<int64_t> nextCandidate(std::span<const uint8_t> data, int64_t from, int64_t to) const;

    std::vector<Form> forms_;
    size_t length_;
    // The byte of each form that is cheapest to scan for, when each form has
    // a wholly fixed byte: its place and the 256 values it may take.
    size_t anchor_ = 0;
    bool anchored_ = false;
    std::vector<uint8_t> anchorValues_;
    // Where every form has two wholly fixed bytes at the same two places
    // (side by side where it can, else the nearest): the first place, the
    // distance to the second and each form's pair, scanned for many starts
    // at a time.
    size_t pairAt_ = 0;
    size_t pairGap_ = 1;
    std::vector<std::pair<uint8_t, uint8_t>> anchorPairs_;
    // Each form's pieces' scans, at most two steps a byte for each piece.
    int64_t pieceSteps_ = 0;
};

} // namespace rastelo
