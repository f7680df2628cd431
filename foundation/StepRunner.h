// A measurement run on a worker thread, one step at a time.
//
// The engine that owns a runner hands Start() a step function; the worker
// calls it until it returns false or Stop() is asked (the flag is read
// before every step, so Stop and Cancel take effect at the next step). A step
// takes CLIENT_HardwareLock() around the requests of one point and
// GLOBAL_AppLock only to read its inputs or publish a result, never across a
// hardware request or a pause.
//
// Events go back to the thread the runner was made on (the GUI thread in the
// program) as queued calls through Post(); with Delivery::Direct they run at
// once on the worker, for engine tests without an event loop. Finished runs
// last, after the worker has ended.
#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class StepRunner : public QObject {
    Q_OBJECT
public:
    enum class Delivery { Queued, Direct };
    using Step = std::function<bool()>;

    explicit StepRunner(QObject* parent = nullptr, Delivery delivery = Delivery::Queued);
    ~StepRunner() override;  // asks the worker to stop and joins it

    // Starts the worker. False (and nothing started) while a run is under way.
    // The first step waits for the jobs handed to the HardwareQueue before.
    // onFinished runs on the owner's thread (or the worker, Direct) when the
    // run ends, whether it ran out of steps or was stopped.
    bool Start(Step step, std::function<void()> onFinished = {});

    // Asks the run to end before its next step; wakes a Pause().
    void Stop();
    bool StopRequested() const { return stop_.load(); }
    // True from Start until the worker has ended.
    bool Running() const { return running_.load(); }
    // Joins the worker (never from the worker itself). The owner's events
    // still queued are not run: a test without an event loop uses Direct.
    void Wait();
    // Runs are numbered from 1 in the order started; LastRun() is the number
    // of the last one started (0 before the first).
    using Run = unsigned long long;
    Run LastRun() const { return lastRun_.load(); }
    // Waits until run number `run` (and every one before it) has ended,
    // without joining the worker, so any thread may ask: a HardwareQueue job
    // switching the generator off after the run it stopped takes the run's
    // number when it is handed in, and is not held by a run started after it
    // (that run waits for the job). From the worker itself it returns at once.
    void AwaitEnd(Run run);

    // From the worker: runs fn on the owner's thread (queued) or at once.
    void Post(std::function<void()> fn);
    // From the worker: waits ms milliseconds, less when Stop() or Wake() is
    // asked. False when stopped.
    bool Pause(int ms);
    // Any thread: ends the worker's present (or next) Pause early without
    // stopping the run, so that work handed to it is taken up at once.
    void Wake();

private:
    void join();

    Delivery delivery_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<Run> lastRun_{0};
    Run endedRun_ = 0;  // under pauseLock_
    bool wake_ = false;  // under pauseLock_
    std::mutex pauseLock_;
    std::condition_variable pauseWake_;
    std::condition_variable ended_;
};
