// The worker that runs a measurement step by step: a run ends when its steps
// do or at the next step after Stop, a pause ends early on Stop, and events
// reach the owner's thread in order with Finished last.
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/StepRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// ---- The measurement slot -----------------------------------------------------

namespace {

// Empties the instrument's slot around a test.
struct SlotReset {
    SlotReset() { MeasurementSlot::Clear(); }
    ~SlotReset() { MeasurementSlot::Clear(); }
};

// Runs the GUI thread's loop until done() or ms passed.
bool spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

// One holder at a time; only the present hold gives the slot back (a late
// job of an older run changes nothing); the holder's own stop is called
// outside the slot's lock, so it may ask the slot itself.
TEST(MeasurementSlot, OneHolderAndOnlyItsHoldGivesItBack)
{
    SlotReset reset;
    int stops = 0;
    const MeasurementSlot::Hold first = MeasurementSlot::Take(
        MeasurementKind::PimVsTime, MeasurementOrigin::Remote, [&] {
            ++stops;
            EXPECT_TRUE(MeasurementSlot::Held());
            MeasurementSlot::MarkEnding(MeasurementSlot::Current());
        });
    ASSERT_NE(first, 0u);
    EXPECT_EQ(MeasurementSlot::Take(MeasurementKind::Distance), 0u);
    EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::PimVsTime);
    EXPECT_EQ(MeasurementSlot::Origin(), MeasurementOrigin::Remote);
    EXPECT_FALSE(MeasurementSlot::Ending());
    EXPECT_TRUE(MeasurementSlot::StopHolder());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(MeasurementSlot::Ending());
    MeasurementSlot::GiveBack(first);
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_FALSE(MeasurementSlot::StopHolder());

    const MeasurementSlot::Hold second = MeasurementSlot::Take(MeasurementKind::Distance);
    ASSERT_NE(second, 0u);
    MeasurementSlot::GiveBack(first);  // stale
    EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::Distance);
    EXPECT_FALSE(MeasurementSlot::WaitFree(20));
    std::thread later([second] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        MeasurementSlot::GiveBack(second);
    });
    EXPECT_TRUE(MeasurementSlot::WaitFree(5000));
    later.join();
    EXPECT_EQ(MeasurementSlot::Take(MeasurementKind::None), 0u);
}

// A runner that uses the slot holds it from Start until its worker has
// ended; another runner cannot start meanwhile. After StopThen the slot is
// held until the switch-off job has run, and nothing the owner hands the
// queue afterwards runs before it.
TEST(StepRunner, HoldsTheSlotUntilTheRunAndItsSwitchOffHaveEnded)
{
    SlotReset reset;
    StepRunner a(nullptr, StepRunner::Delivery::Direct);
    StepRunner b(nullptr, StepRunner::Delivery::Direct);
    a.UseSlot(MeasurementKind::PimSweep);
    b.UseSlot(MeasurementKind::Distance);
    std::atomic<bool> go{false};
    ASSERT_TRUE(a.Start([&] {
        while (!go.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }));
    EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::PimSweep);
    EXPECT_FALSE(b.Start([] { return false; }));
    go = true;
    a.Wait();
    EXPECT_FALSE(MeasurementSlot::Held());  // ended by itself: given back at once

    // Stopped with a switch-off: held through the job, free after it.
    std::atomic<bool> release{false};
    ASSERT_TRUE(b.Start([&] { return b.Pause(60000); }));
    std::atomic<bool> heldInSwitchOff{false};
    std::vector<int> order;
    std::mutex orderLock;
    b.StopThen([&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        heldInSwitchOff = MeasurementSlot::Holder() == MeasurementKind::Distance;
        std::lock_guard<std::mutex> hold(orderLock);
        order.push_back(1);
    });
    const HardwareQueue::Ticket next = HardwareQueue::Instance().Post([&] {
        std::lock_guard<std::mutex> hold(orderLock);
        order.push_back(MeasurementSlot::Held() ? -2 : 2);
    });
    b.Wait();
    EXPECT_TRUE(MeasurementSlot::Held());
    EXPECT_TRUE(MeasurementSlot::Ending());
    release = true;
    HardwareQueue::Instance().WaitFor(next);
    EXPECT_TRUE(heldInSwitchOff.load());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(MeasurementSlot::Held());
}

