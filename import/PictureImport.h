// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteChanges.h"
#include "Canvas.h"
#include "Colouring.h"
#include "Document.h"
#include "ViewSettings.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace rastelo {

// What a picture is read against: the file and the view it is drawn in,
// with the colours the view draws in.
struct ImportView {
    const Document& Doc;
    const ViewSettings& View;
    ViewFlags Flags;
    SystemColours Colours;
    // The columns in colour; black and white where nothing.
    const Colouring* InColour = nullptr;
    // The picture's top row goes this many rows below the view's top row.
    int32_t RowsDown = 0;
};

// A colour of a picture counts as a console colour when it lies no farther
// than this from it (the distance in RGB).
inline constexpr int32_t MaxColourDistance = 40;

// How a picture's pixels lie over the cells.
struct PictureLayout {
    bool Shown = false; // the margin and the grid lines as the window draws them
    int32_t Zoom = 1;   // the window's zoom (Shown), else the pixels a cell is wide and high
    int32_t Rows = 0;
};

// What reading a picture would change: the bytes, in file order, each once
// and only where it changes; or why nothing may change.
struct PictureRead {
    std::vector<ByteChange> Changes;
    PictureLayout Layout;
    // Rows whose colour byte the picture changed.
    int32_t ColouredRows = 0;
    std::string Refusal;
};

// Reads the picture into the rows as the view shows them, the inverse of
// the picture as shown (the margin, grid lines, Stretch and the zoom, the
// cells read at their centres) and of the bits-only picture (one pixel a
// cell, or each cell a square of pixels). Every drawn column takes its
// bits: a pixel darker than half is a set bit, a light one under Invert.
// Where a column's bits take their colours from another column, each row's
// pixels of that colour give the nearest colour of the palette to that
// column's byte at the row; a column shown as colours takes its row's
// colour. A byte whose colour already is the one read keeps its value.
// Where the colours of a row's bits are both read, the darker one is the
// set bits'.
PictureRead ReadPicture(const QImage& picture, const ImportView& view);

// The status bar's word on a picture read.
std::string PictureReadText(const PictureRead& read, bool inColour);

} // namespace rastelo
