// SPDX-License-Identifier: GPL-3.0-or-later
// The overview of a 256 MiB file, against one plain read of it; and the
// overview after one bit edit, against one repaint of the main grid.
#include "FullScreenGrid.h"
#include "Overview.h"
#include "StartupBench.h"

#include <benchmark/benchmark.h>

namespace rastelo::bench {

namespace {

void BM_Overview256MiB(benchmark::State& state)
{
    Document doc;
    doc.Load(BigFile());
    OverviewModel model;
    for (auto _ : state) {
        model.Build(doc.Bytes());
        benchmark::DoNotOptimize(model.Levels().data());
    }
}
BENCHMARK(BM_Overview256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OverviewAfterOneEdit(benchmark::State& state)
{
    FullScreenGrid grid;
    Overview overview(nullptr);
    overview.Build(grid.Doc.Bytes());
    int32_t offset = 0;
    for (auto _ : state) {
        grid.Doc.Buffer[static_cast<size_t>(offset)] ^= 0x10;
        overview.ByteChanged(grid.Doc.Bytes(), offset);
        offset = (offset + 4099) % grid.Doc.BufferSize;
        benchmark::DoNotOptimize(overview.Picture().constBits());
    }
}
BENCHMARK(BM_OverviewAfterOneEdit);

} // namespace

} // namespace rastelo::bench
