#include "support/VirtualScheduler.h"
#include "platform/core/QtScheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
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
