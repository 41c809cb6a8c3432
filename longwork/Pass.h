// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WorkControl.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

namespace rastelo {

// How a pass ended: done, stopped on request, or failed with an error.
struct WorkOutcome {
    bool Cancelled = false;
    std::exception_ptr Error;
};

// What the worker and the window share of one pass over the bytes: the
// stop request and how far it has come, the work itself and how it ended.
// The worker runs it once; the window reads the progress meanwhile and the
// outcome after the worker has let go.
struct Pass {
    using Work = std::function<void(WorkControl&)>;

    explicit Pass(Work work) : Job(std::move(work)) { }

    WorkControl Control;
    Work Job;
    WorkOutcome Outcome;
    // Set until the worker has made its last touch of this pass.
    std::atomic<bool> Held{true};
    // Nobody waits for the ending any more: the worker need not send it.
    std::atomic<bool> Abandoned{false};

    // On the worker: runs the work and keeps how it ended (WorkCancelled
    // thrown: cancelled; anything else: the error). The work is dropped
    // before the pass is let go, so nothing it holds outlives the wait.
    void Run()
    {
        try {
            Job(Control);
        } catch (const WorkCancelled&) {
            Outcome.Cancelled = true;
        } catch (...) {
            Outcome.Error = std::current_exception();
        }
        Job = nullptr;
    }
    void LetGo() { Held.store(false, std::memory_order_release); }

    // How much of the Total is Done, in percent, at most `most`; 0 while the
    // total is not known.
    int Percent(int most = 100) const
    {
        const int64_t total = Control.Total.load();
        if (total <= 0)
            return 0;
        return static_cast<int>(std::clamp<int64_t>(Control.Done.load() * 100 / total, 0, most));
    }
};

} // namespace rastelo
