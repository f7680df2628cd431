#include "measure/pim/LivePimEngine.h"

#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "instrument/HardwareFault.h"

#include <algorithm>
#include <memory>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr int kReadingPeriodMs = 350;
constexpr int kHeldPollMs = 50;
constexpr int kSettleMs = 200;

using HwLock = std::lock_guard<std::recursive_mutex>;

}  // namespace

LivePimEngine::LivePimEngine(Generator* generator, Receiver* receiver, StepRunner::Delivery delivery)
    : generator_(generator), receiver_(receiver), runner_(nullptr, delivery)
{
    runner_.UseSlot(MeasurementKind::LivePim, [this] { Stop(); });
}

LivePimEngine::~LivePimEngine()
{
    runner_.Stop();
    // The end job uses this engine.
    HardwareQueue::Instance().WaitFor(endTicket_);
    runner_.Wait();
}

void LivePimEngine::SetSlotStop(std::function<void()> stop)
{
    runner_.UseSlot(MeasurementKind::LivePim, std::move(stop));
}

void LivePimEngine::SetDevices(Generator* generator, Receiver* receiver)
{
    if (runner_.Running())
        return;
    generator_ = generator;
    receiver_ = receiver;
}

bool LivePimEngine::Start()
{
    if (runner_.StartQueued() || (runner_.Running() && !runner_.StopRequested()))
        return false;
    {
        // What a stopped run left queued is not done by the next one.
        std::lock_guard<std::mutex> lock(commandLock_);
        commands_.clear();
    }
    quickCalQueued_ = false;
    return startWorker();
}

bool LivePimEngine::startWorker()
{
    bool ending;
    {
        std::lock_guard<std::mutex> lock(commandLock_);
        ending = ending_;
    }
    // A worker past its last step (after a failed reading) is let end: it
    // took no stop, and has given the slot back once joined.
    if (ending)
        runner_.Wait();
    // A run that is ending (stopped, or its end job not run yet) is followed
    // by this one once it has ended, on the owner's thread: a worker started
    // now would be waited for by the end job, and would wait for it.
    return runner_.QueueStart([this] { beginWorker(); }) != StepRunner::StartResult::Refused;
}

void LivePimEngine::beginWorker()
{
    runner_.Wait();  // a worker past its last step
    {
        std::lock_guard<std::mutex> lock(commandLock_);
        ending_ = false;
    }
    runner_.Start([this] { return step(); }, [this] {
        if (OnFinished)
            OnFinished();
    });
}

void LivePimEngine::queue(Command command)
{
    bool start;
    {
        std::lock_guard<std::mutex> lock(commandLock_);
        commands_.push_back(std::move(command));
        start = ending_ || !runner_.Running() || runner_.StopRequested();
    }
    if (start)
        startWorker();
    else
        runner_.Wake();
}

bool LivePimEngine::runCommands()
{
    bool ran = false;
    for (;;) {
        Command command;
        {
            std::lock_guard<std::mutex> lock(commandLock_);
            if (commands_.empty() || runner_.StopRequested())
                return ran;
            command = std::move(commands_.front());
            commands_.pop_front();
        }
        command.run();
        if (command.done)
            runner_.Post(std::move(command.done));
        ran = true;
    }
}

bool LivePimEngine::settle(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return true;
        if (!runner_.Pause(int(left)))
            return false;
    }
}

void LivePimEngine::QueueOn(std::function<void()> done)
{
    queue({[this] {
               receiver_->VSWR_Alarm = false;
               SwitchOn();
           },
           std::move(done)});
}

void LivePimEngine::QueueOff(std::function<void()> done)
{
    queue({[this] { SwitchOff(); }, std::move(done)});
}

void LivePimEngine::QueueGeneratorOff()
{
    queue({[this] {
               HwLock hw(CLIENT_HardwareLock());
               generator_->TurnOff();
           },
           {}});
}

void LivePimEngine::QueueLevelTone(int tone, double target, std::function<void(double)> done)
{
    auto achieved = std::make_shared<double>(target);
    queue({[this, tone, target, achieved] {
               HwLock hw(CLIENT_HardwareLock());
               generator_->DoLevelPower(tone, target, achieved.get(), false);
           },
           [achieved, done = std::move(done)] {
               if (done)
                   done(*achieved);
           }});
}

void LivePimEngine::QueueRequests(std::function<void()> run, std::function<void()> done)
{
    queue({std::move(run), std::move(done)});
}

void LivePimEngine::Stop()
{
    // A start still waiting does not happen.
    runner_.Stop();
}

HardwareQueue::Ticket LivePimEngine::StopThen(std::function<void()> then, QObject* context, std::function<void()> done)
{
    endTicket_ = runner_.StopThen(std::move(then), context, std::move(done));
    return endTicket_;
}

