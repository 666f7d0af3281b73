#include "support/VirtualScheduler.h"
#include "platform/core/QtScheduler.h"
#include "platform/core/WorkLane.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

TEST(VirtualSchedulerTest, RunsTasksInTimeOrderAndMovesTheClock)
{
    auto clock = std::make_shared<ManualClock>(1000.0);
    VirtualScheduler scheduler(clock);
    std::vector<std::string> ran;
    scheduler.after(2.0, [&] { ran.push_back("two"); });
    scheduler.after(1.0, [&] {
        ran.push_back("one");
        // Scheduled from a task: falls due within the same advance.
        scheduler.after(0.5, [&] { ran.push_back("one and a half"); });
    });
    scheduler.main([&] { ran.push_back("now"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs inline";

    scheduler.advance(1.9);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "one", "one and a half"}));
    EXPECT_DOUBLE_EQ(clock->now(), 1001.9);
    scheduler.advance(0.1);
    EXPECT_EQ(ran.back(), "two");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(VirtualSchedulerTest, RepeatingTaskStopsWhenInvalidatedFromInside)
{
    VirtualScheduler scheduler;
    int ticks = 0;
    std::shared_ptr<TimerHandle> handle;
    handle = scheduler.every(1.0, [&] {
        if (++ticks == 3)
            handle->invalidate();
    });
    scheduler.advance(10.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(handle->isValid());
}

TEST(VirtualSchedulerTest, CancelledTaskNeverRuns)
{
    VirtualScheduler scheduler;
    bool ran = false;
    auto handle = scheduler.after(1.0, [&] { ran = true; });
    handle->invalidate();
    scheduler.advance(2.0);
    EXPECT_FALSE(ran);
}

TEST(QtSchedulerTest, MainIsQueuedAndBackgroundReturnsToMain)
{
    QtScheduler scheduler;
    std::atomic<bool> returned{false};
    bool ranOnMain = false;
    bool queued = false;
    std::atomic<bool> backgroundOffMain{false};
    bool afterRan = false;

    scheduler.main([&] {
        queued = returned.load();
        ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    scheduler.background([&] {
        backgroundOffMain = QThread::currentThread() != QCoreApplication::instance()->thread();
        // A timer started from another thread still fires on the main thread.
        scheduler.after(0.01, [&] { afterRan = QThread::currentThread() == QCoreApplication::instance()->thread(); });
    });
    returned = true;

    QDeadlineTimer deadline(5000);
    while (!afterRan && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(backgroundOffMain);
    EXPECT_TRUE(afterRan);
}

TEST(QtSchedulerTest, EveryRepeatsUntilInvalidated)
{
    QtScheduler scheduler;
    int ticks = 0;
    int probeTicks = 0;
    std::shared_ptr<TimerHandle> handle;
    std::shared_ptr<TimerHandle> probe;
    handle = scheduler.every(0.005, [&] {
        if (++ticks != 3)
            return;
        handle->invalidate();
        // A timer of the same period started now: by its third tick, a timer that kept going
        // would have ticked again too.
        probe = scheduler.every(0.005, [&] { ++probeTicks; });
    });
    QDeadlineTimer deadline(5000);
    while (probeTicks < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(probe);
    probe->invalidate();
    EXPECT_GE(probeTicks, 3);
    EXPECT_EQ(ticks, 3);
}

// A lane hands at most its width of tasks over to be started at a time; the others wait, and
// the first task to end runs them in order on its thread.
TEST(WorkLaneTest, StartsAtMostItsWidthAndRunsTheRestInOrder)
{
    std::vector<WorkLane::Task> started;
    WorkLane lane(2, [&](WorkLane::Task task) { started.push_back(std::move(task)); });
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i)
        lane.run([&ran, i] { ran.push_back(i); });
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(ran.empty());

    started[0]();
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 3, 4}));
    // The first has ended, the second not: one task is handed over, the next waits.
    lane.run([&ran] { ran.push_back(5); });
    lane.run([&ran] { ran.push_back(6); });
    ASSERT_EQ(started.size(), 3u);
    started[1]();
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 3, 4, 1, 6}));
    started[2]();
    EXPECT_EQ(ran.back(), 5);
}

// Tasks still waiting when the lane goes never run, and let go of what they hold; the one
// running ends as it would.
TEST(WorkLaneTest, WaitingTasksGoWithTheLane)
{
    std::vector<WorkLane::Task> started;
    auto held = std::make_shared<int>(0);
    std::vector<int> ran;
    {
        WorkLane lane(1, [&](WorkLane::Task task) { started.push_back(std::move(task)); });
        lane.run([&ran] { ran.push_back(0); });
        lane.run([&ran, held] { ran.push_back(1); });
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
    ASSERT_EQ(started.size(), 1u);
    started[0]();
    EXPECT_EQ(ran, std::vector<int>{0});
}

// The application's lanes run on threads of their own: with every thread of the global pool
// busy, a lane's task still runs.
TEST(QtSchedulerTest, ALaneRunsWhileTheGlobalPoolIsBusy)
{
    QtScheduler scheduler;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> busy{0};
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        scheduler.background([&] {
            ++busy;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
        });
    }
    QDeadlineTimer deadline(5000);
    while (busy.load() < threads && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(busy.load(), threads);

    std::atomic<bool> ran{false};
    std::atomic<bool> offMain{false};
    const std::shared_ptr<WorkLane> lane = scheduler.lane(2);
    lane->run([&] {
        offMain = QThread::currentThread() != QCoreApplication::instance()->thread();
        ran = true;
    });
    deadline.setRemainingTime(5000);
    while (!ran.load() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool ranWhileBusy = ran.load();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(ranWhileBusy);
    EXPECT_TRUE(offMain.load());
}
