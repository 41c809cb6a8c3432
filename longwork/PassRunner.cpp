// SPDX-License-Identifier: GPL-3.0-or-later
#include "PassRunner.h"

#include "LetGo.h"

#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>

namespace rastelo {

PassRunner::PassRunner(QObject* parent) : QObject(parent)
{
    progress_.setInterval(100);
    connect(&progress_, &QTimer::timeout, this, [this] {
        if (running_)
            emit Progressed();
    });
}

PassRunner::~PassRunner() { Abandon(); }

void PassRunner::Start(Pass::Work work, Ending ended)
{
    Stop();
    pass_ = std::make_shared<Pass>(std::move(work));
    ended_ = std::move(ended);
    running_ = true;
    worker_ = QtConcurrent::run([this, pass = pass_] {
        pass->Run();
        // A pass stopped or abandoned meanwhile is no longer pass_ when this
        // arrives, and is dropped there; one known to be abandoned lets go
        // at once, as the window waits for that.
        if (!pass->Abandoned.load())
            QMetaObject::invokeMethod(this, [this, pass] { end(pass); }, Qt::QueuedConnection);
        // The worker's last touch of this object.
        pass->LetGo();
    });
    progress_.start();
}

bool PassRunner::Cancel()
{
    if (!running_)
        return false;
    pass_->Control.Cancelled = true;
    return true;
}

void PassRunner::Finish()
{
    if (!running_)
        return;
    worker_.waitForFinished();
    end(pass_);
}

void PassRunner::Stop()
{
    Cancel();
    Finish();
}

bool PassRunner::Abandon()
{
    if (!running_)
        return false;
    pass_->Abandoned = true;
    pass_->Control.Cancelled = true;
    AwaitLetGo(pass_->Held, worker_);
    running_ = false;
    ended_ = nullptr;
    progress_.stop();
    emit Ended();
    return true;
}

void PassRunner::Wait()
{
    if (!running_)
        return;
    QEventLoop loop;
    connect(this, &PassRunner::Ended, &loop, &QEventLoop::quit);
    loop.exec();
}

void PassRunner::end(std::shared_ptr<Pass> pass)
{
    // A pass already ended by Finish() reports again from the queue.
    if (pass != pass_ || !running_)
        return;
    running_ = false;
    progress_.stop();
    worker_ = {};
    Ending ended = std::move(ended_);
    ended_ = nullptr;
    emit Ended();
    // `pass` keeps the outcome alive should the ending start another.
    if (ended)
        ended(pass->Outcome);
}

} // namespace rastelo
