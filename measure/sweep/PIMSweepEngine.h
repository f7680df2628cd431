// The PIM sweep measurement without its screen: one tone held at a fixed
// frequency while the other steps across its range, the receiver on the IM
// product of the chosen order at every step.
//
// The owner gives the generator, receiver and buzzer, and at Start a copy of
// the plan and of the test point's values (PIMSweepRun); a later change of
// either applies to the next run. The run goes on the engine's worker
// (foundation/MeasurementEngine.h) one step at a time: the levelling, each
// sweep's tuning and switch-on, then one point per step. A point's requests
// (the reading, then the next point's tone and receiver) are made under
// CLIENT_HardwareLock(); GLOBAL_AppLock is taken only to publish the point,
// never across a request or a pause. Stop takes effect at the next step.
// Each sweep's end switches the tones off and confirms it; however the run
// ends, its end switches them off again, confirmed, before the measurement
// slot goes back. A levelling outside a run ends the same way.
//
// Events reach the owner's thread in order (levelling, points, OnEnded when
// a step ended the run, OnFinished last); with Delivery::Direct they run on
// the worker (engine tests).
#pragma once

#include "foundation/MeasurementEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Buzzer;
class Generator;
class Receiver;

// The sweeps of a run: SweepCount sweeps of up to kMaxSweeps, entry i for
// sweep i + 1 (frequencies in MHz).
struct PIMSweepPlan {
    static constexpr int kMaxSweeps = 10;
    int SweepCount = 0;
    int FixedTone[kMaxSweeps] = {};      // generator tone held fixed (1 or 2)
    int SweptTone[kMaxSweeps] = {};      // generator tone that is stepped
    double FixedFreq[kMaxSweeps] = {};   // the fixed tone
    double SweepStart[kMaxSweeps] = {};  // first stepped-tone frequency
    double SweepStop[kMaxSweeps] = {};   // last stepped-tone frequency
    double SweepStep[kMaxSweeps] = {};   // stepped-tone increment
    double LevelFreq1[kMaxSweeps] = {};  // tone 1 while levelling (entry 0)
    double LevelFreq2[kMaxSweeps] = {};  // tone 2 while levelling (entry 0)
    double RxWindowMin[kMaxSweeps] = {}; // lowest IM frequency measured
    double RxWindowMax[kMaxSweeps] = {}; // highest IM frequency measured
    int TraceNumber[kMaxSweeps] = {};    // graph trace 1 to 4 of the sweep's points
};

// What a run copies at its start: every input it sends to the hardware or
// uses in its processing, and besides them what only shapes a view of its
// points (units, the buzzer's limit).
struct PIMSweepRun {
    PIMSweepPlan Plan;
    // The axis the plan was made for (MHz): its span and step; a record
    // files them.
    double MinRxFreq = 0.0;
    double MaxRxFreq = 0.0;
    double FreqStep = 0.0;
    int IM = 3;                // IM order
    double TxPower = 43.0;     // dBm per tone
    bool NoCalTx = true;       // the generator does not level its tones
    long Samples = 0;          // the receiver's count of the settings, which it reads with
    bool NeedCal = false;      // level both tones before the sweeps (a levelling clears it)
    int Units = 1;             // the units its points are shown in as it starts: 0 dBc, 1 dBm
    double FailLimit = -77.0;  // dBm: the buzzer sounds above it

    // What it measures with, as a text: the axis, IM order, power, sample
    // count, whether the generator levels, and the whole plan. Not the
    // levelling-needed flag, units or limits.
    std::string MeasuredText() const;
};

// One reading: where, and the level measured.
struct PIMSweepReading {
    double IMFreq = 0.0;  // MHz
    double Value = 0.0;   // dBm, clamped to the plotted range
};

// The highest reading of a run and where it was.
struct PIMSweepPeak {
    double Level = -200.0;  // dBm
    double IMFreq = 0.0;  // MHz
    double F1 = 0.0;      // MHz, tone 1
    double F2 = 0.0;      // MHz, tone 2
    // Keeps value when it is above the peak (ties keep the earlier one);
    // true when it did.
    bool Offer(double value, double imMHz, double f1MHz, double f2MHz);
};

// Runs end with a result code (PIMSweepEngine::kStopped and the others, 0
// when every sweep ran to its end).
class PIMSweepEngine : public MeasurementEngine<int> {
public:
    // Result codes besides 0 (every sweep ran to its end, or had no point).
    static constexpr int kHotRefused = -1;         // PA over-temperature
    static constexpr int kNoTxOnLinePower = -10;   // transmitting on line power forbidden
    static constexpr int kSwitchOnFailed = -3101;  // the generator refused to switch on
    static constexpr int kNoSuchSweep = -3001;     // sweep number not below SweepCount
    static constexpr int kStopped = -3011;         // stopped before the last point
    // A reading, a tone or receiver set, a sweep's switch-off before the
    // last sweep, or a levelling's switch-off of the other tone failed.
    static constexpr int kHardwareFailed = -3201;

    static constexpr int kMaxPoints = 11000;
    static constexpr int kTraces = 4;

    // Why a run stopped by itself between points.
    enum class Alarm { None, TxForbidden, Vswr };

