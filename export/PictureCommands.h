// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "SourceText.h"
#include "ViewSettings.h"

#include <QImage>

#include <string>

namespace rastelo {

class Dialogs;
class LongWork;

// The export dialog's forms, in this order.
inline constexpr const char* ExportFilter = "PNG picture as shown|*.png|"
                                            "PNG bits only, rows on screen|*.png|"
                                            "PNG bits only, whole file|*.png";

// What the picture and source commands work on: the window's document and
// view as they stand.
struct ShownView {
    const Document& Doc;
    const ViewSettings& View;
    ViewFlags Flags;
    int32_t Rows;          // whole rows on screen, at least 1
    const QImage& Picture; // the client area, pixel for pixel
    const Labels* Marks = nullptr;
};

// Export picture...: asks for a name and one of the three forms (as shown,
// bits only for the rows on screen, bits only for the whole file) and writes
// the PNG. `fileName` is the loaded file's; the picture is offered beside it.
// With `work`, the whole file's bits of a file over LongWorkBytes are
// written beside the window, and this returns at once; the document and
// `shown.Doc` must then stay as they are until the work ends.
void ExportPicture(Dialogs& dialogs, const std::string& fileName, const ShownView& shown, LongWork* work = nullptr);
// Copy picture: the client area to the clipboard.
void CopyPicture(const ShownView& shown);
// Copy as source: the rows on screen as assembler or C source text.
void CopySource(const ShownView& shown, SourceForm form);

} // namespace rastelo
