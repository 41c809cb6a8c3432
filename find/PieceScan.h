// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rastelo {

// A run of a pattern's bytes that share one mask: it matches where the
// file's bytes, masked, equal its values. Bytes with no fixed bit belong to
// no piece.
struct Piece {
    size_t Offset = 0;
    uint8_t Mask = 0xFF;
    std::vector<uint8_t> Values;
    // Border[i]: the length of the longest proper prefix of Values[0..i]
    // that is also its suffix (Knuth, Morris and Pratt's table).
    std::vector<uint32_t> Border;
};

// The pieces of one form of a pattern, the one with the most fixed bits
// first: it is asked first, and is the likeliest to be rare.
std::vector<Piece> PiecesOf(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& masks);

// Finds one piece's places from left to right; each byte of the file is
// read once however often the piece occurs and however long it is.
class PieceScan {
public:
    PieceScan(const Piece& piece, std::span<const uint8_t> data);
    // The first place at or after `from` and at most `limit`, or -1.
    // `from` never goes back from one call to the next.
    int64_t NextFrom(int64_t from, int64_t limit);

private:
    const Piece* piece_;
    const uint8_t* data_;
    int64_t size_;
    // The next byte to read, and how many of the piece's bytes end there.
    int64_t scanned_ = 0;
    size_t state_ = 0;
    // The place last found, kept for the next call.
    int64_t found_ = -1;
};

// Every start of one form, in order: each piece's places joined, the one
// behind jumping to the one ahead, so that the work is each piece's pass
// over the file and never the pattern's length again at every start.
class FormScan {
public:
    FormScan(const std::vector<Piece>& pieces, std::span<const uint8_t> data);
    // The first start from `from` to `to` where every piece matches, or -1;
    // `from` never goes back from one call to the next.
    int64_t First(int64_t from, int64_t to);

private:
    std::vector<int64_t> offsets_;
    std::vector<PieceScan> scans_;
};

} // namespace rastelo
