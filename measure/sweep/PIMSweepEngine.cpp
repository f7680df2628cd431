#include "measure/sweep/PIMSweepEngine.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <cstdio>

namespace {

// Sweep frequencies are compared at 3 decimals: each value times 1000,
// rounded half away from zero to a whole number.
long long milliMHz(double MHz)
{
    return std::llround(MHz * 1000.0);
}

bool inWindow(double MHz, double low, double high)
{
    return milliMHz(low) <= milliMHz(MHz) && milliMHz(MHz) <= milliMHz(high);
}

// Readings are plotted within these, dBm.
constexpr double kFloor = -140.0;
constexpr double kCeiling = -60.0;

// Settling after the tones go on, and after the levelling frequencies are set.
constexpr int kSwitchOnSettleMs = 200;
constexpr int kLevelFreqSettleMs = 20;

}  // namespace

std::string PIMSweepRun::MeasuredText() const
{
    std::string text;
    char part[200];
    std::snprintf(part, sizeof part, "axis %.6f %.6f %.6f IM %d P %.6f samples %ld %s sweeps %d", MinRxFreq,
                  MaxRxFreq, FreqStep, IM, TxPower, Samples, NoCalTx ? "levels set" : "levelled", Plan.SweepCount);
    text += part;
    for (int i = 0; i < Plan.SweepCount && i < PIMSweepPlan::kMaxSweeps; ++i) {
        std::snprintf(part, sizeof part, " [%d %d %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %d]", Plan.FixedTone[i],
                      Plan.SweptTone[i], Plan.FixedFreq[i], Plan.SweepStart[i], Plan.SweepStop[i],
                      Plan.SweepStep[i], Plan.LevelFreq1[i], Plan.LevelFreq2[i], Plan.RxWindowMin[i],
                      Plan.RxWindowMax[i], Plan.TraceNumber[i]);
        text += part;
    }
    return text;
}

bool PIMSweepPeak::Offer(double value, double imMHz, double f1MHz, double f2MHz)
{
    if (!(value > Level))
        return false;
    Level = value;
    IMFreq = imMHz;
    F1 = f1MHz;
    F2 = f2MHz;
    return true;
}

PIMSweepEngine::PIMSweepEngine(Generator* generator, Receiver* receiver, Buzzer* buzzer, QObject* parent,
                               StepRunner::Delivery delivery)
    : MeasurementEngine(kStopped, MeasurementKind::PimSweep, parent, delivery),
      gen_(generator),
      rx_(receiver),
      buzzer_(buzzer)
{
}

PIMSweepEngine::~PIMSweepEngine()
{
    Stop();
    // The steps use this engine's members: the run ends, switch-off and
    // all, before they go.
    runner_.Wait();
}

int PIMSweepEngine::CalculatePoints(const PIMSweepPlan& plan, int s, int order, double* tones, double* ims,
                                    int max)
{
    int count = 0;
    if (s < 0 || s >= PIMSweepPlan::kMaxSweeps)
        return 0;
    std::printf("CalculatePoints(%d): IM = %d\n", s, order);
    const double step = plan.SweepStep[s];
    if (!std::isfinite(step) || step <= 0.0) {
        std::printf("CalculatePoints(%d): step %f is not a positive number, no points\n", s, step);
        return 0;
    }
    const int k = order == 5 ? 2 : order == 7 ? 3 : order == 9 ? 4 : 1;
    const double fixed = plan.FixedFreq[s];
    // The tone is stepped by adding the step, as the hardware is stepped;
    // at most max tone steps, so that any step ends.
    double f = plan.SweepStart[s];
    for (int n = 0; milliMHz(f) <= milliMHz(plan.SweepStop[s]); ++n, f += step) {
        if (n >= max || count >= max) {
            std::printf("CalculatePoints(%d): stopped at %d points, %d tone steps\n", s, count, n);
            break;
        }
        const double lo = f <= fixed ? f : fixed;
        const double hi = f <= fixed ? fixed : f;
        const double d = hi - lo;
        const double imHigh = hi + k * d;
        const double imLow = lo - k * d;
        std::printf("Sweep=%d, Fs=%.1f, f=%.1f, fIMl=%.1f, fIMh=%.1f  ==> ", s, fixed, f, imLow, imHigh);
        if (inWindow(imHigh, plan.RxWindowMin[s], plan.RxWindowMax[s])) {
            tones[count] = f;
            ims[count] = imHigh;
            ++count;
            std::printf("FIMh");
        }
        if (count < max && inWindow(imLow, plan.RxWindowMin[s], plan.RxWindowMax[s])) {
            tones[count] = f;
            ims[count] = imLow;
            ++count;
            std::printf("FIMl");
        }
        std::printf("\n");
    }
    std::printf("CalculatePoints(%d): Number Of Points = %d\n", s, count);
    return count;
}