// Start pressed while the last run still ends waits for its end and its
// switch-off; pressed while a run goes on, or while another measurement
// goes on, it is refused; Stop drops a start that waits.
TEST(StepRunner, QueueStartWaitsForAnEndingRunAndIsRefusedByOneThatGoesOn)
{
    SlotReset reset;
    StepRunner runner;
    runner.UseSlot(MeasurementKind::InterferenceSweep);
    std::atomic<bool> release{false};
    std::atomic<bool> inStep{false};
    // A step held until release; the test waits until the worker is in it.
    auto held = [&] {
        inStep = false;
        return [&] {
            inStep = true;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        };
    };
    int begun = 0;
    auto begin = [&] {
        ++begun;
        EXPECT_TRUE(runner.Start([] { return false; }));
    };
    EXPECT_EQ(runner.QueueStart(begin), StepRunner::StartResult::Started);
    EXPECT_EQ(begun, 1);
    runner.Wait();
    ASSERT_TRUE(spinUntil([] { return !MeasurementSlot::Held(); }));

    // A run that goes on refuses; once it is asked to stop, a start waits.
    ASSERT_TRUE(runner.Start(held()));
    ASSERT_TRUE(spinUntil([&] { return inStep.load(); }));
    EXPECT_EQ(runner.QueueStart(begin), StepRunner::StartResult::Refused);
    std::atomic<bool> switchedOff{false};
    runner.StopThen([&] { switchedOff = true; });
    EXPECT_EQ(runner.QueueStart(begin), StepRunner::StartResult::Queued);
    EXPECT_TRUE(runner.StartQueued());
    QCoreApplication::processEvents();
    EXPECT_EQ(begun, 1);
    release = true;
    ASSERT_TRUE(spinUntil([&] { return begun == 2; }));
    EXPECT_TRUE(switchedOff.load());
    EXPECT_FALSE(runner.StartQueued());
    runner.Wait();

    // Stop drops a start that waits.
    release = false;
    ASSERT_TRUE(spinUntil([] { return !MeasurementSlot::Held(); }));
    ASSERT_TRUE(runner.Start(held()));
    ASSERT_TRUE(spinUntil([&] { return inStep.load(); }));
    runner.StopThen({});
    EXPECT_EQ(runner.QueueStart(begin), StepRunner::StartResult::Queued);
    runner.Stop();
    release = true;
    runner.Wait();
    ASSERT_TRUE(spinUntil([] { return !MeasurementSlot::Held(); }));

    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(begun, 2);

    // Another measurement that goes on refuses the start.
    const MeasurementSlot::Hold other = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
    EXPECT_EQ(runner.QueueStart(begin), StepRunner::StartResult::Refused);
    MeasurementSlot::GiveBack(other);
    EXPECT_EQ(begun, 2);
}

