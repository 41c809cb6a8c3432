// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunTurn.h"

#include <utility>

namespace rastelo {

// Holds at most one waiting start. StartAfterLast runs it at once, or asks the last program to end
// and starts a 20 ms poll; check then kills or gives up as time passes, and startNow hands Last to
// the start.
RunTurn::RunTurn()
{
    poll_.setInterval(20);
    connect(&poll_, &QTimer::timeout, this, &RunTurn::check);
}

RunTurn::~RunTurn()
{
    if (waiting_)
        EndRun(ending_, true);
}

void RunTurn::StartAfterLast(bool endLast, Start start)
{
    waiting_ = std::move(start);
    if (poll_.isActive())
        return; // the one being ended is still going: this start waits for it instead
    if (!endLast || !StillRunning(Last)) {
        startNow();
        return;
    }
    ending_ = Last;
    killed_ = false;
    EndRun(ending_);
    since_.start();
    poll_.start();
}

void RunTurn::check()
{
    if (StillRunning(ending_)) {
        if (!killed_ && since_.elapsed() >= GraceMilliseconds) {
            EndRun(ending_, true);
            killed_ = true;
            // The clock starts over at the kill, so giving up comes about 1000 + 5000 ms after the
            // first request.
            since_.restart();
            return;
        }
        if (!killed_ || since_.elapsed() < GiveUpMilliseconds)
            return;
    }
    poll_.stop();
    startNow();
}

void RunTurn::startNow()
{
    const Start start = std::exchange(waiting_, nullptr);
    if (start)
        start(Last);
}

} // namespace rastelo
