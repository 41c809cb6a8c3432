// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures read into the rows: a 1 MiB bits-only picture against decoding
// its PNG alone, and the window's picture of six stretched columns against
// one full repaint of it.
#include "FullScreenGrid.h"
#include "MonoPng.h"
#include "PictureFile.h"
#include "PictureImport.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImageWriter>

namespace rastelo::bench {

namespace {

// A file of zeros the size of the grid's, that each picture is read into.
Document Zeros(const Document& like)
{
    Document doc;
    doc.BufferSize = like.BufferSize;
    doc.Buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(doc.BufferSize));
    doc.MarginWidth = like.MarginWidth;
    doc.AddressFormat = like.AddressFormat;
    return doc;
}

// The bits-only picture of a file's first `rows` bytes, one column.
struct BitsPicture {
    FullScreenGrid Grid;
    ViewSettings View;
    QByteArray Png;
    Document Target = Zeros(Grid.Doc);

    explicit BitsPicture(int32_t rows)
    {
        View.ByteWidth = 1;
        EncodeBitsPng(Grid.Doc, View, {}, rows, [&](std::span<const uint8_t> bytes) {
            Png.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        });
    }
    std::span<const uint8_t> Bytes() const
    {
        return {reinterpret_cast<const uint8_t*>(Png.constData()), static_cast<size_t>(Png.size())};
    }
};

// Qt reads no PNG of over 1,000,000 rows (libpng's limit): its baseline is
// that many, a little less than the 1 MiB file's 1,048,576.
constexpr int32_t QtRows = 1'000'000;

void BM_DecodeBitsPngQt1M(benchmark::State& state)
{
    const BitsPicture picture(QtRows);
    for (auto _ : state) {
        const QImage image = QImage::fromData(picture.Png, "png");
        if (image.height() != QtRows)
            state.SkipWithError("Qt did not read the picture");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DecodeBitsPngQt1M)->Unit(benchmark::kMillisecond);

// Decoding and reading into a file of zeros, the changes made.
void importBits(benchmark::State& state, int32_t rows)
{
    const BitsPicture picture(rows);
    for (auto _ : state) {
        const PictureRead read =
            ReadPicture(DecodePng(picture.Bytes(), "bits.png"), {picture.Target, picture.View, {}, Colours});
        if (read.Layout.Rows != rows || read.Changes.size() < static_cast<size_t>(rows) / 2)
            state.SkipWithError(read.Refusal.empty() ? "too few changes" : read.Refusal.c_str());
        benchmark::DoNotOptimize(read.Changes.data());
    }
}

void BM_ImportBitsPng1M(benchmark::State& state) { importBits(state, QtRows); }
BENCHMARK(BM_ImportBitsPng1M)->Unit(benchmark::kMillisecond);

void BM_ImportBitsPng1MiB(benchmark::State& state) { importBits(state, 1 << 20); }
BENCHMARK(BM_ImportBitsPng1MiB)->Unit(benchmark::kMillisecond);

// The client area as the window shows it (Copy picture), 1920 x 1200.
void BM_ImportShownSixStretchedColumns(benchmark::State& state)
{
    FullScreenGrid grid;
    grid.Repaint();
    const Document target = Zeros(grid.Doc);
    const ViewFlags flags{.Stretch = true};
    for (auto _ : state) {
        const PictureRead read = ReadPicture(grid.Image, {target, grid.View, flags, Colours});
        if (!read.Refusal.empty())
            state.SkipWithError(read.Refusal.c_str());
        benchmark::DoNotOptimize(read.Changes.data());
    }
}
BENCHMARK(BM_ImportShownSixStretchedColumns);

// The same picture from its PNG, decoding included.
void BM_ImportShownPngSixStretchedColumns(benchmark::State& state)
{
    FullScreenGrid grid;
    grid.Repaint();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(grid.Image);
    const Document target = Zeros(grid.Doc);
    const ViewFlags flags{.Stretch = true};
    for (auto _ : state) {
        const PictureRead read = ReadPicture(QImage::fromData(png, "png"), {target, grid.View, flags, Colours});
        if (!read.Refusal.empty())
            state.SkipWithError(read.Refusal.c_str());
        benchmark::DoNotOptimize(read.Changes.data());
    }
}
BENCHMARK(BM_ImportShownPngSixStretchedColumns);

} // namespace

} // namespace rastelo::bench
