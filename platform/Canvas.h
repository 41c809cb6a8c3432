// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rastelo {

// A colour as 0xRRGGBB.
using Colour = uint32_t;
inline constexpr Colour clRed = 0xFF0000;
// The frame of a found hit: dark orange, which neither the bits (in either
// scheme), the margin nor the selection frame use.
inline constexpr Colour clHit = 0xFF8C00;
// The line where a column runs past the file's end and goes on from its
// start: a blue that the grid uses nowhere else either.
inline constexpr Colour clWrap = 0x0078FF;
// The line where one bank of a bank-switched cartridge ends and the next
// begins: a magenta that the grid uses nowhere else.
inline constexpr Colour clBank = 0xD000D0;
// Selected rows: their set and clear cells in a dark and a light green, so
// the bits still show.
inline constexpr Colour clSelectedDark = 0x1E6E1E;
inline constexpr Colour clSelectedLight = 0xC4ECC4;
// The mark at the margin's edge where a label starts.
inline constexpr Colour clLabel = 0x8A2BE2;

// A rectangle whose right and bottom edges are exclusive.
struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The colours that follow the desktop's scheme.
struct SystemColours {
    Colour Window = 0xFFFFFF;     // cell of a clear bit
    Colour WindowText = 0x000000; // cell of a set bit, address text
    Colour InfoBk = 0xFFFFE1;     // address margin
    Colour BtnFace = 0xF0F0F0;    // window background, gaps, frame erasure
};

// A stretch of one colour along a row: from Left up to Right, exclusive.
struct Span {
    int32_t Left = 0;
    int32_t Right = 0;
    Colour Fill = 0;
};

// The drawing operations the grid needs, in client coordinates.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetBrush(Colour colour) = 0;
    // Fills the rectangle with the brush colour.
    virtual void FillRect(const Rect& rect) = 0;
    // Draws a 1-pixel outline just inside the rectangle in the brush colour.
    virtual void FrameRect(const Rect& rect) = 0;
    // Fills the rectangle with the brush, then draws the text in the font colour
    // with its top-left corner at (x, y), clipped to the rectangle.
    virtual void TextRect(const Rect& rect, int32_t x, int32_t y, std::string_view text) = 0;
    // Fills each span from `top` down to `bottom` (exclusive) in its colour,
    // leaving the brush at the last span's colour. The spans of a row of
    // cells do not overlap; a canvas may draw the row's first line and copy it.
    virtual void FillSpans(int32_t top, int32_t bottom, std::span<const Span> spans)
    {
        for (const Span& span : spans) {
            SetBrush(span.Fill);
            FillRect({span.Left, top, span.Right, bottom});
        }
    }
    virtual int32_t ClientHeight() const = 0;
};

} // namespace rastelo
