// SPDX-License-Identifier: GPL-3.0-or-later
#include "OverviewModel.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rastelo {

namespace {

// How many of `bytes` have each bit set, bit 7 first. One pass a bit keeps
// each loop a plain sum that the compiler turns into vector code.
void countBitsPlain(const uint8_t* bytes, size_t count, uint32_t (&counts)[8])
{
    // Each sum is built in a local and then stored, so whatever `counts` held before is
    // overwritten, and a count of zero bytes gives eight zeros. countBitsAvx2 relies on that for
    // its tail.
    for (int bit = 0; bit < 8; ++bit) {
        uint32_t sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += (bytes[i] >> (7 - bit)) & 1u;
        counts[bit] = sum;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
// Thirty-two bytes at a time: shifting bit b of every byte to its top
// lets one movemask gather it from all 32, and popcount adds them up, with
// no widening of byte sums.
__attribute__((target("avx2,popcnt"))) void countBitsAvx2(const uint8_t* bytes, size_t count, uint32_t (&counts)[8])
{
    uint64_t sums[8] = {};
    size_t i = 0;
    // Only full blocks of 32 are taken here, so no load reads past the end of the row. For 70
    // bytes the loop runs twice and leaves 6 for the tail.
    for (; i + 32 <= count; i += 32) {
        // The unaligned load is needed because a row can start at any byte of the file.
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        sums[0] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(v))));
        // The shift works on 16-bit lanes, so bits of the low byte spill into the high one. They
        // land below its top bit, and movemask reads top bits alone, so the count stays right for
        // shifts up to 7. A byte of 0x18 shifted by 3 has its top bit set and counts in sums[3],
        // which is bit 4.
        sums[1] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 1)))));
        sums[2] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 2)))));
        sums[3] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 3)))));
        sums[4] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 4)))));
        sums[5] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 5)))));
        sums[6] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6)))));
        sums[7] += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 7)))));
    }
    uint32_t tail[8];
    countBitsPlain(bytes + i, count - i, tail);
    for (int bit = 0; bit < 8; ++bit)
        counts[bit] = static_cast<uint32_t>(sums[bit]) + tail[bit];
}
#endif

void countBits(const uint8_t* bytes, size_t count, uint32_t (&counts)[8])
{
#if defined(__GNUC__) && defined(__x86_64__)
    // Asked once and kept, since countBits runs for each row of several bytes. Both features must
    // be present, because countBitsAvx2 is compiled for both and would stop with an illegal
    // instruction on a processor that lacks one.
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (avx2)
        return countBitsAvx2(bytes, count, counts);
#endif
    countBitsPlain(bytes, count, counts);
}

} // namespace

int32_t OverviewModel::StripsWithin(int32_t pixels)
{
    // The last strip has no gap after it, so one Gap is added before dividing. With strips 8 wide
    // and gaps of 3, 30 pixels give 33 / 11 = 3 strips, and 29 give 2. The clamp turns a zero or
    // negative width into one strip.
    return std::clamp((pixels + Gap) / (StripWidth + Gap), 1, MaxStrips);
}

ScreenPoint OverviewPlace(const ScreenRect& mainFrame, int32_t width, int32_t height, const ScreenRect& available)
{
    constexpr int32_t Apart = 8;
    int32_t x = available.Right() - width; // over the main window's right edge
    // Touching the edge of the screen still counts as room. With a screen from 0 to 1920 and a
    // main window from 100 to 1100, a width of 800 goes to x 1108. A width of 900 fits on neither
    // side and keeps x 1020.
    if (mainFrame.Right() + Apart + width <= available.Right())
        x = mainFrame.Right() + Apart;
    else if (mainFrame.Left - Apart - width >= available.Left)
        x = mainFrame.Left - Apart - width;
    const int32_t y = std::min(mainFrame.Top, available.Bottom() - height);
    // The left and top limits are applied last, so a window larger than the available area keeps
    // its top left corner in view and runs over at the right or bottom.
    return {std::max(x, available.Left), std::max(y, available.Top)};
}

ScreenPoint BesidePlace(const ScreenRect& mainFrame, int32_t width, int32_t height, const ScreenRect& available,
                        const std::optional<ScreenRect>& taken)
{
    constexpr int32_t Apart = 8;
    auto fits = [&](ScreenPoint p) {
        const bool onScreen = p.X >= available.Left && p.Y >= available.Top && p.X + width <= available.Right()
            && p.Y + height <= available.Bottom();
        // Two rectangles are apart when one lies wholly past any one side of the other; sharing an
        // edge is allowed.
        const bool clear = !taken || p.X >= taken->Right() || p.X + width <= taken->Left || p.Y >= taken->Bottom()
            || p.Y + height <= taken->Top;
        return onScreen && clear;
    };
    // The inner max keeps the upper bound from falling below the lower one when the window is
    // taller than the area, which std::clamp does not allow.
    const int32_t top = std::clamp(mainFrame.Top, available.Top, std::max(available.Top, available.Bottom() - height));
    const ScreenPoint candidates[] = {
        {mainFrame.Right() + Apart, top},
        {mainFrame.Left - Apart - width, top},
        {std::clamp(mainFrame.Left, available.Left, std::max(available.Left, available.Right() - width)),
         mainFrame.Bottom() + Apart},
        {std::clamp(mainFrame.Left, available.Left, std::max(available.Left, available.Right() - width)),
         mainFrame.Top - Apart - height},
    };
    for (const ScreenPoint& p : candidates)
        if (fits(p))
            return p;
    // This last resort no longer looks at `taken`, so the window may cover it.
    return {std::clamp(mainFrame.Right() + Apart, available.Left, std::max(available.Left, available.Right() - width)), top};
}

