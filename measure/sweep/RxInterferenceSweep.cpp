#include "measure/sweep/RxInterferenceSweep.h"

#include "foundation/Client.h"
#include "foundation/DMath.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Sweep frequencies are compared at 3 decimals, so that steps that add up to
// an edge reach it whatever the binary rounding.
bool above(double a, double b)
{
    return DMATH_DoubleCompareG(a, b, 3) == 1;
}

bool below(double a, double b)
{
    return DMATH_DoubleCompareS(a, b, 3) == 1;
}

}  // namespace

std::string InterferencePlan::MeasuredText() const
{
    char text[200];
    if (TwoBands)
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f %.6f step %.6f bands 2 samples %ld", F1, F2, F3, F4, Step,
                      Samples);
    else
        std::snprintf(text, sizeof text, "%.6f %.6f step %.6f bands 1 samples %ld", F1, F2, Step, Samples);
    return text;
}

RxInterferenceSweep::RxInterferenceSweep(Generator* generator, Receiver* receiver, QObject* parent,
                                         StepRunner::Delivery delivery)
    : MeasurementEngine(End::Stopped, MeasurementKind::InterferenceSweep, parent, delivery),
      generator_(generator),
      receiver_(receiver)
{
}

RxInterferenceSweep::~RxInterferenceSweep()
{
    runner_.Stop();
    runner_.Wait();  // the steps use this engine's members
}

bool RxInterferenceSweep::Start(const InterferencePlan& plan)
{
    return start([&] {
        // The held sweep stays until this one's first reading, which makes
        // its readings the result, measured (in dBm) with this plan.
        auto swept = std::make_shared<Swept>();
        swept->plan = plan;
        swept->peakFreq = plan.F1;
        {
            std::lock_guard<std::mutex> lock(data_);
            swept_ = swept;
        }
        measuresWith(swept, plan.MeasuredText());
        freq_ = plan.F1;
        first_ = true;
    }, MeasurementOff{generator_, GEN_Tones, false});
}

InterferencePlan RxInterferenceSweep::Plan() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Swept> held = heldReadings<Swept>();
    return held ? held->plan : InterferencePlan{};
}

std::vector<InterferenceReading> RxInterferenceSweep::Readings() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Swept> held = heldReadings<Swept>();
    return held ? held->readings : std::vector<InterferenceReading>{};
}

double RxInterferenceSweep::PeakLevel() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Swept> held = heldReadings<Swept>();
    return held ? held->peakLevel : -200.0;
}

double RxInterferenceSweep::PeakFreq() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Swept> held = heldReadings<Swept>();
    return held ? held->peakFreq : 0.0;
}

bool RxInterferenceSweep::Complete() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Swept> held = heldReadings<Swept>();
    return held && held->complete;
}

// One reading: the receiver was tuned at the end of the step before (or here,
// for the first), and is tuned to the next frequency before the pause.
bool RxInterferenceSweep::step()
{
    std::shared_ptr<Swept> swept;
    {
        std::lock_guard<std::mutex> lock(data_);
        swept = swept_;
    }
    const InterferencePlan plan = swept->plan;
    if (first_) {
        first_ = false;
        {
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            if (generator_)
                generator_->TurnOff();
            // The receiver's set-up, nothing of it after a stop.
            if (receiver_) {
                if (StopGiven())
                    return false;
                receiver_->SetFrequency(freq_);
                if (StopGiven())
                    return false;
                receiver_->SetNumberOfSamples(plan.Samples);
            }
        }
        if (!runner_.Pause(FirstPauseMs))
            return end(End::Stopped);
    }

    double level = 0.0;
    int status = -1;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (receiver_)
            status = receiver_->GetRSSI(&level);
    }
    // A made-up value must not become part of a recordable sweep.
    if (status != 0 || !std::isfinite(level))
        return end(End::Failed);

    InterferenceReading r;
    r.Freq = freq_;
    r.Level = std::clamp(level, -150.0, -60.0);
    r.Band = plan.TwoBands && above(freq_, plan.F2) ? 2 : 1;
    r.Alarm = r.Level > plan.FailLimit;
    {
        std::lock_guard<std::mutex> lock(data_);
        r.Peak = r.Level > swept->peakLevel;
        if (r.Peak) {
            swept->peakLevel = r.Level;
            swept->peakFreq = r.Freq;
        }
        swept->readings.push_back(r);
        // The sweep's first reading replaces the held one (told before it).
        tookFirstReading();
    }
    runner_.Post([this, r] {
        if (OnReading)
            OnReading(r);
    });

    freq_ += plan.Step;
    bool done;
    if (plan.TwoBands) {
        done = above(freq_, plan.F4);
        if (!done && above(freq_, plan.F2) && below(freq_, plan.F3))
            freq_ = plan.F3;
    } else {
        done = above(freq_, plan.F2);
    }
    if (done) {
        {
            std::lock_guard<std::mutex> lock(data_);
            swept->complete = true;
        }
        return end(End::Complete);
    }
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (receiver_)
            receiver_->SetFrequency(freq_);
    }
    if (!runner_.Pause(StepPauseMs))
        return end(End::Stopped);
    return true;
}
