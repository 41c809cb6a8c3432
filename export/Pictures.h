// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "ViewSettings.h"
#include "Canvas.h"
#include "Colouring.h"

#include <QFont>
#include <QImage>

#include <string>

namespace rastelo {

// The grid as the window draws it into a client area `width` by `height`:
// the margin, the cells, the selection frame and the options, and the
// columns in colour where `colouring` has some.
QImage ShownPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                    const SystemColours& colours, const QFont& font, int width, int height,
                    const Colouring* colouring = nullptr);

// The client width that shows every drawn column whole, with the gap after
// the last cell.
int ShownWidth(const ViewSettings& view, int32_t marginWidth);

// Encodes the picture as PNG and writes it as the program writes any file:
// nothing partial is ever left at `path`. Throws FileError.
void WritePng(const QImage& picture, const std::string& path);

} // namespace rastelo
