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
        if (EditBitAt(drag, grid.Doc, grid.View, flags, ClientHeight, x, y))
            grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_EditBitThenRepaint);

} // namespace

} // namespace rastelo::bench
