// The distance measurements without a screen: the parameters a sweep and its
// processing use (copied when the sweep starts), the sweep of one half taken
// one point per step, the run of one half on the engines' base, and the
// processing that turns a sweep into levels against distance (correction,
// transform, time to distance, cable loss).
//
// A half's sweep takes CLIENT_HardwareLock() around each point's requests
// and nothing else; it holds no application lock and touches no global. Its
// owner steps it on a worker (a MeasurementEngine), whose end switches off
// what the sweep leaves on, reads the outcome and publishes the data under
// GLOBAL_AppLock.
#pragma once

#include "foundation/MeasurementEngine.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/VNA.h"

#include <functional>
#include <vector>

class Generator;
class Receiver;

// Everything a distance sweep and its processing read, as one value.
struct DTX_SweepParams {
    // Distance to PIM: receive frequencies from dtpStartFreq in dtpFreqStep
    // steps (dtpSteps + 1 points), the fixed tone held, the other stepped.
    int dtpFixedTone = 0;
    double dtpFixedToneFreq = 0.0;  // MHz
    int dtpSteppedTone = 0;
    double dtpStartFreq = 0.0;      // MHz
    double dtpFreqStep = 0.0;       // MHz
    int dtpSteps = 0;
    double txPower = 43.0;          // dBm, both tones
    // A point read above this level ends the sweep as high PIM.
    double dtpHighPimLimit = -60.0; // dBm
    // A tuning request that fails ends the sweep; otherwise the point's
    // reading is asked all the same and judged alone.
    bool dtpStopOnTuneFailure = true;
    // A reading whose magnitude or phase is not finite counts as failed.
    bool dtpRequireFinite = false;
    // Receive and stepped-tone frequency of point i; empty: both 0.
    std::function<int(int i, double* rx, double* tx, double start, double step, double fixedTx)> txRxRule;
    // The receiver's sample count the readings are taken with: the
    // settings' count, which the sweep sends only when it was lost (0: none
    // chosen).
    long dtpSamples = 0;

    // Distance to fault: dtfPoints points from dtfStartFreq.
    int dtfTone = 0;
    double dtfStartFreq = 0.0;      // MHz
    double dtfFreqStep = 0.0;       // MHz
    int dtfPoints = 0;
    bool invertPhase = false;       // store the phase read negated
    double dtfTxPower = 40.0;       // dBm, the tone's level
    int dtfSamples = 64;            // the receiver's sample count, sent at the opening

    // Processing. The window runs from startDistance to endDistance along
    // the line (startTime to endTime, DTX_SetWindow); its timePoints points
    // span it, the first at its start, the last at its end.
    int timePoints = 500;
    double startDistance = 0.0;     // m
    double endDistance = 0.0;       // m
    double startTime = 0.0;         // s
    double endTime = 0.0;           // s
    double velocity = 0.88;         // fraction of c
    bool antenna = false;           // beyond the antenna the wave travels at c
    double antennaDistance = 50.0;  // m
    double lossPer100m = 10.0;      // dB
};

// ---- The boxes of a sweep's refusals and ends -------------------------------------

// A box of a sweep's refusal or end, as the screens show it: caption and
// text (caption nullptr: no box).
struct REFL_Box {
    const char* caption = nullptr;
    const char* text = nullptr;
};
// "PAs Too Hot": "Unit is too hot !!! Tx shut down.\nPlease wait for unit to
// cool down!!".
extern const REFL_Box REFL_TooHotBox;
// "Hardware Error": "No answer from the hardware server.\nMeasurement
// Aborted!".
extern const REFL_Box REFL_HardwareErrorBox;
// "HIGH PIM DETECTED!": "HIGH PIM DETECTED!  Measurement Aborted!\nTry
// lowering TX Power to measure distance to PIM.".
extern const REFL_Box REFL_HighPimBox;
// "Need Calibration": "No sweep plan for this model.".
extern const REFL_Box REFL_NoPlanBox;
// "Busy": "A remote sweep is running.".
extern const REFL_Box REFL_BusyBox;
// The box a switch-off that could not be confirmed gets when the run's
// readings ended without a box of their own (the line that the transmitter
// may still be on follows): "Hardware Error": "The switch-off was not
// confirmed.\nCalibration stopped." for a calibration's run, or
// "...\nMeasurement stopped." for a measurement's.
extern const REFL_Box REFL_OffUnconfirmedCalBox;
extern const REFL_Box REFL_OffUnconfirmedBox;

