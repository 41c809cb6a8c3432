// SPDX-License-Identifier: GPL-3.0-or-later
#include "HitCount.h"

#include "LetGo.h"

#include <QtConcurrent/QtConcurrentRun>

namespace rastelo {

HitCount::HitCount(QObject* parent) : QObject(parent)
{
    // A short count shows no progress at all.
    progress_.setInterval(250);
    connect(&progress_, &QTimer::timeout, this, [this] {
        slow_ = true;
        if (running_ && Changed)
            Changed();
    });
}

HitCount::~HitCount() { Cancel(); }

void HitCount::Start(std::shared_ptr<const Matcher> matcher, std::span<const uint8_t> bytes)
{
    Cancel();
    cancel_ = false;
    reached_ = 0;
    slow_ = false;
    size_ = static_cast<int64_t>(bytes.size());
    running_ = true;
    const uint64_t generation = ++generation_;
    scanning_ = true;
    worker_ = QtConcurrent::run([this, matcher, bytes, generation] {
        HitTally hits = CountHits(*matcher, bytes, &cancel_, &reached_);
        if (cancel_) {
            scanning_.store(false, std::memory_order_release);
            return;
        }
        // The result goes to the window's thread; a count cancelled or
        // replaced meanwhile is dropped there.
        QMetaObject::invokeMethod(this, [this, generation, hits = std::move(hits)]() mutable {
            if (generation != generation_ || !running_)
                return;
            running_ = false;
            done_ = true;
            hits_ = std::move(hits);
            progress_.stop();
            if (Changed)
                Changed();
        }, Qt::QueuedConnection);
        // The worker's last touch of this object.
        scanning_.store(false, std::memory_order_release);
    });
    progress_.start();
}

void HitCount::Cancel()
{
    cancel_ = true;
    AwaitLetGo(scanning_, worker_);
    ++generation_;
    running_ = false;
    done_ = false;
    hits_ = {};
    progress_.stop();
}

std::optional<int> HitCount::Percent() const
{
    if (!running_ || !slow_ || size_ == 0)
        return std::nullopt;
    return static_cast<int>(reached_.load() * 100 / size_);
}

} // namespace rastelo
