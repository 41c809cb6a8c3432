// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include "FileError.h"
#include "FileIo.h"
#include "Geometry.h"
#include "ReversedBits.h"
#include "MonoPng.h"
#include "Painter.h"
#include "QtCanvas.h"

#include <QBuffer>
#include <QImageWriter>

#include <array>
#include <cstring>

namespace rastelo {

QImage BitsPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows)
{
    QImage picture(8 * view.ByteWidth, std::max(rows, 1), QImage::Format_Mono);
    if (picture.isNull())
        throw FileError(FileErrorText::OutOfMemory);
    // Pixel value 1 is a set bit; Format_Mono keeps the leftmost pixel in a
    // byte's top bit, as the cell of mask 0x80 is leftmost with no options.
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    picture.setColorTable({flags.Invert ? black : white, flags.Invert ? white : black});
    picture.fill(0);
    if (doc.BufferSize == 0)
        return picture;
    for (int32_t s = 0; s < view.ByteWidth; ++s) {
        const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
        const bool flip = CellMask(c, 0, flags.Mirror, flags.Playfield) == 0x01;
        int64_t offset = ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, 0);
        const int64_t step = flags.Descend ? -1 : 1;
        for (int32_t row = 0; row < rows; ++row) {
            const uint8_t byte = doc.Buffer[static_cast<size_t>(offset)];
            picture.scanLine(row)[s] = flip ? ReversedBits[byte] : byte;
            offset += step;
            if (offset == doc.BufferSize)
                offset = 0;
            else if (offset < 0)
                offset = doc.BufferSize - 1;
        }
    }
    return picture;
}

int ShownWidth(const ViewSettings& view, int32_t marginWidth)
{
    return ShownMarginWidth(view, marginWidth) + view.ByteWidth * 8 * (view.CellWidth + 1) + 1;
}

QImage ShownPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                    const SystemColours& colours, const QFont& font, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        throw FileError(FileErrorText::OutOfMemory);
    picture.fill(0xFF000000u | colours.BtnFace);
    QtCanvas canvas(picture, font, colours.WindowText);
    PaintGrid(canvas, {doc, view, flags, colours});
    return picture;
}

QByteArray EncodeMonoPng(const QImage& picture)
{
    QByteArray png;
    const QList<QRgb> colours = picture.colorTable();
    MonoPngEncoder encoder(picture.width(), picture.height(), colours.value(0) & 0xFFFFFF, colours.value(1) & 0xFFFFFF,
                           [&](std::span<const uint8_t> bytes) {
                               png.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
                           });
    const auto rowBytes = static_cast<size_t>((picture.width() + 7) / 8);
    for (int y = 0; y < picture.height(); ++y)
        encoder.Row({picture.constScanLine(y), rowBytes});
    encoder.Finish();
    return png;
}

void WritePng(const QImage& picture, const std::string& path)
{
    QByteArray encoded;
    if (picture.format() == QImage::Format_Mono) {
        encoded = EncodeMonoPng(picture);
    } else {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(picture))
            throw FileError(writer.errorString().toStdString());
    }
    WriteWholeFile(path, {reinterpret_cast<const uint8_t*>(encoded.constData()), static_cast<size_t>(encoded.size())});
}

} // namespace rastelo
