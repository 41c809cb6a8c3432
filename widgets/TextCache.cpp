// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextCache.h"

#include <QFontMetrics>
#include <QPainter>

namespace rastelo {

// Returns the stored image of a text, drawing it on first request; the reference holds until a
// later call empties the map.
const QImage& TextCache::Render(const Look& look, std::string_view text)
{
    // A full cache is emptied whole, even when the text asked for is in it.
    if (!(look == look_) || blocks_.size() >= Capacity) {
        blocks_.clear();
        look_ = look;
    }
    const auto [entry, inserted] = blocks_.try_emplace(std::string(text));
    if (inserted) {
        QImage block(look.Size, QImage::Format_RGB32);
        block.fill(look.Brush);
        QPainter painter(&block);
        // Drawn at device resolution: sharp on a high-density screen.
        painter.scale(look.Scale, look.Scale);
        painter.setFont(look.Font);
        painter.setPen(QColor::fromRgb(look.FontColour));
        // drawText takes the baseline, so the ascent is added to the text's top.
        painter.drawText(look.TextOrigin.x(), look.TextOrigin.y() + QFontMetrics(look.Font).ascent(),
                         QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        entry->second = block;
    }
    return entry->second;
}

} // namespace rastelo
