// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WorkControl.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace rastelo {

// Files larger than this are opened, saved, reloaded and exported beside the
// window; smaller ones at once.
inline constexpr int64_t LongWorkBytes = int64_t{64} << 20;

// How a pass ended: done, stopped on request, or failed with an error.
struct WorkOutcome {
    bool Cancelled = false;
    std::exception_ptr Error;
};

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

    using Job = std::function<void(WorkControl&)>;
    using Ending = std::function<void(const WorkOutcome&)>;
    // Runs `job` on a worker; `ended` runs on this object's thread once it
    // has returned or thrown (WorkCancelled: cancelled). `what` names the
    // pass in its progress: "Saving". Only one pass runs at a time.
    void Start(const QString& what, Job job, Ending ended);
    bool Running() const { return running_; }
    // Asks the pass to stop; it ends within a step, leaving things as they
    // were, unless it has got past the point of no return. True when one was
    // running.
    bool Cancel();
    // Runs the window's events until the pass has ended.
    void Wait();
    // Cancels and waits for the worker without running events (the window
    // closing): the ending runs before this returns.
    void Stop();
    // The same, but the ending never runs: whoever started the pass is going.
    void Abandon();

    // "Saving, 40%", or "Stopping..." once asked to stop; empty when nothing
    // runs.
    QString Note() const;

signals:
    // The note changed: a pass started, moved on, was asked to stop or ended.
    void NoteChanged(const QString& note);

private:
    void end(uint64_t generation, WorkOutcome outcome);

    struct Pass;
    std::shared_ptr<Pass> pass_;
    QString what_;
    Ending ended_;
    bool running_ = false;
    uint64_t generation_ = 0;
    QFuture<void> worker_;
    QTimer progress_;
};

} // namespace rastelo