void LivePimEngine::Wait() { runner_.Wait(); }

void LivePimEngine::SetPlan(const LivePimPlan& plan)
{
    std::lock_guard<std::mutex> lock(planLock_);
    nextPlan_ = plan;
    planWaiting_ = txOn_.load();
    if (!planWaiting_)
        plan_ = plan;
}

LivePimPlan LivePimEngine::Plan() const
{
    std::lock_guard<std::mutex> lock(planLock_);
    return plan_;
}

void LivePimEngine::SetOutsideAlarms(bool paShutDown, bool paHot, bool noTxOnLinePower)
{
    paShutDown_ = paShutDown;
    paHot_ = paHot;
    noTxOnLinePower_ = noTxOnLinePower;
}

void LivePimEngine::Hold()
{
    // Enabled first: a step that finds the new epoch also finds the hold.
    Enabled = 0;
    ++epoch_;
}

void LivePimEngine::Resume() { Enabled = 1; }

int LivePimEngine::SwitchOn()
{
    HwLock hw(CLIENT_HardwareLock());
    {
        std::lock_guard<std::mutex> lock(planLock_);
        plan_ = nextPlan_;
        planWaiting_ = false;
        txLimitAt_ = DTOOL_MonotonicSeconds() + plan_.TxLimitSeconds;
    }
    const int rc = generator_->TurnOn();
    txStartTime_ = 0;
    firstReading_ = true;
    periodFailed_ = false;
    txLimitArmed_ = true;
    txOn_ = true;
    ++epoch_;
    return rc;
}

int LivePimEngine::SwitchOff()
{
    HwLock hw(CLIENT_HardwareLock());
    const int rc = generator_->TurnOff();
    markOff();
    return rc;
}

void LivePimEngine::markOff()
{
    txOn_ = false;
    ++epoch_;
    std::lock_guard<std::mutex> lock(planLock_);
    if (planWaiting_) {
        plan_ = nextPlan_;
        planWaiting_ = false;
    }
}

void LivePimEngine::SendTones(Generator* generator, double* f1, double* f2)
{
    HwLock hw(CLIENT_HardwareLock());
    generator->SetFreq(1, *f1);
    generator->GetFrequency(1, f1);
    generator->SetFreq(2, *f2);
    generator->GetFrequency(2, f2);
}

void LivePimEngine::TuneReceiver(Receiver* receiver, double* imFrequency)
{
    if (receiver->FrequencyInRange(*imFrequency) != 1)
        return;
    HwLock hw(CLIENT_HardwareLock());
    receiver->SetFrequency(*imFrequency);
    receiver->GetFrequency(imFrequency);
}

void LivePimEngine::ClearVswrAlarm() { receiver_->VSWR_Alarm = false; }

void LivePimEngine::SetTxLevels(double dBm)
{
    HwLock hw(CLIENT_HardwareLock());
    generator_->SetTxLevel(1, dBm);
    generator_->SetTxLevel(2, dBm);
}

bool LivePimEngine::StartQuickCal(const LivePimPlan& plan, std::function<void(double)> done)
{
    if (quickCalQueued_.exchange(true))
        return false;
    auto fwd = std::make_shared<double>(0.0);
    queue({[this, plan, fwd] {
               double level = 0, phase = 0, rev = 0;
               double& forward = *fwd;
               for (int tone = 1; tone <= 2; ++tone) {
                   {
                       HwLock hw(CLIENT_HardwareLock());
                       generator_->SetOnOff(tone, 1);
                       generator_->SetOnOff(tone == 1 ? 2 : 1, 0);
                   }
                   if (!settle(kSettleMs))
                       return;
                   HwLock hw(CLIENT_HardwareLock());
                   generator_->DoRelevelPower(tone, plan.TargetTxPower, plan.LevelTolerance, nullptr);
                   receiver_->GetRSSI_dBm_Deg_Fwd_Rev(&level, &phase, &forward, &rev);
                   if (std::fabs(forward - plan.TargetTxPower) > 3 * plan.LevelTolerance) {
                       double achieved = 0;
                       generator_->DoLevelPower(tone, plan.TargetTxPower, &achieved, false);
                   }
               }
               {
                   HwLock hw(CLIENT_HardwareLock());
                   generator_->DoRelevelPowerBoth(plan.TargetTxPower + 3, plan.LevelTolerance, nullptr);
                   generator_->TurnOn();
               }
               if (!settle(kSettleMs))
                   return;
               HwLock hw(CLIENT_HardwareLock());
               receiver_->GetRSSI_dBm_Deg_Fwd_Rev(&level, &phase, &forward, &rev);
           },
           [this, fwd, done = std::move(done)] {
               quickCalQueued_ = false;
               if (done)
                   done(*fwd);
           }});
    return true;
}

