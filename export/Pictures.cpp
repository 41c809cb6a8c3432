// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include "ColoursOnGrid.h"
#include "FileError.h"
#include "FileIo.h"
#include "Geometry.h"
#include "Painter.h"
#include "QtCanvas.h"
#include "WrapAndBankLines.h"

#include <QBuffer>
#include <QImageWriter>


namespace rastelo {

// Draws the window's grid into an image, works out how wide that grid is, and writes an image as a
// PNG file. The width is the shown margin, one pixel more than CellWidth for each cell, and a
// closing pixel: a margin of 40 and 16 cells of width 9 give 201.
int ShownWidth(const ViewSettings& view, int32_t marginWidth)
{
    return ShownMarginWidth(view, marginWidth) + PixelFormat::CellsWide(view.ByteWidth) * (view.CellWidth + 1) + 1;
}

QImage ShownPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                    const SystemColours& colours, const QFont& font, int width, int height,
                    const Colouring* colouring)
{
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        throw FileError(FileErrorText::OutOfMemory);
    // Format_RGB32 expects the top byte to be 0xFF.
    picture.fill(0xFF000000u | colours.BtnFace);
    QtCanvas canvas(picture, font, colours.WindowText);
    const ColouredCells inColour(colouring);
    const WrapAndBankLines lines;
    const GridLayer* const layers[] = {&inColour, &lines};
    PaintGrid(canvas, {doc, view, flags, colours, layers});
    return picture;
}

void WritePng(const QImage& picture, const std::string& path)
{
    // Encoded in memory first, so an encoding error is thrown before anything is written to the
    // path.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        throw FileError(writer.errorString().toStdString());
    WriteWholeFile(path, {reinterpret_cast<const uint8_t*>(encoded.constData()), static_cast<size_t>(encoded.size())});
}

} // namespace rastelo
