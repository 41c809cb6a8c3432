// SPDX-License-Identifier: GPL-3.0-or-later
#include "TilePicture.h"

#include "Geometry.h"
#include "TilePalette.h"
#include "TileRows.h"
#include "TileStream.h"

#include <vector>

namespace rastelo {

QImage TilePixelsPicture(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows)
{
    const TileForm& form = view.Form;
    const int32_t width = form.Width * view.ByteWidth;
    QImage picture(width, rows, QImage::Format_Indexed8);
    if (picture.isNull() || doc.BufferSize <= 0)
        return {};
    QList<QRgb> table;
    for (const Rgb colour : DefaultColours(form))
        table.push_back(0xFF000000u | colour);
    picture.setColorTable(table);
    const TileStream stream(form);
    const int32_t rowCount = TileRowCount(form, doc.BufferSize);
    // XOR with the mask complements a value: under a mask of 3, 1 becomes 2.
    const auto flip = static_cast<uint8_t>(flags.Invert ? form.ValueMask() : 0);
    std::vector<uint8_t> values(static_cast<size_t>(form.Width));
    for (int32_t r = 0; r < rows; ++r) {
        uchar* line = picture.scanLine(r);
        for (int32_t s = 0; s < view.ByteWidth; ++s) {
            const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
            stream.DecodeRow(doc.Bytes(), TileRowAt(view, flags.Descend, rowCount, c, r), values);
            for (int32_t x = 0; x < form.Width; ++x) {
                // Mirror reverses the pixels inside a tile as well as mapping the columns: at
                // width 8, x = 0 takes value 7.
                const int32_t from = flags.Mirror ? form.Width - 1 - x : x;
                line[s * form.Width + x] = values[static_cast<size_t>(from)] ^ flip;
            }
        }
    }
    return picture;
}

} // namespace rastelo
