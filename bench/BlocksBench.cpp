// SPDX-License-Identifier: GPL-3.0-or-later
// Paste of 1 MiB of ".byte %..." text with its history step and repaint,
// against reading the same text into bytes with std::from_chars; and the
// undo of that paste with its repaint, against one full repaint.
#include "Blocks.h"
#include "ByteText.h"
#include "EditHistory.h"
#include "FullScreenGrid.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

namespace rastelo::bench {

namespace {

// ".byte %00011000\n" lines, 1 MiB of them.
const std::string& PasteText()
{
    static const std::string text = [] {
        std::string out;
        for (uint32_t i = 0; out.size() < (size_t{1} << 20); ++i) {
            // Not the bytes the grid holds, so that every pasted byte changes.
            const auto byte = static_cast<uint8_t>(~(i * 2654435761u >> 24));
            out += "    .byte %";
            for (int bit = 7; bit >= 0; --bit)
                out += (byte >> bit & 1) ? '1' : '0';
            out += '\n';
        }
        return out;
    }();
    return text;
}

void BM_FromCharsPasteText(benchmark::State& state)
{
    const std::string& text = PasteText();
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        for (size_t at = 0; (at = text.find('%', at)) != std::string::npos;) {
            unsigned value = 0;
            const auto [end, error] = std::from_chars(text.data() + at + 1, text.data() + text.size(), value, 2);
            bytes.push_back(static_cast<uint8_t>(value));
            at = static_cast<size_t>(end - text.data());
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_FromCharsPasteText)->Unit(benchmark::kMillisecond);

// One paste as the window makes it: read, lay over the bytes, one history
// step, one repaint.
void paste(FullScreenGrid& grid, EditHistory& history)
{
    ByteTextRead read = ReadByteText(PasteText());
    const BlockResult result = PasteBytes(grid.Doc.Bytes(), 0, std::move(*read.Bytes), false, grid.Doc.AddressFormat);
    SpanStep step = TakeOldBytes(grid.Doc.Bytes(), result);
    step.Rule(step.Before.Bytes(), step.In(grid.Doc.Bytes()), 0, result.Length);
    history.RecordSpan(std::move(step));
    grid.Repaint();
}

void BM_PasteOneMiBOfSourceText(benchmark::State& state)
{
    FullScreenGrid grid;
    EditHistory history(grid.Doc);
    history.Restored = [&](const ChangedBytes&) { grid.Repaint(); };
    for (auto _ : state) {
        paste(grid, history);
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteOneMiBOfSourceText)->Unit(benchmark::kMillisecond);

void BM_UndoPasteThenRepaint(benchmark::State& state)
{
    FullScreenGrid grid;
    EditHistory history(grid.Doc);
    history.Restored = [&](const ChangedBytes&) { grid.Repaint(); };
    paste(grid, history);
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            history.Undo();
        else
            history.Redo();
        undo = !undo;
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_UndoPasteThenRepaint);

} // namespace

} // namespace rastelo::bench
