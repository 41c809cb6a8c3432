// SPDX-License-Identifier: GPL-3.0-or-later
// The headless bits-only export of a 1 MiB file, against ImageMagick making
// the same picture from the same bytes: both as the whole commands a script
// would run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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

} // namespace

} // namespace rastelo::bench