int LivePimEngine::ReadOnce(double* level)
{
    HwLock hw(CLIENT_HardwareLock());
    const int status = receiver_->GetRSSI(level);
    lastFailed_ = status != 0 || !std::isfinite(*level);
    return status;
}

bool LivePimEngine::checkAlarms()
{
    const bool wasOn = txOn_.load();
    Alarm alarm;
    if (paShutDown_.load() || paHot_.load()) {
        alarm = Alarm::PaTemperature;  // the tones go off even when they are off
    } else if (wasOn && receiver_->VSWR_Alarm) {
        receiver_->VSWR_Alarm = false;
        alarm = Alarm::Vswr;
    } else if (wasOn && noTxOnLinePower_.load()) {
        alarm = Alarm::NoTxOnLinePower;
    } else {
        return false;
    }
    // Off as after every alarm: the generator, then the switch of the tones.
    generator_->TurnOff();
    if (!wasOn)
        return false;
    SwitchOff();
    if (OnAlarm)
        runner_.Post([this, alarm] { OnAlarm(alarm); });
    return true;
}

bool LivePimEngine::endAfterFailure()
{
    // What was queued before the worker ends is still done (an Off pressed
    // while the failed reading was under way); what is queued later starts
    // a worker of its own.
    for (;;) {
        runCommands();
        std::lock_guard<std::mutex> lock(commandLock_);
        if (commands_.empty() || runner_.StopRequested()) {
            ending_ = true;
            return false;
        }
    }
}

bool LivePimEngine::step()
{
    // Enabled before the commands: a Resume given after commands were queued
    // finds them run before its reading.
    const bool enabled = Enabled.load() != 0;
    if (runCommands())
        return true;
    LivePimReading r;
    {
        std::unique_lock<std::recursive_mutex> hw(CLIENT_HardwareLock());
        checkAlarms();
        if (txLimitArmed_.load() && DTOOL_MonotonicSeconds() >= txLimitAt_) {
            txLimitArmed_ = false;
            if (txOn_.load())
                SwitchOff();
            if (OnTxLimit)
                runner_.Post([this] { OnTxLimit(); });
        }
        // The epoch before Enabled again: a Hold after the epoch was read
        // makes this reading stale, one before it is found here.
        r.Epoch = epoch_.load();
        if (!enabled || Enabled.load() == 0) {
            hw.unlock();
            runner_.Pause(kHeldPollMs);
            return true;
        }

        r.TxOn = txOn_.load();
        r.Plan = Plan();
        double phase = 0, fwd = 0, rev = 0, level = receiver_->MinRSSI;
        r.HaveFwdRev = receiver_->HasFwdRevPower != 0;
        const int status =
            r.HaveFwdRev ? receiver_->GetRSSI_dBm_Deg_Fwd_Rev(&level, &phase, &fwd, &rev) : receiver_->GetRSSI(&level);
        const bool failed = status != 0 || !std::isfinite(level) || (r.HaveFwdRev && !(std::isfinite(fwd) && std::isfinite(rev)));
        lastFailed_ = failed;
        if (failed) {
            if (r.TxOn) {
                // The box comes at once; the tones go off on the hardware
                // queue, confirmed, and the slot goes back after them.
                periodFailed_ = true;
                markOff();
                HWFAULT_StopWithTonesOff(runner_, generator_, [this] {
                    if (OnOffUnconfirmed)
                        OnOffUnconfirmed();
                });
            } else {
                ++epoch_;
            }
            // After the switch-off was handed in: its done, which may add to
            // the box, comes after the box.
            if (OnFailed)
                runner_.Post([this] { OnFailed(); });
            hw.unlock();
            return endAfterFailure();
        }
        r.Level = std::clamp(level, receiver_->MinRSSI, receiver_->MaxRSSI);
        r.RLoss = fwd - rev;
        if (r.TxOn) {
            const double now = DTOOL_MonotonicSeconds();
            if (txStartTime_ == 0)
                txStartTime_ = now;
            r.Elapsed = now - txStartTime_;
            if (firstReading_) {
                minIM_ = maxIM_ = r.Level;
                firstReading_ = false;
            } else {
                minIM_ = std::min(minIM_, r.Level);
                maxIM_ = std::max(maxIM_, r.Level);
            }
            r.MinIM = minIM_;
            r.MaxIM = maxIM_;
            generator_->DoRelevelPowerBoth(r.Plan.TargetTxPower + 3, r.Plan.LevelTolerance, nullptr);
        }
    }
    if (OnReading)
        runner_.Post([this, r] { OnReading(r); });
    runner_.Pause(kReadingPeriodMs);
    return true;
}
