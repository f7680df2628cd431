// The live PIM and return-loss measurement without its screen: a reading of
// the IM product (and the forward and reverse power) every 350 ms on a
// worker thread while the screen is up, the transmit-on period with its
// minimum, maximum and elapsed time, and the alarms that end a period (PA
// temperature, high reverse power, no transmitting on line power, the
// transmit-on time limit).
//
// The readings are one run of the engine (foundation/MeasurementEngine.h):
// they hold the measurement slot from their start until their end has
// switched the tones off. Transmit-on periods come and go within the run;
// each period's end (Off, an alarm, the time limit) switches the tones off
// confirmed (every off out before any answer, read back, a few tries) before
// the readings go on, and a period begins only with the transmitter known
// off (MEAS_TxMayBeOn). The run ends when the owner stops it (Stop,
// EndReadings), at a failed reading, or at a switch request of its own that
// the server refused; its end switches off the tones that are or may be on,
// confirmed, and only then gives the slot back.
//
// The owner hands in the devices and a plan (the test point's values the
// readings use). A plan given while a transmit-on period runs is kept for
// the next period, so a period's readings are all made and graded alike.
// Requests go out under CLIENT_HardwareLock(); GLOBAL_AppLock is not taken
// here at all. Events reach the owner on its thread in the program, at once
// on the worker with Delivery::Direct.
#pragma once

#include "foundation/MeasurementEngine.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class Generator;
class Receiver;

struct LivePimPlan {
    double TargetTxPower = 43.0;  // dBm per tone
    double PassIMLevel = -97.0;   // dBm
    double MargIMLevel = -77.0;   // dBm
    double LevelTolerance = 0.2;  // dB
    double TxLimitSeconds = 120;  // transmit-on time limit
};

struct LivePimReading {
    unsigned Epoch = 0;       // the engine's epoch when the reading was taken
    bool TxOn = false;        // taken with the tones on
    double Level = 0;         // dBm, clamped to the receiver's scale
    bool HaveFwdRev = false;  // forward and reverse power were read
    double RLoss = 0;         // dB, forward - reverse (unclamped)
    double Elapsed = 0;       // s since the first reading of the period
    double MinIM = 0, MaxIM = 0;  // dBm, this period's (TxOn only)
    LivePimPlan Plan;         // the plan the reading was made with
};

// How the readings ended.
enum class LivePimEnd {
    Stopped,  // the owner stopped them (Stop, EndReadings, the slot's StopHolder)
    Failed,   // a reading's request failed
};

class LivePimEngine : public MeasurementEngine<LivePimEnd> {
public:
    enum class Alarm { PaTemperature, Vswr, NoTxOnLinePower };

