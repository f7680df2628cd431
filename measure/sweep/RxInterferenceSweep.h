// The receive-band interference sweep without its screen: with both tones off
// the receiver steps from the plan's first edge to its last (jumping the gap
// between two bands) and one level is read per step, 500 ms after the first
// tuning and 250 ms after each next one. Every start sends the whole set-up
// (tones off, first frequency, sample count), so a hardware server that
// restarted since the last sweep reads as it did before. The engine keeps the readings, the
// peak and whether a reading lies above the fail limit; a failed reading ends
// the run and is never kept.
//
// The sweep switches no tone on: its end sends the tones' off requests as a
// precaution, and an off it cannot confirm is not told.
//
// Threads: Start, Stop and the accessors from the owner's thread; the run
// goes on the engine's worker (foundation/MeasurementEngine.h), which holds
// CLIENT_HardwareLock() around each point's requests and the engine's own
// mutex only to publish. Events (OnReading, OnEnded, OnFinished) come back on
// the owner's thread, or on the worker with Delivery::Direct.
#pragma once

#include "foundation/MeasurementEngine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Generator;
class Receiver;

// Everything a sweep uses, copied at its start: a later change applies to the
// next sweep.
struct InterferencePlan {
    double F1 = 0.0;  // MHz, the sweep starts here
    double F2 = 0.0;  // MHz, end of band 1
    double F3 = 0.0;  // MHz, start of band 2 (two bands)
    double F4 = 0.0;  // MHz, end of band 2 (two bands)
    double Step = 1.0;
    bool TwoBands = false;
    long Samples = 4;  // receiver samples per reading
    double FailLimit = -77.0;  // dBm: a reading above it raises the alarm

    // What a sweep measures with, as a text: its range (both bands' edges
    // with two bands), step, band count and sample count. Not the fail
    // limit, which grades the readings without changing them.
    std::string MeasuredText() const;
};

struct InterferenceReading {
    double Freq = 0.0;   // MHz
    double Level = 0.0;  // dBm, clamped to -150 .. -60
    int Band = 1;        // 2: a two-band sweep above F2
    bool Peak = false;   // strictly above every earlier reading of the sweep
    bool Alarm = false;  // above the plan's fail limit
};

enum class InterferenceEnd { Complete, Stopped, Failed };

class RxInterferenceSweep : public MeasurementEngine<InterferenceEnd> {
public:
    using End = InterferenceEnd;

    RxInterferenceSweep(Generator* generator, Receiver* receiver, QObject* parent = nullptr,
                      StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~RxInterferenceSweep() override;

    // Starts a sweep of the plan; false while one runs. Its first reading
    // replaces the held sweep (MeasurementEngineCore); a sweep that ends
    // before it leaves that as it was. Stop() ends the sweep before its next
    // reading.
    bool Start(const InterferencePlan& plan);

    // The held sweep (the last one that took a reading, until a setting it
    // was measured with changes): its plan, readings and peak, in dBm as
    // measured (a view gives them in its units).
    InterferencePlan Plan() const;
    std::vector<InterferenceReading> Readings() const;
    double PeakLevel() const;  // dBm, -200 with none held
    double PeakFreq() const;   // MHz
    // The held sweep ran to its end.
    bool Complete() const;

    // The waits before the first reading and between readings (ms).
    int FirstPauseMs = 500;
    int StepPauseMs = 250;

    // Each reading, the sweep's first after the base's OnResultReplaced.
    std::function<void(const InterferenceReading&)> OnReading;

private:
    // One sweep's plan and readings.
    struct Swept {
        InterferencePlan plan;
        std::vector<InterferenceReading> readings;
        double peakLevel = -200.0;
        double peakFreq = 0.0;
        bool complete = false;
    };

    bool step() override;

    Generator* generator_;
    Receiver* receiver_;
    // The sweep under way (or last), whose readings are the held sweep's
    // (heldReadings) once it has read; its data under data_.
    mutable std::mutex data_;
    std::shared_ptr<Swept> swept_;
    // Worker only.
    double freq_ = 0.0;
    bool first_ = true;
};
