// The PIM-vs-time test without its screen: one reading of the IM product
// (and, where the receiver measures forward and reverse power, the return
// loss) per step on a worker thread, plotted against the seconds since the
// first reading, until the test time has run out, an alarm rises, a reading
// fails or the owner stops it.
//
// The owner hands in the devices and, at each start, the settings of the run
// (PIMvsTimeSettings, a copy: a later change of the test point or the test
// time applies to the next run). The worker switches the tones on before its
// first reading; however the run ends, its end (foundation/MeasurementEngine.h)
// switches them off and confirms it before the measurement slot goes back.
// Stop() asks the worker to end before its next step, so the owner's thread
// never waits on the hardware server.
//
// Threads: a step reads the receiver under CLIENT_HardwareLock() and takes
// GLOBAL_AppLock only to read its inputs and to publish the reading; the time
// between readings is a pause outside any lock. Events (a reading plotted,
// the run's end) run on the owner's thread (StepRunner::Delivery::Queued) or
// at once on the worker (Direct, for tests without an event loop). Readings
// of a run the owner has stopped or replaced are dropped.
#pragma once

#include "foundation/MeasurementEngine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Generator;
class PimTestPoint;
class Receiver;

// What a run uses, copied at its start.
struct PIMvsTimeSettings {
    int TestTime = 10;          // s; the first reading past it ends the run
    bool TxOff = false;         // the tones stay off: the receiver hears noise and outside signals
    int PIMUnits = 1;           // plotted PIM: 0 dBc (reading less TxPower), 1 dBm
    double TxPower = 0.0;       // dBm per tone, as stored
    double PassLimit = -97.0;   // dBm
    double FailLimit = -77.0;   // dBm
    bool FwdRev = true;         // the receiver measures forward and reverse power
    int VSWRUnits = 1;          // right axis: 1 return loss (dB), 2 VSWR, other none
    // The set-up the run measures with (the opening sends it).
    double F1 = 0.0, F2 = 0.0;  // MHz, the tones
    double IMFrequency = 0.0;   // MHz, the product the receiver is tuned to
    int IM = 0;                 // its order
    int IMSide = 0;             // 0 below the lower tone, 1 above the upper
    long Samples = 0;           // the receiver's sample count

    // The test point's tones, product, power, units and limits with the
    // given test time and the receiver's sample count.
    static PIMvsTimeSettings From(const PimTestPoint& tp, int testTime, bool txOff, bool fwdRev, int vswrUnits,
                                  long samples = 0);
    // What the readings are measured with, as a text: the tones, their
    // power, the product and the sample count. Not the test's length, the
    // units, the limits or the right axis, which shape only when the test
    // ends and how it is shown.
    std::string MeasuredText() const;
};

// One plotted reading.
struct PIMvsTimePoint {
    double T = 0.0;         // s since the run's first reading
    double PIMdBm = 0.0;    // the reading held within -140 ... -60 dBm
    double PIM = 0.0;       // as plotted: dBm, or dBc
    double RLoss = 0.0;     // forward less reverse power, dB (held within 0 ... 24 in return-loss units)
    bool HasRight = false;  // a right-axis point (never in a transmitter-off run)
    double Right = 0.0;     // return loss or VSWR as plotted
};

// How a run ended.
enum class PIMvsTimeEnd {
    None,       // still running, or never started
    Finished,   // the test time ran out: the readings are a finished test
    Stopped,    // Stop()
    Alarm,      // PA shut-down or too hot for the power (the owner's alarm check)
    VSWRAlarm,  // the receiver's reverse power reached its alarm level
    Failed,     // no valid reading from the hardware, or the tones' switch-on refused
};

class PIMvsTimeEngine : public MeasurementEngine<PIMvsTimeEnd> {
public:
    using Clock = std::function<double()>;  // seconds, monotonic

