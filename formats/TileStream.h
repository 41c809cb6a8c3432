// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TileForm.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace rastelo {

// A file read as a stream of tiles, one tile wide: row g of pixels is row
// g % Height of tile g / Height, and tile t begins at byte Phase + t *
// BytesATile (a phase between 0 and the tile's size lines the tiles up with
// data that does not begin on a tile's boundary; bytes before the first
// whole tile belong to tile -1). A tile that runs past the file's end goes
// on from its start, as a column does. A pixel's value holds plane p's bit
// as bit p (planar) or the pixel's bits as stored (packed).
class TileStream {
public:
    // `form` is one FormProblem finds nothing wrong with.
    explicit TileStream(const TileForm& form, int64_t phase = 0);

    const TileForm& Form() const { return form_; }
    int64_t Phase() const { return phase_; }

    // The tile row holding byte `offset` (a byte between a tile's rows, which
    // no pixel uses, belongs to the row before it); the tile of a row; the
    // first byte of a row, the one the margin shows.
    int64_t RowOfByte(int64_t offset) const;
    int64_t TileOfRow(int64_t row) const;
    int64_t FirstByteOfRow(int64_t row) const;

    uint8_t Value(std::span<const uint8_t> bytes, int64_t row, int32_t x) const;
    // The values of row `row`'s pixels, left to right, into values[0] to
    // values[Width - 1]; values must hold at least Width.
    void DecodeRow(std::span<const uint8_t> bytes, int64_t row, std::span<uint8_t> values) const;
    // Rows firstRow to firstRow + count - 1, as a column of a picture shows
    // them: row i's values from values[i * stride] on; values must hold
    // (count - 1) * stride + Width.
    void DecodeRows(std::span<const uint8_t> bytes, int64_t firstRow, int32_t count, std::span<uint8_t> values,
                    size_t stride) const;

    // A byte of the file and the bits of it that hold a pixel's bits.
    struct PixelByte {
        int64_t Offset = 0;
        uint8_t Mask = 0;
    };
    // Where pixel x of row `row` keeps its bits in a file of `size` bytes:
    // planar, one byte a plane, plane 0 first; packed, one byte.
    struct PixelBytes {
        std::array<PixelByte, 8> Bytes{};
        int32_t Count = 0;
    };
    PixelBytes BytesOfPixel(int64_t size, int64_t row, int32_t x) const;

    // Setting a pixel: every byte that holds one of its bits, before and
    // after, in the order of BytesOfPixel (a byte that holds two of them,
    // where a tile longer than the file meets itself, once).
    struct ByteChange {
        int64_t Offset = 0;
        uint8_t Before = 0, After = 0;
    };
    struct PixelChange {
        std::array<ByteChange, 8> Bytes{};
        int32_t Count = 0;
    };
    PixelChange SetPixel(std::span<const uint8_t> bytes, int64_t row, int32_t x, uint8_t value) const;

private:
    template <int32_t Planes>
    void DecodeTileRows(const uint8_t* tile, int32_t firstRow, int32_t count, uint8_t* values, size_t stride) const;
    void DecodeWrappedRow(std::span<const uint8_t> bytes, int64_t row, uint8_t* values) const;

    int64_t TileStart(int64_t tile) const { return phase_ + tile * form_.BytesATile; }

    TileForm form_;
    int64_t phase_;
    int32_t planes_;
    // Packed, the pixels of each byte value; planar, each byte value's bits
    // spread to one byte each: byte i for pixel i (the top bit first).
    std::array<uint64_t, 256> expand_{};
    int32_t pixelsAByte_;
    std::vector<int32_t> rowOfByte_;
    std::vector<int32_t> firstByteOfRow_;
    std::vector<int32_t> planeRowStart_; // plane p of row r at [r * planes_ + p]
};

} // namespace rastelo
