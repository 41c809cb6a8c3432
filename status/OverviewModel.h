// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PixelFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rastelo {

// The whole file as bits, one pixel a bit, in vertical strips of StripRows
// rows side by side with a gap between them; a 4 KiB cartridge fits in 8
// strips. A file too large for MaxStrips strips gives each pixel row
// several bytes, and each pixel the share of set bits it covers as a grey
// level: white for none, black for all.
class OverviewModel {
public:
    static constexpr int32_t StripRows = 512;
    static constexpr int32_t MaxStrips = 64;
    static constexpr int32_t StripWidth = PixelFormat::CellsWide(1); // a byte's cells, bit 7 leftmost
    static constexpr int32_t Gap = 3;

    // Lays out and draws the whole file in at most `maxStrips` strips.
    void Build(std::span<const uint8_t> bytes, int32_t maxStrips = MaxStrips);
    // The most strips that fit in `pixels` across, at least one.
    static int32_t StripsWithin(int32_t pixels);
    // Draws again the pixels of one byte, after an edit.
    void Update(std::span<const uint8_t> bytes, int32_t offset);

    int32_t Width() const { return strips_ == 0 ? 0 : strips_ * (StripWidth + Gap) - Gap; }
    int32_t Height() const { return strips_ == 0 ? 0 : StripRows; }
    int32_t BytesPerRow() const { return bytesPerRow_; }
    // Grey levels, Width() by Height(), a row after another.
    const std::vector<uint8_t>& Levels() const { return levels_; }

    // Where the pixel row of a byte lies: its strip's left edge and its row.
    struct Place {
        int32_t X, Y;
    };
    Place PlaceOf(int32_t offset) const;
    // The first byte of the pixel row under a point, or nothing off the strips.
    std::optional<int32_t> OffsetAt(int32_t x, int32_t y) const;

private:
    void drawRow(std::span<const uint8_t> bytes, int32_t row);

    int32_t size_ = 0, bytesPerRow_ = 1, strips_ = 0;
    std::vector<uint8_t> levels_;
};

// Where the overview goes: beside the main window's frame on the right where
// there is room on its screen, else on the left, else over the main window's
// right edge; always wholly on the screen's available area.
struct ScreenRect {
    int32_t Left, Top, Width, Height;
    int32_t Right() const { return Left + Width; }
    int32_t Bottom() const { return Top + Height; }
};
struct ScreenPoint {
    int32_t X, Y;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
ScreenPoint OverviewPlace(const ScreenRect& mainFrame, int32_t width, int32_t height, const ScreenRect& available);
// Where another window beside the main one goes (the Find box): right of
// it, else left, else below, else above, the first place that fits the
// screen and keeps off `taken` (the overview); else right, on the screen.
ScreenPoint BesidePlace(const ScreenRect& mainFrame, int32_t width, int32_t height, const ScreenRect& available,
                        const std::optional<ScreenRect>& taken);

} // namespace rastelo
