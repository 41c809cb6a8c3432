// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "ViewSettings.h"
#include "Canvas.h"

#include <QFont>
#include <QImage>

#include <string>

namespace rastelo {

// The bits alone: one pixel a bit, the drawn columns side by side in screen
// order and each byte's bits in its column's bit order, `rows` rows from
// each column's top row on (backwards in Descend). Set bits are black on
// white, or white on black with Invert.
QImage BitsPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows);

// The grid as the window draws it into a client area `width` by `height`:
// the margin, the cells, the selection frame and the options.
QImage ShownPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                    const SystemColours& colours, const QFont& font, int width, int height);

// The client width that shows every drawn column whole, with the gap after
// the last cell.
int ShownWidth(const ViewSettings& view, int32_t marginWidth);

// A 1-bit picture (Format_Mono) as PNG, of any height. Qt's PNG writer
// refuses pictures over 1,000,000 rows (libpng's default limit), fewer than
// the bits-only picture of a 1 MiB file has.
QByteArray EncodeMonoPng(const QImage& picture);

// Encodes the picture as PNG and writes it as the program writes any file:
// nothing partial is ever left at `path`. Throws FileError.
void WritePng(const QImage& picture, const std::string& path);

} // namespace rastelo
