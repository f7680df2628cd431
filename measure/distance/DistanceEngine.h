// The distance measurements without a screen: the parameters a sweep and its
// processing use (copied when the sweep starts), the sweep of one half taken
// one point per step, and the processing that turns a sweep into levels
// against distance (correction, transform, time to distance, cable loss).
//
// A half's sweep takes CLIENT_HardwareLock() around each point's requests
// and nothing else; it holds no application lock and touches no global. Its
// owner runs Step() on a worker (StepRunner) or in a loop of its own, reads
// the outcome and publishes the data under GLOBAL_AppLock.
#pragma once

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

    // Distance to fault: dtfPoints points from dtfStartFreq.
    int dtfTone = 0;
    double dtfStartFreq = 0.0;      // MHz
    double dtfFreqStep = 0.0;       // MHz
    int dtfPoints = 0;
    bool invertPhase = false;       // store the phase read negated

    // Processing.
    int timePoints = 500;
    double startTime = 0.0;         // s
    double endTime = 0.0;           // s
    double velocity = 0.88;         // fraction of c
    bool antenna = false;           // beyond the antenna the wave travels at c
    double antennaDistance = 50.0;  // m
    double lossPer100m = 10.0;      // dB
};

// ---- Processing ----------------------------------------------------------------

// Round-trip time of a distance (m) along the line.
double DTX_TimeOfDistance(double metres, const DTX_SweepParams& p);
// The window's start and end times from its distances.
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
// antenna when shown), held at or below 0 dB, clamped to the scale.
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
    // the transmit check, or after it when CancelAfterCheck is set.
    std::function<bool()> Cancelled;
    bool CancelAfterCheck = false;
    // Runs after each point that was read, with its index.
    std::function<void(int point)> PointRead;
    // When given, sends the opening requests of the sweep in place of the
    // half's own (under the hardware lock, on the thread that steps).
    std::function<void()> Opening;
    // When given, a sweep that meets a failed request leaves the generator
    // as it is and hands it to this instead (on the thread that steps,
    // perhaps under the hardware lock; it must not wait), which sends the
    // switch-off elsewhere so that the owner tells the failure at once.
    // Without it the sweep switches the generator off itself.
    std::function<void(Generator*)> FailedOff;

    // The first call sends the opening requests; each further call reads one
    // point. False once the sweep has ended (Result() says how). A sweep that
    // ended in any other way than Done has the generator switched off (a
    // failed one: handed to FailedOff when given).
    bool Step();
    Outcome Result() const { return outcome_; }
    int Refusal() const { return refusal_; }
    int PointsRead() const { return next_; }
    int Points() const;
    Half Half_() const { return half_; }
    const DTX_SweepParams& Params() const { return params_; }

    Vector_FreqComplex Pim;  // distance to PIM: (magnitude, -radians) per point
    std::vector<float> Fault;  // distance to fault: (magnitude, radians) pairs

private:
    bool open();
    bool pimPoint(int i);
    bool faultPoint(int i);
    bool end(Outcome outcome, bool generatorOff);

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
