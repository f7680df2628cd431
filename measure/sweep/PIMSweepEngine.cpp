#include "measure/sweep/PIMSweepEngine.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "instrument/HardwareFault.h"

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
    : QObject(parent), gen_(generator), rx_(receiver), buzzer_(buzzer), runner_(this, delivery)
{
    // Every stop goes through a step, which switches the tones off.
    runner_.StepsEndTheRun();
    runner_.UseSlot(MeasurementKind::PimSweep, [this] { Stop(); });
}

PIMSweepEngine::~PIMSweepEngine()
{
    Stop();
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
    if (runner_.Running())
        return;
    gen_ = generator;
    rx_ = receiver;
    buzzer_ = buzzer;
}

bool PIMSweepEngine::Start(const PIMSweepRun& run, int sweep)
{
    if (runner_.Running())
        return false;
    runner_.Wait();  // a finished worker not yet joined
    run_ = run;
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
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        result_ = 0;
        alarm_ = Alarm::None;
        peak_ = PIMSweepPeak{};
        for (auto& trace : readings_)
            trace.clear();
        measured_ = 0;
    }
    return startRun([this] { return step(); },
                    [this] {
                        if (OnFinished)
                            OnFinished(Result());
                    });
}

bool PIMSweepEngine::startRun(std::function<bool()> steps, std::function<void()> finished)
{
    // Stop asks the steps (the runner's flag does not end the run between
    // them), so every run ends with a step that returns false.
    return runner_.Start(std::move(steps), std::move(finished));
}

bool PIMSweepEngine::StartLevelling(Levelling kind, double dBm, double toleranceDB, std::function<void()> done)
{
    if (runner_.Running())
        return false;
    runner_.Wait();  // a finished worker not yet joined
    Generator* gen = gen_;
    auto levelOnce = [this, gen, kind, dBm, toleranceDB]() {
        if (!gen)
            return false;
        for (int tone = 1; tone <= 2 && !runner_.StopRequested(); ++tone) {
            if (kind == Levelling::Full) {
                levelTone(gen, tone, dBm);
                continue;
            }
            {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                gen->SetOnOff(tone, 1);
                gen->SetOnOff(3 - tone, 0);
            }
            // The tone settles alone; no lock is held meanwhile.
            if (!pause(kSwitchOnSettleMs))
                break;
            double out = 0.0;
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            gen->DoRelevelPower(tone, dBm, toleranceDB, &out);
        }
        return false;  // one step: the whole levelling
    };
    return startRun(levelOnce, [done = std::move(done)] {
        if (done)
            done();
    });
}

void PIMSweepEngine::Stop()
{
    runner_.Stop();
}

HardwareQueue::Ticket PIMSweepEngine::StopThen(std::function<void()> then, QObject* context, std::function<void()> done)
{
    return runner_.StopThen(std::move(then), context, std::move(done));
}

int PIMSweepEngine::Result() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return result_;
}

PIMSweepEngine::Alarm PIMSweepEngine::LastAlarm() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return alarm_;
}

PIMSweepPeak PIMSweepEngine::Peak() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return peak_;
}

std::vector<PIMSweepReading> PIMSweepEngine::Readings(int trace) const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (trace < 1 || trace > kTraces)
        return {};
    return readings_[trace - 1];
}

int PIMSweepEngine::PointsMeasured() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return measured_;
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
        runner_.Post([this, tone, dBm] { OnLevelling(tone, dBm, true); });
    double achieved = 0.0;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        gen->DoLevelPower(tone, dBm, &achieved, true);
    }
    if (OnLevelling)
        runner_.Post([this, tone, dBm] { OnLevelling(tone, dBm, false); });
}

int PIMSweepEngine::tonesOff()
{
    std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
    return gen_ ? gen_->TurnOff() : 0;
}

bool PIMSweepEngine::failed(int result)
{
    // The run ends now and the owner's box comes at once; the tones go off
    // on the hardware queue, confirmed, and the slot goes back after them.
    HWFAULT_StopWithTonesOff(runner_, gen_, [this] {
        if (OnOffUnconfirmed)
            OnOffUnconfirmed();
    });
    return finish(result);
}

