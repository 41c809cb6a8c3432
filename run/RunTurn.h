// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Runner.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace rastelo {

// F9's turns: the program the last F9 started, and the start that waits for
// it to end. Ending it never holds the window: it is asked to end (SIGTERM),
// killed (SIGKILL) if it is still there after a grace period, and the next
// program starts once it is gone. A process that is no longer the one F9
// started is never signalled.
class RunTurn : public QObject {
    Q_OBJECT
public:
    RunTurn();
    // A program still being ended when the window goes is killed.
    ~RunTurn() override;

    // Runs `start` once the program started last has gone, ending it first,
    // or at once when `endLast` is false or it no longer runs. `start`
    // records the program it started in `Last`, if any. A start asked for
    // while one waits takes its place: F9 pressed twice while the last
    // program is being ended starts one program.
    using Start = std::function<void(StartedRun& started)>;
    void StartAfterLast(bool endLast, Start start);
    // Whether a start waits for the program before it to end.
    bool Waiting() const { return static_cast<bool>(waiting_); }

    StartedRun Last;

    static constexpr int GraceMilliseconds = 1000;
    // A killed program that is still there after this long (stuck in the
    // system) no longer holds the next start back.
    static constexpr int GiveUpMilliseconds = 5000;

private:
    void check();
    void startNow();

    Start waiting_;
    StartedRun ending_;
    bool killed_ = false;
    QTimer poll_;
    QElapsedTimer since_;
};

} // namespace rastelo
