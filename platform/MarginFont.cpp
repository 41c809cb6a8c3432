// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarginFont.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <string_view>

namespace rastelo {

// The widest digit decides; in most fonts some of A to F are wider than 8.
QFont MarginFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    for (int pixels = 11; pixels > 5; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        auto widest = [&](int digits) {
            int width = 0;
            for (const char digit : std::string_view("0123456789ABCDEF")) {
                const QString address(digits, QLatin1Char(digit));
                width = std::max({width, metrics.horizontalAdvance(address), metrics.boundingRect(address).right() + 1});
            }
            return width;
        };
        if (widest(8) <= 58 - 2 && widest(4) <= 30 - 2)
            break;
    }
    return font;
}

} // namespace rastelo
