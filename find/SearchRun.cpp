// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchRun.h"

#include "LetGo.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace rastelo {

SearchRun::SearchRun(QObject* parent) : QObject(parent)
{
    progress_.setInterval(100);
    connect(&progress_, &QTimer::timeout, this, [this] {
        if (running_ && Progressed)
            Progressed();
    });
}

SearchRun::~SearchRun() { Cancel(); }

void SearchRun::Start(std::shared_ptr<const Matcher> matcher, std::span<const uint8_t> bytes,
                      std::optional<int64_t> current, int64_t topByte, bool forward)
{
    Cancel();
    cancel_ = false;
    done_ = 0;
    size_ = static_cast<int64_t>(bytes.size());
    running_ = true;
    const uint64_t generation = ++generation_;
    scanning_ = true;
    worker_ = QtConcurrent::run([this, matcher, bytes, current, topByte, forward, generation] {
        ScanControl control{&cancel_, &done_};
        const SearchStep step = SearchOnce(*matcher, bytes, current, topByte, forward, &control);
        if (cancel_) {
            scanning_.store(false, std::memory_order_release);
            return;
        }
        QMetaObject::invokeMethod(this, [this, generation, step] {
            if (generation != generation_ || !running_)
                return;
            running_ = false;
            progress_.stop();
            if (Finished)
                Finished(step);
        }, Qt::QueuedConnection);
        // The worker's last touch of this object.
        scanning_.store(false, std::memory_order_release);
    });
    progress_.start();
}

bool SearchRun::Cancel()
{
    const bool was = running_;
    cancel_ = true;
    AwaitLetGo(scanning_, worker_);
    ++generation_;
    running_ = false;
    progress_.stop();
    return was;
}

int SearchRun::Percent() const
{
    if (size_ == 0)
        return 0;
    return static_cast<int>(std::clamp<int64_t>(done_.load() * 100 / size_, 0, 100));
}

} // namespace rastelo