// ---- Owner's side ------------------------------------------------------------------

void PIMSweepEngine::SetDevices(Generator* generator, Receiver* receiver, Buzzer* buzzer)
{
    if (Running())
        return;
    gen_ = generator;
    rx_ = receiver;
    buzzer_ = buzzer;
}

MeasurementOff PIMSweepEngine::tonesOff() const
{
    return MeasurementOff{gen_, GEN_Tones, true};
}

bool PIMSweepEngine::Start(const PIMSweepRun& run, int sweep)
{
    if (Running())
        return false;
    // The run's points are its own until its first reading: the held
    // result stays until then.
    auto points = std::make_shared<Points>();
    points->run = run;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        alarm_ = Alarm::None;
        points_ = points;
    }
    return start(
        [&] {
            run_ = run;
            // Its first reading makes its points the result, measured with
            // this copy.
            measuresWith(points, run.MeasuredText());
            if (sweep >= 0) {
                phase_ = Phase::SweepBegin;
                sweep_ = lastSweep_ = sweep;
            } else {
                phase_ = Phase::Prepare;
                sweep_ = 0;
                lastSweep_ = run_.Plan.SweepCount - 1;
            }
            index_ = 0;
            count_ = 0;
            stopAfterReading_ = false;
            tones_.assign(kMaxPoints, 0.0);
            ims_.assign(kMaxPoints, 0.0);
        },
        tonesOff());
}

bool PIMSweepEngine::StartLevelling(Levelling kind, double dBm, double toleranceDB, std::function<void()> done)
{
    return start(
        [&] {
            phase_ = Phase::Levelling;
            levelKind_ = kind;
            levelDBm_ = dBm;
            levelTolerance_ = toleranceDB;
        },
        tonesOff(), {},
        [done = std::move(done)](const RunOutcome&) {
            if (done)
                done();
        });
}

PIMSweepEngine::Alarm PIMSweepEngine::LastAlarm() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return alarm_;
}

PIMSweepPeak PIMSweepEngine::Peak() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const std::shared_ptr<Points> held = heldReadings<Points>();
    return held ? held->peak : PIMSweepPeak{};
}

std::vector<PIMSweepReading> PIMSweepEngine::Readings(int trace) const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const std::shared_ptr<Points> held = heldReadings<Points>();
    if (trace < 1 || trace > kTraces || !held)
        return {};
    return held->readings[trace - 1];
}

int PIMSweepEngine::PointsMeasured() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const std::shared_ptr<Points> held = heldReadings<Points>();
    return held ? held->measured : 0;
}

bool PIMSweepEngine::ResultComplete() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const std::shared_ptr<Points> held = heldReadings<Points>();
    return held && held->complete;
}

PIMSweepRun PIMSweepEngine::ResultRun() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const std::shared_ptr<Points> held = heldReadings<Points>();
    return held ? held->run : PIMSweepRun{};
}

PIMSweepRun PIMSweepEngine::LastRunCopy() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return points_ ? points_->run : PIMSweepRun{};
}

double PIMSweepEngine::LastReading() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return reading_;
}

// ---- The worker's side -------------------------------------------------------------

bool PIMSweepEngine::pause(int ms)
{
    return runner_.Pause(ms);
}

void PIMSweepEngine::levelTone(Generator* gen, int tone, double dBm)
{
    if (OnLevelling)
        post([this, tone, dBm] { OnLevelling(tone, dBm, true); });
    double achieved = 0.0;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        gen->DoLevelPower(tone, dBm, &achieved, true);
    }
    if (OnLevelling)
        post([this, tone, dBm] { OnLevelling(tone, dBm, false); });
}