// ---- Processing ----------------------------------------------------------------

// Round-trip time of a distance (m) along the line.
double DTX_TimeOfDistance(double metres, const DTX_SweepParams& p);
// The window: its distances, and its start and end times from them (with
// the line's velocity and antenna as p holds them).
void DTX_SetWindow(DTX_SweepParams* p, double startMetres, double endMetres);
// Distance to PIM: the sweep's phase referred to the reference sweep's.
// 0, or -1 when their lengths differ (out untouched).
int DTX_CorrectPim(const Vector_FreqComplex& raw, const Vector_FreqComplex& reference, Vector_FreqComplex* out);
// Distance to fault: each (magnitude, radians) point corrected with the
// one-port calibration, as (magnitude, radians).
void DTX_CorrectFault(const S11_3TermCalTrace& cal, const float (*in)[2], int points, Vector_FreqComplex* out);
// The first `points` of a corrected sweep into the time window.
void DTX_Transform(const Vector_FreqComplex& in, int points, double stepMHz, const DTX_SweepParams& p,
                   Vector_Time* out);
void DTX_TimeToDistance(const Vector_Time& in, const DTX_SweepParams& p, Vector_Distance* out);
// Return loss corrected for the line's loss up to each point (up to the
// antenna when shown), held at or below 0 dB; a value that is not a number
// becomes -40.25 dB, the bottom of the scale.
void DTX_CorrectForCableLoss(Vector_Distance* d, const DTX_SweepParams& p);

// ---- The data of both halves ---------------------------------------------------

// What the distance screen measures and keeps: the distance-to-PIM sweep, its
// reference and their processing, the distance-to-fault calibration and the
// processing of its sweeps. The owner guards it (GLOBAL_AppLock in the
// program); nothing here takes a lock or sends a request.
struct DTX_Data {
    Vector_FreqComplex PimRaw;        // the last sweep
    Vector_FreqComplex PimReference;  // the calibration's sweep
    Vector_FreqComplex PimCorrected;
    Vector_Time PimTime;
    Vector_Distance PimDistance;
    bool PimCalibrated = false;
    bool PimValid = false;

    S11_3TermCalTrace FaultCal;
    Vector_FreqComplex FaultCorrected;
    Vector_Time FaultTime;
    Vector_Distance FaultDistance;
    bool FaultCalibrated = false;
    bool FaultValid = false;

    // The last sweep corrected by the reference, transformed into the
    // window and laid out along the line. 0, or -1 when sweep and reference
    // differ in length (the correction untouched, the rest from it).
    int ProcessPim(const DTX_SweepParams& p);
    // A sweep of p.dtfPoints (magnitude, radians) points corrected with the
    // calibration, transformed, laid out along the line and corrected for
    // the line's loss.
    void ProcessFault(const DTX_SweepParams& p, const float (*in)[2]);
    // A standard's sweep into the calibration: 0 load, 1 open, 2 short.
    void StoreStandard(int which, const float (*in)[2], int points);
    // The error terms of the calibration's first points.
    void ComputeFaultTerms(int points);
};

// ---- One half's sweep ------------------------------------------------------------

class DTX_HalfSweep {
public:
    enum class Half { Pim, Fault };
    enum class Outcome { Running, Done, Cancelled, Refused, ReadFailed, HighPim };

    // Distance to fault reads with `samples` receiver samples.
    DTX_HalfSweep(Half half, const DTX_SweepParams& params, Generator* generator, Receiver* receiver,
                  int samples = 64);

    // Before each distance-to-PIM point: 0, or the code of the check that
    // stops the sweep (kept in Refusal()). Empty: no check.
    std::function<int()> TransmitCheck;
    // Read before each point: true ends the sweep as cancelled. Read before
    // the transmit check, or after it when CancelAfterCheck is set; and by
    // the half's own opening of distance to PIM just before each tone's
    // switch-on, which a cancel given by then ends as cancelled with no
    // further tone on.
    std::function<bool()> Cancelled;
    bool CancelAfterCheck = false;
    // Runs after each point that was read, with its index.
    std::function<void(int point)> PointRead;
    // When given, sends the opening requests of the sweep in place of the
    // half's own (under the hardware lock, on the thread that steps).
    std::function<void()> Opening;
    // Runs on the thread that steps, once the half's own opening has sent
    // the receiver's sample count (distance to fault), with that count.
    std::function<void(long count)> SamplesSent;

