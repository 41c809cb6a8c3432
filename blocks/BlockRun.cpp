// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockRun.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace rastelo {

BlockRun::BlockRun(QObject* parent) : QObject(parent)
{
    progress_.setInterval(100);
    connect(&progress_, &QTimer::timeout, this, [this] {
        if (running_ && Progressed)
            Progressed();
    });
}

BlockRun::~BlockRun() { Cancel(); }

void BlockRun::Start(std::span<uint8_t> buffer, SpanStep step)
{
    Cancel();
    cancel_ = false;
    done_ = 0;
    step_ = std::move(step);
    const size_t size = step_.Before.Size();
    // Copying the old bytes and writing the new ones are each half the work.
    work_ = 2 * size;
    running_ = true;
    const uint64_t generation = ++generation_;
    const std::span<uint8_t> span = step_.In(buffer);
    worker_ = QtConcurrent::run([this, span, size, generation] {
        const std::span<uint8_t> before = step_.Before.Bytes();
        for (size_t at = 0; at < size; at += Chunk) {
            if (cancel_)
                return;
            const size_t end = std::min(size, at + Chunk);
            std::copy(span.begin() + static_cast<ptrdiff_t>(at), span.begin() + static_cast<ptrdiff_t>(end),
                      before.begin() + static_cast<ptrdiff_t>(at));
            done_ = end;
        }
        for (size_t at = 0; at < size; at += Chunk) {
            if (cancel_) {
                std::copy(before.begin(), before.begin() + static_cast<ptrdiff_t>(at), span.begin());
                return;
            }
            const size_t end = std::min(size, at + Chunk);
            step_.Rule(before, span, at, end);
            done_ = size + end;
        }
        QMetaObject::invokeMethod(this, [this, generation] { finished(generation); }, Qt::QueuedConnection);
    });
    progress_.start();
}

void BlockRun::finished(uint64_t generation)
{
    if (generation != generation_ || !running_)
        return;
    worker_.waitForFinished();
    running_ = false;
    progress_.stop();
    ++generation_;
    SpanStep step = std::move(step_);
    step_ = {};
    if (Finished)
        Finished(std::move(step));
}

bool BlockRun::Cancel()
{
    const bool was = running_;
    cancel_ = true;
    worker_.waitForFinished();
    ++generation_;
    running_ = false;
    progress_.stop();
    step_ = {};
    return was;
}

void BlockRun::Finish()
{
    if (!running_)
        return;
    worker_.waitForFinished();
    finished(generation_);
}

int BlockRun::Percent() const
{
    if (work_ == 0)
        return 0;
    return static_cast<int>(std::min<size_t>(done_.load() * 100 / work_, 100));
}

} // namespace rastelo
