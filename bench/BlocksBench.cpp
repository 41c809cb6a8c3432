// SPDX-License-Identifier: GPL-3.0-or-later
// Paste of 1 MiB of ".byte %..." text with its history step and repaint,
// against reading the same text into bytes with std::from_chars; the undo
// of that paste with its repaint, against one full repaint; and the peak
// memory of Fill over 64 MiB, against the file alone.
#include "Blocks.h"
#include "ByteText.h"
#include "EditHistory.h"
#include "FullScreenGrid.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <functional>
#include <cstdio>
#include <cstring>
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
    // The history writes the bytes by the step's rule; its notice repaints.
    history.ApplySpan(TakeOldBytes(grid.Doc.Bytes(), result));
}

void BM_PasteOneMiBOfSourceText(benchmark::State& state)
{
    FullScreenGrid grid;
    EditHistory history(grid.Doc);
    QObject::connect(&history, &EditHistory::BytesChanged, [&] { grid.Repaint(); });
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
    QObject::connect(&history, &EditHistory::BytesChanged, [&] { grid.Repaint(); });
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

// Peak memory, in MiB above what the process held at its start, of `work`
// run in a forked child: the high-water mark of one run alone.
double PeakMiBOf(const std::function<void()>& work)
{
    int pipe_[2];
    if (::pipe(pipe_) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        long pages = 0, resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        const double startKiB = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024;
        work();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double peak = (static_cast<double>(usage.ru_maxrss) - startKiB) / 1024;
        if (::write(pipe_[1], &peak, sizeof peak) != sizeof peak)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipe_[1]);
    double peak = -1;
    if (::read(pipe_[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    ::close(pipe_[0]);
    ::waitpid(child, nullptr, 0);
    return peak;
}

constexpr int32_t FillFileSize = 64 << 20;

// The file alone: a 64 MiB buffer, every page touched as a load does.
void loadFile(Document& doc)
{
    doc.Buffer.reset(new uint8_t[FillFileSize]);
    doc.BufferSize = FillFileSize;
    std::memset(doc.Buffer.get(), 0x5A, FillFileSize);
}

void BM_MemoryOfA64MiBFile(benchmark::State& state)
{
    double peak = 0;
    for (auto _ : state)
        peak = PeakMiBOf([] {
            Document doc;
            loadFile(doc);
            benchmark::DoNotOptimize(doc.Buffer.get());
        });
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_MemoryOfA64MiBFile)->Iterations(1)->Unit(benchmark::kMillisecond);

// Fill over the whole 64 MiB as the window makes it: the command, its step
// with the old bytes, the new bytes written, the step on the history.
void BM_MemoryOfFillOver64MiB(benchmark::State& state)
{
    double peak = 0;
    for (auto _ : state)
        peak = PeakMiBOf([] {
            Document doc;
            loadFile(doc);
            EditHistory history(doc);
            const BlockResult result = ApplyBlockCommand(doc.Bytes(), {0, FillFileSize - 1}, BlockCommand::Fill, {});
            history.ApplySpan(TakeOldBytes(doc.Bytes(), result));
            benchmark::DoNotOptimize(doc.Buffer.get());
        });
    state.counters["peak_MiB"] = peak;
    const double file = PeakMiBOf([] {
        Document doc;
        loadFile(doc);
        benchmark::DoNotOptimize(doc.Buffer.get());
    });
    state.counters["over_file_MiB"] = peak - file;
    state.counters["ratio_to_file"] = peak / file;
}
BENCHMARK(BM_MemoryOfFillOver64MiB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace rastelo::bench
