// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rastelo {

// A long pass over a file (a read, a write, an encoding) that another
// thread follows and may stop: how far it is, and whether to give up.
struct WorkControl {
    std::atomic<bool> Cancelled{false};
    std::atomic<int64_t> Done{0};
    std::atomic<int64_t> Total{0};

    void Advance(int64_t bytes) { Done.fetch_add(bytes, std::memory_order_relaxed); }
    // Throws WorkCancelled once the pass has been asked to stop.
    void Check() const;
};

// Thrown out of a pass that was asked to stop; whoever started it leaves
// things as they were before it. Not a std::exception, so that no handler
// of errors takes it for one.
struct WorkCancelled { };

inline void WorkControl::Check() const
{
    if (Cancelled.load(std::memory_order_relaxed))
        throw WorkCancelled{};
}

// A pass checks for a stop and reports its progress at least this often:
// a stop takes a few milliseconds wherever it is.
inline constexpr size_t WorkStepBytes = size_t{8} << 20;

// Whether a progress report is wanted and a stop possible.
inline void CheckWork(const WorkControl* control)
{
    if (control)
        control->Check();
}

} // namespace rastelo
