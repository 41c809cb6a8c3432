// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TilePalette.h"

#include <QWidget>

#include <functional>

namespace rastelo {

// The colours of a tile form side by side, the one the left button paints
// framed; a click on one chooses it. Of more than 16 colours it shows the 16
// around the chosen one. Its accessible name says the chosen colour, as the
// strip shows it.
class PaletteStrip : public QWidget {
public:
    explicit PaletteStrip(QWidget* parent);

    void Show(const TileColours& colours, int32_t chosen);
    std::function<void(int32_t colour)> Chosen;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int32_t first() const;
    int32_t shown() const;
    // Four colours get wide swatches, more narrow ones, so that the strip
    // leaves the status line its room.
    int32_t swatch() const { return shown() <= 4 ? 14 : 7; }

    TileColours colours_;
    int32_t chosen_ = 0;
    static constexpr int32_t Height = 14;
    static constexpr int32_t MaxShown = 16;
};

} // namespace rastelo