    // The first call sends the opening requests (distance to PIM, which
    // reads with the settings' sample count, first sends that count again
    // when it was lost: Receiver::RestoreSettingsSamples); each further call
    // reads one point. False once the sweep has ended (Result() says how).
    // The half's own opening ends it as a failed reading (ReadFailed) when
    // the server does not take the tones' switch-on (distance to PIM) or
    // their off (distance to fault, which then marks them maybe on:
    // MEAS_MarkMayBeOn); a stop of run or a cancel given before one of its
    // requests ends it there as cancelled, nothing more sent.
    // The sweep switches nothing off at its end: its owner's run end does
    // (OffSwitches). run is the engine whose worker steps the sweep: the
    // tones go on through it (MeasurementEngineCore::SwitchOn), and a stop
    // of it or a cancel given before either tone's request ends the sweep as
    // cancelled.
    bool Step(MeasurementEngineCore& run);
    Outcome Result() const { return outcome_; }
    // What the end of the sweep's run switches off (GeneratorSwitch bits):
    // both tones for distance to PIM, which switches them on; for distance
    // to fault, which switches no tone on itself, both after a failed
    // request only. Nothing without devices.
    unsigned OffSwitches() const;
    Generator* Device() const { return generator_; }
    int Refusal() const { return refusal_; }
    int PointsRead() const { return next_; }
    int Points() const;
    Half Half_() const { return half_; }
    const DTX_SweepParams& Params() const { return params_; }

    Vector_FreqComplex Pim;  // distance to PIM: (magnitude, -radians) per point
    std::vector<float> Fault;  // distance to fault: (magnitude, radians) pairs

private:
    bool open(MeasurementEngineCore& run);
    // The run was asked to stop or the sweep cancelled: its opening sends
    // nothing more.
    bool stopped(const MeasurementEngineCore& run) const;
    bool pimPoint(int i);
    bool faultPoint(int i);
    bool end(Outcome outcome);

    Half half_;
    DTX_SweepParams params_;
    Generator* generator_;
    Receiver* receiver_;
    int samples_;
    bool opened_ = false;
    int next_ = 0;
    int refusal_ = 0;
    double freq_ = 0.0;  // frequency of the last distance-to-fault point
    Outcome outcome_ = Outcome::Running;
};

// ---- Flows ----------------------------------------------------------------------

// Runs steps as a flow of engine (MeasurementEngineCore::RunFlow); done is
// told the flow's end with whether one of its steps ended it (with its own
// code, which may be the same as MEAS_FlowEnded) or EndFlow did (Exit, a
// menu, a remote screen change, the slot's stop). False as RunFlow.
bool DIST_RunFlow(MeasurementEngineCore& engine, std::vector<MeasurementEngineCore::FlowStep> steps,
                  std::function<void(int code, bool byStep)> done);

// ---- One half's run ----------------------------------------------------------------

// A half's sweep as a run of the engines' base: the sweep stepped on the
// worker, then the base's end: the sweep's OffSwitches() off and confirmed
// (OnOffUnconfirmed when they could not be), OnEnded at once when the sweep
// ended by itself, OnFinished after the switch-off. The older distance
// screens run their sweeps on it; they hold the measurement slot around their
// sweeps, so the run takes none itself.
class DTX_HalfRun : public MeasurementEngine<DTX_HalfSweep::Outcome> {
public:
    explicit DTX_HalfRun(StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~DTX_HalfRun() override;

    // Starts the sweep, which outlives the run. False while a run is under way.
    bool Start(DTX_HalfSweep* sweep);
    // From the worker (the sweep's PointRead): fn on the owner's thread.
    using MeasurementEngine::post;

private:
    bool step() override;

    DTX_HalfSweep* sweep_ = nullptr;  // set before the worker starts
};
