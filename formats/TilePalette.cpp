// SPDX-License-Identifier: GPL-3.0-or-later
#include "TilePalette.h"

#include <cstdio>
#include <limits>

namespace rastelo {

// Makes lists of colours, in which a pixel's value is the index of its colour, from computed
// greys, from fixed tables and from the raw bytes of a file. For those bytes, ColoursFromBytes
// checks the whole range against the file before it hands DecodeColour one colour at a time, with
// BytesAColour as the step between them. NearestColour goes the other way, from a colour to an
// index. Nothing here changes state that outlives a call.
TileColours Greys(int32_t bits)
{
    const int32_t count = 1 << bits;
    TileColours greys(static_cast<size_t>(count));
    for (int32_t value = 0; value < count; ++value) {
        // Whole-number steps down from 255: 2 bits give 255, 170, 85 and 0. The divisor would be
        // zero for 0 bits, so 1 is the least `bits` may be.
        const auto level = static_cast<Rgb>(255 - value * 255 / (count - 1));
        greys[static_cast<size_t>(value)] = level << 16 | level << 8 | level;
    }
    return greys;
}

TileColours DefaultColours(const TileForm& form) { return Greys(form.BitsAPixel); }

const std::array<Rgb, 64>& NesColours()
{
    static constexpr std::array<Rgb, 64> colours{
        0x7C7C7C, 0x0000FC, 0x0000BC, 0x4428BC, 0x940084, 0xA80020, 0xA81000, 0x881400,
        0x503000, 0x007800, 0x006800, 0x005800, 0x004058, 0x000000, 0x000000, 0x000000,
        0xBCBCBC, 0x0078F8, 0x0058F8, 0x6844FC, 0xD800CC, 0xE40058, 0xF83800, 0xE45C10,
        0xAC7C00, 0x00B800, 0x00A800, 0x00A844, 0x008888, 0x000000, 0x000000, 0x000000,
        0xF8F8F8, 0x3CBCFC, 0x6888FC, 0x9878F8, 0xF878F8, 0xF85898, 0xF87858, 0xFCA044,
        0xF8B800, 0xB8F818, 0x58D854, 0x58F898, 0x00E8D8, 0x787878, 0x000000, 0x000000,
        0xFCFCFC, 0xA4E4FC, 0xB8B8F8, 0xD8B8F8, 0xF8B8F8, 0xF8A4C0, 0xF0D0B0, 0xFCE0A8,
        0xF8D878, 0xD8F878, 0xB8F8B8, 0xB8F8D8, 0x00FCFC, 0xF8D8F8, 0x000000, 0x000000,
    };
    return colours;
}

TileColours NesPalette(std::array<uint8_t, 4> indices)
{
    TileColours colours;
    // The mask keeps the index inside the 64 entries, so 0x4F picks the same colour as 0x0F.
    for (const uint8_t index : indices)
        colours.push_back(NesColours()[index & 0x3F]);
    return colours;
}

TileColours GameBoyShades(uint8_t bgp)
{
    static constexpr std::array<Rgb, 4> shades{0x9BBC0F, 0x8BAC0F, 0x306230, 0x0F380F};
    TileColours colours;
    // With 0xE4 (binary 11 10 01 00) value 1 reads bits 3 and 2 and takes shade 1; with 0x1B value
    // 0 takes shade 3, the darkest.
    for (int32_t value = 0; value < 4; ++value)
        colours.push_back(shades[static_cast<size_t>(bgp >> (2 * value) & 3)]);
    return colours;
}

int32_t BytesAColour(ColourEncoding encoding) { return encoding == ColourEncoding::MasterSystem6 ? 1 : 2; }

namespace {

// A channel of `bits` bits spread over 0 to 255, its top bits repeated below.
Rgb Widen(uint32_t level, int32_t bits)
{
    const uint32_t top = (1u << bits) - 1;
    // The mask drops the neighbouring channels' bits, so callers just shift their channel down to
    // bit 0. Scaling takes the top level to exactly 255; the fraction is dropped, so 16 of 31
    // gives 131.
    return (level & top) * 255 / top;
}

Rgb FromChannels(Rgb r, Rgb g, Rgb b) { return r << 16 | g << 8 | b; }

} // namespace

// The length of `bytes` is not checked: it must hold at least BytesAColour(encoding) bytes.
Rgb DecodeColour(ColourEncoding encoding, std::span<const uint8_t> bytes)
{
    switch (encoding) {
    case ColourEncoding::Bgr15: {
        const uint32_t word = bytes[0] | uint32_t{bytes[1]} << 8;
        return FromChannels(Widen(word, 5), Widen(word >> 5, 5), Widen(word >> 10, 5));
    }
    // The channels' lowest bits sit at 1, 5 and 9, so the word 0x0E00 is full blue, 0x0000FF.
    case ColourEncoding::MegaDrive9: {
        const uint32_t word = uint32_t{bytes[0]} << 8 | bytes[1];
        return FromChannels(Widen(word >> 1, 3), Widen(word >> 5, 3), Widen(word >> 9, 3));
    }
    case ColourEncoding::MasterSystem6:
        return FromChannels(Widen(bytes[0], 2), Widen(bytes[0] >> 2u, 2), Widen(bytes[0] >> 4u, 2));
    case ColourEncoding::GameGear12: {
        const uint32_t word = bytes[0] | uint32_t{bytes[1]} << 8;
        return FromChannels(Widen(word, 4), Widen(word >> 4, 4), Widen(word >> 8, 4));
    }
    }
    return 0;
}

namespace {

std::string Hex(int64_t n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(n));
    return text;
}

std::string Counted(int64_t n, const std::string& thing)
{
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

} // namespace

TileColoursOrReason ColoursFromBytes(std::span<const uint8_t> file, int64_t offset, int32_t count,
                                     ColourEncoding encoding)
{
    const auto size = static_cast<int64_t>(file.size());
    const int64_t length = int64_t{count} * BytesAColour(encoding);
    if (offset < 0)
        return {{}, "The palette's offset " + std::to_string(offset) + " is before the file's start."};
    // An empty file stops here even at offset 0, and has its own wording because it has no last
    // byte to name.
    if (offset >= size)
        return {{}, "The palette's offset " + Hex(offset) + " is past the file's end: "
                        + (size == 0 ? std::string("the file is empty.") : "its last byte is " + Hex(size - 1) + ".")};
    // The offset is known to lie inside the file by now, so the subtraction is positive, and
    // offset + length, which might overflow, is never formed.
    if (length > size - offset)
        return {{}, "A palette of " + Counted(count, "colour") + " from " + Hex(offset) + " needs "
                        + Counted(length, "byte") + "; the file has " + Counted(size - offset, "byte")
                        + " from there."};
    TileColours colours;
    for (int32_t i = 0; i < count; ++i)
        colours.push_back(DecodeColour(
            encoding, file.subspan(static_cast<size_t>(offset + int64_t{i} * BytesAColour(encoding)))));
    return {std::move(colours), {}};
}

int32_t NearestColour(std::span<const Rgb> colours, Rgb colour)
{
    int32_t nearest = -1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < colours.size(); ++i) {
        int64_t distance = 0;
        for (const int shift : {16, 8, 0}) {
            // Widened to signed before subtracting, since an unsigned difference would wrap where
            // the palette's channel is the larger.
            const int64_t d = int64_t{colour >> shift & 0xFF} - int64_t{colours[i] >> shift & 0xFF};
            distance += d * d;
        }
        if (distance < best) {
            best = distance;
            nearest = static_cast<int32_t>(i);
        }
    }
    return nearest;
}

} // namespace rastelo
