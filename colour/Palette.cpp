// SPDX-License-Identifier: GPL-3.0-or-later
#include "Palette.h"

#include <array>

namespace rastelo {

namespace {

#include "PaletteTables.inc"

} // namespace

// Turns colour-register values into colours and text, and palettes into names and back. Lookups
// drop bit 0, so $1E and $1F both give entry 15.
Colour ConsoleColour(Palette palette, uint8_t value)
{
    switch (palette) {
    case Palette::Pal:
        return PalColours[value >> 1];
    case Palette::Secam:
        // The mask leaves bits 3-1, so $1E and $2E both give entry 7.
        return SecamColours[(value >> 1) & 7];
    case Palette::Ntsc:
        break;
    }
    return NtscColours[value >> 1];
}

std::string ColourValueText(uint8_t value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    return {'$', hex[value >> 4], hex[value & 15]};
}

std::string ColourText(Palette palette, uint8_t value)
{
    std::string text = ColourValueText(value);
    // The hue is the high four bits: $1E reads as hue 1, lum 7.
    if (palette != Palette::Secam)
        text += " hue " + std::to_string(value >> 4);
    return text + " lum " + std::to_string((value >> 1) & 7);
}

const char* PaletteName(Palette palette)
{
    switch (palette) {
    case Palette::Pal:
        return "pal";
    case Palette::Secam:
        return "secam";
    case Palette::Ntsc:
        break;
    }
    return "ntsc";
}

std::optional<Palette> ReadPaletteName(std::string_view name)
{
    // Comparing with PaletteName keeps both directions in step; the match is exact, so "PAL" gives
    // nothing.
    for (Palette palette : {Palette::Ntsc, Palette::Pal, Palette::Secam})
        if (name == PaletteName(palette))
            return palette;
    return std::nullopt;
}

} // namespace rastelo
