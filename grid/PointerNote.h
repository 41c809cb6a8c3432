// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "ViewSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rastelo {

// The cell under the pointer, as the status bar names it.
struct PointedCell {
    const Document& Doc;
    const ViewSettings& View;
    const ViewFlags& Flags;
    int32_t Column; // the data column
    int32_t Row;
    int32_t Offset;
    uint8_t Value; // the byte
    uint8_t Mask;  // the bits the cell shows
};

// A feature's part in what the status bar says of the cell under the
// pointer: "0620 bit 7 $18 %00011000" and what the notes add.
class PointerNote {
public:
    virtual ~PointerNote() = default;

    // What names the byte in place of its bit and value, or nothing to keep
    // them; the first note that gives one is taken.
    virtual std::optional<std::string> InsteadOfBit(const PointedCell& /*cell*/) const { return std::nullopt; }
    // What follows the rest, after a space; empty for nothing.
    virtual std::string After(const PointedCell& /*cell*/) const { return {}; }
};

} // namespace rastelo
