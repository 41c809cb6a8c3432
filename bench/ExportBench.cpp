// SPDX-License-Identifier: GPL-3.0-or-later
// The headless bits-only export of a 1 MiB file, against ImageMagick making
// the same picture from the same bytes: both as the whole commands a script
// would run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <algorithm>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rastelo::bench {

namespace {

constexpr size_t FileSize = size_t{1} << 20;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "rastelo-bench-export";
        std::filesystem::create_directories(path);
        std::vector<char> bytes(FileSize);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 2654435761u >> 13);
        std::ofstream(path / "rom.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(FileSize));
        // Debian's ImageMagick refuses pictures over 16384 rows; this lets it
        // make the 1,048,576 rows asked for.
        std::ofstream(path / "policy.xml") << "<policymap>\n"
                                              "  <policy domain=\"resource\" name=\"height\" value=\"4MP\"/>\n"
                                              "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
                                              "</policymap>\n";
        return path;
    }();
    return folder;
}

void runCommand(benchmark::State& state, const std::string& command)
{
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
}

void BM_ImageMagickMono1MiB(benchmark::State& state)
{
    if (::access("/usr/bin/convert", X_OK) != 0) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    const auto folder = Folder();
    runCommand(state, "MAGICK_CONFIGURE_PATH=" + folder.string() + " /usr/bin/convert -size 8x" + std::to_string(FileSize) + " mono:" + (folder / "rom.bin").string()
                          + " " + (folder / "im.png").string());
}
// One run: ImageMagick takes minutes over a million rows of PNG.
BENCHMARK(BM_ImageMagickMono1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ExportBits1MiB(benchmark::State& state)
{
    const auto folder = Folder();
    runCommand(state, std::string(RASTELO_BINARY) + " --export " + (folder / "ours.png").string() + " --bits --all "
                          + (folder / "rom.bin").string());
}
BENCHMARK(BM_ExportBits1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The bits of a 64 MiB file, every row, against the file's own size: the
// picture is written as it is made, so the peak memory is the file loaded
// plus the program itself. Reported as peak_MiB and over_file_MiB.
void BM_ExportBitsAll64MiBPeakMemory(benchmark::State& state)
{
    constexpr size_t Size = size_t{64} << 20;
    const auto folder = Folder();
    const auto rom = folder / "big.bin";
    if (!std::filesystem::exists(rom) || std::filesystem::file_size(rom) != Size) {
        std::vector<char> bytes(Size);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 2654435761u >> 13);
        std::ofstream(rom, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(Size));
    }
    const auto tiny = folder / "one.bin";
    std::ofstream(tiny, std::ios::binary) << 'x';
    const std::string out = (folder / "big.png").string();
    // The peak memory of one export, in MiB; negative when it failed.
    auto peakOf = [&](const std::filesystem::path& file) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(RASTELO_BINARY, RASTELO_BINARY, "--export", out.c_str(), "--bits", "--all", file.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<double>(usage.ru_maxrss) / 1024.0 : -1.0;
    };
    double peakMiB = 0;
    for (auto _ : state) {
        const double peak = peakOf(rom);
        if (peak < 0) {
            state.SkipWithError("the export failed");
            return;
        }
        peakMiB = std::max(peakMiB, peak);
    }
    // The baseline in the same run: the same export of a 1-byte file, the
    // program's own start and libraries.
    const double startMiB = peakOf(tiny);
    state.counters["peak_MiB"] = peakMiB;
    state.counters["start_MiB"] = startMiB;
    state.counters["over_file_and_start_MiB"] = peakMiB - startMiB - static_cast<double>(Size >> 20);
}
BENCHMARK(BM_ExportBitsAll64MiBPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

} // namespace rastelo::bench
