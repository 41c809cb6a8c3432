// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TileForm.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rastelo {

// A colour as the canvas takes it: 0xRRGGBB.
using Rgb = uint32_t;
// A pixel of value v is painted in colour v.
using TileColours = std::vector<Rgb>;

struct TileColoursOrReason {
    TileColours Colours; // empty where there is a reason
    std::string Reason;
};

// 2 to the power `bits` greys, from white (value 0, as a clear bit shows)
// to black; bits from 1 to 8.
TileColours Greys(int32_t bits);
// The colours a form starts with: its greys.
TileColours DefaultColours(const TileForm& form);

// The NES's 64 colours, as its picture unit sends them to an NTSC set, in
// the table most emulators show by default ($0F black, $30 white).
const std::array<Rgb, 64>& NesColours();
// The four colours of a NES palette, chosen as its palette memory chooses
// them: four indices into the 64 (their top two bits do nothing).
TileColours NesPalette(std::array<uint8_t, 4> indices);

// The Game Boy's four shades of green, lightest first, ordered as its
// palette register BGP orders them: value v takes the shade in bits 2v+1
// and 2v of `bgp` (0xE4, the usual setting, keeps them in order).
TileColours GameBoyShades(uint8_t bgp = 0xE4);

// Colours as the machines keep them in their own memory.
enum class ColourEncoding {
    Bgr15,        // SNES and GBA: a little-endian word 0bbbbbgg gggrrrrr
    MegaDrive9,   // a big-endian word 0000bbb0 ggg0rrr0
    MasterSystem6,// a byte 00bbggrr
    GameGear12,   // a little-endian word 0000bbbb ggggrrrr
};
int32_t BytesAColour(ColourEncoding encoding);
Rgb DecodeColour(ColourEncoding encoding, std::span<const uint8_t> bytes);

// `count` colours stored in `file` from byte `offset` on, or the reason there
// are none (the offset, or the palette's end, past the file's end).
TileColoursOrReason ColoursFromBytes(std::span<const uint8_t> file, int64_t offset, int32_t count,
                                     ColourEncoding encoding);

// The palette colour nearest `colour` (the first of equals), as a picture
// read in maps its pixels to values; -1 for an empty palette.
int32_t NearestColour(std::span<const Rgb> colours, Rgb colour);

} // namespace rastelo
