// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "PointerNote.h"
#include "ViewSettings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rastelo {

// What the status bar says of the cell under the pointer: the byte's offset
// in the file's address format, the bit's number (7..0) and the byte's value
// in hex and binary, e.g. "0620 bit 7 $18 %00011000". Nothing outside the grid.
// With an address map the address follows the offset, "0620 (F620) bit 7 ...".
// The notes, in order, may name the byte in place of the bit and add to the
// end (a colour, the nearest label).
std::optional<std::string> PointerText(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                                       int32_t clientHeight, int32_t x, int32_t y,
                                       std::span<const PointerNote* const> notes = {});

// The top offset of every drawn column in screen order, the selected one in
// brackets, e.g. "0000 [0100] 0200".
std::string ColumnsText(const Document& doc, const ViewSettings& view, const ViewFlags& flags);

} // namespace rastelo