bool PIMSweepEngine::periodOff()
{
    MeasurementOff off = tonesOff();
    off.Transmits = false;
    return switchOff(off);
}

bool PIMSweepEngine::step()
{
    switch (phase_) {
    case Phase::Prepare: return prepare();
    case Phase::Level1: return level(1);
    case Phase::Level2: return level(2);
    case Phase::SweepBegin: return beginSweep();
    case Phase::Point: return point();
    case Phase::Finish: {
        // The run's end switches the tones off.
        std::printf("StratSweeps Done All Sweeps, Shuting Down Tx\n");
        {
            // Measured to its end: offered for recording when it plotted.
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            points_->complete = points_->measured > 0;
        }
        return end(0);
    }
    case Phase::Levelling: return levelOutsideARun();
    }
    return false;
}

bool PIMSweepEngine::levelOutsideARun()
{
    Generator* gen = gen_;
    if (!gen)
        return false;
    for (int tone = 1; tone <= 2 && !runner_.StopRequested(); ++tone) {
        if (levelKind_ == Levelling::Full) {
            levelTone(gen, tone, levelDBm_);
            continue;
        }
        {
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            const int on = SwitchOn(gen, {GEN_ToneSwitch(tone)});
            if (on == MEAS_SwitchOnStopped)
                return false;
            if (on != 0)
                return end(kSwitchOnFailed);
            // The other tone's off is not read back: refused, it may still
            // be on until the end's read-back says otherwise.
            if (gen->SetOff(3 - tone) != 0) {
                MEAS_MarkMayBeOn(tone == 1 ? GEN_Tone2 : GEN_Tone1);
                return end(kHardwareFailed);
            }
        }
        // The tone settles alone; no lock is held meanwhile.
        if (!pause(kSwitchOnSettleMs))
            break;
        double out = 0.0;
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (StopGiven())
            break;
        gen->DoRelevelPower(tone, levelDBm_, levelTolerance_, &out);
    }
    return false;  // one step: the whole levelling
}

bool PIMSweepEngine::prepare()
{
    if (const int refused = txCheck())
        return end(refused);
    if (runner_.StopRequested())
        return false;
    // The sweeps read with the settings' sample count: one that could not
    // be given back to the receiver is sent first, or the run fails as at a
    // failed reading, before any tone goes on.
    if (rx_ && rx_->RestoreSettingsSamples() != 0)
        return end(kHardwareFailed);
    std::printf("StratSweeps: ====================== Start Sweeps ==========================\n");
    phase_ = Phase::SweepBegin;
    if (!gen_)
        return true;
    {
        // Each request only while no stop was given.
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        const auto stopped = [this] { return StopGiven(); };
        if (run_.NoCalTx)
            return MEAS_SendSetUp(stopped, [this] { gen_->SetTxLevel(1, run_.TxPower); },
                                  [this] { gen_->SetTxLevel(2, run_.TxPower); }) == SetUpEnd::Sent;
        if (MEAS_SendSetUp(stopped, [this] { gen_->SetFreq(1, run_.Plan.LevelFreq1[0]); },
                           [this] { gen_->SetFreq(2, run_.Plan.LevelFreq2[0]); }) != SetUpEnd::Sent)
            return false;
    }
    if (!pause(kLevelFreqSettleMs))
        return false;
    // Without levelling the tones keep the levels they had.
    if (run_.NeedCal)
        phase_ = Phase::Level1;
    return true;
}

bool PIMSweepEngine::level(int tone)
{
    if (runner_.StopRequested())
        return false;
    levelTone(gen_, tone, run_.TxPower);
    phase_ = tone == 1 ? Phase::Level2 : Phase::SweepBegin;
    return true;
}

