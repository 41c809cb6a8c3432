// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaletteStrip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace rastelo {

// Draws a row of colour swatches with the chosen one framed, and reports clicks on them. Show
// hands in the colours and the choice; painting and hit testing both work from first(), shown()
// and swatch(), so a click means the colour drawn there. A click only calls Chosen: the frame
// moves when Show is called again.
PaletteStrip::PaletteStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaletteStrip"));
    setFixedHeight(Height);
}

void PaletteStrip::Show(const TileColours& colours, int32_t chosen)
{
    colours_ = colours;
    chosen_ = chosen;
    setAccessibleName(QStringLiteral("Colour %1 of 0-%2").arg(chosen).arg(static_cast<int>(colours.size()) - 1));
    setToolTip(accessibleName());
    setFixedWidth(shown() * swatch());
    update();
}

int32_t PaletteStrip::shown() const { return std::min(static_cast<int32_t>(colours_.size()), MaxShown); }

int32_t PaletteStrip::first() const
{
    // Of 64 colours, 30 chosen shows 22 to 37; 60 chosen is held at the end and shows 48 to 63.
    const auto count = static_cast<int32_t>(colours_.size());
    return std::clamp(chosen_ - MaxShown / 2, 0, std::max(count - MaxShown, 0));
}

QSize PaletteStrip::sizeHint() const { return {shown() * swatch(), Height}; }

void PaletteStrip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    for (int32_t i = 0; i < shown(); ++i) {
        const auto value = static_cast<size_t>(first() + i);
        const QRect box(i * swatch(), 0, swatch(), Height);
        painter.fillRect(box, QColor::fromRgb(0xFF000000u | colours_[value]));
        if (static_cast<int32_t>(value) == chosen_) {
            painter.setPen(Qt::red);
            // The one-pixel pen reaches a pixel past the rectangle's right and bottom, hence the
            // -1; the second rectangle makes the frame two pixels thick.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.drawRect(box.adjusted(1, 1, -2, -2));
        }
    }
}

void PaletteStrip::mousePressEvent(QMouseEvent* event)
{
    const int32_t i = static_cast<int32_t>(event->position().x()) / swatch();
    if (i >= 0 && i < shown() && Chosen)
        Chosen(first() + i);
}

} // namespace rastelo
