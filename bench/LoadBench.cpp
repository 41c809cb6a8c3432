// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a 256 MiB file whole, against one plain read of it into memory.
#include "Document.h"
#include "StartupBench.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace rastelo::bench {

namespace {

// Three benchmarks share one 256 MiB file in the temporary directory, which BigFile makes when it
// is first needed and leaves there for later runs. The plain read sets the baseline; the load
// fills a new Document each round, and the reload replaces the bytes of one that stays loaded.
constexpr size_t FileSize = size_t{256} << 20;

} // namespace

const std::string& BigFile()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "rastelo-bench-256m.bin";
        // A file of the right size is reused without looking at its bytes; one cut short by a
        // broken-off run is written again.
        if (!std::filesystem::exists(file) || std::filesystem::file_size(file) != FileSize) {
            std::vector<char> chunk(1 << 20);
            for (size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = static_cast<char>(i * 131);
            std::ofstream out(file, std::ios::binary);
            // The 1 MiB chunk divides FileSize evenly, so 256 writes end exactly on it; an
            // overshoot would fail the size check on every run.
            for (size_t written = 0; written < FileSize; written += chunk.size())
                out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
        return file.string();
    }();
    return path;
}

namespace {

void BM_PlainRead256MiB(benchmark::State& state)
{
    // Fetched before the loop, so that writing the file is never timed.
    const std::string& path = BigFile();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        // Left uninitialised, as zeroing 256 MiB first would add to the baseline.
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(FileSize);
        size_t done = 0;
        // One read may return fewer bytes than asked for, so it goes on from done until the buffer
        // is full, or stops at end of file or an error.
        while (done < FileSize) {
            const ssize_t n = ::read(fd, buffer.get() + done, FileSize - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
}
BENCHMARK(BM_PlainRead256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LoadFile256MiB(benchmark::State& state)
{
    const std::string& path = BigFile();
    for (auto _ : state) {
        // Made inside the loop, so each round loads into an empty Document and also pays for
        // freeing it, as the plain read does for its buffer.
        Document doc;
        doc.Load(path);
        benchmark::DoNotOptimize(doc.Buffer.get());
    }
}
BENCHMARK(BM_LoadFile256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A reload when another program rewrote the file: the new bytes are read
// while the old ones are still loaded, then take their place.
void BM_Reload256MiB(benchmark::State& state)
{
    const std::string& path = BigFile();
    Document doc;
    doc.Load(path);
    for (auto _ : state) {
        doc.Replace(ReadWholeFile(path));
        benchmark::DoNotOptimize(doc.Buffer.get());
    }
}
BENCHMARK(BM_Reload256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

} // namespace rastelo::bench
