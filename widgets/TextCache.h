// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include <string>
#include <string_view>
#include <unordered_map>

namespace rastelo {

// Rendered margin texts, so that a repaint copies pixels instead of laying
// out glyphs again. An entry is exactly what TextRect draws into a rectangle
// of that size with the text at that place in it; any change of font,
// colours or placement empties the cache.
class TextCache {
public:
    struct Look {
        QFont Font;
        QRgb FontColour;
        QRgb Brush;
        QSize Size;
        QPoint TextOrigin; // relative to the rectangle
        qreal Scale = 1;   // device pixels a logical pixel; Size is in device pixels
        bool operator==(const Look&) const = default;
    };

    // A rendered text and the rectangle that holds its ink: every pixel
    // outside it is the brush.
    struct Block {
        QImage Pixels;
        QRect Ink;
    };

    // The rendered block for `text` in `look`.
    const Block& Render(const Look& look, std::string_view text);

private:
    static constexpr size_t Capacity = 4096;
    Look look_;
    std::unordered_map<std::string, Block> blocks_;
};

} // namespace rastelo
