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
//
// A runner given a measurement kind (UseSlot) holds the instrument's
// measurement slot (foundation/MeasurementSlot.h) for each run: Start takes
// it, and it is given back once the run has ended with its transmitter off,
// at the worker's end, or after the switch-off of StopThen. QueueStart lets
// the owner press Start while the last run still ends.
#pragma once

#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSlot.h"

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

    // Starts the worker. False (and nothing started) while a run is under way,
    // or while another measurement holds the slot this runner uses.
    // The first step waits for the jobs handed to the HardwareQueue before.
    // atEnd runs on the worker after the last step, whether the run ran out
    // of steps or was stopped (the run's switch-off): the run and its hold
    // of the slot last until it has returned. Before it, the slot is marked
    // ending and the HardwareQueue gets a job that waits for the run's end,
    // so that what is handed to the queue from then on follows it (a drained
    // queue has seen the run's switch-off). onFinished runs on the owner's
    // thread (or the worker, Direct) once the run has ended; it is queued
    // before AwaitEnd returns for the run, so a test that drained the
    // hardware queue and then the owner's posted events has seen it.
    bool Start(Step step, std::function<void()> onFinished = {}, std::function<void()> atEnd = {});
    // Tests: runs inside every Start, between the moment it reads the
    // hardware queue's mark and the moment the run is marked running, so
    // that a test can ask a stop there. Set while no run starts.
    static std::function<void(StepRunner&)> StartSeam;

    // Asks the run to end before its next step; wakes a Pause(); drops a
    // start that QueueStart holds back.
    void Stop();
    // From now on Stop does not end the run between steps: the steps read
    // StopRequested() (a Pause returns false) and end the run themselves,
    // so that the last step can switch the transmitter off.
    void StepsEndTheRun() { stepsEnd_ = true; }
    bool StepsEnd() const { return stepsEnd_; }

    // ---- The measurement slot ---------------------------------------------
    // Each run from now on holds the slot as kind. stop is what
    // MeasurementSlot::StopHolder calls: the owner's own stop, which must not
    // wait for the hardware server (it hands its switch-off to StopThen). It
    // runs on the owner's thread, at once when asked there (or with
    // Delivery::Direct), else queued to it; the runner's own Stop follows it,
    // then a HardwareQueue job that waits for the run's end, so that what
    // the asker hands the queue next comes after the run.
    // A runner without a kind holds nothing.
    void UseSlot(MeasurementKind kind, std::function<void()> stop = {});
    // Another measurement holds the slot and goes on (it was not asked to
    // stop): a start now would be refused.
    bool SlotTaken() const;
    // Who starts the next run (the slot tells the remote servers).
    void SetOrigin(MeasurementOrigin origin);
    // The hold of the run under way or ending (0: none).
    MeasurementSlot::Hold SlotHold() const;
    // Stops the run and hands the HardwareQueue a job that waits for the
    // run's end, runs then (the switch-off, under the caller's own hardware
    // lock) and only then gives the slot back; whatever the owner hands the
    // queue afterwards (the next screen's set-up) follows it. done runs on
    // context's thread afterwards. Returns the job's ticket.
    HardwareQueue::Ticket StopThen(std::function<void()> then, QObject* context = nullptr,
                                   std::function<void()> done = {});
    // Hands the HardwareQueue a job that waits for the end of the last run
    // started (at once when it has ended), so that what the owner hands the
    // queue afterwards follows it. Its ticket.
    HardwareQueue::Ticket FollowEnd();

    // ---- A start while the last run ends ----------------------------------
    // Owner's thread. begin (the owner's start, which calls Start) runs at
    // once when no run is under way and the slot is free; while the last run
    // is ending (stopped, or its end job not yet run) or another measurement
    // that was asked to stop still holds the slot, it runs on the owner's
    // thread once that has ended and the jobs handed to the HardwareQueue
    // before have gone out. Stop, CancelQueuedStart and a newer QueueStart
    // drop a begin that waits. Refused: a run under way that was not asked
    // to stop and has steps left (a run whose last step ended it is ending:
    // its switch-off is waited for), or another measurement holds the slot
    // and goes on (begin never runs). With Delivery::Direct nothing waits:
    // Refused instead.
    enum class StartResult { Started, Queued, Refused };
    StartResult QueueStart(std::function<void()> begin);
    bool StartQueued() const { return queued_; }
    void CancelQueuedStart();
    // Any thread: a start of any runner waits (QueueStart), from the moment
    // it is held back until its begin has run (and taken the slot) or it is
    // dropped.
    static bool StartsWaiting();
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
    // After the worker's last step: the slot goes back unless StopThen's job
    // gives it back after the switch-off.
    void endHold(Run run);
    bool startable() const;
    void retryQueuedStart(unsigned token, int attempt);
    // This runner's start is counted among those that wait, or no more.
    void countWaiting(bool waiting);

    MeasurementKind slotKind_ = MeasurementKind::None;
    std::function<void()> slotStop_;
    MeasurementOrigin origin_ = MeasurementOrigin::Local;
    mutable std::mutex holdLock_;
    MeasurementSlot::Hold hold_ = 0;   // the hold of run holdRun_ (under holdLock_)
    Run holdRun_ = 0;
    bool endJobAsked_ = false;         // StopThen gives hold_ back (under holdLock_)
    std::atomic<bool> queued_{false};       // a begin waits
    std::atomic<unsigned> queuedToken_{0};  // the waiting begin's number
    std::function<void()> queuedBegin_;     // owner's thread
    std::atomic<bool> waitingCounted_{false};  // counted in StartsWaiting
    std::atomic<HardwareQueue::Ticket> lastJob_{0};  // the last job handed the queue

    Delivery delivery_;
    bool stepsEnd_ = false;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> stepsOver_{false};  // the worker is past its last step
    std::atomic<Run> lastRun_{0};
    Run endedRun_ = 0;  // under pauseLock_
    bool wake_ = false;  // under pauseLock_
    std::mutex pauseLock_;
    std::condition_variable pauseWake_;
    std::condition_variable ended_;
};
