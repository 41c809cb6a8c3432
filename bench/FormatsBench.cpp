// SPDX-License-Identifier: GPL-3.0-or-later
// A screen of tiles decoded to pixel values, 1920 x 1200 of them in columns
// one tile wide, against a plain copy of the same bytes and against filling
// the screen's values; and one pixel painted into every plane before the
// screen is decoded again.
#include "TileStream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace rastelo::bench {

namespace {

constexpr int32_t ScreenWidth = 1920, ScreenHeight = 1200;

struct TileScreen {
    TileStream Stream;
    std::vector<uint8_t> Bytes;
    std::vector<uint8_t> Values = std::vector<uint8_t>(size_t{ScreenWidth} * ScreenHeight);
    int32_t Columns;
    int64_t TilesAColumn;

    explicit TileScreen(const char* name)
        : Stream(*TileFormNamed(name)), Columns(ScreenWidth / Stream.Form().Width),
          TilesAColumn(ScreenHeight / Stream.Form().Height)
    {
        Bytes.resize(static_cast<size_t>(Columns * TilesAColumn * Stream.Form().BytesATile));
        for (size_t i = 0; i < Bytes.size(); ++i)
            Bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    }

    // Each column shows the tiles after the column before it; its values
    // follow the column before's, as the painter takes a column at a time.
    void Decode()
    {
        const int32_t width = Stream.Form().Width;
        for (int32_t column = 0; column < Columns; ++column) {
            const int64_t top = column * TilesAColumn * Stream.Form().Height;
            Stream.DecodeRows(Bytes, top, ScreenHeight,
                              std::span(Values).subspan(size_t{ScreenHeight} * static_cast<size_t>(column * width)),
                              static_cast<size_t>(width));
        }
    }
};

void Decode(benchmark::State& state, const char* name)
{
    TileScreen screen(name);
    for (auto _ : state) {
        screen.Decode();
        benchmark::DoNotOptimize(screen.Values.data());
    }
}

void Copy(benchmark::State& state, const char* name)
{
    TileScreen screen(name);
    std::vector<uint8_t> copy(screen.Bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), screen.Bytes.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

// The screen's values filled with one value: what any picture of the
// screen costs at least.
void BM_FillScreenOfValues(benchmark::State& state)
{
    std::vector<uint8_t> values(size_t{ScreenWidth} * ScreenHeight);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(values.data(), ++value, values.size());
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillScreenOfValues);

void BM_DecodeScreenOfNesTiles(benchmark::State& state) { Decode(state, "nes"); }
BENCHMARK(BM_DecodeScreenOfNesTiles);
void BM_CopyScreenOfNesBytes(benchmark::State& state) { Copy(state, "nes"); }
BENCHMARK(BM_CopyScreenOfNesBytes);
void BM_DecodeScreenOfSnes4Tiles(benchmark::State& state) { Decode(state, "snes4"); }
BENCHMARK(BM_DecodeScreenOfSnes4Tiles);
void BM_CopyScreenOfSnes4Bytes(benchmark::State& state) { Copy(state, "snes4"); }
BENCHMARK(BM_CopyScreenOfSnes4Bytes);

void BM_PaintSnes4PixelThenDecodeScreen(benchmark::State& state)
{
    TileScreen screen("snes4");
    uint8_t value = 0;
    for (auto _ : state) {
        const auto change = screen.Stream.SetPixel(screen.Bytes, 601, 3, value = static_cast<uint8_t>(value + 1));
        for (int32_t i = 0; i < change.Count; ++i)
            screen.Bytes[static_cast<size_t>(change.Bytes[static_cast<size_t>(i)].Offset)] =
                change.Bytes[static_cast<size_t>(i)].After;
        screen.Decode();
        benchmark::DoNotOptimize(screen.Values.data());
    }
}
BENCHMARK(BM_PaintSnes4PixelThenDecodeScreen);

} // namespace

} // namespace rastelo::bench
