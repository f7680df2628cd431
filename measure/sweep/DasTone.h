// The DAS transmit tone's run without its screen: from the tone's start
// until its switch-off is confirmed, the run holds the instrument's
// measurement slot. The run's switch-on (its frequency set and read back,
// its power, a reading, CW on and the tone on) is a HardwareQueue job handed
// in at its start; while an earlier switch-off could not be confirmed
// (MEAS_TxMayBeOn), the run's first step sends it instead, once the
// switch-off before that step is read back (nothing when it is not: the run
// ends before its first step; nothing on either when the run was stopped by
// then: its CW and tone stay off). While the tone is on, the worker reads the
// tone's switch about once a second, and a read that fails or finds the
// tone off, or a status poll that failed since the tone came on, ends the
// run (OnEnded: LinkLost). However the run ends, its end
// (foundation/MeasurementEngine.h) sends the tone's and its CW's off
// requests together, reads the tone back and tries again, and only then gives
// the slot back (OnFinished).
//
// Threads: the calls from the owner's thread; the requests on the run's
// worker, each group under CLIENT_HardwareLock(); the events on the owner's
// thread.
#pragma once

#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"

#include <atomic>
#include <functional>
#include <memory>

class Generator;
class Receiver;

struct DasTonePlan {
    int Tone = 1;          // generator tone carrying the DAS tone (1 or 2)
    double FreqMHz = 0.0;
    double PowerDBm = 0.0;
};

enum class DasToneEnd {
    Stopped,          // by the owner
    SwitchOnFailed,   // a request of the switch-on failed
    LinkLost,         // the tone's switch, read while on, failed or read off, or a status poll failed
};

class DasTone : public MeasurementEngine<DasToneEnd> {
public:
    using End = DasToneEnd;

    explicit DasTone(QObject* parent = nullptr, StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~DasTone() override;  // ends the run and waits for its end and its jobs

    // Starts the run and hands the HardwareQueue the switch-on: the
    // frequency set and read back, the power, a reading whose values are not
    // used, CW on and the tone on (while the transmitter may still be on,
    // the run's first step sends it, after the confirmed switch-off, unless
    // the run was stopped by then). The run's steps and its end follow it;
    // when a request fails, the run ends (its end switches the tone off).
    // done(failed, the frequency read back) runs on context's thread after
    // the switch-on's requests (never when the run ended before them or was
    // stopped before the tone went on). The job's ticket; 0, nothing sent,
    // when the run could not start.
    HardwareQueue::Ticket Start(Generator* generator, Receiver* receiver, const DasTonePlan& plan, QObject* context,
                                std::function<void(bool failed, double freqMHz)> done);
    // Ends the run, whose end switches the tone off; without a run, the
    // tone and its CW go off through the HardwareQueue all the same
    // (StopThenOff: as a precaution, nothing while another measurement holds
    // the slot; confirmed after a switch-off that could not be). What the
    // owner hands the queue afterwards follows either; the slot is given
    // back after it. done on context's thread once the tone is off. Its
    // ticket.
    HardwareQueue::Ticket Stop(Generator* generator, int tone, QObject* context = nullptr,
                               std::function<void()> done = {});

    // The tone's and its CW's switches (GeneratorSwitch bits).
    static unsigned Switches(int tone);

private:
    // A run's switch-on, what it sends and what it found.
    struct SwitchOn {
        Generator* generator = nullptr;
        Receiver* receiver = nullptr;
        int tone = 1;
        double power = 0.0;
        double freq = 0.0;  // MHz, read back after it is set
        bool failed = false;
        bool deferred = false;  // left to the run's first step
        bool stopped = false;   // a stop came before the switch-on was whole
        std::function<void(bool failed, double freqMHz)> done;
        void tell() const
        {
            if (done)
                done(failed, freq);
        }
    };

    // The worker's step: the switch-on when it was left to it; once the
    // switch-on has gone out (the run ends if it failed), a pause, then the
    // tone's switch read. False when the run ends.
    bool step() override;
    // The switch-on's requests under the hardware lock (job or worker).
    void switchOn(SwitchOn& on);

    // The run's own: set before the run, or by its switch-on job before the
    // worker's first step.
    Generator* gen_ = nullptr;
    int tone_ = 1;
    std::atomic<bool> switchOnFailed_{false};
    std::atomic<unsigned> failedPollsAtOn_{0};  // STATUS_FailedPolls at the switch-on
    HardwareQueue::Ticket lastStart_ = 0;       // the last switch-on job (it uses this engine)
    std::shared_ptr<SwitchOn> switchOn_;        // the run's, until its first step (under lock_)
};
