#include "measure/pim/PIMvsTimeEngine.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/DMath.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "reports/ReportText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// The return loss as the right axis shows it: dB held within 0 to 24 (a
// reading below -10 dB, a reverse power far above the forward one, is shown
// as 18.1; the held value is kept), or VSWR of the unheld return loss within
// 1 to 9.
double rightAxisValue(int units, double* rloss)
{
    if (units == 1) {
        double r = *rloss;
        if (r < -10.0)
            r = 18.1;
        else if (r < 0.0)
            r = 0.0;
        else if (r > 24.0)
            r = 24.0;
        *rloss = r;
        return r;
    }
    double v = 9.0;
    DMATH_RF_RLOSS_To_VSWR(*rloss, &v);
    if (!std::isfinite(v))
        v = 9.0;
    return std::clamp(v, 1.0, 9.0);
}

}  // namespace

PIMvsTimeSettings PIMvsTimeSettings::From(const PimTestPoint& tp, int testTime, bool txOff, bool fwdRev, int vswrUnits,
                                          long samples)
{
    PIMvsTimeSettings s;
    s.F1 = tp.F1;
    s.F2 = tp.F2;
    s.IMFrequency = tp.IMFrequency;
    s.IM = tp.IM;
    s.IMSide = tp.IM_Side;
    s.Samples = samples;
    s.TestTime = testTime;
    s.TxOff = txOff;
    s.PIMUnits = tp.Units;
    s.TxPower = tp.TargetTxPower;
    s.PassLimit = tp.PassIMLevel;
    s.FailLimit = tp.MargIMLevel;
    s.FwdRev = fwdRev;
    s.VSWRUnits = vswrUnits;
    return s;
}

std::string PIMvsTimeSettings::MeasuredText() const
{
    char text[160];
    std::snprintf(text, sizeof text, "%.6f %.6f %.3f %.6f %d %d %ld", F1, F2, TxPower, IMFrequency, IM, IMSide,
                  Samples);
    return text;
}

double PIMvsTimeEngine::PimIn(const PIMvsTimePoint& point, const PIMvsTimeSettings& measured, int units)
{
    return units == 0 ? point.PIMdBm - measured.TxPower : point.PIMdBm;
}

double PIMvsTimeEngine::RightIn(const PIMvsTimePoint& point, int vswrUnits)
{
    double rloss = point.RLoss;
    return rightAxisValue(vswrUnits, &rloss);
}

// One run: its settings and readings. The worker writes, everyone reads,
// under GLOBAL_AppLock; `dropped` is set by the owner when it stops or
// replaces the run, so that its remaining readings are not delivered.
struct PIMvsTimeEngine::Run {
    PIMvsTimeSettings settings;
    Generator* generator = nullptr;
    Receiver* receiver = nullptr;
    std::vector<PIMvsTimePoint> readings;
    PIMvsTimeEnd end = PIMvsTimeEnd::None;
    double elapsed = 0.0;
    std::atomic<bool> dropped{false};
    // Worker only.
    bool tonesOn = false;
    int steps = 0;
    double startTime = 0.0;
    double rloss = 0.0;
};

PIMvsTimeEngine::PIMvsTimeEngine(Generator* generator, Receiver* receiver, StepRunner::Delivery delivery)
    : MeasurementEngine(PIMvsTimeEnd::Stopped, MeasurementKind::PimVsTime, nullptr, delivery),
      generator_(generator), receiver_(receiver), clock_(DTOOL_MonotonicSeconds)
{
}

PIMvsTimeEngine::~PIMvsTimeEngine()
{
    Stop();
    // The steps use this engine's members: the run ends, switch-off and
    // all, before they go.
    runner_.Wait();
}

void PIMvsTimeEngine::SetDevices(Generator* generator, Receiver* receiver)
{
    generator_ = generator;
    receiver_ = receiver;
}

void PIMvsTimeEngine::SetTiming(int firstMs, int everyMs, Clock clock)
{
    firstMs_ = firstMs;
    everyMs_ = everyMs;
    clock_ = clock ? std::move(clock) : Clock(DTOOL_MonotonicSeconds);
}

bool PIMvsTimeEngine::Start(const PIMvsTimeSettings& settings, MeasurementOrigin origin, std::function<void()> opening)
{
    // While a stopped run still ends, the new run begins after it.
    const StepRunner::StartResult started = QueueStart([this, settings, origin, opening = std::move(opening)] {
        SetOrigin(origin);
        begin(settings, opening);
    });
    if (started == StepRunner::StartResult::Queued) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (run_)
            run_->dropped = true;
    }
    return started != StepRunner::StartResult::Refused;
}

void PIMvsTimeEngine::begin(const PIMvsTimeSettings& settings, const std::function<void()>& opening)
{
    auto run = std::make_shared<Run>();
    run->settings = settings;
    run->generator = generator_;
    run->receiver = receiver_;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (run_)
            run_->dropped = true;
        run_ = run;
    }
    // Whatever the run switched on goes off at its end; a transmitter-off
    // run sends the same requests, but has nothing of its own to report.
    start(
        [this, run, &opening] {
            stepRun_ = run;
            setOpening(opening);
            measuresWith(run, run->settings.MeasuredText());
        },
        MeasurementOff{run->generator, GEN_Tones, !settings.TxOff});
}

void PIMvsTimeEngine::Stop()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (run_) {
            run_->dropped = true;
            if (run_->end == PIMvsTimeEnd::None)
                run_->end = PIMvsTimeEnd::Stopped;
        }
    }
    if (Running()) {
        MeasurementEngine::Stop();
        return;
    }
    // No run: the tones go off all the same, as a precaution before a
    // setting changes, unless another measurement holds the slot; after a
    // switch-off that could not be confirmed, confirmed this time.
    MeasurementEngine::Stop();
    StopThenOff(generator_);
}