    PIMvsTimeEngine(Generator* generator, Receiver* receiver,
                    StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~PIMvsTimeEngine() override;  // stops a run and waits for its end

    // Owner's thread; a run keeps the devices it started with.
    void SetDevices(Generator* generator, Receiver* receiver);
    // Milliseconds from Start to the first reading and from the end of one
    // reading to the next; the clock of the elapsed time.
    void SetTiming(int firstMs, int everyMs, Clock clock = {});

    // Owner's thread. Clears the readings and starts the run; its worker
    // switches the tones on (unless TxOff) after the jobs handed to the
    // HardwareQueue before. While a stopped run still ends (its switch-off
    // included), the new run begins after it (Queued delivery) or is refused
    // (Direct: false). False, nothing started, while a run goes on or
    // another measurement holds the slot. origin: who asked for the run (the
    // slot tells the remote servers). opening, when given, is the run's
    // set-up: it runs on the worker before the first step, once what may
    // still have been on is read back off, and not when the run was stopped
    // by then (MeasurementEngineCore::setOpening).
    bool Start(const PIMvsTimeSettings& settings, MeasurementOrigin origin = MeasurementOrigin::Local,
               std::function<void()> opening = {});
    // Ends the run before its next step (a reading under way is dropped);
    // the run's end switches the tones off. Its later readings are dropped;
    // OnEnded is not called, OnFinished(Stopped) follows the switch-off. A
    // start that waits is dropped. Without a run, StopThenOff: the tones'
    // precautionary off (nothing while another measurement holds the slot),
    // or the last run's unconfirmed switch-off tried again.
    void Stop() override;

    // Events besides the base's (OnEnded when the run ended by itself:
    // Finished, Alarm, VSWRAlarm, Failed, after its last point; OnFinished
    // after every run's switch-off; OnOffUnconfirmed). OnPoint after each
    // plotted reading, after OnResultReplaced for the run's first.
    std::function<void(const PIMvsTimePoint&)> OnPoint;
    // Checked before every reading on the worker, under GLOBAL_AppLock: true
    // ends the run with Alarm.
    std::function<bool()> AlarmCheck;

    // The held result (MeasurementEngineCore: the last run that took a
    // reading, until a setting it was measured with changes); any thread,
    // under GLOBAL_AppLock. A run that ends before its first reading leaves
    // it as it was. Its readings keep the level measured (PIMdBm) and the
    // return loss; a view converts them to the units of now (PimIn,
    // RightIn).
    std::vector<PIMvsTimePoint> Readings() const;
    int ReadingCount() const;
    PIMvsTimeSettings Settings() const;
    PIMvsTimeEnd End() const;
    double Elapsed() const;     // s of the last reading (plotted or not)
    double PeakPIMdBm() const;  // -200.0 without readings
    int PassFail() const;       // of the peak against the run's limits
    // A reading's level in PIM units (0 dBc against the power it was
    // measured at, 1 dBm), as a run in those units plots it; its return loss
    // as the right axis shows it in VSWR units (1 return loss, 2 VSWR).
    static double PimIn(const PIMvsTimePoint& point, const PIMvsTimeSettings& measured, int units);
    static double RightIn(const PIMvsTimePoint& point, int vswrUnits);

private:
    struct Run;
    bool step() override;
    // Worker: the run fails before its first reading (a sample count or a
    // switch-on the server did not take), unless the owner dropped it.
    bool failBeforeReading(Run& run);
    void begin(const PIMvsTimeSettings& settings, const std::function<void()>& opening);

    Generator* generator_;
    Receiver* receiver_;
    int firstMs_ = 250;
    int everyMs_ = 200;
    Clock clock_;
    std::shared_ptr<Run> run_;      // the current run; guarded by GLOBAL_AppLock
    // The held result's run (the base's readings object), its readings
    // guarded by GLOBAL_AppLock.
    std::shared_ptr<Run> result() const { return heldReadings<Run>(); }
    std::shared_ptr<Run> stepRun_;  // the run the worker steps (set before it starts)
};
