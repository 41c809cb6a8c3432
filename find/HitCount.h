// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matcher.h"
#include "Search.h"

#include <QObject>
#include <QFuture>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace rastelo {

// Counts every hit in the file on a worker thread, so that the window stays
// responsive on a large file. The bytes must not change while it counts:
// whoever changes them cancels first, which waits for the worker to stop.
class HitCount : public QObject {
    Q_OBJECT
public:
    explicit HitCount(QObject* parent = nullptr);
    ~HitCount() override;

    void Start(std::shared_ptr<const Matcher> matcher, std::span<const uint8_t> bytes);
    // Stops the count and forgets it; returns once the worker has let go.
    void Cancel();

    bool Running() const { return running_; }
    // Every hit, once the count is done.
    const HitTally* Hits() const { return done_ ? &hits_ : nullptr; }
    // How far a running count has come, once it has run a while.
    std::optional<int> Percent() const;

    // Runs on the window's thread as the count goes on and when it is done.
    std::function<void()> Changed;

private:
    std::atomic<bool> cancel_{false};
    // The worker is still reading the bytes or this object.
    std::atomic<bool> scanning_{false};
    std::atomic<int64_t> reached_{0};
    int64_t size_ = 0;
    uint64_t generation_ = 0;
    bool running_ = false, done_ = false;
    // The count has run long enough to show how far it has come.
    bool slow_ = false;
    HitTally hits_;
    QFuture<void> worker_;
    QTimer progress_;
};

} // namespace rastelo