bool PIMvsTimeEngine::failBeforeReading(Run& run)
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (run.dropped.load())
            return false;
        run.end = PIMvsTimeEnd::Failed;
    }
    return end(PIMvsTimeEnd::Failed);
}

bool PIMvsTimeEngine::step()
{
    const std::shared_ptr<Run> run = stepRun_;
    if (!run->tonesOn) {
        // The run reads with the settings' sample count: one that could not
        // be given back to the receiver is sent first, or the run fails as
        // after a failed reading, before the tones go on; nothing of it
        // after a stop.
        if (runner_.StopRequested())
            return false;
        if (run->receiver && run->receiver->RestoreSettingsSamples() != 0)
            return failBeforeReading(*run);
        // The tones go on from the worker, after the set-up handed to the
        // hardware queue before the start. A switch-on the server did not
        // take ends the run as a failed reading does: nothing of it is a
        // reading of the line excited (the run's end switches both tones
        // off, confirmed).
        run->tonesOn = true;
        if (runner_.StopRequested())
            return false;
        if (!run->settings.TxOff && run->generator) {
            const int on = SwitchOn(run->generator, {GEN_Tone1, GEN_Tone2});
            if (on == MEAS_SwitchOnStopped)
                return false;
            if (on != 0)
                return failBeforeReading(*run);
        }
    }
    if (!runner_.Pause(run->steps == 0 ? firstMs_ : everyMs_))
        return false;
    ++run->steps;
    const PIMvsTimeSettings& s = run->settings;

    // Alarms, from the owner's check and the last reading's reverse power.
    PIMvsTimeEnd alarm = PIMvsTimeEnd::None;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (AlarmCheck && AlarmCheck())
            alarm = PIMvsTimeEnd::Alarm;
        else if (run->receiver && run->receiver->VSWR_Alarm)
            alarm = PIMvsTimeEnd::VSWRAlarm;
    }

    PIMvsTimeEnd end = alarm;
    PIMvsTimePoint point;
    bool timed = false, plotted = false;
    double t = 0.0;
    if (end == PIMvsTimeEnd::None) {
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        if (runner_.StopRequested())
            return false;
        int status = -1;
        double reading = 0.0;
        if (run->receiver) {
            if (s.FwdRev) {
                double phase = 0, forward = 0, reverse = 0;
                status = run->receiver->GetRSSI_dBm_Deg_Fwd_Rev(&reading, &phase, &forward, &reverse);
                if (status == 0)
                    run->rloss = forward - reverse;
            } else {
                status = run->receiver->GetRSSI(&reading);
            }
        }
        // A reading under way when Stop came is dropped.
        if (runner_.StopRequested())
            return false;
        if (status != 0 || !std::isfinite(reading)) {
            end = PIMvsTimeEnd::Failed;
        } else {
            const double now = clock_();
            if (run->steps == 1)
                run->startTime = now;
            else
                t = now - run->startTime;
            timed = true;
            point.T = t;
            point.PIMdBm = std::clamp(reading, -140.0, -60.0);
            // The reading past the test time ends the run and plots nothing.
            if (t > s.TestTime) {
                end = PIMvsTimeEnd::Finished;
            } else {
                point.PIM = PimIn(point, s, s.PIMUnits);
                if (s.FwdRev && (s.VSWRUnits == 1 || s.VSWRUnits == 2)) {
                    point.Right = rightAxisValue(s.VSWRUnits, &run->rloss);
                    point.HasRight = !s.TxOff;
                }
                point.RLoss = run->rloss;
                plotted = true;
            }
        }
    }

    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (run->dropped.load())
            return false;
        if (timed)
            run->elapsed = t;
        if (plotted)
            run->readings.push_back(point);
        if (end != PIMvsTimeEnd::None)
            run->end = end;
        // The first reading replaces the last test.
        if (plotted)
            tookFirstReading();
    }
    if (plotted)
        post([this, run, point] {
            if (!run->dropped.load() && OnPoint)
                OnPoint(point);
        });
    // The run's end switches the tones off (confirmed) and then tells how.
    return end == PIMvsTimeEnd::None ? true : this->end(end);
}

std::vector<PIMvsTimePoint> PIMvsTimeEngine::Readings() const
{
    const std::shared_ptr<Run> held = result();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return held ? held->readings : std::vector<PIMvsTimePoint>{};
}

int PIMvsTimeEngine::ReadingCount() const
{
    const std::shared_ptr<Run> held = result();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return held ? int(held->readings.size()) : 0;
}

PIMvsTimeSettings PIMvsTimeEngine::Settings() const
{
    const std::shared_ptr<Run> held = result();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return held ? held->settings : PIMvsTimeSettings{};
}

PIMvsTimeEnd PIMvsTimeEngine::End() const
{
    const std::shared_ptr<Run> held = result();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return held ? held->end : PIMvsTimeEnd::None;
}

double PIMvsTimeEngine::Elapsed() const
{
    const std::shared_ptr<Run> held = result();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return held ? held->elapsed : 0.0;
}

double PIMvsTimeEngine::PeakPIMdBm() const
{
    const std::shared_ptr<Run> held = result();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    double peak = -200.0;
    if (held)
        for (const PIMvsTimePoint& p : held->readings)
            peak = std::max(peak, p.PIMdBm);
    return peak;
}

int PIMvsTimeEngine::PassFail() const
{
    const double peak = PeakPIMdBm();
    const PIMvsTimeSettings s = Settings();
    return ReportText::State(peak, s.PassLimit, s.FailLimit);
}
