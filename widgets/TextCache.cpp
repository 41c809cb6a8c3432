// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextCache.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace rastelo {

const TextCache::Block& TextCache::Render(const Look& look, std::string_view text)
{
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
        painter.drawText(look.TextOrigin.x(), look.TextOrigin.y() + QFontMetrics(look.Font).ascent(),
                         QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        // The ink's rows and columns: a repaint fills the rest instead of
        // copying it, and a zoomed margin is mostly brush.
        int top = block.height(), bottom = 0, left = block.width(), right = 0;
        for (int y = 0; y < block.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(block.constScanLine(y));
            for (int x = 0; x < block.width(); ++x)
                if (line[x] != look.Brush) {
                    top = std::min(top, y);
                    bottom = y + 1;
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        }
        entry->second = {block, top < bottom ? QRect(left, top, right - left, bottom - top) : QRect()};
    }
    return entry->second;
}

} // namespace rastelo
