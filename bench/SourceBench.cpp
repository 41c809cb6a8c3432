// SPDX-License-Identifier: GPL-3.0-or-later
// The source map of a 32 KiB cartridge read from dasm's listing (about
// 20,000 lines), against reading the listing into lines with std::getline;
// and 4,096 changed bytes written into their source lines, against writing
// the same source files whole once.
#include "FileIo.h"
#include "SourceMap.h"
#include "SourceWrite.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace rastelo::bench {

namespace {

// Eight banks of 4 KiB, each in a file of its own: sprite lines of two
// bytes, code, comments and blank lines, assembled once by dasm.
struct Cartridge {
    // Destroying this object removes the folder with the sources, listing and binary in it, so the
    // paths below hold while the Cartridge lives.
    QTemporaryDir Dir;
    std::string Listing;
    std::vector<uint8_t> Binary;
    std::string BinaryPath, ListingPath;
    // Set last, after the listing and the binary are read back. While it is false both are empty,
    // and the benchmarks skip themselves.
    bool Built = false;
    // Each source file's text as built.
    std::vector<std::pair<std::string, std::string>> Sources;
    // Puts every source back as built, after a run that wrote them.
    void Restore() const
    {
        for (const auto& [path, text] : Sources)
            WriteWholeFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
};

// The first call assembles the cartridge and later calls return the same one. The benchmarks
// therefore share its files on disk: what one leaves written there, the next one finds.
Cartridge& F4Cartridge()
{
    static const std::unique_ptr<Cartridge> built = [] {
        auto cart = std::make_unique<Cartridge>();
        // The QFile closes as the lambda returns, so the text has left its buffer before dasm is
        // started on it.
        auto write = [&](const std::string& name, const std::string& text) {
            QFile out(cart->Dir.filePath(QString::fromStdString(name)));
            out.open(QIODevice::WriteOnly);
            out.write(text.data(), static_cast<qint64>(text.size()));
            cart->Sources.emplace_back(cart->Dir.filePath(QString::fromStdString(name)).toStdString(), text);
        };
        std::string game = "    processor 6502\n";
        for (int bank = 0; bank < 8; ++bank) {
            const std::string b = std::to_string(bank);
            // org sets the place in the binary and rorg the address the labels get: bank 3 starts
            // at $3000 in the image, while Reset3 is $F000.
            std::string text = "    org $" + b + "000\n    rorg $F000\nReset" + b + "  sta $FFF4\n";
            // A bank takes 3 bytes at its Reset label, 800 x 2 of sprites and 500 x 2 of lda,
            // 2,603 in all, which stays below the vectors at $FFC. Its text has 2,507 lines, so
            // eight banks make 20,056.
            for (int i = 0; i < 800; ++i) {
                text += "; sprite " + std::to_string(i) + "\n";
                text += "Gfx" + b + "_" + std::to_string(i) + "  .byte %00011000, $3c ; row\n";
                if (i % 8 < 5)
                    text += "    lda #1\n";
                if (i % 2 == 0)
                    text += "\n";
            }
            text += "    org $" + b + "FFC\n    rorg $FFFC\n    .word Reset" + b + "\n    .word Reset" + b + "\n";
            write("bank" + b + ".asm", text);
            game += "    include bank" + b + ".asm\n";
        }
        write("f4.asm", game);
        const std::string dir = cart->Dir.path().toStdString();
        cart->BinaryPath = dir + "/f4.bin";
        cart->ListingPath = dir + "/f4.lst";
        // Running inside the folder lets dasm find the included banks by their bare names. A
        // status other than 0 returns the cartridge with Built still false.
        if (std::system(("cd '" + dir + "' && dasm f4.asm -f3 -of4.bin -lf4.lst >/dev/null 2>&1").c_str()) != 0)
            return cart;
        const FileBytes listing = ReadWholeFile(cart->ListingPath);
        cart->Listing.assign(reinterpret_cast<const char*>(listing.Data.get()), static_cast<size_t>(listing.Size));
        const FileBytes binary = ReadWholeFile(cart->BinaryPath);
        cart->Binary.assign(binary.Data.get(), binary.Data.get() + binary.Size);
        cart->Built = true;
        return cart;
    }();
    return *built;
}

void BM_GetlineCartridgeListing(benchmark::State& state)
{
    const Cartridge& cart = F4Cartridge();
    // A skipped state gives the timed loop no iterations; the code after this still runs, and the
    // counter stays 0.
    if (!cart.Built)
        state.SkipWithError("dasm is not installed");
    size_t lines = 0;
    for (auto _ : state) {
        // The stream takes a copy of the listing, and that copy is part of the time measured.
        std::istringstream in(cart.Listing);
        std::vector<std::string> read;
        for (std::string line; std::getline(in, line);)
            read.push_back(std::move(line));
        lines = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_GetlineCartridgeListing)->Unit(benchmark::kMicrosecond);

void BM_ReadSourceMap(benchmark::State& state)
{
    const Cartridge& cart = F4Cartridge();
    if (!cart.Built)
        state.SkipWithError("dasm is not installed");
    size_t mapped = 0;
    for (auto _ : state) {
        const auto map = ReadDasmListing(cart.Listing, cart.Binary);
        // No map counts as 0 lines, so a listing that could not be read shows in the counter.
        mapped = map ? map->Lines.size() : 0;
        benchmark::DoNotOptimize(mapped);
    }
    state.counters["lines_mapped"] = static_cast<double>(mapped);
}
BENCHMARK(BM_ReadSourceMap)->Unit(benchmark::kMicrosecond);

void BM_WriteSourceFilesWhole(benchmark::State& state)
{
    const Cartridge& cart = F4Cartridge();
    if (!cart.Built)
        state.SkipWithError("dasm is not installed");
    const auto map = LoadSourceMap(cart.ListingPath, cart.Binary, cart.BinaryPath);
    std::vector<std::string> texts;
    // The texts are read before the loop, so the time is that of the writes alone. Each file gets
    // back the text it held.
    for (const SourceFile& file : map->Files)
        texts.push_back(*ReadSourceFile(file));
    for (auto _ : state)
        for (size_t i = 0; i < texts.size(); ++i)
            WriteWholeFile(map->Files[i].Path, {reinterpret_cast<const uint8_t*>(texts[i].data()), texts[i].size()});
}
BENCHMARK(BM_WriteSourceFilesWhole)->Unit(benchmark::kMillisecond);

void BM_WriteIntoSource4096Bytes(benchmark::State& state)
{
    const Cartridge& cart = F4Cartridge();
    if (!cart.Built)
        state.SkipWithError("dasm is not installed");
    // The library may run this function several times, and a run with an odd number of rounds ends
    // with the changed bytes in the sources. They are put back before the map is loaded from them.
    cart.Restore();
    auto map = LoadSourceMap(cart.ListingPath, cart.Binary, cart.BinaryPath);
    // 4,096 bytes of the sprite lines changed, every third line's, so that
    // every bank's file is written, as the baseline writes them; each round
    // writes them and the next writes them back.
    std::vector<uint8_t> changed = cart.Binary;
    int32_t count = 0, sprite = 0;
    // The cartridge has 6,400 sprite lines of $18, $3C, and every third gives 2,134 lines, enough
    // for the 2,048 needed. Counted in bank order the last one taken is number 6,141, in bank 7.
    // The exclusive or turns $18 into $99, so no chosen byte keeps its value.
    for (const MappedLine& line : map->Lines)
        if (line.Count == 2 && line.ListedCount == 2 && line.Listed[0] == 0x18 && sprite++ % 3 == 0 && count < 4096)
            for (int32_t i = 0; i < 2 && count < 4096; ++i, ++count)
                changed[line.Offset + i] ^= 0x81;
    if (count < 4096)
        state.SkipWithError("the cartridge has too few sprite bytes");
    bool forth = true;
    size_t lines = 0;
    for (auto _ : state) {
        // Taking turns gives each round the same 4,096 bytes to change.
        const std::vector<uint8_t>& shown = forth ? changed : cart.Binary;
        const SourcePlan plan = PlanSourceWrite(*map, shown, ReadSourceFile);
        // The refusals are looked at first, so a plan with any refusal is not written at all.
        if (!plan.Refused.empty() || !WriteSourcePlan(*map, plan, shown).empty()) {
            state.SkipWithError(plan.Refused.empty() ? "a file changed meanwhile" : plan.Refused.front().Text().c_str());
            // SkipWithError does not leave the loop by itself.
            break;
        }
        // Counted afresh each round, so the counter gives the lines of one round and not their
        // sum.
        lines = 0;
        for (const SourceRewrite& file : plan.Files)
            lines += file.Lines.size();
        forth = !forth;
    }
    state.counters["lines_rewritten"] = static_cast<double>(lines);
}
BENCHMARK(BM_WriteIntoSource4096Bytes)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace rastelo::bench