    LivePimEngine(Generator* generator, Receiver* receiver,
                  StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    // Stops the readings and waits for their end (switch-off included) and
    // for the jobs EndReadings handed in; the generator is left as it is.
    ~LivePimEngine() override;

    // Events besides the base's (OnEnded(Failed) after a failed reading or a
    // refused switch request, at once, the tones still going off; OnFinished
    // after every run's switch-off; OnOffUnconfirmed). Set by the owner
    // before Start.
    std::function<void(const LivePimReading&)> OnReading;
    // An alarm ended the transmit-on period (checked before each reading),
    // after its switch-off: confirmed, or OnOffUnconfirmed came first.
    std::function<void(Alarm)> OnAlarm;
    // The transmit-on time limit ran out; the tones, when they were on, are
    // off as after an alarm.
    std::function<void()> OnTxLimit;
    // Each run of readings' opening, on the worker before its first reading,
    // once what may still have been on is read back off (not when that
    // cannot be confirmed): the owner's set-up that waited for it.
    std::function<void()> Opening;

    // The devices driven; only while the readings do not run.
    void SetDevices(Generator* generator, Receiver* receiver);

    // Owner's thread. The readings run until stopped or a failed reading.
    // False when they already run or another measurement holds the slot.
    // While the last readings are ending (stopped, or past a failed reading
    // with their switch-off under way) the start waits for their end
    // (QueueStart): the worker starts on the owner's thread after it.
    bool Start();
    // Owner's thread: ends the readings (Stop) and hands the HardwareQueue a
    // job that waits for their end, switch-off included, and gives the slot
    // back; what the owner hands the queue afterwards (the next screen's
    // set-up) follows it, and done runs on context's thread after it.
    // leaving (the screen is left): the generator goes off first, and the
    // end's confirmed switch-off goes out whatever the tones; otherwise it
    // goes out when the tones are or may be on. Without readings under way
    // the job sends the same itself (the generator's off as a precaution),
    // unless another measurement holds the slot: then nothing. The job's
    // ticket.
    HardwareQueue::Ticket EndReadings(bool leaving, QObject* context = nullptr, std::function<void()> done = {});

    // The plan of the next transmit-on period (at once while the tones are
    // off).
    void SetPlan(const LivePimPlan& plan);
    LivePimPlan Plan() const;

    // Outside alarm inputs the owner refreshes: PA shut-down, PA too hot for
    // the power, transmitting forbidden on line power.
    void SetOutsideAlarms(bool paShutDown, bool paHot, bool noTxOnLinePower);

    // Readings held (a handler or dialog is busy; the worker re-polls every
    // 50 ms) and resumed. Holding never waits: a reading under way when held
    // was taken before the hold, and its epoch (below) marks it stale, as
    // every reading already sent to the owner.
    std::atomic<int> Enabled{0};
    void Hold();
    void Resume();
    // Raised by every hold and every switch of the tones: a reading whose
    // Epoch differs was overtaken and is not shown.
    unsigned Epoch() const { return epoch_.load(); }

    // The tones on or off at once on the caller's thread (the worker's
    // commands and tests; the screen queues them, below); never on the GUI
    // thread. SwitchOn starts a transmit-on period with the present plan and
    // arms the transmit-on limit; returns the server's status. While the
    // transmitter may still be on, what it holds goes off first, confirmed;
    // when that cannot be confirmed nothing goes on (OnOffUnconfirmed) and
    // SwitchOn returns HeldOff. A switch-on the server refuses starts no
    // period: the readings end at their next step as after a failed reading
    // (and a SwitchOn after it sends nothing). SwitchOff ends a period with
    // the confirmed switch-off (OnOffUnconfirmed when it cannot be confirmed)
    // and leaves the limit armed; true when confirmed.
    // ownerHold: the owner's own hold of the slot, outside these readings'
    // runs (the older cycle): its end is a stop the switch-on asks for
    // (MeasurementEngineCore::SwitchOnHeld); 0: the readings' run's stop.
    // asked: when the owner asked for the switch-on (AskSwitchOn; none: now):
    // an Off (StopSwitchOn) given since is a stop it asks for too.
    static constexpr int HeldOff = -21;
    int SwitchOn(MeasurementSlot::Hold ownerHold = 0);
    int SwitchOn(MeasurementSlot::Hold ownerHold, TxGate::Asked asked);
    bool SwitchOff();
    // Owner's thread, at once: a switch-on is asked now (the owner's On).
    TxGate::Asked AskSwitchOn() const { return gate_.Ask(); }
    // Owner's thread, at once: the tones' Off (TX OFF, Stop): no switch-on
    // asked before it (QueueOn, StartQuickCal, SwitchOn) sends anything more,
    // and one under way stops before its next request. The readings go on.
    // QueueOff gives it itself.
    void StopSwitchOn() { gate_.Stop(); }
    // Any thread: an Off (or a stop of the readings) came since asked: what
    // the On asked then was set up for sends nothing more either.
    bool OffSince(TxGate::Asked asked) const { return gate_.StoppedSince(asked); }
    bool TxOn() const { return txOn_.load(); }
    bool TxLimitArmed() const { return txLimitArmed_.load(); }
    void DisarmTxLimit() { txLimitArmed_ = false; }

    // Sends both tones and reads them back; tunes the receiver to the IM
    // product when it lies in a receive band (set and read back). Each
    // request only while stopped (when given) finds no stop: false when one
    // came first (nothing more was sent; the values read back so far kept).
    static bool SendTones(Generator* generator, double* f1, double* f2, const TxGate::Stopped& stopped = {});
    static bool TuneReceiver(Receiver* receiver, double* imFrequency, const TxGate::Stopped& stopped = {});
    // Both tones' power (any thread: the owner's set-up jobs), as above.
    bool SetTxLevels(double dBm, const TxGate::Stopped& stopped = {});
    void ClearVswrAlarm();

    // Requests the owner hands to the worker, so that its thread never waits
    // behind a reading: each runs on the worker before its next reading, in
    // the order queued (all queued before a Resume run before the reading it
    // allows), and its done runs on the owner's thread afterwards. The worker
    // is started when it does not run (its readings still wait for
    // Enabled). Commands still queued when the readings are stopped are
    // dropped with their done; the readings' end switches the tones off.
    //  - QueueOn: clears the reverse-power alarm, then SwitchOn asked when
    //    queued; done told whether the tones were held off (HeldOff: nothing
    //    went on, and the readings go on).
    //  - QueueOff: at once StopSwitchOn (an On queued before it, or under
    //    way, switches nothing more on), then SwitchOff (done after its
    //    confirmation or its OnOffUnconfirmed).
    //  - QueueGeneratorOff: the generator off (the tones' switch untouched);
    //    an off the server refuses leaves the tones may-be-on
    //    (MEAS_MarkMayBeOn) and ends the readings as a refused switch-on;
    //    done told whether the server took it.
    //  - QueueLevelTone: one tone levelled to the target (DoLevelPower);
    //    done gets the level achieved, and whether the levelling was taken
    //    and no switch request of these readings was refused before it.
    //    An Off or a stop given since it was queued: nothing is sent, and it
    //    was not levelled.
    void QueueOn(std::function<void(bool heldOff)> done = {});
    void QueueOff(std::function<void()> done = {});
    void QueueGeneratorOff(std::function<void(bool taken)> done = {});
    void QueueLevelTone(int tone, double target, std::function<void(double achieved, bool levelled)> done);
    //  - QueueRequests: the owner's own requests (the set-up keypads'), so
    //    that they keep their order with On and Off.
    void QueueRequests(std::function<void()> run, std::function<void()> done = {});
    // Owner's thread: the commands queued while a batch lives reach the
    // worker together when it ends, so that they belong to the same
    // readings (a switch request refused among them ends those readings and
    // starts none for the rest, as a levelling followed by On needs).
    class Batch {
    public:
        explicit Batch(LivePimEngine& engine);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        LivePimEngine& engine_;
    };
    // The quick calibration of both tones with its 200 ms settling pauses
    // outside the hardware lock, queued like the requests above. done(the
    // forward power of both tones on) runs on the owner's thread when it
    // ends (the owner skips it with the generator's NoCalTx). False (done
    // never runs) while a quick calibration is under way. It switches off
    // what may still be on first, as SwitchOn does (without a confirmed off
    // it switches nothing); a switch request of its own refused (a tone's
    // on, or the other's off, which then may be on) ends it there, and the
    // readings as a refused switch-on does. An Off or a stop of the readings
    // given after it was queued ends it before its next request.
    bool StartQuickCal(const LivePimPlan& plan, std::function<void(double)> done);

    // One reading at once on the caller's thread, without the alarms and
    // the period (the older cycle). Returns the request's status.
    int ReadOnce(double* level);

    // The last reading's request failed / a reading of the present (or
    // last) transmit-on period failed, or its switch-on was refused.
    bool LastReadingFailed() const { return lastFailed_.load(); }
    bool TxOnPeriodFailed() const { return periodFailed_.load(); }

private:
    struct Command {
        std::function<void()> run;   // on the worker, no lock held
        std::function<void()> done;  // on the owner's thread
    };
    void queue(Command command);
    // The commands to the worker, started when need be.
    void hand(std::deque<Command> commands);
    // The worker is past its last step (its end under way).
    bool ending();
    // The worker started, at once or after the readings that are ending;
    // false when refused.
    bool startWorker();
    void beginWorker();
    // Runs the queued commands until none is left; true when one ran.
    bool runCommands();
    // A settling pause the length of ms, whatever wakes the worker; false
    // when the readings are stopped.
    bool settle(int ms);
    bool step() override;
    // The alarms and the transmit-on limit, before a reading: each ends the
    // transmit-on period with its switch-off.
    void checkPeriod();
    // A reading failed (or could not be taken): the last reading and, with
    // the tones on, the period are failed and the tones are taken as off
    // (their end switches them off); without them, a new epoch.
    void markReadingFailed(bool txOn);
    // The readings end after a failed one (what was queued before still
    // runs); false.
    bool endAfterFailure();
    // The readings' last step: what their end switches off; false, ended
    // how (Failed: end()).
    bool endReadings(bool failed);
    // Any thread: the tones are on, or may be (switched on since the last
    // switch-off, or that switch-off was not confirmed).
    bool tonesMayBeOn() const;
    // Worker, before a switch-on: while the transmitter may still be on,
    // what the state holds goes off, confirmed (OnOffUnconfirmed when it
    // cannot be). True when the transmitter is known off.
    bool offBeforeOn();
    // The tones' state after their switch-off: off, a new epoch, the plan
    // that waited.
    void markOff();

    Generator* generator_;
    Receiver* receiver_;

    std::mutex commandLock_;
    std::deque<Command> commands_;
    // Owner's thread: the batches alive and the commands they hold back.
    int batching_ = 0;
    std::deque<Command> batch_;
    bool ending_ = false;   // the worker is past its last step (under commandLock_)
    bool leaving_ = false;  // the end sends the generator's off first (under commandLock_)
    // Owner's thread: the last job EndReadings handed in.
    HardwareQueue::Ticket endTicket_ = 0;
    std::atomic<bool> quickCalQueued_{false};

    mutable std::mutex planLock_;
    LivePimPlan plan_;      // the period's
    LivePimPlan nextPlan_;  // the next period's
    bool planWaiting_ = false;

    std::atomic<unsigned> epoch_{0};
    std::atomic<bool> txOn_{false};
    // Switched on (a period, the quick calibration) and not switched off
    // since.
    std::atomic<bool> mayBeOn_{false};
    std::atomic<bool> txLimitArmed_{false};
    std::atomic<bool> paShutDown_{false}, paHot_{false}, noTxOnLinePower_{false};
    std::atomic<bool> lastFailed_{false}, periodFailed_{false};
    // A switch request of these readings' the server did not take: they end
    // at their next step as after a failed reading.
    std::atomic<bool> switchRefused_{false};

    // Worker: the run's first reading has found the settings' sample count
    // on the receiver (sent it again when it was lost).
    bool samplesRestored_ = false;
    // Worker state of the period.
    double txLimitAt_ = 0;     // monotonic s (under planLock_)
    double txStartTime_ = 0;   // 0: no reading yet in this period
    bool firstReading_ = true;
    double minIM_ = 0, maxIM_ = 0;
};
