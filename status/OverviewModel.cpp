// SPDX-License-Identifier: GPL-3.0-or-later
#include "OverviewModel.h"

#include <algorithm>
#include <cstring>

namespace rastelo {

namespace {

// How many of `bytes` have each bit set, bit 7 first. One pass a bit keeps
// each loop a plain sum that the compiler turns into vector code.
__attribute__((target_clones("avx2", "default"))) void countBits(const uint8_t* bytes, size_t count,
                                                                  uint32_t (&counts)[8])
{
    for (int bit = 0; bit < 8; ++bit) {
        uint32_t sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += (bytes[i] >> (7 - bit)) & 1u;
        counts[bit] = sum;
    }
}

} // namespace

int32_t OverviewModel::StripsWithin(int32_t pixels)
{
    return std::clamp((pixels + Gap) / (StripWidth + Gap), 1, MaxStrips);
}

ScreenPoint OverviewPlace(const ScreenRect& mainFrame, int32_t width, int32_t height, const ScreenRect& available)
{
    constexpr int32_t Apart = 8;
    int32_t x = available.Right() - width; // over the main window's right edge
    if (mainFrame.Right() + Apart + width <= available.Right())
        x = mainFrame.Right() + Apart;
    else if (mainFrame.Left - Apart - width >= available.Left)
        x = mainFrame.Left - Apart - width;
    const int32_t y = std::min(mainFrame.Top, available.Bottom() - height);
    return {std::max(x, available.Left), std::max(y, available.Top)};
}

void OverviewModel::Build(std::span<const uint8_t> bytes, int32_t maxStrips)
{
    size_ = static_cast<int32_t>(bytes.size());
    const int64_t capacity = int64_t{StripRows} * std::clamp(maxStrips, 1, MaxStrips);
    bytesPerRow_ = static_cast<int32_t>(std::max<int64_t>(1, (size_ + capacity - 1) / capacity));
    const int64_t rows = (size_ + bytesPerRow_ - 1) / bytesPerRow_;
    strips_ = static_cast<int32_t>((rows + StripRows - 1) / StripRows);
    levels_.assign(static_cast<size_t>(Width()) * static_cast<size_t>(Height()), 0xFF);
    // The gaps between strips stay white; so do rows past the end.
    for (int32_t row = 0; row < rows; ++row)
        drawRow(bytes, row);
}

void OverviewModel::Update(std::span<const uint8_t> bytes, int32_t offset)
{
    if (offset >= 0 && offset < size_ && static_cast<int32_t>(bytes.size()) == size_)
        drawRow(bytes, offset / bytesPerRow_);
}

void OverviewModel::drawRow(std::span<const uint8_t> bytes, int32_t row)
{
    const int64_t first = int64_t{row} * bytesPerRow_;
    const auto count = static_cast<size_t>(std::min<int64_t>(bytesPerRow_, size_ - first));
    uint8_t* pixels = levels_.data() + static_cast<size_t>(row % StripRows) * static_cast<size_t>(Width())
                    + static_cast<size_t>(row / StripRows * (StripWidth + Gap));
    if (bytesPerRow_ == 1) {
        const uint8_t byte = bytes[static_cast<size_t>(first)];
        for (int bit = 0; bit < 8; ++bit)
            pixels[bit] = (byte & (0x80 >> bit)) ? 0 : 0xFF;
        return;
    }
    uint32_t counts[8];
    countBits(bytes.data() + first, count, counts);
    for (int bit = 0; bit < 8; ++bit)
        pixels[bit] = static_cast<uint8_t>(255 - counts[bit] * 255 / count);
}

OverviewModel::Place OverviewModel::PlaceOf(int32_t offset) const
{
    const int32_t row = offset / bytesPerRow_;
    return {row / StripRows * (StripWidth + Gap), row % StripRows};
}

std::optional<int32_t> OverviewModel::OffsetAt(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || y >= Height() || x >= Width() || x % (StripWidth + Gap) >= StripWidth)
        return std::nullopt;
    const int64_t offset = (int64_t{x / (StripWidth + Gap)} * StripRows + y) * bytesPerRow_;
    if (offset >= size_)
        return std::nullopt;
    return static_cast<int32_t>(offset);
}

} // namespace rastelo
