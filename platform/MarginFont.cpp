// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarginFont.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <string_view>

namespace rastelo {

namespace {

// The widest address of `digits` digits in the font: the widest digit
// repeated, measured by its advance and by its ink, whichever is wider.
int widestAddress(const QFontMetrics& metrics, int digits)
{
    QChar widest = QLatin1Char('0');
    for (const char digit : std::string_view("0123456789ABCDEF"))
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    const QString address(digits, widest);
    return std::max(metrics.horizontalAdvance(address), metrics.boundingRect(address).right() + 1);
}

bool fits(const QFont& font)
{
    const QFontMetrics metrics(font);
    return widestAddress(metrics, 8) <= 58 - 2 && widestAddress(metrics, 4) <= 30 - 2;
}

} // namespace

// The widest digit decides; in most fonts some of A to F are wider than 8.
// The first guess scales 11 pixels down by how far the widest address
// overflows, so that few sizes are loaded at start-up.
QFont MarginFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    if (fits(font))
        return font;
    const int overflowing = widestAddress(QFontMetrics(font), 8);
    for (int pixels = std::min(10, 11 * 56 / std::max(overflowing, 1)); pixels > 5; --pixels) {
        font.setPixelSize(pixels);
        if (fits(font))
            break;
    }
    return font;
}

} // namespace rastelo
