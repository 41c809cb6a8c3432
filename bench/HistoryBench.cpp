// SPDX-License-Identifier: GPL-3.0-or-later
// Undoing a stroke that changed 10,000 bits, with the repaint it asks for,
// against one full repaint; and what such a step keeps in memory.
#include "EditHistory.h"
#include "FullScreenGrid.h"
#include "Geometry.h"

#include <benchmark/benchmark.h>

namespace rastelo::bench {

namespace {

constexpr int32_t ChangedBits = 10000;

void BM_UndoTenThousandBitsThenRepaint(benchmark::State& state)
{
    FullScreenGrid grid;
    EditHistory history(grid.Doc);
    const ViewFlags flags{.Stretch = true};
    // One stroke over 10,000 bytes spread through the file, one bit each.
    history.BeginStroke();
    for (int32_t i = 0; i < ChangedBits; ++i) {
        const int32_t offset = i * 97;
        const uint8_t before = grid.Doc.Buffer[static_cast<size_t>(offset)];
        const ByteChange edit{offset, before, static_cast<uint8_t>(before ^ 0x10)};
        history.Paint({&edit, 1});
    }
    history.EndStroke();
    QObject::connect(&history, &EditHistory::BytesChanged, [&](const ChangedBytes& changes) {
        // As the window does: look whether any restored byte is in sight.
        benchmark::DoNotOptimize(AnyShown(changes, ShownOffsets(grid.View, flags.Descend, grid.Doc.BufferSize, 100)));
        grid.Repaint();
    });
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            history.Undo();
        else
            history.Redo();
        undo = !undo;
        benchmark::DoNotOptimize(grid.Image.constBits());
    }

    StrokeRecorder recorder;
    for (int32_t i = 0; i < ChangedBits; ++i)
        recorder.Add(i * 97, 0, 0x10);
    const auto changes = recorder.Finish();
    state.counters["step_bytes_per_changed_byte"] =
        static_cast<double>(changes.capacity() * sizeof(ByteChange)) / static_cast<double>(changes.size());
}
BENCHMARK(BM_UndoTenThousandBitsThenRepaint);

} // namespace

} // namespace rastelo::bench
