// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>

#include <atomic>
#include <thread>

namespace rastelo {

// Returns once a cancelled worker has let go of what it reads (`scanning`
// cleared as its last touch). A scan looks at its cancel flag every few
// microseconds, so a short spin sees it let go sooner than a blocked wait
// would be woken; a worker the pool has not started yet is waited for.
inline void AwaitLetGo(const std::atomic<bool>& scanning, QFuture<void>& worker)
{
    for (int spin = 0; scanning.load(std::memory_order_acquire); ++spin) {
        if (spin == 2000) {
            worker.waitForFinished();
            return;
        }
        std::this_thread::yield();
    }
}

} // namespace rastelo
