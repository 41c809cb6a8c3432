// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Document.h"
#include "GridLayer.h"
#include "ViewSettings.h"

#include <cstdint>
#include <span>

namespace rastelo {

// Everything one paint of the grid reads.
struct PaintState {
    const Document& Doc;
    const ViewSettings& View;
    ViewFlags Flags;
    SystemColours Colours;
    // What the features add to the cells, the grid lines and the margin, in
    // the order they are asked.
    std::span<const GridLayer* const> Layers = {};
};

// Paints every visible row (and the partial one below): the address of the
// selected column's byte in the margin, eight cells a byte for each drawn
// column with the background in the gaps between them, and the grid line
// under each byte, then the column frame; the layers colour the cells and
// draw over them, mark the lines and the margin. The gaps left of the first
// column and right of the last, and the grid lines' crossings, are left as
// they are. The column frame's red stands out from every colour of the
// palettes as it is.
void PaintGrid(Canvas& canvas, const PaintState& state);

// Outlines the selected column in `colour`; the lead column gets no frame.
void DrawColumnFrame(Canvas& canvas, const ViewSettings& view, bool mirror, int32_t marginWidth, Colour colour);

} // namespace rastelo
