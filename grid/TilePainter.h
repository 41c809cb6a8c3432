// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Painter.h"

namespace rastelo {

// Paints the grid in a tile form: each column a stream of tiles one tile
// wide, a row of pixels a row of cells, each pixel in its colour (the
// form's greys), the margin showing the first byte of the selected column's
// row. Mirror turns each row's pixels round, Invert takes each value's
// complement within its bits; Playfield means nothing here. The features'
// layers are not asked: they mark bytes, and a row here is not one byte.
void PaintTileGrid(Canvas& canvas, const PaintState& state);

} // namespace rastelo
