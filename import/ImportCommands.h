// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Blocks.h"
#include "Canvas.h"
#include "Colouring.h"
#include "FileSession.h"

#include <QImage>

#include <optional>

namespace rastelo {

// Where a picture goes in the window: the session's file and view, the
// columns in colour, and the rows selected; the picture's top row goes to
// the first selected row, else to the top row on screen.
struct ImportPlace {
    FileSession& Session;
    const Colouring& InColour;
    SystemColours Colours;
    std::optional<RowBlock> Selected;
};

// File, "Import picture...": asks for a PNG and reads it into the rows as
// one step of the history.
void ImportPictureFile(const ImportPlace& place);
// Edit, "Paste picture": the clipboard's image read in the same way.
void PastePicture(const ImportPlace& place);
// Reads `picture` in; a refusal is shown in a box, the bytes as they were.
void ReadPictureIn(const ImportPlace& place, const QImage& picture);

} // namespace rastelo
