// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIcon.h"

#include <QPixmap>

#include <array>

namespace rastelo {

namespace {

// The sixteen colours of the classic desktop palette.
constexpr std::array<QRgb, 16> palette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};
constexpr uchar gap = 7, clear = 15, set = 4, frame = 9;

// A sprite of eight rows, most significant bit leftmost.
constexpr std::array<uchar, 8> sprite = {0x18, 0x3C, 0x7E, 0xDB, 0xFF, 0x24, 0x5A, 0xA5};

} // namespace

QImage AppIconImage(int size)
{
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    image.fill(gap);
    // Eight rows of eight cells on whole-pixel edges; each cell starts with
    // a 1-pixel gap (3 x 3 pixels after it at 32 x 32).
    auto edge = [size](int k) { return (k * size + 4) / 8; };
    for (int row = 0; row < 8; ++row)
        for (int cell = 0; cell < 8; ++cell) {
            const uchar colour = (sprite[static_cast<size_t>(row)] & (0x80 >> cell)) ? set : clear;
            for (int y = edge(row) + 1; y < edge(row + 1); ++y)
                for (int x = edge(cell) + 1; x < edge(cell + 1); ++x)
                    image.setPixel(x, y, colour);
        }
    // The frame round the right half, on its gap lines.
    const int middle = edge(4);
    for (int i = middle; i < size; ++i) {
        image.setPixel(i, 0, frame);
        image.setPixel(i, size - 1, frame);
    }
    for (int i = 0; i < size; ++i) {
        image.setPixel(middle, i, frame);
        image.setPixel(size - 1, i, frame);
    }
    return image;
}

QIcon AppIcon() { return QIcon(QPixmap::fromImage(AppIconImage())); }

} // namespace rastelo
