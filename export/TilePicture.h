// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "ViewSettings.h"

#include <QImage>

#include <cstdint>

namespace rastelo {

// The pixels alone of `rows` rows of a tile form's grid, one picture pixel a
// pixel, the drawn columns side by side as the window puts them: an indexed
// picture whose colour table is the form's colours, so that each pixel's
// index is its value (Invert's complement taken). A null picture where it
// would not fit in memory.
// The most pixels the window writes into one such picture.
inline constexpr int64_t MaxTilePixels = int64_t{64} << 20;
QImage TilePixelsPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows);

} // namespace rastelo
