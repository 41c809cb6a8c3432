// SPDX-License-Identifier: GPL-3.0-or-later
// The bits-only picture drawn whole into a QImage and encoded in one go: the
// oracle the row-at-a-time export is checked against.
#pragma once

#include "Document.h"
#include "FileError.h"
#include "Geometry.h"
#include "MonoPng.h"
#include "ReversedBits.h"
#include "ViewSettings.h"

#include <QByteArray>
#include <QImage>

namespace rastelo::test {

// The bits alone: one pixel a bit, the drawn columns side by side in screen
// order and each byte's bits in its column's bit order, `rows` rows from
// each column's top row on (backwards in Descend). Set bits are black on
// white, or white on black with Invert.
inline QImage BitsPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows)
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

// A 1-bit picture (Format_Mono) as PNG, of any height.
inline QByteArray EncodeMonoPng(const QImage& picture)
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

} // namespace rastelo::test
