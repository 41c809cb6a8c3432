// SPDX-License-Identifier: GPL-3.0-or-later
#include "LongWork.h"

#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace rastelo {

// What the worker and the window share of one pass: the control, and how
// the pass ended, written by the worker before it lets the window know.
struct LongWork::Pass {
    WorkControl Control;
    WorkOutcome Outcome;
};

LongWork::LongWork(QObject* parent)
    : QObject(parent)
{
    progress_.setInterval(100);
    connect(&progress_, &QTimer::timeout, this, [this] {
        if (running_)
            emit NoteChanged(Note());
    });
}

LongWork::~LongWork() { Abandon(); }

void LongWork::Start(const QString& what, Job job, Ending ended)
{
    Stop();
    pass_ = std::make_shared<Pass>();
    what_ = what;
    ended_ = std::move(ended);
    running_ = true;
    const uint64_t generation = ++generation_;
    worker_ = QtConcurrent::run([this, pass = pass_, job = std::move(job), generation] {
        try {
            job(pass->Control);
        } catch (const WorkCancelled&) {
            pass->Outcome.Cancelled = true;
        } catch (...) {
            pass->Outcome.Error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, pass, generation] { end(generation, pass->Outcome); }, Qt::QueuedConnection);
    });
    progress_.start();
    emit NoteChanged(Note());
}

bool LongWork::Cancel()
{
    if (!running_)
        return false;
    if (!pass_->Control.Cancelled.exchange(true))
        emit NoteChanged(Note());
    return true;
}

void LongWork::Wait()
{
    if (!running_)
        return;
    QEventLoop loop;
    connect(this, &LongWork::NoteChanged, &loop, [this, &loop] {
        if (!running_)
            loop.quit();
    });
    loop.exec();
}

void LongWork::Stop()
{
    if (!running_)
        return;
    pass_->Control.Cancelled = true;
    worker_.waitForFinished();
    end(generation_, pass_->Outcome);
}

void LongWork::Abandon()
{
    ended_ = nullptr;
    Stop();
}

void LongWork::end(uint64_t generation, WorkOutcome outcome)
{
    // A pass already ended by Stop() reports again from the queue.
    if (generation != generation_ || !running_)
        return;
    ++generation_;
    running_ = false;
    progress_.stop();
    worker_ = {};
    Ending ended = std::move(ended_);
    ended_ = nullptr;
    emit NoteChanged(QString());
    if (ended)
        ended(outcome);
}

QString LongWork::Note() const
{
    if (!running_)
        return {};
    if (pass_->Control.Cancelled)
        return QStringLiteral("Stopping...");
    const int64_t total = pass_->Control.Total.load();
    const int64_t done = pass_->Control.Done.load();
    const int percent = total > 0 ? static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 99)) : 0;
    return QStringLiteral("%1, %2%").arg(what_).arg(percent);
}

} // namespace rastelo