bool PIMSweepEngine::finish(int result)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    result_ = result;
    return false;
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
        std::printf("StratSweeps Done All Sweeps, Shuting Down Tx\n");
        return finish(tonesOff());
    }
    }
    return false;
}

bool PIMSweepEngine::prepare()
{
    if (const int refused = txCheck())
        return finish(refused);
    if (runner_.StopRequested())
        return finish(kStopped);
    std::printf("StratSweeps: ====================== Start Sweeps ==========================\n");
    phase_ = Phase::SweepBegin;
    if (!gen_)
        return true;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (run_.NoCalTx) {
            gen_->SetTxLevel(1, run_.TxPower);
            gen_->SetTxLevel(2, run_.TxPower);
            return true;
        }
        gen_->SetFreq(1, run_.Plan.LevelFreq1[0]);
        gen_->SetFreq(2, run_.Plan.LevelFreq2[0]);
    }
    if (!pause(kLevelFreqSettleMs))
        return finish(kStopped);
    // Without levelling the tones keep the levels they had.
    if (run_.NeedCal)
        phase_ = Phase::Level1;
    return true;
}

bool PIMSweepEngine::level(int tone)
{
    if (runner_.StopRequested())
        return finish(kStopped);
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
        return finish(kStopped);
    if (const int refused = txCheck())
        return finish(refused);
    const int s = sweep_;
    if (s >= run_.Plan.SweepCount || s >= PIMSweepPlan::kMaxSweeps)
        return finish(kNoSuchSweep);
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
        return finish(kHardwareFailed);
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        // Fixed tone, swept tone and receiver first; only then the tones go on.
        if (gen_->SetFreq(run_.Plan.FixedTone[s], run_.Plan.FixedFreq[s]) != 0 ||
            gen_->SetFreq(run_.Plan.SweptTone[s], tones_[0]) != 0 || rx_->SetFrequency(ims_[0]) != 0)
            return failed(kHardwareFailed);
        if (gen_->SetOnOff(1, 1) != 0 || gen_->SetOnOff(2, 1) != 0)
            return failed(kSwitchOnFailed);
    }
    if (!pause(kSwitchOnSettleMs)) {
        tonesOff();
        return finish(kStopped);
    }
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
    if (runner_.StopRequested()) {
        tonesOff();
        return finish(kStopped);
    }
    // Alarms end the run after one more reading that is not plotted; the
    // tones go off first.
    if (const int refused = txCheck()) {
        (void)refused;
        tonesOff();
        stopAfterReading_ = true;
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        alarm_ = Alarm::TxForbidden;
    }
    if (rx_->VSWR_Alarm) {
        tonesOff();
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
    if (runner_.StopRequested() || stopAfterReading_) {
        tonesOff();
        return finish(kStopped);
    }
    if (failed)
        return this->failed(kHardwareFailed);

    reading = std::clamp(reading, kFloor, kCeiling);
    if (buzzer_)
        buzzer_->SoundWhile(reading > run_.FailLimit);
    const double value = run_.Units == 0 ? reading - run_.TxPower : reading;
    const double im = ims_[i - 1];
    const double tone = tones_[i - 1];
    const int trace = run_.Plan.TraceNumber[s];
    const bool fixedIsOne = run_.Plan.FixedTone[s] == 1;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        reading_ = reading;
        if (trace >= 1 && trace <= kTraces) {
            readings_[trace - 1].push_back({im, value});
            ++measured_;
        }
        peak_.Offer(value, im, fixedIsOne ? run_.Plan.FixedFreq[s] : tone, fixedIsOne ? tone : run_.Plan.FixedFreq[s]);
    }
    if (OnPoint) {
        const PIMSweepReading r{im, value};
        const int plotted = trace >= 1 && trace <= kTraces ? trace : 0;
        const bool blink = i < count_;
        runner_.Post([this, plotted, r, blink] { OnPoint(plotted, r, blink); });
    }

    if (i == count_) {
        tonesOff();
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