    PIMSweepEngine(Generator* generator, Receiver* receiver, Buzzer* buzzer, QObject* parent = nullptr,
                   StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~PIMSweepEngine() override;  // stops a run and waits for its end

    // The points of one sweep of a plan for an IM order: stepped-tone and IM
    // frequencies, at most max, the high-side product first. The tone is
    // stepped by adding the step and compared at 3 decimals, as is the
    // window; a step that is not a positive number gives none. The count.
    static int CalculatePoints(const PIMSweepPlan& plan, int sweep, int order, double* tones, double* ims,
                               int max);

    // Called before the run and before every point, on the worker: 0 when
    // the tones may stay on, else the result code that ends the run
    // (kHotRefused, kNoTxOnLinePower). Empty: always 0.
    std::function<int()> TxCheck;

    // Events on the owner's thread, besides the base's OnEnded and
    // OnFinished (with the run's result code) and OnOffUnconfirmed.
    // The levelling of tone 1 or 2 to dBm begins (begins true) or ends.
    std::function<void(int tone, double dBm, bool begins)> OnLevelling;
    // A point was read for trace 1..4 (0: for none); blink when another
    // point follows in the sweep. The run's first comes after the base's
    // OnResultReplaced: its points replace the held result's.
    std::function<void(int trace, PIMSweepReading reading, bool blink)> OnPoint;

    // A level run measured (dBm) in units: dBc (0) against its tones' power,
    // dBm (1 and any other).
    static double LevelIn(double dBm, const PIMSweepRun& run, int units)
    {
        return units == 0 ? dBm - run.TxPower : dBm;
    }

    // The devices of the next run (not while one is under way).
    void SetDevices(Generator* generator, Receiver* receiver, Buzzer* buzzer);

    // Starts a run of every planned sweep (sweep -1) or of one sweep alone
    // (without levelling); each run and levelling holds the measurement
    // slot. False, nothing started, while a run is under way or another
    // measurement holds the slot.
    bool Start(const PIMSweepRun& run, int sweep = -1);
    // The tones levelled outside a run, on the worker: Full levels both to
    // dBm one after the other (with OnLevelling as in a run); Quick relevels
    // each alone, the other off, after a 200 ms settling pause taken outside
    // the hardware lock; a switch-on refused ends it (OnEnded:
    // kSwitchOnFailed), and so does the other tone's off (kHardwareFailed).
    // Its end switches the tones off, confirmed; done runs on the owner's
    // thread after it (stopped or not; OnFinished does not run). False,
    // nothing started, while a run or a levelling is under way.
    enum class Levelling { Full, Quick };
    bool StartLevelling(Levelling kind, double dBm, double toleranceDB, std::function<void()> done);

    // How the last run ended, and the alarm that ended it; safe from any
    // thread.
    int Result() const { return Ended(); }
    Alarm LastAlarm() const;
    double LastReading() const;  // dBm, clamped: the last run's last reading

    // The held result (MeasurementEngineCore: the points of the last run that
    // took a reading, until a setting they were measured with changes); a
    // run that ends before its first reading leaves it as it was. Levels in
    // dBm as measured: a view gives them in its units (LevelIn). Safe from
    // any thread.
    PIMSweepPeak Peak() const;
    std::vector<PIMSweepReading> Readings(int trace) const;  // trace 1..4
    int PointsMeasured() const;                               // points on a trace
    // Its run measured every sweep to its end (result code 0) and read a
    // point: what the screen offers for recording.
    bool ResultComplete() const;
    // The copy its run measured with (the default with none held).
    PIMSweepRun ResultRun() const;
    // The copy of the run under way, or of the last one.
    PIMSweepRun LastRunCopy() const;

private:
    enum class Phase { Prepare, Level1, Level2, SweepBegin, Point, Finish, Levelling };

    // The points of one run.
    struct Points {
        PIMSweepRun run;
        PIMSweepPeak peak;
        std::vector<PIMSweepReading> readings[kTraces];
        int measured = 0;
        bool complete = false;
    };

    bool step() override;
    bool prepare();
    bool level(int tone);
    bool beginSweep();
    bool point();
    bool levelOutsideARun();
    // A transmit-on period's end within the run (a sweep's last point, an
    // alarm): the tones off, confirmed. Not told when unconfirmed: the run
    // then ends, and its end tries again and tells.
    bool periodOff();
    // One tone levelled to dBm under the hardware lock, with OnLevelling
    // around it (the worker).
    void levelTone(Generator* gen, int tone, double dBm);
    // Waits ms, less when Stop is asked; false when stopped.
    bool pause(int ms);
    int txCheck() const { return TxCheck ? TxCheck() : 0; }
    // Both tones, which the run may have switched on.
    MeasurementOff tonesOff() const;

    Generator* gen_;
    Receiver* rx_;
    Buzzer* buzzer_;

    // The run's own copy and where it is; the worker's alone during a run.
    PIMSweepRun run_;
    Phase phase_ = Phase::Prepare;
    int sweep_ = 0;
    int lastSweep_ = 0;
    int index_ = 0;  // the point being measured is index_ - 1
    bool stopAfterReading_ = false;
    std::vector<double> tones_;
    std::vector<double> ims_;
    int count_ = 0;
    // A levelling's own: its kind, target and tolerance.
    Levelling levelKind_ = Levelling::Full;
    double levelDBm_ = 0.0;
    double levelTolerance_ = 0.0;

    // Published under GLOBAL_AppLock: the run's own. Its points are the
    // held result's (heldReadings) once it has read.
    Alarm alarm_ = Alarm::None;
    double reading_ = 0.0;
    std::shared_ptr<Points> points_;
};
