// The worker that runs a measurement step by step: a run ends when its steps
// do or at the next step after Stop, a pause ends early on Stop, and events
// reach the owner's thread in order with Finished last.
#include "foundation/HardwareQueue.h"
#include "foundation/StepRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(StepRunner, RunsUntilTheStepsEndOrStop)
{
    struct Case { int steps; int stopAfter; int expected; };
    const Case cases[] = {{5, -1, 5}, {100000, 3, 3}, {0, -1, 0}};
    for (const Case& c : cases) {
        StepRunner runner(nullptr, StepRunner::Delivery::Direct);
        int taken = 0;
        bool finished = false;
        ASSERT_TRUE(runner.Start(
            [&]() {
                if (taken >= c.steps)
                    return false;
                ++taken;
                if (taken == c.stopAfter)
                    runner.Stop();
                return true;
            },
            [&]() { finished = true; }));
        runner.Wait();
        EXPECT_EQ(taken, c.expected) << c.steps << " " << c.stopAfter;
        EXPECT_TRUE(finished);
        EXPECT_FALSE(runner.Running());
    }
}

TEST(StepRunner, StopWakesAPauseAndASecondStartWaitsForTheFirst)
{
    StepRunner runner(nullptr, StepRunner::Delivery::Direct);
    std::atomic<bool> paused{false};
    bool pauseResult = true;
    ASSERT_TRUE(runner.Start([&]() {
        paused = true;
        pauseResult = runner.Pause(60000);
        return false;
    }));
    EXPECT_FALSE(runner.Start([] { return false; }));
    while (!paused)
        std::this_thread::yield();
    QElapsedTimer clock;
    clock.start();
    runner.Stop();
    runner.Wait();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(pauseResult);
    // The runner can be started again once the worker has ended.
    int again = 0;
    ASSERT_TRUE(runner.Start([&]() { return ++again < 2; }));
    runner.Wait();
    EXPECT_EQ(again, 2);
}

TEST(StepRunner, QueuedEventsRunOnTheOwnersThreadInOrder)
{
    StepRunner runner;
    std::vector<int> seen;
    bool onOwner = true;
    const auto owner = std::this_thread::get_id();
    int step = 0;
    QEventLoop loop;
    ASSERT_TRUE(runner.Start(
        [&]() {
            const int n = ++step;
            runner.Post([&, n]() {
                onOwner = onOwner && std::this_thread::get_id() == owner;
                seen.push_back(n);
            });
            return n < 4;
        },
        [&]() {
            seen.push_back(-1);
            loop.quit();
        }));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(onOwner);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, -1}));
}

// Jobs handed to the hardware queue run one after another in the order
// handed in, off the GUI thread; their done calls come back to the GUI
// thread in the same order and are dropped once their context is gone.
TEST(HardwareQueue, JobsRunInOrderOffTheGuiThreadAndDoneComesBack)
{
    HardwareQueue& queue = HardwareQueue::Instance();
    std::mutex lock;
    std::vector<int> ran;
    std::vector<int> done;
    std::atomic<bool> onGui{false};
    QObject context;
    auto* gone = new QObject;
    for (int i = 1; i <= 5; ++i)
        queue.Post(
            [&, i] {
                onGui = onGui || QThread::currentThread() == QCoreApplication::instance()->thread();
                std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 ? 5 : 0));
                std::lock_guard<std::mutex> hold(lock);
                ran.push_back(i);
            },
            i == 3 ? gone : &context, [&, i] { done.push_back(i); });
    delete gone;
    const HardwareQueue::Ticket last = queue.Last();
    queue.WaitFor(last);
    EXPECT_TRUE(queue.Done(last));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(onGui.load());
    EXPECT_TRUE(done.empty());  // not before the GUI thread's loop runs
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(done, (std::vector<int>{1, 2, 4, 5}));
}

// A run started after a job was handed in takes its first step after that
// job, even when the job is slow; a job waiting for the queue from the
// queue's own worker does not wait for itself.
TEST(HardwareQueue, ARunStartedLaterStepsAfterTheJobsBeforeIt)
{
    std::atomic<int> order{0};
    int jobAt = 0, stepAt = 0;
    HardwareQueue::Instance().Post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        HardwareQueue::Instance().WaitForAll();
        jobAt = ++order;
    });
    StepRunner runner(nullptr, StepRunner::Delivery::Direct);
    runner.Start([&] {
        stepAt = ++order;
        return false;
    });
    runner.Wait();
    EXPECT_EQ(jobAt, 1);
    EXPECT_EQ(stepAt, 2);
}

// The end of a run can be awaited from another thread while the owner is
// free to start the next run: no join, so no two threads join one worker.
// A hardware-queue job waiting for a stopped run's end is not held by a
// run started after it was handed in (that run waits for the job).
TEST(StepRunner, AwaitEndOfARunFromAnotherThreadIsNotHeldByTheNextRun)
{
    StepRunner runner(nullptr, StepRunner::Delivery::Direct);
    std::atomic<int> steps{0};
    ASSERT_TRUE(runner.Start([&] { return ++steps < 5 && runner.Pause(10); }));
    const StepRunner::Run first = runner.LastRun();
    EXPECT_EQ(first, 1u);
    std::atomic<bool> ended{false};
    std::thread other([&] {
        runner.AwaitEnd(first);
        ended = true;
    });
    while (!ended.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(steps.load(), 5);
    other.join();

    // The switch-off after run 2 is handed in; run 3 starts before the job
    // runs and waits for it; the job waits for run 2 only.
    std::atomic<bool> release{false};
    HardwareQueue::Instance().Post([&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(runner.Start([] { return false; }));
    const StepRunner::Run second = runner.LastRun();
    std::atomic<int> order{0};
    int jobAt = 0, stepAt = 0;
    HardwareQueue::Instance().Post([&] {
        runner.AwaitEnd(second);
        jobAt = ++order;
    });
    release = true;
    runner.Wait();  // run 2 took its (only) step after the first job
    ASSERT_TRUE(runner.Start([&] {
        stepAt = ++order;
        return false;
    }));
    runner.Wait();
    EXPECT_EQ(runner.LastRun(), 3u);
    EXPECT_EQ(jobAt, 1);
    EXPECT_EQ(stepAt, 2);
}
