// SPDX-License-Identifier: GPL-3.0-or-later
#include "TileStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rastelo {

namespace {

// Turns a file's bytes into pixel values row by row, and a painted pixel into the byte changes it
// needs. The constructor works out lookup tables from the form once, and the other methods just
// read them. Rows and bytes are split into tiles by division that rounds down, so that what lies
// before the phase falls in tile -1 and not in tile 0. DecodeRows sends tiles wholly inside the
// file to DecodeTileRows and the rest to DecodeWrappedRow; Value and SetPixel find their bits
// through BytesOfPixel. SetPixel writes nothing itself: the caller stores the bytes it returns.
int64_t FloorDivide(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Brings any offset into 0 to size - 1; size must not be zero. C++ gives a remainder the sign of
// the dividend, so -3 in a size of 16 leaves -3 and needs 16 added to become 13.
int64_t Wrapped(int64_t offset, int64_t size)
{
    const int64_t r = offset % size;
    return r < 0 ? r + size : r;
}

} // namespace

// The phase is brought within one tile: 20 with 16-byte tiles becomes 4. Packed pixels count as a
// single plane, which lets the same loops serve both kinds of form.
TileStream::TileStream(const TileForm& form, int64_t phase)
    : form_(form), phase_(Wrapped(phase, form.BytesATile)), planes_(form.Packed ? 1 : form.BitsAPixel),
      pixelsAByte_(form.Packed ? 8 / form.BitsAPixel : 8)
{
    const int32_t bits = form.BitsAPixel;
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint64_t pixels = 0;
        for (int32_t i = 0; i < pixelsAByte_; ++i) {
            uint32_t value;
            if (!form.Packed)
                value = (byte >> (7 - i)) & 1;
            else if (form.LowPixelFirst)
                value = (byte >> (i * bits)) & static_cast<uint32_t>(form.ValueMask());
            else
                value = (byte >> (8 - bits - i * bits)) & static_cast<uint32_t>(form.ValueMask());
            // Pixel i goes to byte i of the entry. The planar byte 0x81 becomes
            // 0x0100000000000001; the packed byte 0x2F at 4 bits a pixel becomes 0x0F02, or 0x020F
            // with the low pixel first.
            pixels |= uint64_t{value} << (8 * i);
        }
        expand_[byte] = pixels;
    }

    planeRowStart_.resize(static_cast<size_t>(form.Height * planes_));
    firstByteOfRow_.resize(static_cast<size_t>(form.Height));
    // -1 marks a byte that no row has claimed yet; the last loop of the constructor replaces these
    // marks.
    rowOfByte_.assign(static_cast<size_t>(form.BytesATile), -1);
    for (int32_t row = 0; row < form.Height; ++row) {
        // Begins past any row's start, so the first plane lowers it. The minimum over the planes
        // is needed because nothing here requires plane 0 to come first.
        int32_t first = form.BytesATile;
        for (int32_t plane = 0; plane < planes_; ++plane) {
            const int32_t start = form.PlaneRowStart(plane, row);
            planeRowStart_[static_cast<size_t>(row * planes_ + plane)] = start;
            first = std::min(first, start);
            // Writes without a bounds check, so it relies on the form keeping each plane's row
            // inside the tile.
            for (int32_t b = start; b < start + form.BytesARow(); ++b)
                rowOfByte_[static_cast<size_t>(b)] = row;
        }
        firstByteOfRow_[static_cast<size_t>(row)] = first;
    }
    // Unclaimed bytes take the row of the byte before them, and those ahead of the first claimed
    // byte take row 0: -1, 0, -1, 1 becomes 0, 0, 0, 1.
    int32_t previous = 0;
    for (int32_t& row : rowOfByte_)
        row = row < 0 ? previous : (previous = row);
}

// With phase 4 and tiles of 16 bytes and 8 rows, byte 3 lies in tile -1, which starts at -12. It
// is byte 15 of that tile, and if that byte belongs to row 7 the result is -8 + 7 = -1. Rounding
// down keeps `within` between 0 and BytesATile - 1, as the table lookup needs.
int64_t TileStream::RowOfByte(int64_t offset) const
{
    const int64_t tile = FloorDivide(offset - phase_, form_.BytesATile);
    const int64_t within = offset - TileStart(tile);
    return tile * form_.Height + rowOfByte_[static_cast<size_t>(within)];
}

int64_t TileStream::TileOfRow(int64_t row) const { return FloorDivide(row, form_.Height); }

// The result is not wrapped, as no file size is known here: it can be negative for a row before
// the phase, or lie past the file's end.
int64_t TileStream::FirstByteOfRow(int64_t row) const
{
    const int64_t tile = TileOfRow(row);
    return TileStart(tile) + firstByteOfRow_[static_cast<size_t>(row - tile * form_.Height)];
}

