// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Colouring.h"
#include "Document.h"
#include "Labels.h"
#include "ViewSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rastelo {

// What the status bar says of the cell under the pointer: the byte's offset
// in the file's address format, the bit's number (7..0) and the byte's value
// in hex and binary, e.g. "0620 bit 7 $18 %00011000". Nothing outside the grid.
// With an address map the address follows the offset, "0620 (F620) bit 7 ...",
// and with labels the nearest one at or before the byte ends the text,
// "... PlayerSprite+3". Over a column shown as colours the byte is named
// with its colour instead of a bit, "0620 $1E hue 1 lum 7"; over a bit in
// colour, the colour follows the bit, "... %10000001 in $1E hue 1 lum 7".
std::optional<std::string> PointerText(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                                       int32_t clientHeight, int32_t x, int32_t y, const Labels* labels = nullptr,
                                       const Colouring* colouring = nullptr);

// The top offset of every drawn column in screen order, the selected one in
// brackets, e.g. "0000 [0100] 0200".
std::string ColumnsText(const Document& doc, const ViewSettings& view, const ViewFlags& flags);

} // namespace rastelo
