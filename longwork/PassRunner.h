// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Pass.h"

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace rastelo {

// Runs one pass at a time on a worker thread and reports on this object's
// thread: Progressed now and then while it runs, and its ending exactly
// once, when it has returned or thrown, unless it was abandoned. A pass started while another runs replaces it (the old one is
// stopped first, its ending run).
class PassRunner : public QObject {
    Q_OBJECT
public:
    using Ending = std::function<void(const WorkOutcome&)>;

    explicit PassRunner(QObject* parent = nullptr);
    ~PassRunner() override;

    void Start(Pass::Work work, Ending ended);
    bool Running() const { return running_; }
    // Asks the pass to stop; its ending comes as it would, later. True when
    // one was running.
    bool Cancel();
    // Waits for the worker without running events, then runs the ending.
    void Finish();
    // Cancel, then Finish.
    void Stop();
    // Cancels and returns once the worker has let go of the pass; the
    // ending never runs. True when one was running.
    bool Abandon();
    // Runs this thread's events until the pass has ended.
    void Wait();

    // The pass running or last run, for its progress; null before the first.
    const Pass* Current() const { return pass_.get(); }
    bool CancelAsked() const { return pass_ && pass_->Control.Cancelled.load(); }
    void SetProgressInterval(int milliseconds) { progress_.setInterval(milliseconds); }

signals:
    // Every tenth of a second (or as set) while a pass runs.
    void Progressed();
    // A pass has ended or been abandoned; its ending, if any, runs next.
    void Ended();

private:
    void end(std::shared_ptr<Pass> pass);

    std::shared_ptr<Pass> pass_;
    Ending ended_;
    bool running_ = false;
    QFuture<void> worker_;
    QTimer progress_;
};

} // namespace rastelo