void OverviewModel::Build(std::span<const uint8_t> bytes, int32_t maxStrips)
{
    size_ = static_cast<int32_t>(bytes.size());
    const int64_t capacity = int64_t{StripRows} * std::clamp(maxStrips, 1, MaxStrips);
    // Rounded up, so that the rows never need more strips than allowed. With 64 strips there are
    // 32768 rows, and 100000 bytes get 4 bytes a row, 25000 rows and 49 strips. The minimum of 1
    // keeps the divisions by bytesPerRow_ valid for an empty file.
    bytesPerRow_ = static_cast<int32_t>(std::max<int64_t>(1, (size_ + capacity - 1) / capacity));
    // Sums in 64 bits: a file near 2 GiB plus a row's bytes passes the
    // largest 32-bit number.
    const int64_t rows = (int64_t{size_} + bytesPerRow_ - 1) / bytesPerRow_;
    strips_ = static_cast<int32_t>((rows + StripRows - 1) / StripRows);
    // Width() and Height() are computed from strips_, so this must come after it is set. An empty
    // file has no strips and gets an empty picture.
    levels_.assign(static_cast<size_t>(Width()) * static_cast<size_t>(Height()), 0xFF);
    // The gaps between strips stay white; so do rows past the end.
    for (int32_t row = 0; row < static_cast<int32_t>(rows); ++row)
        drawRow(bytes, row);
}

void OverviewModel::Update(std::span<const uint8_t> bytes, int32_t offset)
{
    // The layout belongs to the size last built, so bytes of another size are ignored until Build
    // runs again. The whole row is redrawn, since its grey levels mix the edited byte with its
    // neighbours.
    if (offset >= 0 && offset < size_ && static_cast<int32_t>(bytes.size()) == size_)
        drawRow(bytes, offset / bytesPerRow_);
}

void OverviewModel::drawRow(std::span<const uint8_t> bytes, int32_t row)
{
    const int64_t first = int64_t{row} * bytesPerRow_;
    // The last row may hold fewer bytes than the others. Callers pass only rows that start inside
    // the file, so the count is at least 1 and can be divided by below.
    const auto count = static_cast<size_t>(std::min<int64_t>(bytesPerRow_, size_ - first));
    uint8_t* pixels = levels_.data() + static_cast<size_t>(row % StripRows) * static_cast<size_t>(Width())
                    + static_cast<size_t>(row / StripRows * (StripWidth + Gap));
    // The overview draws every byte plain, bit 7 leftmost.
    constexpr PixelFormat plain{};
    if (bytesPerRow_ == 1) {
        const PixelFormat::Cells cells = plain.CellsOf(bytes[static_cast<size_t>(first)], 0);
        for (int32_t cell = 0; cell < PixelFormat::CellsAByte; ++cell)
            pixels[cell] = cells[static_cast<size_t>(cell)] ? 0 : 0xFF;
        return;
    }
    // The counts are of bits, bit 7 first: with one bit a cell, the plain
    // cells' order.
    static_assert(PixelFormat::BitsACell == 1 && plain.Mask(0, 0) == 0x80);
    uint32_t counts[8];
    countBits(bytes.data() + first, count, counts);
    // Dividing by the row's own count grades a short last row by the bytes it has. One set bit
    // among 4 bytes gives 255 - 63 = 192, a light grey.
    for (int32_t cell = 0; cell < PixelFormat::CellsAByte; ++cell)
        pixels[cell] = static_cast<uint8_t>(255 - counts[cell] * 255 / count);
}

OverviewModel::Place OverviewModel::PlaceOf(int32_t offset) const
{
    // The offset is not checked, so it must lie inside the file. At 4 bytes a row, offset 2400 is
    // row 600, which is row 88 of the second strip, at x 11.
    const int32_t row = offset / bytesPerRow_;
    return {row / StripRows * (StripWidth + Gap), row % StripRows};
}

std::optional<int32_t> OverviewModel::OffsetAt(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || y >= Height() || x >= Width() || x % (StripWidth + Gap) >= StripWidth)
        return std::nullopt;
    // The reverse of PlaceOf: at 4 bytes a row, x 13 and y 88 give (512 + 88) * 4 = 2400. The
    // column within the strip does not matter.
    const int64_t offset = (int64_t{x / (StripWidth + Gap)} * StripRows + y) * bytesPerRow_;
    // The last strip can end in blank rows, which stand for no byte.
    if (offset >= size_)
        return std::nullopt;
    return static_cast<int32_t>(offset);
}

} // namespace rastelo
