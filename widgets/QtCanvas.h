// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "TextCache.h"

#include <QColor>
#include <QFont>
#include <QImage>

namespace rastelo {

// The canvas over an RGB32 image that stands for a window's client area.
// Coordinates are logical pixels; an image with a device pixel ratio above 1
// is drawn at its full resolution, so cells, gaps and text stay sharp.
// Fills are written straight into the pixels; text is rendered once per
// distinct text into `cache` (or a cache of this canvas's own) and copied.
class QtCanvas final : public Canvas {
public:
    QtCanvas(QImage& image, const QFont& font, Colour fontColour, TextCache* cache = nullptr);

    void SetBrush(Colour colour) override { brush_ = 0xFF000000u | colour; }
    void FillRect(const Rect& rect) override;
    void FrameRect(const Rect& rect) override;
    void TextRect(const Rect& rect, int32_t x, int32_t y, std::string_view text) override;
    void FillSpans(int32_t top, int32_t bottom, std::span<const Span> spans) override;
    // In logical pixels, whatever the image's device pixel ratio.
    int32_t ClientHeight() const override { return logicalHeight_; }

private:
    // A logical coordinate in the image's device pixels.
    int device(int32_t logical) const { return scale_ == 1 ? logical : qRound(logical * scale_); }

    QImage& image_;
    qreal scale_;
    int32_t logicalHeight_;
    uchar* bits_;
    qsizetype stride_;
    // The image's size in device pixels, read once: every fill clips to it.
    int width_;
    int height_;
    QFont font_;
    QRgb fontColour_;
    uint32_t brush_ = 0xFF000000u;
    TextCache ownCache_;
    TextCache& cache_;
};

inline Colour FromQColor(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }

} // namespace rastelo
