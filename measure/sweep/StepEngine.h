// The start, stop and finish plumbing that the receiver engines of this
// library share around a StepRunner: one run at a time, a run's state set up
// under the engine's mutex before the worker starts, and the way the run ended
// told once through OnFinished on the owner's thread (on the worker with
// Delivery::Direct), except for a run that a newer one has followed.
//
// Each run holds the instrument's measurement slot as the engine's kind; a
// start pressed while the last run still ends waits for it (QueueStart).
//
// The worker calls the engine's step(): an engine's destructor calls Stop()
// and Wait() first, before its own members go.
#pragma once

#include "foundation/StepRunner.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>

template <typename End>
class StepEngine : public QObject {
public:
    ~StepEngine() override
    {
        runner_.Stop();
        runner_.Wait();
    }

    // Ends the run before its next step; drops a start that waits.
    void Stop() { runner_.Stop(); }
    // Joins a run that is ending.
    void Wait() { runner_.Wait(); }
    // Owner's thread: begin (the owner's start, which calls the engine's
    // Start) at once, or once the run that is ending has ended; refused
    // while a run goes on or another measurement holds the slot (see
    // StepRunner::QueueStart).
    StepRunner::StartResult QueueStart(std::function<void()> begin) { return runner_.QueueStart(std::move(begin)); }
    bool StartQueued() const { return runner_.StartQueued(); }
    // Stop was asked and the worker has not ended yet.
    bool Stopping() const { return runner_.Running() && runner_.StopRequested(); }
    // Another measurement holds the slot and goes on.
    bool SlotTaken() const { return runner_.SlotTaken(); }
    // What MeasurementSlot::StopHolder calls (the engine's Stop unless the
    // owner gives its own, which must not wait for the hardware server).
    void SetSlotStop(std::function<void()> stop) { runner_.UseSlot(kind_, std::move(stop)); }
    // The number of the last run started, and a wait for that run's end
    // without joining its worker: any thread (a HardwareQueue job that
    // follows a run the screen stopped takes the number when handed in).
    StepRunner::Run LastRun() const { return runner_.LastRun(); }
    void AwaitEnd(StepRunner::Run run) { runner_.AwaitEnd(run); }
    bool Running() const { return runner_.Running(); }

    std::function<void(End)> OnFinished;

protected:
    // stopped: how a run ends that no step has told otherwise; kind: what
    // the engine's runs hold the measurement slot as.
    StepEngine(End stopped, MeasurementKind kind, QObject* parent, StepRunner::Delivery delivery)
        : QObject(parent), runner_(nullptr, delivery), end_(stopped), stopped_(stopped), kind_(kind)
    {
        runner_.UseSlot(kind_, [this] { Stop(); });
    }

    // Starts a run after prepare has set it up under lock_ (no worker runs
    // then); false while a run is under way.
    bool start(const std::function<void()>& prepare)
    {
        if (runner_.Running())
            return false;
        runner_.Wait();
        {
            std::lock_guard<std::mutex> lock(lock_);
            prepare();
            end_ = stopped_;
        }
        const int run = ++run_;
        return runner_.Start([this] { return step(); },
                             [this, run] {
                                 // The end of a run that a newer one followed is not told.
                                 if (run != run_.load())
                                     return;
                                 End how;
                                 {
                                     std::lock_guard<std::mutex> lock(lock_);
                                     how = end_;
                                 }
                                 if (OnFinished)
                                     OnFinished(how);
                             });
    }

    // One step on the worker; false ends the run.
    virtual bool step() = 0;

    StepRunner runner_;
    mutable std::mutex lock_;
    End end_;  // how the run ended, under lock_

private:
    const End stopped_;
    const MeasurementKind kind_;
    std::atomic<int> run_{0};
};
