// SPDX-License-Identifier: GPL-3.0-or-later
// A 100,000-line symbol file read into labels, against reading it into lines
// with std::getline; what the labels keep beyond their names; pointer
// moves naming the label under the pointer among 100,000; an open beside a
// big listing; and dasm's listing of a 32 KiB cartridge read for its labels'
// places, against reading it into lines with std::getline.
#include "AddressLabels.h"
#include "GridWidget.h"
#include "Labels.h"
#include "Listing.h"
#include "TForm1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdlib>
#include <sstream>
#include <string>

namespace rastelo::bench {

namespace {

constexpr int LabelCount = 100'000;

// dasm's symbol list: names of 8 to 20 characters, values through 64 KiB.
const std::string& SymbolFile()
{
    static const std::string text = [] {
        std::string out = "--- Symbol List (sorted by symbol)\n";
        for (int i = 0; i < LabelCount; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "Label_%0*d                %04x              (R )\n", 2 + i % 13, i,
                          static_cast<unsigned>(i * 7919 % 65536));
            out += line;
        }
        return out + "--- End of Symbol List.\n";
    }();
    return text;
}

void BM_GetlineSymbolFile(benchmark::State& state)
{
    for (auto _ : state) {
        std::istringstream in(SymbolFile());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_GetlineSymbolFile)->Unit(benchmark::kMillisecond);

void BM_ReadSymbolFile(benchmark::State& state)
{
    size_t names = 0, beyond = 0, count = 0;
    for (auto _ : state) {
        Labels labels = Labels::Read(SymbolFile());
        labels.Place(std::nullopt, 65536);
        count = labels.Count();
        beyond = labels.BytesBeyondNames();
        names = 0;
        for (uint32_t i = 0; i < count; ++i)
            names += labels.Name(i).size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["labels"] = static_cast<double>(count);
    state.counters["bytes_beyond_names_per_label"] = static_cast<double>(beyond) / static_cast<double>(count);
    benchmark::DoNotOptimize(names);
}
BENCHMARK(BM_ReadSymbolFile)->Unit(benchmark::kMillisecond);

// dasm's listing of a 32 KiB F4 cartridge, assembled once from a source of
// eight banks of subroutines: lines of one to six bytes, labels, local
// labels and bank-switch stubs. Empty where dasm is not installed.
const std::string& F4Listing()
{
    static const std::string text = []() -> std::string {
        QTemporaryDir dir;
        std::string source = "    processor 6502\n";
        for (int bank = 0; bank < 8; ++bank) {
            const std::string b = std::to_string(bank);
            source += "    org $" + b + "000\n    rorg $F000\nReset" + b + "  sta $FFF4\n";
            for (int i = 0; i < 190; ++i) {
                const std::string n = b + "_" + std::to_string(i);
                source += "Sub" + n + "  SUBROUTINE\n    lda #1\n    sta $0280\n.loop  dex\n    bne .loop\n"
                          "Gfx" + n + "  .byte $18,$3c,$7e\n    .byte 1,2,3,4,5,6\n    jmp Sub" + n + "\n";
            }
            source += "    org $" + b + "FFC\n    rorg $FFFC\n    .word Reset" + b + "\n    .word Reset" + b + "\n";
        }
        const std::string asmPath = dir.filePath(QStringLiteral("f4.asm")).toStdString();
        const std::string lstPath = dir.filePath(QStringLiteral("f4.lst")).toStdString();
        QFile out(QString::fromStdString(asmPath));
        out.open(QIODevice::WriteOnly);
        out.write(source.data(), static_cast<qint64>(source.size()));
        out.close();
        const std::string binPath = dir.filePath(QStringLiteral("f4.bin")).toStdString();
        const std::string command = "dasm '" + asmPath + "' -f3 '-o" + binPath + "' '-l" + lstPath + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return {};
        QFile listing(QString::fromStdString(lstPath));
        listing.open(QIODevice::ReadOnly);
        return listing.readAll().toStdString();
    }();
    return text;
}

void BM_GetlineF4Listing(benchmark::State& state)
{
    if (F4Listing().empty())
        state.SkipWithError("dasm is not installed");
    for (auto _ : state) {
        std::istringstream in(F4Listing());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["bytes"] = static_cast<double>(F4Listing().size());
}
BENCHMARK(BM_GetlineF4Listing)->Unit(benchmark::kMicrosecond);

void BM_ReadF4Listing(benchmark::State& state)
{
    if (F4Listing().empty())
        state.SkipWithError("dasm is not installed");
    size_t placed = 0;
    for (auto _ : state) {
        const std::vector<ListedPlace> places = ListedPlaces(F4Listing(), 8 * 4096);
        placed = places.size();
        benchmark::DoNotOptimize(places.data());
    }
    state.counters["labels_placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_ReadF4Listing)->Unit(benchmark::kMicrosecond);

void BM_PointerMovesWithLabels(benchmark::State& state)
{
    // The sample beside a symbol file of 100,000 labels, all in the file.
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("demo.bin"));
    QFile::copy(QStringLiteral(RASTELO_SAMPLE), bin);
    const qint64 size = QFileInfo(bin).size();
    QFile sym(dir.filePath(QStringLiteral("demo.sym")));
    sym.open(QIODevice::WriteOnly);
    sym.write("--- Symbol List\n");
    for (int i = 0; i < LabelCount; ++i)
        sym.write(QStringLiteral("L%1 %2\n").arg(i).arg(i * 7919 % size, 0, 16).toLatin1());
    sym.write("--- End of Symbol List.\n");
    sym.close();
    TForm1 form;
    form.FormCreate({"rastelo", bin.toStdString()});
    form.show();
    if (!form.Addresses().Marks() || form.Addresses().Marks()->Count() != LabelCount)
        state.SkipWithError("the labels did not load");
    int step = 0;
    for (auto _ : state) {
        const QPointF at(35 + (step % 8) * 13, 6 + (step / 8 % 20) * 12);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, form.Client->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form.Client, &move);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PointerMovesWithLabels);

// Opening a 1 MiB file with 100,000 labels beside it, with the map F000 and
// banks of 1 KiB remembered for it (a thousand banks), against the same
// without a map: the labels are kept once whatever the banks.
void openWithLabels(benchmark::State& state, bool banked)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("big.bin"));
    QFile out(bin);
    out.open(QIODevice::WriteOnly);
    out.write(QByteArray(1 << 20, '\x55'));
    out.close();
    QFile sym(dir.filePath(QStringLiteral("big.sym")));
    sym.open(QIODevice::WriteOnly);
    sym.write("--- Symbol List\n");
    for (int i = 0; i < LabelCount; ++i)
        sym.write(QStringLiteral("L%1 %2\n").arg(i).arg(0xF000 + i * 7919 % 1024, 0, 16).toLatin1());
    sym.write("--- End of Symbol List.\n");
    sym.close();
    StoreMap(bin.toStdString(), banked ? std::optional<AddressMap>(AddressMap{0xF000, 1024}) : std::nullopt);
    for (auto _ : state) {
        TForm1 form;
        form.FormCreate({"rastelo", bin.toStdString()});
        if (!form.Addresses().Marks() || form.Addresses().Marks()->Count() != LabelCount)
            state.SkipWithError("the labels did not load");
        benchmark::DoNotOptimize(form.Addresses().Marks());
    }
    StoreMap(bin.toStdString(), std::nullopt);
}
void BM_OpenWithLabels(benchmark::State& state) { openWithLabels(state, false); }
BENCHMARK(BM_OpenWithLabels)->Unit(benchmark::kMillisecond);
void BM_OpenWithLabelsInBanks(benchmark::State& state) { openWithLabels(state, true); }
BENCHMARK(BM_OpenWithLabelsInBanks)->Unit(benchmark::kMillisecond);

// Opening a 4 KiB cartridge with a symbol file of two labels and dasm's
// listing of 60 MB beside it, against opening it with no label files: the
// open returns before the listing is read. Each iteration then waits,
// untimed, for the labels to arrive.
void openBesideListing(benchmark::State& state, bool withLabels)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("game.bin"));
    QFile out(bin);
    out.open(QIODevice::WriteOnly);
    out.write(QByteArray(4096, '\0'));
    out.close();
    if (withLabels) {
        QFile sym(dir.filePath(QStringLiteral("game.sym")));
        sym.open(QIODevice::WriteOnly);
        sym.write("--- Symbol List\nStart f000\nGfx f004\n--- End of Symbol List.\n");
        sym.close();
        QFile lst(dir.filePath(QStringLiteral("game.lst")));
        lst.open(QIODevice::WriteOnly);
        lst.write("------- FILE game.asm LEVEL 1 PASS 1\n"
                  "      1  f000\t\t       a9 00\t   Start      lda\t#0\n"
                  "      2  f004\t\t\t\t   Gfx\n"
                  "      3  f004\t\t       18 3c\t\t      .byte.b\t$18,$3C\n");
        QByteArray lines;
        for (int line = 4; lines.size() < 60'000'000; ++line)
            lines += "  " + QByteArray::number(line) + "  f006\t\t\t\t      ; the rest of a long source\n";
        lst.write(lines);
        lst.close();
    }
    for (auto _ : state) {
        TForm1 form;
        form.FormCreate({"rastelo", bin.toStdString()});
        benchmark::DoNotOptimize(form.Addresses().Marks());
        state.PauseTiming();
        if (withLabels) {
            while (!form.Addresses().Marks())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (form.Addresses().Marks()->Pinned() != 2)
                state.SkipWithError("the listing did not place the labels");
        }
        state.ResumeTiming();
    }
}
void BM_OpenWithoutLabelFiles(benchmark::State& state) { openBesideListing(state, false); }
BENCHMARK(BM_OpenWithoutLabelFiles)->Unit(benchmark::kMillisecond);
void BM_OpenBesideA60MBListing(benchmark::State& state) { openBesideListing(state, true); }
BENCHMARK(BM_OpenBesideA60MBListing)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace rastelo::bench
