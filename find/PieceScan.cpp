// SPDX-License-Identifier: GPL-3.0-or-later
#include "PieceScan.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rastelo {

// Finds a masked pattern by splitting it into pieces, runs of bytes under one non-zero mask, and
// matching each with Knuth-Morris-Pratt. PiecesOf builds the pieces and their border tables, a
// PieceScan looks for one piece, and a FormScan moves a shared start forward until every piece
// agrees on it. The scans keep their place between calls, so `from` must not go back. Pattern
// bytes must be zero outside their masks, since only the data is masked when compared.
std::vector<Piece> PiecesOf(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& masks)
{
    std::vector<Piece> pieces;
    for (size_t i = 0; i < bytes.size();) {
        if (masks[i] == 0) {
            ++i;
            continue;
        }
        Piece piece{i, masks[i], {}, {}};
        for (; i < bytes.size() && masks[i] == piece.Mask; ++i)
            piece.Values.push_back(bytes[i]);
        piece.Border.assign(piece.Values.size(), 0);
        // Border[k] is the length of the longest proper prefix that also ends at k: A A B A A
        // gives 0 1 0 1 2.
        for (size_t k = 1, border = 0; k < piece.Values.size(); ++k) {
            while (border > 0 && piece.Values[k] != piece.Values[border])
                border = piece.Border[border - 1];
            if (piece.Values[k] == piece.Values[border])
                ++border;
            piece.Border[k] = static_cast<uint32_t>(border);
        }
        pieces.push_back(std::move(piece));
    }
    auto fixedBits = [](const Piece& p) { return p.Values.size() * static_cast<size_t>(std::popcount(p.Mask)); };
    // The piece with the most fixed bits leads, as it tends to rule out the most starts: three
    // bytes under 0xFF (24 bits) go before four under 0x0F (16).
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const Piece& a, const Piece& b) { return fixedBits(a) > fixedBits(b); });
    return pieces;
}

PieceScan::PieceScan(const Piece& piece, std::span<const uint8_t> data)
    : piece_(&piece), data_(data.data()), size_(static_cast<int64_t>(data.size()))
{
}

int64_t PieceScan::NextFrom(int64_t from, int64_t limit)
{
    const std::vector<uint8_t>& values = piece_->Values;
    const auto length = static_cast<int64_t>(values.size());
    limit = std::min(limit, size_ - length);
    // A place beyond `limit` stays in found_, so a later call with a larger limit returns it
    // without rescanning.
    if (found_ >= from)
        return found_ <= limit ? found_ : -1;
    if (scanned_ < from) {
        // What was read before `from` cannot be part of a place from there.
        scanned_ = from;
        state_ = 0;
    }
    const uint8_t mask = piece_->Mask;
    // The place being matched starts at scanned_ - state_.
    while (scanned_ - static_cast<int64_t>(state_) <= limit) {
        if (state_ == 0 && mask == 0xFF) {
            // Straight to the next byte that may begin the piece.
            const auto span = static_cast<size_t>(limit - scanned_ + 1);
            const uint8_t* at = data_ + scanned_;
            const auto* first = static_cast<const uint8_t*>(std::memchr(at, values[0], span));
            if (!first) {
                scanned_ = limit + 1;
                return -1;
            }
            scanned_ = first - data_;
        }
        const auto byte = static_cast<uint8_t>(data_[scanned_] & mask);
        while (state_ > 0 && values[state_] != byte)
            state_ = piece_->Border[state_ - 1];
        if (values[state_] == byte)
            ++state_;
        ++scanned_;
        if (state_ == values.size()) {
            const int64_t at = scanned_ - length;
            // Falling back to the border keeps overlapping places: AA in AAA is found at 0, then
            // at 1.
            state_ = piece_->Border.back();
            // A match begun before `from` may still complete here; it is passed over.
            if (at >= from) {
                found_ = at;
                return at;
            }
        }
    }
    return -1;
}

FormScan::FormScan(const std::vector<Piece>& pieces, std::span<const uint8_t> data)
{
    for (const Piece& piece : pieces) {
        offsets_.push_back(static_cast<int64_t>(piece.Offset));
        scans_.emplace_back(piece, data);
    }
}

int64_t FormScan::First(int64_t from, int64_t to)
{
    const size_t count = scans_.size();
    // With no pieces no bit is fixed, so every start matches.
    if (count == 0)
        return from <= to ? from : -1;
    size_t agreed = 0;
    for (size_t j = 0; from <= to; j = j + 1 == count ? 0 : j + 1) {
        const int64_t place = scans_[j].NextFrom(from + offsets_[j], to + offsets_[j]);
        if (place < 0)
            return -1;
        if (place - offsets_[j] == from) {
            if (++agreed == count)
                return from;
        } else {
            // With pieces at offsets 0 and 3 and `from` 10, finding the second at 15 moves `from`
            // to 12; only that piece agrees so far, so the first is asked again.
            from = place - offsets_[j];
            if (count == 1)
                return from;
            agreed = 1;
        }
    }
    return -1;
}

} // namespace rastelo
