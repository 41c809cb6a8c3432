/*
 * Paints into a QImage: rectangles are written straight into its pixel memory, and text goes
 * through a QPainter made at the first TextRect and kept for later ones. Frames and text
 * backgrounds use FillRect too, so the clipping to the image is done there.
 */
#include "QtCanvas.h"

#include <QFontMetrics>

#include <algorithm>

namespace rastelo {

QtCanvas::QtCanvas(QImage& image, const QFont& font, Colour fontColour)
    : image_(image),
      bits_(image.bits()),
      stride_(image.bytesPerLine()),
      font_(font),
      fontColour_(ToQColor(fontColour)),
      ascent_(QFontMetrics(font).ascent())
{
    // FillRect writes each pixel as one 32-bit value, which needs this format.
    Q_ASSERT(image.format() == QImage::Format_RGB32);
}

void QtCanvas::FillRect(const Rect& rect)
{
    const int left = std::max(rect.Left, 0);
    const int right = std::min(rect.Right, image_.width());
    const int top = std::max(rect.Top, 0);
    const int bottom = std::min(rect.Bottom, image_.height());
    if (left >= right || top >= bottom)
        return;
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(bits_ + y * stride_);
        std::fill(line + left, line + right, brush_);
    }
}

void QtCanvas::FrameRect(const Rect& r)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

void QtCanvas::TextRect(const Rect& rect, int32_t x, int32_t y, std::string_view text)
{
    FillRect(rect);
    if (!painter_) {
        painter_.emplace(&image_);
        painter_->setFont(font_);
        painter_->setPen(fontColour_);
    }
    // Set on every call, as the painter still has the last rectangle's clip.
    painter_->setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
    // drawText takes the baseline, so the ascent is added to the top edge `y`.
    painter_->drawText(x, y + ascent_, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace rastelo
