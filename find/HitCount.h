// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matcher.h"
#include "PassRunner.h"
#include "Search.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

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

    bool Running() const { return runner_.Running(); }
    // Every hit, once the count is done.
    const HitTally* Hits() const { return done_ ? &hits_ : nullptr; }
    // How far a running count has come, once it has run a while.
    std::optional<int> Percent() const;

    // Runs on the window's thread as the count goes on and when it is done.
    std::function<void()> Changed;

private:
    int64_t size_ = 0;
    bool done_ = false;
    // The count has run long enough to show how far it has come.
    bool slow_ = false;
    HitTally hits_;
    PassRunner runner_;
};

} // namespace rastelo