bool PIMSweepEngine::beginSweep()
{
    if (sweep_ > lastSweep_) {
        phase_ = Phase::Finish;
        return true;
    }
    if (runner_.StopRequested())
        return false;
    if (const int refused = txCheck())
        return end(refused);
    const int s = sweep_;
    if (s >= run_.Plan.SweepCount || s >= PIMSweepPlan::kMaxSweeps)
        return end(kNoSuchSweep);
    std::printf("StratSweeps: Going To StatrtSweep(%d)\n", s);
    count_ = CalculatePoints(run_.Plan, s, run_.IM, tones_.data(), ims_.data(), kMaxPoints);
    if (count_ == 0) {
        // A sweep without a point is skipped; the generator stays as it was.
        std::printf("StratSweeps: Sweep %d Done\n", 0);
        if (buzzer_)
            buzzer_->TurnOff();
        ++sweep_;
        return true;
    }
    if (!gen_ || !rx_)
        return end(kHardwareFailed);
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        // Fixed tone, swept tone and receiver first, each only while no stop
        // was given; only then the tones go on.
        const SetUpEnd setUp = MEAS_SendSetUp(
            [this] { return StopGiven(); }, [&] { return gen_->SetFreq(run_.Plan.FixedTone[s], run_.Plan.FixedFreq[s]); },
            [&] { return gen_->SetFreq(run_.Plan.SweptTone[s], tones_[0]); }, [&] { return rx_->SetFrequency(ims_[0]); });
        if (setUp == SetUpEnd::Stopped)
            return false;
        if (setUp == SetUpEnd::Failed)
            return end(kHardwareFailed);
        const int on = SwitchOn(gen_, {GEN_Tone1, GEN_Tone2});
        if (on == MEAS_SwitchOnStopped)
            return false;
        if (on != 0)
            return end(kSwitchOnFailed);
    }
    if (!pause(kSwitchOnSettleMs))
        return false;
    rx_->VSWR_Alarm = false;
    index_ = 1;
    phase_ = Phase::Point;
    return true;
}

bool PIMSweepEngine::point()
{
    const int s = sweep_;
    const int i = index_;
    // A stop asked for while the last point was published ends the sweep
    // before another reading.
    if (runner_.StopRequested())
        return false;
    // Alarms end the run after one more reading that is not plotted; the
    // tones go off first.
    if (const int refused = txCheck()) {
        (void)refused;
        periodOff();
        stopAfterReading_ = true;
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        alarm_ = Alarm::TxForbidden;
    }
    if (rx_->VSWR_Alarm) {
        periodOff();
        stopAfterReading_ = true;
        rx_->VSWR_Alarm = false;
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        alarm_ = Alarm::Vswr;
    }

    double reading = 0.0;
    bool failed = false;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        failed = rx_->GetRSSI(&reading) != 0 || !std::isfinite(reading);
        // The next point settles while this one is published.
        if (!failed && i < count_)
            failed = gen_->SetFreq(run_.Plan.SweptTone[s], tones_[i]) != 0 || rx_->SetFrequency(ims_[i]) != 0;
    }
    if (runner_.StopRequested())
        return false;
    if (stopAfterReading_)
        return end(kStopped);
    if (failed)
        return end(kHardwareFailed);

    reading = std::clamp(reading, kFloor, kCeiling);
    if (buzzer_)
        buzzer_->SoundWhile(reading > run_.FailLimit);
    const double im = ims_[i - 1];
    const double tone = tones_[i - 1];
    const int trace = run_.Plan.TraceNumber[s];
    const bool fixedIsOne = run_.Plan.FixedTone[s] == 1;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        reading_ = reading;
        Points& points = *points_;
        if (trace >= 1 && trace <= kTraces) {
            points.readings[trace - 1].push_back({im, reading});
            ++points.measured;
        }
        points.peak.Offer(reading, im, fixedIsOne ? run_.Plan.FixedFreq[s] : tone,
                          fixedIsOne ? tone : run_.Plan.FixedFreq[s]);
        // The run's first reading makes its points the held result.
        tookFirstReading();
    }
    if (OnPoint) {
        const PIMSweepReading r{im, reading};
        const int plotted = trace >= 1 && trace <= kTraces ? trace : 0;
        const bool blink = i < count_;
        post([this, plotted, r, blink] { OnPoint(plotted, r, blink); });
    }

    if (i == count_) {
        // A sweep's switch-off that cannot be confirmed ends the run; after
        // the last sweep the run has measured to its end all the same, and
        // its end tries the switch-off again.
        if (!periodOff() && sweep_ < lastSweep_)
            return end(kHardwareFailed);
        std::printf("StratSweeps: Sweep %d Done\n", 0);
        if (buzzer_)
            buzzer_->TurnOff();
        ++sweep_;
        phase_ = Phase::SweepBegin;
        return true;
    }
    ++index_;
    return true;
}
