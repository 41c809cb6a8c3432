// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarginFont.h"

#include <QFontMetrics>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <string_view>

namespace rastelo {

namespace {

// The digit with the widest advance; in most fonts one of A to F.
QChar widestDigit(const QFontMetrics& metrics)
{
    QChar widest = QLatin1Char('0');
    int widestAdvance = metrics.horizontalAdvance(widest);
    for (const char digit : std::string_view("123456789ABCDEF"))
        if (const int advance = metrics.horizontalAdvance(QLatin1Char(digit)); advance > widestAdvance) {
            widest = QLatin1Char(digit);
            widestAdvance = advance;
        }
    return widest;
}

// The widest address of `digits` digits in the font: the widest digit
// repeated, measured by its advance and by its ink, whichever is wider.
int widestAddress(const QFontMetrics& metrics, QChar widest, int digits)
{
    const QString address(digits, widest);
    return std::max(metrics.horizontalAdvance(address), metrics.boundingRect(address).right() + 1);
}

// The widest addresses of 8 and 4 digits at the font's size.
struct Widths {
    int Eight;
    int Four;
    bool Fit() const { return Eight <= 58 - 2 && Four <= 30 - 2; }
};

Widths widths(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QChar widest = widestDigit(metrics);
    return {widestAddress(metrics, widest, 8), widestAddress(metrics, widest, 4)};
}

QFont sized(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Hex digits need no other font to fill in, and looking for one is slow.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setPixelSize(pixels);
    return font;
}

const QString RememberedKey = QStringLiteral("marginFontPixels");
const QString MeasuredKey = QStringLiteral("marginFontMeasured");

} // namespace

// The widest digit decides; in most fonts some of A to F are wider than 8.
// The first guess scales 11 pixels down by how far the widest address
// overflows, so that few sizes are loaded.
QFont MarginFont()
{
    QFont font = sized(11);
    const Widths largest = widths(font);
    if (largest.Fit())
        return font;
    for (int pixels = std::min(10, 11 * 56 / std::max(largest.Eight, 1)); pixels > 5; --pixels) {
        font.setPixelSize(pixels);
        if (widths(font).Fit())
            break;
    }
    return font;
}

std::optional<QFont> MarginFontAt(int pixels)
{
    if (pixels < 1 || pixels > 11)
        return std::nullopt;
    QFont font = sized(pixels);
    return widths(font).Fit() ? std::optional(font) : std::nullopt;
}

QString MarginFontMeasuredFor(int pixels)
{
    return QStringLiteral("%1 %2 px, Qt %3")
        .arg(sized(pixels).family())
        .arg(pixels)
        .arg(QString::fromLatin1(qVersion()));
}

QFont RememberedMarginFont::Start()
{
    const QSettings settings;
    const int pixels = settings.value(RememberedKey, 0).toInt();
    // A size found to fit, in the same font and Qt as now, fits again; the
    // recheck once the window is up finds any other change.
    if (pixels >= 1 && pixels <= 11 && settings.value(MeasuredKey).toString() == MarginFontMeasuredFor(pixels))
        return sized(pixels);
    if (const auto font = MarginFontAt(pixels))
        return *font;
    QFont font = MarginFont();
    remember(font);
    return font;
}

std::optional<QFont> RememberedMarginFont::Recheck(const QFont& shown)
{
    QFont font = MarginFont();
    remember(font);
    return font.pixelSize() == shown.pixelSize() ? std::nullopt : std::optional(font);
}

void RememberedMarginFont::remember(const QFont& font)
{
    QSettings settings;
    if (settings.value(RememberedKey).toInt() != font.pixelSize())
        settings.setValue(RememberedKey, font.pixelSize());
    const QString measured = MarginFontMeasuredFor(font.pixelSize());
    if (settings.value(MeasuredKey).toString() != measured)
        settings.setValue(MeasuredKey, measured);
}

} // namespace rastelo
