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

QImage AppIconImage()
{
    QImage image(32, 32, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    image.fill(gap);
    // Eight rows of eight cells, 3 x 3 pixels each after a 1-pixel gap.
    for (int row = 0; row < 8; ++row)
        for (int cell = 0; cell < 8; ++cell) {
            const uchar colour = (sprite[static_cast<size_t>(row)] & (0x80 >> cell)) ? set : clear;
            for (int y = 1; y < 4; ++y)
                for (int x = 1; x < 4; ++x)
                    image.setPixel(cell * 4 + x, row * 4 + y, colour);
        }
    // The frame round the right half, on its gap lines.
    for (int i = 16; i < 32; ++i) {
        image.setPixel(i, 0, frame);
        image.setPixel(i, 31, frame);
    }
    for (int i = 0; i < 32; ++i) {
        image.setPixel(16, i, frame);
        image.setPixel(31, i, frame);
    }
    return image;
}

QIcon AppIcon() { return QIcon(QPixmap::fromImage(AppIconImage())); }

} // namespace rastelo
