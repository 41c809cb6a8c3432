// SPDX-License-Identifier: GPL-3.0-or-later
// The edit path as the window runs it, through the session and its
// listeners (find, rows, the status bar, the overview): a click that
// changes one bit, and the undo of a 10,000-bit stroke, each with the
// repaint it asks for, against the window's own repaint.
#include "Geometry.h"
#include "TForm1.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>
#include <vector>

namespace rastelo::bench {

namespace {

// A window showing six stretched columns of a 1 MiB file.
struct LoadedWindow {
    QTemporaryDir dir;
    TForm1 form;

    LoadedWindow()
    {
        const std::string path = dir.filePath(QStringLiteral("game.bin")).toStdString();
        std::vector<char> bytes(1 << 20);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 2654435761u >> 24);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        form.FormCreate({"rastelo", path});
        form.show();
        form.N6->trigger();
        form.Stretch1->trigger();
        form.resize(form.width(), 1200);
    }
};

void BM_WindowRepaint(benchmark::State& state)
{
    LoadedWindow w;
    for (auto _ : state)
        w.form.RepaintDirect();
}
BENCHMARK(BM_WindowRepaint);

void BM_WindowClickOneBitThenRepaint(benchmark::State& state)
{
    LoadedWindow w;
    const int x = ShownMarginWidth(w.form.View, w.form.Doc.MarginWidth) + (w.form.View.CellWidth + 1) * 3 + 2;
    bool set = true;
    for (auto _ : state) {
        // Left sets the bit, right clears it: every click changes it.
        const Qt::MouseButton button = set ? Qt::LeftButton : Qt::RightButton;
        set = !set;
        w.form.Grid().FormMouseDown(button, false, x, 5);
        w.form.Grid().FormMouseUp(button, false, x, 5);
    }
    if (!w.form.History.CanUndo())
        state.SkipWithError("the clicks changed no bit");
}
BENCHMARK(BM_WindowClickOneBitThenRepaint);

void BM_WindowUndoTenThousandBitsThenRepaint(benchmark::State& state)
{
    LoadedWindow w;
    FileSession& session = w.form.Session;
    // One stroke's edits at once: one notice and one repaint while it is made.
    std::vector<ByteChange> edits;
    for (int32_t i = 0; i < 10000; ++i) {
        const int32_t offset = i * 97;
        const uint8_t before = session.Doc.Buffer[static_cast<size_t>(offset)];
        edits.push_back({offset, before, static_cast<uint8_t>(before ^ 0x10)});
    }
    session.BeginStroke();
    session.Paint(edits);
    session.EndStroke();
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            w.form.Undo1Click(w.form.Undo1);
        else
            w.form.Redo1Click(w.form.Redo1);
        undo = !undo;
    }
}
BENCHMARK(BM_WindowUndoTenThousandBitsThenRepaint);

} // namespace

} // namespace rastelo::bench
