// SPDX-License-Identifier: GPL-3.0-or-later
// The runner of passes beside the window, driven by passes that wait for
// the test: every way a pass can end gives exactly one ending, on the
// window's thread, and the long work's notes follow the pass in order.
#include "LongWork.h"
#include "PassRunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rastelo {
namespace {

// Runs the window's events until `ready` holds; a pass that hangs fails
// the test instead of the run.
template <typename Ready>
bool EventsUntil(Ready ready)
{
    QDeadlineTimer deadline(10'000);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A pass the test moves on: it reports how far it has come, then waits at
// `gate` until the test opens it or it is asked to stop.
struct HeldPass {
    std::atomic<int> Gate{0};
    std::atomic<bool> Started{false};

    void WaitAt(int gate, WorkControl& control) const
    {
        while (Gate.load() < gate) {
            control.Check();
            std::this_thread::yield();
        }
    }
    // Does `first` of `total`, waits at gate 1, does `second`, waits at 2.
    Pass::Work TwoSteps(int64_t total, int64_t first, int64_t second)
    {
        return [this, total, first, second](WorkControl& control) {
            control.Total = total;
            control.Advance(first);
            WaitAt(1, control);
            control.Advance(second);
            WaitAt(2, control);
        };
    }
};

enum class Work { Returns, WaitsForStop, Throws };
enum class Window {
    Waits,              // lets it end by itself
    CancelsWhileItRuns, // then waits
    CancelsOnceDone,    // the work has returned, its ending not yet come
    StopsWhileItRuns,   // the ending runs before Stop returns
    FinishesAtOnce,     // waits for the work without events
    AbandonsWhileItRuns,
    StartsAnother,      // a second pass replaces the first
};

struct Case {
    const char* Name;
    Work Does;
    Window Then;
    int Endings;        // of the first pass
    bool Cancelled;
    bool Failed;
};

const std::vector<Case> Cases = {
    {"Finished", Work::Returns, Window::Waits, 1, false, false},
    {"CancelledEarly", Work::WaitsForStop, Window::CancelsWhileItRuns, 1, true, false},
    {"CancelledOnceDone", Work::Returns, Window::CancelsOnceDone, 1, false, false},
    {"StoppedWhileRunning", Work::WaitsForStop, Window::StopsWhileItRuns, 1, true, false},
    {"FinishedAtOnce", Work::Returns, Window::FinishesAtOnce, 1, false, false},
    {"AbandonedWhileRunning", Work::WaitsForStop, Window::AbandonsWhileItRuns, 0, false, false},
    {"ReplacedWhileRunning", Work::WaitsForStop, Window::StartsAnother, 1, true, false},
    {"ErrorInTheWork", Work::Throws, Window::Waits, 1, false, true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class EveryEnding : public ::testing::TestWithParam<Case> { };

TEST_P(EveryEnding, EndsExactlyOnceOnTheWindowsThread)
{
    const Case& c = GetParam();
    PassRunner runner;
    HeldPass held;
    std::vector<WorkOutcome> outcomes;
    bool elsewhere = false;
    int secondEndings = 0;
    runner.Start(
        [&held, does = c.Does](WorkControl& control) {
            control.Total = 100;
            held.Started = true;
            control.Advance(40);
            if (does == Work::Throws)
                throw std::runtime_error("the disk is gone");
            if (does == Work::WaitsForStop)
                held.WaitAt(1, control);
            control.Advance(60);
        },
        [&](const WorkOutcome& outcome) {
            elsewhere = elsewhere || QThread::currentThread() != QCoreApplication::instance()->thread();
            outcomes.push_back(outcome);
        });
    ASSERT_TRUE(runner.Running());
    // No events meanwhile: a pass that has returned is still waiting for
    // its ending to be taken.
    while (!held.Started.load())
        std::this_thread::yield();

    switch (c.Then) {
    case Window::Waits:
        runner.Wait();
        break;
    case Window::CancelsWhileItRuns:
        EXPECT_TRUE(runner.Cancel());
        EXPECT_TRUE(runner.Running()) << "a cancel only asks";
        runner.Wait();
        break;
    case Window::CancelsOnceDone:
        // The worker lets go of the pass after it has posted its ending.
        while (runner.Current()->Held.load())
            std::this_thread::yield();
        EXPECT_TRUE(runner.Cancel());
        runner.Wait();
        break;
    case Window::StopsWhileItRuns:
        runner.Stop();
        EXPECT_EQ(outcomes.size(), 1u) << "the ending runs before Stop returns";
        break;
    case Window::FinishesAtOnce:
        runner.Finish();
        EXPECT_EQ(outcomes.size(), 1u) << "the ending runs before Finish returns";
        break;
    case Window::AbandonsWhileItRuns:
        EXPECT_TRUE(runner.Abandon());
        EXPECT_FALSE(runner.Current()->Held.load()) << "the worker has let go";
        break;
    case Window::StartsAnother: {
        HeldPass second;
        std::optional<WorkOutcome> secondOutcome;
        runner.Start([&second](WorkControl& control) { second.WaitAt(1, control); },
                     [&](const WorkOutcome& outcome) {
                         ++secondEndings;
                         secondOutcome = outcome;
                     });
        EXPECT_EQ(outcomes.size(), 1u) << "the first pass ends before the second starts";
        // What the first pass's worker posted must not end the second.
        QCoreApplication::processEvents();
        EXPECT_TRUE(runner.Running());
        EXPECT_EQ(secondEndings, 0);
        second.Gate = 1;
        runner.Wait();
        EXPECT_EQ(secondEndings, 1);
        ASSERT_TRUE(secondOutcome.has_value());
        EXPECT_FALSE(secondOutcome->Cancelled);
        break;
    }
    }
    EXPECT_FALSE(runner.Running());
    EXPECT_FALSE(runner.Cancel()) << "nothing is left to cancel";
    EXPECT_FALSE(runner.Abandon());

    // Whatever the worker posted meanwhile comes in now, and must not end
    // the pass a second time.
    QThreadPool::globalInstance()->waitForDone(10'000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    ASSERT_EQ(static_cast<int>(outcomes.size()), c.Endings);
    EXPECT_FALSE(elsewhere) << "an ending ran off the window's thread";
    if (c.Then == Window::StartsAnother) {
        EXPECT_EQ(secondEndings, 1);
    }
    if (outcomes.empty())
        return;
    EXPECT_EQ(outcomes[0].Cancelled, c.Cancelled);
    ASSERT_EQ(static_cast<bool>(outcomes[0].Error), c.Failed);
    if (c.Failed) {
        try {
            std::rethrow_exception(outcomes[0].Error);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "the disk is gone");
        }
    }
    if (!c.Cancelled && !c.Failed) {
        EXPECT_EQ(runner.Current()->Percent(), 100) << "a pass that ran to its end did all its work";
    }
}

INSTANTIATE_TEST_SUITE_P(PassRunner, EveryEnding, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PassRunner, ReportsProgressWhileThePassRuns)
{
    PassRunner runner;
    HeldPass held;
    std::vector<int> seen;
    QObject::connect(&runner, &PassRunner::Progressed, &runner, [&] { seen.push_back(runner.Current()->Percent()); });
    runner.Start(held.TwoSteps(200, 50, 150), nullptr);
    ASSERT_TRUE(EventsUntil([&] { return !seen.empty() && seen.back() == 25; }));
    held.Gate = 1;
    ASSERT_TRUE(EventsUntil([&] { return seen.back() == 100; }));
    held.Gate = 2;
    runner.Wait();
    const size_t atEnd = seen.size();
    QEventLoop later;
    QTimer::singleShot(300, &later, &QEventLoop::quit);
    later.exec();
    EXPECT_EQ(seen.size(), atEnd) << "no progress once the pass has ended";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// The long work's note: what it does and how far, capped below 100% until
// it has ended; "Stopping..." once asked to stop; empty once it has ended,
// before its ending runs.
TEST(LongWorkNotes, FollowThePassInOrder)
{
    LongWork work;
    HeldPass held;
    std::vector<QString> notes;
    QObject::connect(&work, &LongWork::NoteChanged, &work, [&](const QString& note) {
        if (notes.empty() || notes.back() != note)
            notes.push_back(note);
    });
    std::optional<WorkOutcome> ended;
    std::optional<QString> noteAtEnding;
    work.Start(QStringLiteral("Saving"), held.TwoSteps(100, 30, 70), [&](const WorkOutcome& outcome) {
        ended = outcome;
        noteAtEnding = notes.back();
    });
    ASSERT_TRUE(EventsUntil([&] { return notes.back() == QStringLiteral("Saving, 30%"); }));
    held.Gate = 1;
    ASSERT_TRUE(EventsUntil([&] { return notes.back() == QStringLiteral("Saving, 99%"); }));
    EXPECT_TRUE(work.Cancel());
    EXPECT_EQ(work.Note(), QStringLiteral("Stopping..."));
    EXPECT_TRUE(work.Cancel()) << "asked again, it still runs";
    work.Wait();

    const std::vector<QString> expected = {QStringLiteral("Saving, 0%"), QStringLiteral("Saving, 30%"),
                                           QStringLiteral("Saving, 99%"), QStringLiteral("Stopping..."), QString()};
    EXPECT_EQ(notes, expected);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->Cancelled);
    EXPECT_EQ(noteAtEnding, QString()) << "the note is cleared before the ending runs";
    EXPECT_TRUE(work.Note().isEmpty());
}

TEST(PassPercent, IsDoneOverTotalCappedAndZeroWhileTheTotalIsUnknown)
{
    struct Row {
        int64_t Done, Total;
        int Most, Percent;
    };
    for (const Row& row : std::vector<Row>{{5, 0, 100, 0}, {1, 3, 100, 33}, {200, 200, 99, 99}, {300, 200, 100, 100}}) {
        Pass pass(nullptr);
        pass.Control.Done = row.Done;
        pass.Control.Total = row.Total;
        EXPECT_EQ(pass.Percent(row.Most), row.Percent) << row.Done << " of " << row.Total;
    }
}

} // namespace
} // namespace rastelo
