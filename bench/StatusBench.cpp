// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer moves over the grid with the status bar on, against the same
// moves with it off.
#include "GridWidget.h"
#include "TForm1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

namespace rastelo::bench {

namespace {

void movePointer(benchmark::State& state, bool statusBar)
{
    TForm1 form;
    form.FormCreate({"rastelo", RASTELO_SAMPLE});
    form.show();
    if (form.Statusbar1->Checked() != statusBar)
        form.Statusbar1->trigger();
    int step = 0;
    for (auto _ : state) {
        const QPointF at(35 + (step % 8) * 13, 6 + (step / 8 % 20) * 12);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, form.Client->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form.Client, &move);
        // The repaint the move asks for is part of its cost.
        QApplication::processEvents();
    }
}

void BM_PointerMovesStatusBarOff(benchmark::State& state) { movePointer(state, false); }
BENCHMARK(BM_PointerMovesStatusBarOff);

void BM_PointerMovesStatusBarOn(benchmark::State& state) { movePointer(state, true); }
BENCHMARK(BM_PointerMovesStatusBarOn);

} // namespace

} // namespace rastelo::bench
