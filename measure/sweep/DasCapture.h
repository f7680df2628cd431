// The DAS receive capture without its screen: the receiver's level at one
// frequency, read 250 ms after the start and then every 100 ms until Stop.
// The engine keeps the last reading, the minimum, maximum and elapsed time of
// the capture and its points (seconds, dBm), and whether the level lies above
// the fail limit. Between captures (monitoring) minimum, maximum and time stay
// as the last reset left them. A failed reading ends the run and is never
// kept or shown.
//
// Threads: the controls and accessors from the owner's thread; the readings
// on the engine's worker (foundation/MeasurementEngine.h; it switches nothing
// off at the end) that holds CLIENT_HardwareLock() around each
// request group and the engine's own mutex only to publish. Events come back
// on the owner's thread (on the worker with Delivery::Direct).
#pragma once

#include "foundation/MeasurementEngine.h"

#include <functional>
#include <vector>

class Receiver;

// Copied at the start of a run.
struct DasCapturePlan {
    bool Tune = false;         // set the receiver to RxFreq (and read it back) first
    double RxFreq = 0.0;       // MHz
    double Floor = -140.0;     // dBm, readings are clamped to Floor .. Ceiling
    double Ceiling = -60.0;
    double FailLimit = -77.0;  // dBm: a level above it raises the alarm
};

struct DasReading {
    double Level = 0.0;    // dBm, clamped
    double Min = 0.0;      // dBm, of the capture
    double Max = 0.0;
    double Elapsed = 0.0;  // s since the capture's reset
    bool Reset = false;    // this reading restarted minimum, maximum, time and points
    bool Captured = false; // this reading became a point of the capture
    bool Alarm = false;    // above the fail limit
};

struct DasPoint {
    double Seconds;
    double Level;
};

enum class DasCaptureEnd { Stopped, Failed };

class DasCapture : public MeasurementEngine<DasCaptureEnd> {
public:
    using End = DasCaptureEnd;

    DasCapture(Receiver* receiver, QObject* parent = nullptr,
               StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~DasCapture() override;

    // Starts the readings (a reset is pending); false while they run.
    // Stop() ends them before the next one.
    bool Start(const DasCapturePlan& plan);

    // Start Test: the next reading resets, and the readings accumulate.
    void StartCapture();
    // Stop Test: minimum, maximum and time freeze; readings go on.
    void StopCapture();
    // The next reading restarts minimum, maximum, time and points.
    void Reset();
    bool Capturing() const;

    DasReading Last() const;
    std::vector<DasPoint> Points() const;
    // How many readings the engine has taken since it was made.
    long Count() const;

    int FirstPauseMs = 250;
    int PauseMs = 100;

    // The receiver's frequency read back after tuning (MHz).
    std::function<void(double)> OnTuned;
    std::function<void(const DasReading&)> OnReading;

private:
    bool step() override;

    Receiver* receiver_;
    DasCapturePlan plan_;
    DasReading last_;
    std::vector<DasPoint> points_;
    bool capturing_ = false;
    bool resetPending_ = true;
    double startTime_ = 0.0;
    long count_ = 0;
    bool first_ = true;  // worker only
};
