// SPDX-License-Identifier: GPL-3.0-or-later
// The painter and the editor on a full-screen grid, against one fill of the
// same area.
#include "BitEditor.h"
#include "FullScreenGrid.h"

#include <benchmark/benchmark.h>


namespace rastelo::bench {

namespace {

void BM_FillClientArea(benchmark::State& state)
{
    FullScreenGrid grid;
    uint32_t colour = 0xFF000000;
    for (auto _ : state) {
        grid.Image.fill(colour ^= 0x010101);
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_FillClientArea);

void BM_RepaintSixStretchedColumns(benchmark::State& state)
{
    FullScreenGrid grid;
    for (auto _ : state) {
        grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_RepaintSixStretchedColumns);

// With an address map of 4 KiB banks, every column crossing from one bank
// into the next on screen, so that each shows a bank line.
void BM_RepaintSixStretchedColumnsWithBankLines(benchmark::State& state)
{
    FullScreenGrid grid;
    grid.View.Map = AddressMap{0xF000, 4096};
    for (int32_t c = 0; c < 6; ++c)
        grid.View.ColumnOffsets[static_cast<size_t>(c)] = (c + 1) * 4096 - 50;
    for (auto _ : state) {
        grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_RepaintSixStretchedColumnsWithBankLines);

// Six columns in colour: three sprites' bits coloured row by row from three
// colour tables shown as colours, the clear bits from one colour.
void BM_RepaintSixStretchedColumnsInColour(benchmark::State& state)
{
    FullScreenGrid grid;
    for (int32_t c = 0; c < 3; ++c) {
        grid.InColour.Columns[static_cast<size_t>(c)].Set = {ColourSource::Kind::Column, c + 3, 0};
        grid.InColour.Columns[static_cast<size_t>(c)].Clear = {ColourSource::Kind::Fixed, 0, 0x80};
        grid.InColour.Columns[static_cast<size_t>(c + 3)].AsColours = true;
    }
    for (auto _ : state) {
        grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_RepaintSixStretchedColumnsInColour);

// The same at the zoom's steps: fewer, larger cells.
void repaintAtZoom(benchmark::State& state, int32_t zoom)
{
    FullScreenGrid grid(zoom);
    for (auto _ : state) {
        grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
void BM_RepaintSixStretchedColumnsZoom1(benchmark::State& state) { repaintAtZoom(state, 1); }
void BM_RepaintSixStretchedColumnsZoom4(benchmark::State& state) { repaintAtZoom(state, 4); }
void BM_RepaintSixStretchedColumnsZoom8(benchmark::State& state) { repaintAtZoom(state, 8); }
BENCHMARK(BM_RepaintSixStretchedColumnsZoom1);
BENCHMARK(BM_RepaintSixStretchedColumnsZoom4);
BENCHMARK(BM_RepaintSixStretchedColumnsZoom8);

// What one step of a drag costs: the edit, then the repaint it asks for.
void BM_EditBitThenRepaint(benchmark::State& state)
{
    FullScreenGrid grid;
    DragState drag;
    StartDrag(drag, true);
    const ViewFlags flags{.Stretch = true, .ToggleBit = false};
    int step = 0;
    for (auto _ : state) {
        const int x = 58 + 1 + (step % 48) * 25 + 5;
        const int y = (step / 48 % 100) * 12 + 5;
        ++step;
        if (const auto edit = EditBitAt(drag, grid.Doc, grid.View, flags, ClientHeight, x, y)) {
            ApplyEdits(grid.Doc, {&*edit, 1});
            grid.Repaint();
        }
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_EditBitThenRepaint);

// Six columns of another machine's tiles, stretched, each a stream of 8 x 8
// tiles.
void repaintTiles(benchmark::State& state, const char* form)
{
    FullScreenGrid grid;
    grid.View.Form = *TileFormNamed(form);
    for (auto _ : state) {
        grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
void BM_RepaintSixColumnsOfNesTiles(benchmark::State& state) { repaintTiles(state, "nes"); }
void BM_RepaintSixColumnsOfSnes4Tiles(benchmark::State& state) { repaintTiles(state, "snes4"); }
BENCHMARK(BM_RepaintSixColumnsOfNesTiles);
BENCHMARK(BM_RepaintSixColumnsOfSnes4Tiles);

// One pixel of 4-bit SNES tiles painted (four planes' bytes), then the
// repaint it asks for.
void BM_PaintSnes4PixelThenRepaint(benchmark::State& state)
{
    FullScreenGrid grid;
    grid.View.Form = *TileFormNamed("snes4");
    DragState drag;
    StartDrag(drag, true);
    drag.PaintValue = 5;
    const ViewFlags flags{.Stretch = true, .ToggleBit = false};
    int step = 0;
    for (auto _ : state) {
        const int x = 58 + 1 + (step % 48) * 25 + 5;
        const int y = (step / 48 % 100) * 12 + 5;
        ++step;
        drag.LastCell = drag.LastRow = -1;
        drag.DrawSets = step % 2 == 0;
        const std::vector<BitEdit> edits = EditLineTo(drag, grid.Doc, grid.View, flags, ClientHeight, x, y);
        ApplyEdits(grid.Doc, edits);
        grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_PaintSnes4PixelThenRepaint);

} // namespace

} // namespace rastelo::bench