// A run whose last step ended it (a failed request: no Stop asked) is ending
// while its end, the switch-off, goes on: a start then waits for that end and
// the slot, and begins after them, rather than being refused.
TEST(StepRunner, QueueStartWaitsForARunPastItsLastStep)
{
    SlotReset reset;
    StepRunner runner;
    runner.UseSlot(MeasurementKind::PimVsTime);
    std::atomic<bool> release{false};
    std::atomic<bool> inEnd{false};
    ASSERT_TRUE(runner.Start([] { return false; }, {}, [&] {
        inEnd = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    ASSERT_TRUE(spinUntil([&] { return inEnd.load(); }));
    int begun = 0;
    bool freeAtBegin = false;
    EXPECT_EQ(runner.QueueStart([&] {
        ++begun;
        freeAtBegin = !MeasurementSlot::Held();
        EXPECT_TRUE(runner.Start([] { return false; }));
    }),
              StepRunner::StartResult::Queued);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(begun, 0);
    release = true;
    ASSERT_TRUE(spinUntil([&] { return begun == 1; }));
    EXPECT_TRUE(freeAtBegin);
    runner.Wait();
}

// With the steps ending the run themselves, a Stop between two steps still
// reaches the next step, which switches off and ends the run; without, the
// run ends before that step.
TEST(StepRunner, StepsThatEndTheRunSeeTheStopAndTakeTheirLastStep)
{
    for (const bool stepsEnd : {true, false}) {
        SCOPED_TRACE(stepsEnd);
        StepRunner runner(nullptr, StepRunner::Delivery::Direct);
        if (stepsEnd)
            runner.StepsEndTheRun();
        int steps = 0;
        bool switchedOff = false;
        ASSERT_TRUE(runner.Start([&] {
            if (runner.StopRequested()) {
                switchedOff = true;
                return false;
            }
            if (++steps == 2)
                runner.Stop();  // between this step and the next
            return true;
        }));
        runner.Wait();
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(switchedOff, stepsEnd);
    }
}

// The holder's stop runs on the owner's thread: at once when asked there,
// with a hardware-queue job after it that waits for the run's end (what the
// asker hands the queue next follows the run); asked from another thread, it
// is queued to the owner's. SlotTaken tells another measurement's run that
// goes on from this runner's own and from one that is ending.
TEST(StepRunner, TheHoldersStopRunsOnTheOwnersThreadAndTheNextJobFollowsTheRun)
{
    SlotReset reset;
    StepRunner runner;
    std::atomic<int> stops{0};
    std::thread::id stoppedOn;
    runner.UseSlot(MeasurementKind::DasRx, [&] {
        stoppedOn = std::this_thread::get_id();
        ++stops;
        runner.Stop();
    });
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> stepping{false};
    ASSERT_TRUE(runner.Start([&] {
        stepping = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended = true;
        return false;
    }));
    EXPECT_FALSE(runner.SlotTaken());
    // A stop before the first step ends the run without it: hold the run in
    // its step first.
    ASSERT_TRUE(spinUntil([&] { return stepping.load(); }));

    std::thread server([] { EXPECT_TRUE(MeasurementSlot::StopHolder()); });
    server.join();
    EXPECT_EQ(stops.load(), 0);  // not on the server's thread
    ASSERT_TRUE(spinUntil([&] { return stops.load() == 1; }));
    EXPECT_EQ(stoppedOn, std::this_thread::get_id());

    EXPECT_TRUE(MeasurementSlot::StopHolder());
    EXPECT_EQ(stops.load(), 2);
    std::atomic<bool> nextSawTheEnd{false};
    const HardwareQueue::Ticket next = HardwareQueue::Instance().Post([&] { nextSawTheEnd = ended.load(); });
    release = true;
    HardwareQueue::Instance().WaitFor(next);
    EXPECT_TRUE(nextSawTheEnd.load());
    runner.Wait();

    const MeasurementSlot::Hold other = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
    EXPECT_TRUE(runner.SlotTaken());
    MeasurementSlot::MarkEnding(other);
    EXPECT_FALSE(runner.SlotTaken());
    MeasurementSlot::GiveBack(other);
    EXPECT_FALSE(runner.SlotTaken());
}

// A stop (with its switch-off job) asked from another thread in the middle
// of a start, after the start has read the hardware queue's mark and before
// the run is marked running, neither deadlocks the two (the job waiting for
// the new run, the new run waiting for the job) nor is lost: the run ends
// without a step, the job's switch-off goes out, and the slot is free.
TEST(StepRunner, AStopInTheMiddleOfAStartEndsThatRunWithoutADeadlock)
{
    SlotReset reset;
    StepRunner runner(nullptr, StepRunner::Delivery::Direct);
    runner.UseSlot(MeasurementKind::Distance);
    // A run before, so that the stop has an older run to find.
    ASSERT_TRUE(runner.Start([] { return false; }));
    runner.Wait();

    std::atomic<int> steps{0};
    std::atomic<bool> switchedOff{false};
    HardwareQueue::Ticket stopJob = 0;
    StepRunner::StartSeam = [&](StepRunner& r) {
        if (&r != &runner)
            return;
        // The stop comes from another thread, as a screen's Exit on the GUI
        // thread meets a remote start on a server's thread.
        std::thread gui([&] { stopJob = runner.StopThen([&] { switchedOff = true; }); });
        gui.join();
    };
    const bool started = runner.Start([&] {
        ++steps;
        return runner.Pause(60000);
    });
    StepRunner::StartSeam = nullptr;
    ASSERT_TRUE(started);

    std::atomic<bool> over{false};
    std::thread watch([&] {
        runner.AwaitEnd(runner.LastRun());
        HardwareQueue::Instance().WaitFor(stopJob);
        over = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!over.load() && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!over.load()) {
        // The two wait for each other for good: the test program cannot end
        // its threads, so it ends here, failed.
        std::fprintf(stderr, "FAILED: the start and the stop wait for each other\n");
        std::_Exit(1);
    }
    watch.join();
    runner.Wait();
    EXPECT_EQ(steps.load(), 0) << "the stop asked during the start was lost";
    EXPECT_TRUE(switchedOff.load());
    EXPECT_FALSE(MeasurementSlot::Held());
}
