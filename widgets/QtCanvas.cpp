// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtCanvas.h"


#include <algorithm>

namespace rastelo {

namespace {

// A screen of cells is thousands of short fills: wider stores where the
// processor has them.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void fillBlock(uchar* bits, qsizetype stride, int left, int right, int top, int bottom, uint32_t value)
{
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(bits + y * stride);
        for (int x = left; x < right; ++x)
            line[x] = value;
    }
}

// The first line's pixels from `left` up to `right` copied to the lines
// below it: a row of cells is one line drawn and copied down.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void copyDown(uchar* bits, qsizetype stride, int left, int right, int first, int last)
{
    const auto* from = reinterpret_cast<const uint32_t*>(bits + first * stride);
    for (int y = first + 1; y < last; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(bits + y * stride);
        for (int x = left; x < right; ++x)
            line[x] = from[x];
    }
}

// The spans on one line at a device pixel ratio of 1: a row of cells is a
// hundred short spans.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void drawSpans(uint32_t* line, std::span<const Span> spans, int width)
{
    for (const Span& span : spans) {
        const int left = std::max(span.Left, 0);
        const int right = std::min(span.Right, width);
        const uint32_t value = 0xFF000000u | span.Fill;
        for (int x = left; x < right; ++x)
            line[x] = value;
    }
}

} // namespace

// The pixel pointer, stride and size are read once here, so the image must outlive the canvas and
// keep its buffer and size meanwhile.
QtCanvas::QtCanvas(QImage& image, const QFont& font, Colour fontColour, TextCache* cache)
    : image_(image),
      scale_(image.devicePixelRatio()),
      logicalHeight_(qRound(image.height() / image.devicePixelRatio())),
      bits_(image.bits()),
      stride_(image.bytesPerLine()),
      width_(image.width()),
      height_(image.height()),
      font_(font),
      fontColour_(0xFF000000u | fontColour),
      cache_(cache ? *cache : ownCache_)
{
    Q_ASSERT(image.format() == QImage::Format_RGB32);
}

// Each edge is scaled and rounded by itself, so rectangles that share a logical edge also share a
// device edge, with no gap or overlap. At scale 1.5, 0 to 3 fills pixels 0 to 4 and 3 to 5 fills 5
// to 7, as the edges 4.5 and 7.5 round to 5 and 8.
void QtCanvas::FillRect(const Rect& rect)
{
    const int left = std::max(device(rect.Left), 0);
    const int right = std::min(device(rect.Right), width_);
    const int top = std::max(device(rect.Top), 0);
    const int bottom = std::min(device(rect.Bottom), height_);
    if (left >= right || top >= bottom)
        return;
    fillBlock(bits_, stride_, left, right, top, bottom, brush_);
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

void QtCanvas::FillSpans(int32_t top, int32_t bottom, std::span<const Span> spans)
{
    if (spans.empty())
        return;
    brush_ = 0xFF000000u | spans.back().Fill;
    const int first = std::max(device(top), 0);
    const int last = std::min(device(bottom), height_);
    if (first >= last)
        return;
    // The first line span by span, then the rest of the rows' lines copied
    // from it, one copy a stretch of abutting spans: a screen of short fills
    // costs a few wide copies a row instead of one fill a cell a line.
    auto* line = reinterpret_cast<uint32_t*>(bits_ + first * stride_);
    if (scale_ == 1) {
        drawSpans(line, spans, width_);
    } else {
        for (const Span& span : spans) {
            const int left = std::max(device(span.Left), 0);
            const int right = std::min(device(span.Right), width_);
            if (left < right)
                std::fill(line + left, line + right, 0xFF000000u | span.Fill);
        }
    }
    for (size_t begin = 0; begin < spans.size();) {
        size_t end = begin + 1;
        while (end < spans.size() && spans[end].Left == spans[end - 1].Right)
            ++end;
        const int left = std::max(device(spans[begin].Left), 0);
        const int right = std::min(device(spans[end - 1].Right), width_);
        if (left < right)
            copyDown(bits_, stride_, left, right, first, last);
        begin = end;
    }
}

void QtCanvas::TextRect(const Rect& rect, int32_t x, int32_t y, std::string_view text)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const Rect at{device(rect.Left), device(rect.Top), device(rect.Right), device(rect.Bottom)};
    const TextCache::Block& block = cache_.Render({font_, fontColour_, brush_, QSize(at.Width(), at.Height()),
                                                   QPoint(x - rect.Left, y - rect.Top), scale_},
                                                  text);
    const int left = std::max(at.Left, 0);
    const int right = std::min(at.Right, width_);
    if (left >= right)
        return;
    // Only the ink is copied; the rest of the block is the brush, filled.
    const QRect& ink = block.Ink;
    const int inkLeft = std::clamp(at.Left + ink.left(), left, right);
    const int inkRight = std::clamp(at.Left + ink.left() + ink.width(), left, right);
    for (int line = std::max(at.Top, 0); line < std::min(at.Bottom, height_); ++line) {
        auto* to = reinterpret_cast<uint32_t*>(bits_ + line * stride_);
        const int row = line - at.Top;
        if (ink.isEmpty() || row < ink.top() || row > ink.bottom()) {
            std::fill(to + left, to + right, brush_);
            continue;
        }
        const auto* from = reinterpret_cast<const uint32_t*>(block.Pixels.constScanLine(row)) + (inkLeft - at.Left);
        std::fill(to + left, to + inkLeft, brush_);
        std::copy(from, from + (inkRight - inkLeft), to + inkLeft);
        std::fill(to + inkRight, to + right, brush_);
    }
}

} // namespace rastelo
