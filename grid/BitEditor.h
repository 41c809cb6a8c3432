// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "ViewSettings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rastelo {

// The state of one mouse drag over the grid.
struct DragState {
    bool DrawSets = false; // the drag sets bits; clears them when false
    int32_t LastCell = 0;  // -1 at the start of a drag
    int32_t LastRow = 0;
    // Data columns the drag leaves alone, bit c for column c.
    uint8_t LockedColumns = 0;
    // In a tile form, the value a drag that sets paints (a clearing drag
    // paints 0).
    uint8_t PaintValue = 1;
};

// A press over the grid starts a drag: the left button sets, any other clears.
void StartDrag(DragState& drag, bool leftButton);

// One edited cell: the byte's offset and its value before and after. The
// editor only says what it wants; the edit history puts it into the bytes.
struct BitEdit {
    int32_t Offset;
    uint8_t Before;
    uint8_t After;
};

// The edit of the bit under the client point (x, y), exactly the bit that the
// painter shows there, over the document's bytes. Returns nothing when the
// point lies outside the grid or in the cell edited last.
std::optional<BitEdit> EditBitAt(DragState& drag, const Document& doc, const ViewSettings& view, const ViewFlags& flags,
               int32_t clientHeight, int32_t x, int32_t y);

// In a tile form a cell is a pixel of several bits: its edits are one for
// each byte that holds a plane's bit (one byte for packed pixels), only the
// bytes whose value changes.
// The edits of every cell on the straight line (Bresenham's, over cells) from
// the cell edited last to the one under (x, y), with the same rules as
// EditBitAt, so that a fast stroke leaves no gaps; a byte edited twice on the
// way is edited from its value after the first. The first point of a drag
// edits just its own cell.
std::vector<BitEdit> EditLineTo(DragState& drag, const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                                int32_t clientHeight, int32_t x, int32_t y);

// Puts the edits' values after into the buffer, in order (for callers that
// keep no history).
void ApplyEdits(Document& doc, std::span<const BitEdit> edits);

} // namespace rastelo
