// The DAS transmit tone's run without its screen: from the tone's start
// until its switch-off has gone out, the run holds the instrument's
// measurement slot. The tone's requests (the switch-on with its frequency,
// power and a reading first, and the switch-off) go through the
// HardwareQueue, each group under CLIENT_HardwareLock(); while the tone is
// on, the run's worker reads the tone's switch about once a second, and a
// read that fails or finds the tone off, or a status poll that failed since
// the tone came on, ends the run (OnLinkLost) with the tone's switch-off
// handed to the queue.
//
// Threads: the calls from the owner's thread; what the switch-on read back
// reaches the owner in its done, on the owner's thread.
#pragma once

#include "foundation/HardwareQueue.h"
#include "foundation/StepRunner.h"

#include <QObject>

#include <atomic>
#include <functional>

class Generator;
class Receiver;

struct DasTonePlan {
    int Tone = 1;          // generator tone carrying the DAS tone (1 or 2)
    double FreqMHz = 0.0;
    double PowerDBm = 0.0;
};

class DasTone : public QObject {
public:
    explicit DasTone(QObject* parent = nullptr, StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~DasTone() override;  // ends the run; waits for its jobs

    // begin (the owner's start, which calls Start) at once, or once the last
    // tone's switch-off has gone out; refused while the tone's run goes on or
    // another measurement holds the slot (see StepRunner::QueueStart).
    StepRunner::StartResult QueueStart(std::function<void()> begin) { return runner_.QueueStart(std::move(begin)); }
    bool StartQueued() const { return runner_.StartQueued(); }
    // Another measurement holds the slot and goes on.
    bool SlotTaken() const { return runner_.SlotTaken(); }
    // What MeasurementSlot::StopHolder calls (the owner's stop, which must
    // not wait for the hardware server).
    void SetSlotStop(std::function<void()> stop) { runner_.UseSlot(MeasurementKind::DasTx, std::move(stop)); }
    // The run holds the slot (from Start until its end).
    bool Running() const { return runner_.Running(); }

    // Starts the run and hands the HardwareQueue the switch-on: the
    // frequency set and read back, the power, a reading whose values are not
    // used, CW on and the tone on. When a request fails the tone is switched
    // off again in the same job and the run ends before done is called.
    // done(failed, the frequency read back) runs on context's thread. The
    // job's ticket; 0, nothing sent, when the run could not start.
    HardwareQueue::Ticket Start(Generator* generator, Receiver* receiver, const DasTonePlan& plan, QObject* context,
                                std::function<void(bool failed, double freqMHz)> done);
    // Ends the run and hands the HardwareQueue the tone off (the tone and CW
    // off) after its end; the slot is given back after it, and what the owner
    // hands the queue afterwards follows it. The switch-off goes out whether
    // or not a run is under way. done on context's thread. Its ticket.
    HardwareQueue::Ticket Stop(Generator* generator, int tone, QObject* context = nullptr,
                               std::function<void()> done = {});

    // Owner's thread. The tone's switch read while it was on failed or read
    // off: the run has ended and the switch-off is on the hardware queue.
    std::function<void()> OnLinkLost;
    // That switch-off failed every try.
    std::function<void()> OnOffUnconfirmed;

private:
    // The worker's step: a pause, then the tone's switch read once the
    // switch-on has gone out. False when the run ends.
    bool watch(Generator* generator, int tone);

    StepRunner runner_;
    std::atomic<bool> toneOn_{false};  // the switch-on of the run went out
    std::atomic<unsigned> failedPollsAtOn_{0};  // STATUS_FailedPolls then
    HardwareQueue::Ticket lastStart_ = 0;  // the last switch-on job (it uses runner_)
};
