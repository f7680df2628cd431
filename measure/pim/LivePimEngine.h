// The live PIM and return-loss measurement without its screen: a reading of
// the IM product (and the forward and reverse power) every 350 ms on a
// worker thread while the screen is up, the transmit-on period with its
// minimum, maximum and elapsed time, and the alarms that end a period (PA
// temperature, high reverse power, no transmitting on line power, the
// transmit-on time limit).
//
// The owner hands in the devices and a plan (the test point's values the
// readings use). A plan given while a transmit-on period runs is kept for
// the next period, so a period's readings are all made and graded alike.
// Requests go out under CLIENT_HardwareLock(); GLOBAL_AppLock is not taken
// here at all. Events (a reading, an alarm, the time limit, a failed
// reading) reach the owner through the runner's Post: on the owner's thread
// in the program, at once on the worker with Delivery::Direct.
#pragma once

#include "foundation/HardwareQueue.h"
#include "foundation/StepRunner.h"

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

class LivePimEngine {
public:
    enum class Alarm { PaTemperature, Vswr, NoTxOnLinePower };

    LivePimEngine(Generator* generator, Receiver* receiver,
                  StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    // Stops the worker (after the end job below has run); the generator is
    // left as it is.
    ~LivePimEngine();
    LivePimEngine(const LivePimEngine&) = delete;
    LivePimEngine& operator=(const LivePimEngine&) = delete;

    // Events, set by the owner before Start.
    std::function<void(const LivePimReading&)> OnReading;
    // The tones were switched off by an alarm (checked before each reading).
    std::function<void(Alarm)> OnAlarm;
    // The transmit-on time limit ran out (the tones are off when it was on).
    std::function<void()> OnTxLimit;
    // A reading's request failed: the readings ended; the tones, when they
    // were on, go off on the hardware queue after it.
    std::function<void()> OnFailed;
    // The tones' switch-off after a failed reading failed every try.
    std::function<void()> OnOffUnconfirmed;
    // The readings ended (stopped, or after a failure).
    std::function<void()> OnFinished;

    // The devices driven; only while the readings do not run.
    void SetDevices(Generator* generator, Receiver* receiver);

    // Owner's thread. The readings run until Stop or a failed reading, and
    // hold the instrument's measurement slot from their start until they
    // have ended (after StopThen: until its end job has run). False when
    // they already run or another measurement holds the slot. While the last
    // readings are ending (stopped, or the end job of StopThen not run yet)
    // the start waits for them (StepRunner::QueueStart): the worker starts on
    // the owner's thread after them.
    bool Start();
    void Stop();   // takes effect before the next step; drops a start that waits
    void Wait();   // joins the worker
    bool Running() const { return runner_.Running(); }
    // A start waits for the end of the last readings.
    bool StartPending() const { return runner_.StartQueued(); }
    // Another measurement holds the slot and goes on: Start would be refused.
    bool SlotTaken() const { return runner_.SlotTaken(); }
    // What MeasurementSlot::StopHolder calls (Stop unless the owner gives
    // its own, which must not wait for the hardware server).
    void SetSlotStop(std::function<void()> stop);
    // Stop was asked and the worker has not ended yet.
    bool Stopping() const { return runner_.Running() && runner_.StopRequested(); }
    // Owner's thread: stops the readings without waiting for them and hands
    // the HardwareQueue a job that waits for the worker's end, then runs
    // then (switching the generator off) and gives the measurement slot
    // back: whatever the owner hands the queue afterwards (the next screen's
    // set-up) follows it. done runs on context's thread after it. Returns the
    // job's ticket.
    HardwareQueue::Ticket StopThen(std::function<void()> then, QObject* context = nullptr,
                                   std::function<void()> done = {});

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
    // commands and tests; the screen queues them, below). On starts a
    // transmit-on period with the present plan and arms the transmit-on
    // limit; Off leaves the limit armed.
    int SwitchOn();
    int SwitchOff();
    bool TxOn() const { return txOn_.load(); }
    bool TxLimitArmed() const { return txLimitArmed_.load(); }
    void DisarmTxLimit() { txLimitArmed_ = false; }

    // Sends both tones and reads them back; tunes the receiver to the IM
    // product when it lies in a receive band (set and read back).
    static void SendTones(Generator* generator, double* f1, double* f2);
    static void TuneReceiver(Receiver* receiver, double* imFrequency);
    // Both tones' power (any thread: the owner's set-up jobs).
    void SetTxLevels(double dBm);
    void ClearVswrAlarm();

    // Requests the owner hands to the worker, so that its thread never waits
    // behind a reading: each runs on the worker before its next reading, in
    // the order queued (all queued before a Resume run before the reading it
    // allows), and its done runs on the owner's thread afterwards. The worker
    // is started when it does not run (its readings still wait for
    // Enabled). Commands still queued when the readings are stopped are
    // dropped with their done; the owner then switches the tones off itself.
    //  - QueueOn: clears the reverse-power alarm, then SwitchOn.
    //  - QueueOff: SwitchOff.
    //  - QueueGeneratorOff: the generator off (the tones' switch untouched).
    //  - QueueLevelTone: one tone levelled to the target (DoLevelPower);
    //    done gets the level achieved.
    void QueueOn(std::function<void()> done = {});
    void QueueOff(std::function<void()> done = {});
    void QueueGeneratorOff();
    void QueueLevelTone(int tone, double target, std::function<void(double)> done);
    //  - QueueRequests: the owner's own requests (the set-up keypads'), so
    //    that they keep their order with On and Off.
    void QueueRequests(std::function<void()> run, std::function<void()> done = {});
    // The quick calibration of both tones with its 200 ms settling pauses
    // outside the hardware lock, queued like the requests above. done(the
    // forward power of both tones on) runs on the owner's thread when it
    // ends (the owner skips it with the generator's NoCalTx). False (done
    // never runs) while a quick calibration is under way.
    bool StartQuickCal(const LivePimPlan& plan, std::function<void(double)> done);

    // One reading at once on the caller's thread, without the alarms and
    // the period (the older cycle). Returns the request's status.
    int ReadOnce(double* level);

    // The last reading's request failed / a reading of the present (or
    // last) transmit-on period failed.
    bool LastReadingFailed() const { return lastFailed_.load(); }
    bool TxOnPeriodFailed() const { return periodFailed_.load(); }

private:
    struct Command {
        std::function<void()> run;   // on the worker, no lock held
        std::function<void()> done;  // on the owner's thread
    };
    void queue(Command command);
    // The worker started, at once or after the readings that are ending;
    // false when refused.
    bool startWorker();
    void beginWorker();
    // Runs the queued commands until none is left; true when one ran.
    bool runCommands();
    // A settling pause the length of ms, whatever wakes the worker; false
    // when the readings are stopped.
    bool settle(int ms);
    bool step();
    // The readings end after a failed one; false.
    bool endAfterFailure();
    bool checkAlarms();  // under the hardware lock; true when the tones went off
    // The tones' state after their switch-off: off, a new epoch, the plan
    // that waited.
    void markOff();

    Generator* generator_;
    Receiver* receiver_;
    StepRunner runner_;

    std::mutex commandLock_;
    std::deque<Command> commands_;
    bool ending_ = false;  // the worker is past its last step (under commandLock_)
    // Owner's thread: the end job of the last stopped run.
    HardwareQueue::Ticket endTicket_ = 0;
    std::atomic<bool> quickCalQueued_{false};

    mutable std::mutex planLock_;
    LivePimPlan plan_;      // the period's
    LivePimPlan nextPlan_;  // the next period's
    bool planWaiting_ = false;

    std::atomic<unsigned> epoch_{0};
    std::atomic<bool> txOn_{false};
    std::atomic<bool> txLimitArmed_{false};
    std::atomic<bool> paShutDown_{false}, paHot_{false}, noTxOnLinePower_{false};
    std::atomic<bool> lastFailed_{false}, periodFailed_{false};

    // Worker state of the period (under the hardware lock).
    double txLimitAt_ = 0;     // monotonic s
    double txStartTime_ = 0;   // 0: no reading yet in this period
    bool firstReading_ = true;
    double minIM_ = 0, maxIM_ = 0;
};
