// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PassRunner.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace rastelo {

// Files larger than this are opened, saved, reloaded and exported beside the
// window; smaller ones at once.
inline constexpr int64_t LongWorkBytes = int64_t{64} << 20;

// One pass over a big file at a time on a worker thread, with its progress
// ("Saving, 40%") for the status bar and a stop. The questions a command
// asks come before it starts and the results are taken after it ends, both
// on the window's thread; meanwhile the window answers, and whoever would
// change the bytes the pass works on asks Running() first.
class LongWork : public QObject {
    Q_OBJECT
public:
    explicit LongWork(QObject* parent = nullptr);
    ~LongWork() override;

    using Job = Pass::Work;
    using Ending = PassRunner::Ending;
    // Runs `job` on a worker; `ended` runs on this object's thread once it
    // has returned or thrown (WorkCancelled: cancelled). `what` names the
    // pass in its progress: "Saving". Only one pass runs at a time.
    void Start(const QString& what, Job job, Ending ended);
    bool Running() const { return runner_.Running(); }
    // Asks the pass to stop; it ends within a step, leaving things as they
    // were, unless it has got past the point of no return. True when one was
    // running.
    bool Cancel();
    // Runs the window's events until the pass has ended.
    void Wait() { runner_.Wait(); }
    // Cancels and waits for the worker without running events (the window
    // closing): the ending runs before this returns.
    void Stop() { runner_.Stop(); }
    // The same, but the ending never runs: whoever started the pass is going.
    void Abandon() { runner_.Abandon(); }

    // "Saving, 40%", or "Stopping..." once asked to stop; empty when nothing
    // runs.
    QString Note() const;

signals:
    // The note changed: a pass started, moved on, was asked to stop or ended.
    void NoteChanged(const QString& note);

private:
    QString what_;
    PassRunner runner_;
};

} // namespace rastelo
