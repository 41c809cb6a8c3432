// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PassRunner.h"
#include "SpanStep.h"

#include <QObject>

#include <functional>
#include <span>

namespace rastelo {

// A block command over a big span on a worker thread: it copies the span's
// old bytes into its step, then writes the new ones, a MiB at a time, and
// looks at its cancel flag between them. A cancel puts back what it had
// written, so the bytes are as they were.
class BlockRun : public QObject {
    Q_OBJECT
public:
    // The span between two looks at the cancel flag.
    static constexpr size_t Chunk = size_t{1} << 20;

    explicit BlockRun(QObject* parent = nullptr);
    ~BlockRun() override;

    // Runs `step` over its span of `buffer`; its old bytes are made, not
    // yet copied. Nothing else may change the bytes until it ends.
    void Start(std::span<uint8_t> buffer, SpanStep step);
    // Stops it and waits for the worker to let go, with the bytes as they
    // were; true when one was running.
    bool Cancel() { return runner_.Abandon(); }
    // Waits for it to end and reports it finished at once.
    void Finish() { runner_.Finish(); }

    bool Running() const { return runner_.Running(); }
    // How far it has got, from 0 to 100.
    int Percent() const { return runner_.Current() ? runner_.Current()->Percent() : 0; }

    // On the window's thread: the bytes are written; the step holds the
    // old ones.
    std::function<void(SpanStep)> Finished;
    // On the window's thread, now and then while it runs.
    std::function<void()> Progressed;

private:
    PassRunner runner_;
};

} // namespace rastelo