namespace {

// Eight values (or fewer, at a row's end) into place, pixel 0 from the low
// byte.
inline void StoreValues(uint64_t pixels, uint8_t* values, int32_t count)
{
    // Copying all 8 bytes for a shorter count would write past the row's end. On a little-endian
    // machine the low byte, pixel 0, lands first in memory, as the loop below would put it.
    if (std::endian::native == std::endian::little && count == 8) {
        std::memcpy(values, &pixels, 8);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        values[i] = static_cast<uint8_t>(pixels >> (8 * i));
}

} // namespace

// A tile that lies wholly in the file, its planes' count known at compile
// time for the machines' usual 1, 2 and 4 (0 for any other).
template <int32_t Planes>
void TileStream::DecodeTileRows(const uint8_t* tile, int32_t firstRow, int32_t count, uint8_t* values,
                                size_t stride) const
{
    // In locals: a store through values may alias any member, which would
    // otherwise be read again for every byte.
    const int32_t planes = Planes > 0 ? Planes : planes_;
    const int32_t rowBytes = form_.BytesARow();
    const int32_t width = form_.Width;
    const int32_t pixelsAByte = pixelsAByte_;
    const uint64_t* expand = expand_.data();
    // Points at the plane starts of firstRow, so starts[plane] needs no row index; the general
    // loop moves it on by `planes` after each row.
    const int32_t* starts = planeRowStart_.data() + static_cast<size_t>(firstRow * planes);
    // Packed tiles of one bit and 8 pixels come this way too, since they count as one plane and
    // their pixel order is already in the table.
    if (Planes > 0 && rowBytes == 1 && pixelsAByte == 8 && width == 8) {
        // The machines' usual 8 pixels of planes: one byte of each a row,
        // each plane's rows RowStep bytes apart.
        std::array<const uint8_t*, Planes> planeBytes;
        for (int32_t plane = 0; plane < Planes; ++plane)
            planeBytes[static_cast<size_t>(plane)] = tile + starts[plane];
        const int32_t rowStep = form_.RowStep;
        for (int32_t row = 0; row < count; ++row, values += stride) {
            // A planar table entry holds 0 or 1 in each byte, so shifting it by the plane stays
            // within each pixel's byte, and one OR merges eight pixels. Plane bytes 0x80 and 0xC0
            // give 0x0203: pixel 0 is 3 and pixel 1 is 2.
            uint64_t pixels = 0;
            for (int32_t plane = 0; plane < Planes; ++plane)
                pixels |= expand[planeBytes[static_cast<size_t>(plane)][row * rowStep]] << plane;
            StoreValues(pixels, values, 8);
        }
        return;
    }
    for (int32_t row = 0; row < count; ++row, values += stride, starts += planes) {
        for (int32_t k = 0; k < rowBytes; ++k) {
            uint64_t pixels = 0;
            for (int32_t plane = 0; plane < planes; ++plane)
                pixels |= expand[tile[starts[plane] + k]] << plane;
            // The last byte of a row may hold more pixels than remain: at width 12 the second
            // planar byte stores 4, not 8.
            const int32_t first = k * pixelsAByte;
            StoreValues(pixels, values + first, std::min(pixelsAByte, width - first));
        }
    }
}

void TileStream::DecodeWrappedRow(std::span<const uint8_t> bytes, int64_t row, uint8_t* values) const
{
    const int64_t size = static_cast<int64_t>(bytes.size());
    // Wrapped would divide by zero for an empty file, so its rows read as zeros.
    if (size == 0) {
        std::fill_n(values, form_.Width, uint8_t{0});
        return;
    }
    const int64_t tile = TileOfRow(row);
    const int32_t tileRow = static_cast<int32_t>(row - tile * form_.Height);
    const int64_t start = TileStart(tile);
    const int32_t* starts = &planeRowStart_[static_cast<size_t>(tileRow * planes_)];
    // Every byte is wrapped on its own, since a tile may cross the file's end in the middle of a
    // row. In a file of 20 bytes, byte 8 of a tile that starts at 16 is read from offset 4.
    for (int32_t k = 0; k < form_.BytesARow(); ++k) {
        uint64_t pixels = 0;
        for (int32_t plane = 0; plane < planes_; ++plane)
            pixels |= expand_[bytes[static_cast<size_t>(Wrapped(start + starts[plane] + k, size))]] << plane;
        const int32_t first = k * pixelsAByte_;
        StoreValues(pixels, values + first, std::min(pixelsAByte_, form_.Width - first));
    }
}

void TileStream::DecodeRow(std::span<const uint8_t> bytes, int64_t row, std::span<uint8_t> values) const
{
    // The stride has no effect on a single row, so 0 will do.
    DecodeRows(bytes, row, 1, values, 0);
}

void TileStream::DecodeRows(std::span<const uint8_t> bytes, int64_t firstRow, int32_t count,
                            std::span<uint8_t> values, size_t stride) const
{
    const int64_t size = static_cast<int64_t>(bytes.size());
    const int32_t height = form_.Height;
    uint8_t* out = values.data();
    int64_t row = firstRow;
    for (int32_t left = count; left > 0;) {
        const int64_t tile = TileOfRow(row);
        const int32_t tileRow = static_cast<int32_t>(row - tile * height);
        // Takes the rows left in this tile at most: 12 rows from row 6 of tiles 8 high go as 2, 8
        // and 2.
        const int32_t rows = std::min(left, height - tileRow);
        const int64_t start = TileStart(tile);
        // DecodeTileRows reads through a bare pointer without wrapping, so the whole tile must lie
        // inside the file.
        if (start >= 0 && start + form_.BytesATile <= size) {
            const uint8_t* data = bytes.data() + start;
            switch (planes_) {
            case 1:
                DecodeTileRows<1>(data, tileRow, rows, out, stride);
                break;
            case 2:
                DecodeTileRows<2>(data, tileRow, rows, out, stride);
                break;
            case 4:
                DecodeTileRows<4>(data, tileRow, rows, out, stride);
                break;
            default:
                DecodeTileRows<0>(data, tileRow, rows, out, stride);
            }
        } else {
            for (int32_t i = 0; i < rows; ++i)
                DecodeWrappedRow(bytes, row + i, out + static_cast<size_t>(i) * stride);
        }
        out += static_cast<size_t>(rows) * stride;
        row += rows;
        left -= rows;
    }
}

TileStream::PixelBytes TileStream::BytesOfPixel(int64_t size, int64_t row, int32_t x) const
{
    // For an empty file Count stays 0, so Value gives 0 and SetPixel no change, and neither
    // touches the bytes.
    PixelBytes result;
    if (size <= 0)
        return result;
    const int64_t tile = TileOfRow(row);
    const int32_t tileRow = static_cast<int32_t>(row - tile * form_.Height);
    const int64_t start = TileStart(tile);
    const int32_t bits = form_.BitsAPixel;
    for (int32_t plane = 0; plane < planes_; ++plane) {
        const int32_t rowStart = planeRowStart_[static_cast<size_t>(tileRow * planes_ + plane)];
        PixelByte& place = result.Bytes[static_cast<size_t>(result.Count++)];
        if (form_.Packed) {
            // At 2 bits a pixel, x = 5 is the second pixel of byte 1: its mask is 0x30, or 0x0C
            // with the low pixel first.
            const int32_t inByte = x % pixelsAByte_;
            const int32_t shift = form_.LowPixelFirst ? inByte * bits : 8 - bits - inByte * bits;
            place.Offset = Wrapped(start + rowStart + x / pixelsAByte_, size);
            place.Mask = static_cast<uint8_t>(form_.ValueMask() << shift);
        } else {
            place.Offset = Wrapped(start + rowStart + x / 8, size);
            place.Mask = static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return result;
}

uint8_t TileStream::Value(std::span<const uint8_t> bytes, int64_t row, int32_t x) const
{
    const PixelBytes places = BytesOfPixel(static_cast<int64_t>(bytes.size()), row, x);
    // The count is tested because an empty file has no place to read; it then falls through to the
    // loop, which runs zero times.
    if (form_.Packed && places.Count == 1) {
        const PixelByte& place = places.Bytes[0];
        return static_cast<uint8_t>((bytes[static_cast<size_t>(place.Offset)] & place.Mask)
                                    >> std::countr_zero(place.Mask));
    }
    uint32_t value = 0;
    for (int32_t plane = 0; plane < places.Count; ++plane) {
        const PixelByte& place = places.Bytes[static_cast<size_t>(plane)];
        if ((bytes[static_cast<size_t>(place.Offset)] & place.Mask) != 0)
            value |= 1u << plane;
    }
    return static_cast<uint8_t>(value);
}

TileStream::PixelChange TileStream::SetPixel(std::span<const uint8_t> bytes, int64_t row, int32_t x,
                                             uint8_t value) const
{
    PixelChange change;
    const PixelBytes places = BytesOfPixel(static_cast<int64_t>(bytes.size()), row, x);
    for (int32_t plane = 0; plane < places.Count; ++plane) {
        const PixelByte& place = places.Bytes[static_cast<size_t>(plane)];
        const uint8_t bits = form_.Packed
                               ? static_cast<uint8_t>((value & form_.ValueMask()) << std::countr_zero(place.Mask))
                               : static_cast<uint8_t>((value >> plane & 1) != 0 ? place.Mask : 0);
        // Looks for the byte among those already changed, so that a second bit in it builds on
        // After and not on the file's old byte, while Before stays as the file has it.
        ByteChange* byte = nullptr;
        for (int32_t i = 0; i < change.Count; ++i)
            if (change.Bytes[static_cast<size_t>(i)].Offset == place.Offset)
                byte = &change.Bytes[static_cast<size_t>(i)];
        if (byte == nullptr) {
            byte = &change.Bytes[static_cast<size_t>(change.Count++)];
            byte->Offset = place.Offset;
            byte->Before = byte->After = bytes[static_cast<size_t>(place.Offset)];
        }
        // Clears the pixel's bits before setting them, so the neighbours keep theirs: 0x2F with
        // mask 0xF0 and value 5 becomes 0x5F.
        byte->After = static_cast<uint8_t>((byte->After & ~place.Mask) | bits);
    }
    return change;
}

} // namespace rastelo
