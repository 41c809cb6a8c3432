// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureCommands.h"

#include "Dialogs.h"
#include "FileIo.h"
#include "Guard.h"
#include "LongWork.h"
#include "MonoPng.h"
#include "Pictures.h"
#include "FileError.h"
#include "TilePicture.h"
#include "TileRows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>

namespace rastelo {

// Sends what the window shows to a PNG file or the clipboard; an empty document leaves both
// untouched. ExportPicture asks for a name and a form, then takes one of four routes: a crop of
// the window's picture, the pixels of a tile form, a bits-only file written by the LongWork, or
// the same written before returning. It does nothing while that work is still running. Errors are
// thrown to the caller, except those of the background route, which reach the dialogs when the
// work finishes.
void ExportPicture(Dialogs& dialogs, const std::string& fileName, const ShownView& shown, LongWork* work)
{
    if (shown.Doc.BufferSize == 0 || (work && work->Running()))
        return;
    // The form chosen last time is offered first.
    QSettings settings;
    // The stored number may be anything, so it is held to the three forms that exist.
    const int remembered = std::clamp(settings.value(QStringLiteral("export/form"), 0).toInt(), 0, 2);
    const auto chosen =
        dialogs.ExportFileName(ExportFilter, FolderOf(fileName) + ExtractFileName(fileName) + ".png", remembered);
    if (!chosen)
        return;
    const auto& [path, form] = *chosen;
    settings.setValue(QStringLiteral("export/form"), form);
    if (form == 0) {
        // Whole rows and the grid only: not the scroll bar's strip, nor the
        // part of a row that the window's height cuts off.
        const qreal scale = shown.Picture.devicePixelRatio();
        // The sizes are in logical pixels and the picture in device pixels: at a ratio of 1.5, a
        // width of 400 becomes 600. Intersecting keeps copy() from adding blank area beyond the
        // picture.
        const QRect grid(0, 0, qRound(ShownWidth(shown.View, shown.Doc.MarginWidth) * scale),
                         qRound(shown.Rows * shown.View.RowHeight * scale));
        WritePng(shown.Picture.copy(grid.intersected(shown.Picture.rect())), path);
    } else if (!ShowsBits(shown.View)) {
        // The pixels alone of a tile form, in its colours, one picture pixel a pixel.
        const int32_t rows = form == 1 ? shown.Rows : ScrollUnits(shown.View, shown.Doc.BufferSize);
        // Multiplied in 64 bits, as the product can pass the int32_t range. At 128 pixels a row
        // the limit is 524288 rows.
        if (int64_t{rows} * shown.View.Form.Width * shown.View.ByteWidth > MaxTilePixels)
            throw FileError("The file has too many pixels for one picture; export the rows shown instead.");
        const QImage pixels = TilePixelsPicture(shown.Doc, shown.View, shown.Flags, rows);
        if (pixels.isNull())
            throw FileError(FileErrorText::OutOfMemory);
        WritePng(pixels, path);
    } else if (form == 2 && work && shown.Doc.BufferSize > LongWorkBytes) {
        const Document& doc = shown.Doc;
        // The pass outlives this call, so the view, flags and path are copied; only the document
        // is held by reference.
        work->Start(
            QStringLiteral("Exporting"),
            [&doc, view = shown.View, flags = shown.Flags, path](WorkControl& control) {
                WriteBitsPng(doc, view, flags, doc.BufferSize, path, &control);
            },
            [&dialogs](const WorkOutcome& outcome) {
                if (outcome.Error)
                    Guarded(dialogs, [&] { std::rethrow_exception(outcome.Error); });
            });
    } else {
        WriteBitsPng(shown.Doc, shown.View, shown.Flags, form == 1 ? shown.Rows : shown.Doc.BufferSize, path);
    }
}

void CopyPicture(const ShownView& shown)
{
    if (shown.Doc.BufferSize != 0)
        QGuiApplication::clipboard()->setImage(shown.Picture);
}

void CopySource(const ShownView& shown, SourceForm form)
{
    if (shown.Doc.BufferSize != 0)
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(SourceText(shown.Doc, shown.View, shown.Flags.Descend, shown.Rows, form, shown.Marks)));
}

} // namespace rastelo
