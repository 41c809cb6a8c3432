// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteSpan.h"
#include "Canvas.h"
#include "Colouring.h"
#include "Document.h"
#include "Labels.h"
#include "ViewSettings.h"

#include <cstdint>
#include <optional>

namespace rastelo {

// Everything one paint of the grid reads.
struct PaintState {
    const Document& Doc;
    const ViewSettings& View;
    ViewFlags Flags;
    SystemColours Colours;
    std::optional<ByteSpan> Hit = std::nullopt;
    std::optional<ByteSpan> Selection = std::nullopt;
    // Marked at the margin's edge on the rows where a label starts.
    const Labels* Marks = nullptr;
    // The palette and the columns drawn in colour; black and white where
    // nothing.
    const Colouring* InColour = nullptr;
};

// Paints every visible row (and the partial one below): the address of the
// selected column's byte in the margin, eight cells a byte for each drawn
// column (the selected rows shaded green), a frame inside each byte of the
// hit, then the selection frame. Gaps are left as they are. A column in
// colour shows its bytes as colours, or its bits in the colours that other
// columns' bytes at the same row give; over colours, the selected rows are
// tinted green, and the hit's frame and the wrap and bank lines have a
// black or white line beside them. The column frame's red stands out from
// every colour of the palettes as it is.
void PaintGrid(Canvas& canvas, const PaintState& state);

// Outlines the selected column in `colour`; the lead column gets no frame.
void DrawColumnFrame(Canvas& canvas, const ViewSettings& view, bool mirror, int32_t marginWidth, Colour colour);

} // namespace rastelo
