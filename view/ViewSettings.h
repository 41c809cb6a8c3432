// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AddressMap.h"
#include "TileForm.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rastelo {

inline constexpr int32_t MaxColumns = 6;
// A cell at zoom 1 without Stretch; a grid line of one pixel lies between cells.
inline constexpr int32_t BaseCellWidth = 12;
inline constexpr int32_t BaseCellHeight = 11;

// The option flags. Each one is the checked state of its menu item; this is
// a snapshot taken whenever the logic needs them.
struct ViewFlags {
    bool Stretch = false;
    bool Descend = false; // Ascend when false
    bool Invert = false;
    bool Mirror = false;
    bool Playfield = false;
    bool ToggleBit = false;
};

// The numeric view state.
struct ViewSettings {
    int32_t ByteWidth = 1; // 1..6
    int32_t CellWidth = 12;
    int32_t RowHeight = 12;
    // Cells and the margin are this many times their size at 1.
    int32_t Zoom = 1;
    // Addresses as the processor sees them, shown in the margin instead of
    // offsets; and the margin's least width, for "bank:address".
    std::optional<AddressMap> Map;
    int32_t MinMarginWidth = 0;
    int32_t SelectedColumn = 0; // data column driven by the scroll bar, < ByteWidth
    // Each data column's scroll distance. May lie anywhere: only its
    // reduction modulo the file size addresses the buffer.
    std::array<int32_t, MaxColumns> ColumnOffsets{};
    // How the bytes become pixels. The default, one bit a cell, is the
    // 2600's; in any other form a row is a row of pixels and the offsets
    // above count rows of pixels, not bytes.
    TileForm Form{};
};

} // namespace rastelo
