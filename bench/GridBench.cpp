// The painter and the editor on a full-screen grid, against one fill of the
// same area.
#include "BitEditor.h"
#include "Painter.h"
#include "QtCanvas.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace rastelo::bench {

namespace {

constexpr int ClientWidth = 1920, ClientHeight = 1200;
constexpr SystemColours Colours{0xFFFFFF, 0x000000, 0xFFFFE1, 0xF0F0F0};

struct FullScreenGrid {
    QImage Image{ClientWidth, ClientHeight, QImage::Format_RGB32};
    Document Doc;
    ViewSettings View;
    QFont Font{QStringLiteral("DejaVu Sans")};
    TextCache Texts;

    FullScreenGrid()
    {
        Font.setPixelSize(11);
        Doc.BufferSize = 1 << 20;
        Doc.Buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(Doc.BufferSize));
        for (int32_t i = 0; i < Doc.BufferSize; ++i)
            Doc.Buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 2654435761u >> 24);
        Doc.MarginWidth = 58;
        Doc.AddressFormat = "%8.8x";
        View.ByteWidth = 6;
        View.CellWidth = 24;
        View.SelectedColumn = 2;
        View.ColumnOffsets = {0, 4096, 8192, 12288, 16384, 20480};
        Image.fill(0xFFF0F0F0);
    }

    void Repaint()
    {
        QtCanvas canvas(Image, Font, Colours.WindowText, &Texts);
        PaintGrid(canvas, {Doc, View, ViewFlags{.Stretch = true}, Colours});
    }
};

void BM_FillClientArea(benchmark::State& state)
{
    FullScreenGrid grid;
    uint32_t colour = 0xFF000000;
    for (auto _ : state) {
        grid.Image.fill(colour ^= 0x010101);
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_FillClientArea);

void BM_RepaintSixStretchedColumns(benchmark::State& state)
{
    FullScreenGrid grid;
    for (auto _ : state) {
        grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_RepaintSixStretchedColumns);

// What one step of a drag costs: the edit, then the repaint it asks for.
void BM_EditBitThenRepaint(benchmark::State& state)
{
    FullScreenGrid grid;
    DragState drag;
    StartDrag(drag, true);
    const ViewFlags flags{.Stretch = true, .ToggleBit = false};
    int step = 0;
    for (auto _ : state) {
        const int x = 58 + 1 + (step % 48) * 25 + 5;
        const int y = (step / 48 % 100) * 12 + 5;
        ++step;
        if (EditBitAt(drag, grid.Doc, grid.View, flags, ClientHeight, x, y))
            grid.Repaint();
        benchmark::DoNotOptimize(grid.Image.constBits());
    }
}
BENCHMARK(BM_EditBitThenRepaint);

} // namespace

} // namespace rastelo::bench
