// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rastelo {

// The console's colour palettes: what a value written to a colour register
// looks like on a television of each standard.
enum class Palette { Ntsc, Pal, Secam };

// The colour of a colour-register value. NTSC and PAL read the high four
// bits as the hue and bits 3-1 as the luminance; SECAM reads the luminance
// alone. Bit 0 is not wired.
Colour ConsoleColour(Palette palette, uint8_t value);

// A colour-register value as the program writes it: "$1E".
std::string ColourValueText(uint8_t value);

// The value and its colour as the status bar names them: "$1E hue 1 lum 7",
// or under SECAM, where the hue does nothing, "$1E lum 7".
std::string ColourText(Palette palette, uint8_t value);

// "ntsc", "pal" and "secam", as the command line and the settings write them.
const char* PaletteName(Palette palette);
std::optional<Palette> ReadPaletteName(std::string_view name);

} // namespace rastelo
