#include "measure/pim/LivePimEngine.h"

#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int kReadingPeriodMs = 350;
constexpr int kHeldPollMs = 50;
constexpr int kSettleMs = 200;

using HwLock = std::lock_guard<std::recursive_mutex>;

}  // namespace

LivePimEngine::LivePimEngine(Generator* generator, Receiver* receiver, StepRunner::Delivery delivery)
    : MeasurementEngine(LivePimEnd::Stopped, MeasurementKind::LivePim, nullptr, delivery), generator_(generator),
      receiver_(receiver)
{
    // A stop reaches the next step, which decides what the end switches off.
    runner_.StepsEndTheRun();
}

LivePimEngine::~LivePimEngine()
{
    Stop();
    // The steps and the jobs EndReadings handed in use this engine.
    runner_.Wait();
    HardwareQueue::Instance().WaitFor(endTicket_);
}

void LivePimEngine::SetDevices(Generator* generator, Receiver* receiver)
{
    if (Running())
        return;
    generator_ = generator;
    receiver_ = receiver;
}

bool LivePimEngine::Start()
{
    if (StartQueued() || (Running() && !Stopping() && !ending()))
        return false;
    {
        // What a stopped run left queued is not done by the next one.
        std::lock_guard<std::mutex> lock(commandLock_);
        commands_.clear();
    }
    quickCalQueued_ = false;
    return startWorker();
}

bool LivePimEngine::ending()
{
    std::lock_guard<std::mutex> lock(commandLock_);
    return ending_;
}

bool LivePimEngine::startWorker()
{
    // A run that is ending (stopped, or past a failed reading with its
    // switch-off under way) is followed by this one once it has ended, on
    // the owner's thread.
    return QueueStart([this] { beginWorker(); }) != StepRunner::StartResult::Refused;
}

void LivePimEngine::beginWorker()
{
    start(
        [this] {
            std::lock_guard<std::mutex> lock(commandLock_);
            ending_ = false;
            leaving_ = false;
            samplesRestored_ = false;
            switchRefused_ = false;
            setOpening(Opening);
        },
        // What the end switches off is decided by the last step.
        MeasurementOff{generator_, 0, true});
}

void LivePimEngine::queue(Command command)
{
    std::deque<Command> one;
    one.push_back(std::move(command));
    if (batching_ > 0) {
        batch_.push_back(std::move(one.front()));
        return;
    }
    hand(std::move(one));
}

void LivePimEngine::hand(std::deque<Command> commands)
{
    bool start;
    {
        std::lock_guard<std::mutex> lock(commandLock_);
        for (Command& command : commands)
            commands_.push_back(std::move(command));
        start = ending_ || !Running() || runner_.StopRequested();
    }
    if (start)
        startWorker();
    else
        runner_.Wake();
}

LivePimEngine::Batch::Batch(LivePimEngine& engine) : engine_(engine) { ++engine_.batching_; }

LivePimEngine::Batch::~Batch()
{
    if (--engine_.batching_ > 0 || engine_.batch_.empty())
        return;
    std::deque<Command> commands;
    commands.swap(engine_.batch_);
    engine_.hand(std::move(commands));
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

void LivePimEngine::QueueOn(std::function<void(bool heldOff)> done)
{
    auto heldOff = std::make_shared<bool>(false);
    // Asked now: an Off given after this, while it waits or is under way,
    // stops it.
    const TxGate::Asked asked = gate_.Ask();
    queue({[this, heldOff, asked] {
               receiver_->VSWR_Alarm = false;
               *heldOff = SwitchOn(0, asked) == HeldOff;
           },
           [heldOff, done = std::move(done)] {
               if (done)
                   done(*heldOff);
           }});
}

void LivePimEngine::QueueOff(std::function<void()> done)
{
    // A stop at once, not a command that waits behind an On under way: the
    // On's next switch request finds it.
    StopSwitchOn();
    queue({[this] { SwitchOff(); }, std::move(done)});
}

void LivePimEngine::QueueGeneratorOff(std::function<void(bool taken)> done)
{
    auto taken = std::make_shared<bool>(true);
    queue({[this, taken] {
               HwLock hw(CLIENT_HardwareLock());
               // An off the server did not take, and that is not read back:
               // the tones may be on, and the readings end as after a failed
               // reading (their end switches the tones off, confirmed).
               if (generator_->TurnOff() != 0) {
                   MEAS_MarkMayBeOn(GEN_Tones);
                   switchRefused_ = true;
                   *taken = false;
               }
           },
           [taken, done = std::move(done)] {
               if (done)
                   done(*taken);
           }});
}

void LivePimEngine::QueueLevelTone(int tone, double target, std::function<void(double, bool)> done)
{
    auto achieved = std::make_shared<double>(target);
    auto levelled = std::make_shared<bool>(false);
    const TxGate::Asked asked = gate_.Ask();
    queue({[this, tone, target, achieved, levelled, asked] {
               HwLock hw(CLIENT_HardwareLock());
               // The set-up of an On that an Off has ended since.
               if (StopGiven() || gate_.StoppedSince(asked))
                   return;
               // A switch request refused before it (the generator's off of
               // the same levelling) leaves the tones as they were: the level
               // read is no levelling.
               *levelled = generator_->DoLevelPower(tone, target, achieved.get(), false) == 0 && !switchRefused_.load();
           },
           [achieved, levelled, done = std::move(done)] {
               if (done)
                   done(*achieved, *levelled);
           }});
}

void LivePimEngine::QueueRequests(std::function<void()> run, std::function<void()> done)
{
    queue({std::move(run), std::move(done)});
}

HardwareQueue::Ticket LivePimEngine::EndReadings(bool leaving, QObject* context, std::function<void()> done)
{
    bool inRun;
    {
        // The readings' last step reads leaving_ under the same lock: either
        // it is still to come and sends the generator's off, or the job
        // below does.
        std::lock_guard<std::mutex> lock(commandLock_);
        inRun = Running() && !ending_;
        if (inRun && leaving)
            leaving_ = true;
    }
    std::function<void()> then;
    if (!inRun)
        then = [this, leaving] {
            // No readings whose end switches off: what it would send, the
            // generator's off (leaving) as a precaution; nothing while
            // another measurement holds the slot (its end switches off).
            // What an earlier switch-off left may be on, StopThen's job
            // switches off after this, confirmed.
            if (!idleOffMaySend())
                return;
            const bool mayBeOn = txOn_.load() || mayBeOn_.load();
            if (leaving) {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                generator_->TurnOff();
            }
            if (mayBeOn)
                SwitchOff();
        };
    endTicket_ = StopThen(std::move(then), context, std::move(done));
    return endTicket_;
}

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

bool LivePimEngine::offBeforeOn()
{
    return !MEAS_TxMayBeOn() || offWhatMayBeOn(generator_);
}

int LivePimEngine::SwitchOn(MeasurementSlot::Hold ownerHold) { return SwitchOn(ownerHold, gate_.Ask()); }

int LivePimEngine::SwitchOn(MeasurementSlot::Hold ownerHold, TxGate::Asked asked)
{
    // A switch of these readings' was refused: they are ending, and nothing
    // more goes on.
    if (switchRefused_.load())
        return -1;
    // A period begins with the transmitter known off: what an earlier
    // switch-off left may be on goes off first, read back.
    if (!offBeforeOn())
        return HeldOff;
    HwLock hw(CLIENT_HardwareLock());
    {
        std::lock_guard<std::mutex> lock(planLock_);
        plan_ = nextPlan_;
        planWaiting_ = false;
        txLimitAt_ = DTOOL_MonotonicSeconds() + plan_.TxLimitSeconds;
    }
    mayBeOn_ = true;
    const int rc = ownerHold != 0 ? SwitchOnHeld(generator_, {GEN_Tone1, GEN_Tone2}, ownerHold, asked)
                                  : SwitchOnAsked(generator_, {GEN_Tone1, GEN_Tone2}, asked);
    if (rc == MEAS_SwitchOnStopped) {
        // The readings are ending: no period begins.
        ++epoch_;
        return rc;
    }
    if (rc != 0) {
        // Not taken: no period begins, and no reading is one of the tones
        // on; the readings end as after a failed reading.
        switchRefused_ = true;
        periodFailed_ = true;
        ++epoch_;
        return rc;
    }
    txStartTime_ = 0;
    firstReading_ = true;
    periodFailed_ = false;
    txLimitArmed_ = true;
    txOn_ = true;
    ++epoch_;
    return rc;
}

bool LivePimEngine::SwitchOff()
{
    mayBeOn_ = false;
    const bool confirmed = switchOff(MeasurementOff{generator_, GEN_Tones, true});
    markOff();
    return confirmed;
}

bool LivePimEngine::tonesMayBeOn() const
{
    return txOn_.load() || mayBeOn_.load() || !OffConfirmed();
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

bool LivePimEngine::SendTones(Generator* generator, double* f1, double* f2, const TxGate::Stopped& stopped)
{
    HwLock hw(CLIENT_HardwareLock());
    return MEAS_SendSetUp(stopped, [&] { generator->SetFreq(1, *f1); }, [&] { generator->GetFrequency(1, f1); },
                          [&] { generator->SetFreq(2, *f2); },
                          [&] { generator->GetFrequency(2, f2); }) == SetUpEnd::Sent;
}

bool LivePimEngine::TuneReceiver(Receiver* receiver, double* imFrequency, const TxGate::Stopped& stopped)
{
    if (receiver->FrequencyInRange(*imFrequency) != 1)
        return true;
    HwLock hw(CLIENT_HardwareLock());
    return MEAS_SendSetUp(stopped, [&] { receiver->SetFrequency(*imFrequency); },
                          [&] { receiver->GetFrequency(imFrequency); }) == SetUpEnd::Sent;
}

void LivePimEngine::ClearVswrAlarm() { receiver_->VSWR_Alarm = false; }

bool LivePimEngine::SetTxLevels(double dBm, const TxGate::Stopped& stopped)
{
    HwLock hw(CLIENT_HardwareLock());
    return MEAS_SendSetUp(stopped, [&] { generator_->SetTxLevel(1, dBm); },
                          [&] { generator_->SetTxLevel(2, dBm); }) == SetUpEnd::Sent;
}

bool LivePimEngine::StartQuickCal(const LivePimPlan& plan, std::function<void(double)> done)
{
    if (quickCalQueued_.exchange(true))
        return false;
    auto fwd = std::make_shared<double>(0.0);
    // Asked now: an Off or a stop of the readings given after this ends it
    // before its next request.
    const TxGate::Asked asked = gate_.Ask();
    queue({[this, plan, fwd, asked] {
               double level = 0, phase = 0, rev = 0;
               double& forward = *fwd;
               auto stopped = [this, asked] { return StopGiven() || gate_.StoppedSince(asked); };
               // Each tone goes on alone; with what may still be on not read
               // back off first, none does (SwitchOn tells).
               if (switchRefused_.load() || !offBeforeOn())
                   return;
               mayBeOn_ = true;
               for (int tone = 1; tone <= 2; ++tone) {
                   {
                       HwLock hw(CLIENT_HardwareLock());
                       const int other = tone == 1 ? 2 : 1;
                       const int on = SwitchOnAsked(generator_, {GEN_ToneSwitch(tone)}, asked);
                       if (on == MEAS_SwitchOnStopped)
                           return;
                       if (on != 0) {
                           switchRefused_ = true;
                           return;
                       }
                       // The other tone's off is not read back: not taken,
                       // it may be on.
                       if (generator_->SetOff(other) != 0) {
                           MEAS_MarkMayBeOn(other == 1 ? GEN_Tone1 : GEN_Tone2);
                           switchRefused_ = true;
                           return;
                       }
                   }
                   if (!settle(kSettleMs) || stopped())
                       return;
                   HwLock hw(CLIENT_HardwareLock());
                   generator_->DoRelevelPower(tone, plan.TargetTxPower, plan.LevelTolerance, nullptr);
                   receiver_->GetRSSI_dBm_Deg_Fwd_Rev(&level, &phase, &forward, &rev);
                   if (std::fabs(forward - plan.TargetTxPower) > 3 * plan.LevelTolerance && !stopped()) {
                       double achieved = 0;
                       generator_->DoLevelPower(tone, plan.TargetTxPower, &achieved, false);
                   }
               }
               {
                   HwLock hw(CLIENT_HardwareLock());
                   if (stopped())
                       return;
                   generator_->DoRelevelPowerBoth(plan.TargetTxPower + 3, plan.LevelTolerance, nullptr);
                   const int on = SwitchOnAsked(generator_, {GEN_Tone1, GEN_Tone2}, asked);
                   if (on == MEAS_SwitchOnStopped)
                       return;
                   if (on != 0) {
                       switchRefused_ = true;
                       return;
                   }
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

void LivePimEngine::checkPeriod()
{
    const bool wasOn = txOn_.load();
    bool raised = true;
    Alarm alarm = Alarm::PaTemperature;
    {
        HwLock hw(CLIENT_HardwareLock());
        if (paShutDown_.load() || paHot_.load()) {
            alarm = Alarm::PaTemperature;  // the generator goes off even when the tones are off
        } else if (wasOn && receiver_->VSWR_Alarm) {
            receiver_->VSWR_Alarm = false;
            alarm = Alarm::Vswr;
        } else if (wasOn && noTxOnLinePower_.load()) {
            alarm = Alarm::NoTxOnLinePower;
        } else {
            raised = false;
        }
        // Off as after every alarm: the generator, then the switch of the
        // tones (below, confirmed).
        if (raised)
            generator_->TurnOff();
    }
    if (raised && wasOn) {
        SwitchOff();
        if (OnAlarm)
            runner_.Post([this, alarm] { OnAlarm(alarm); });
    }

    double limitAt;
    {
        std::lock_guard<std::mutex> lock(planLock_);
        limitAt = txLimitAt_;
    }
    if (txLimitArmed_.load() && DTOOL_MonotonicSeconds() >= limitAt) {
        txLimitArmed_ = false;
        if (txOn_.load())
            SwitchOff();
        if (OnTxLimit)
            runner_.Post([this] { OnTxLimit(); });
    }
}

void LivePimEngine::markReadingFailed(bool txOn)
{
    lastFailed_ = true;
    if (txOn) {
        periodFailed_ = true;
        markOff();
    } else {
        ++epoch_;
    }
}

bool LivePimEngine::endAfterFailure()
{
    // What was queued before the readings end is still done (an Off pressed
    // while the failed reading was under way); what is queued later starts
    // readings of their own after this end.
    for (;;) {
        runCommands();
        std::lock_guard<std::mutex> lock(commandLock_);
        if (commands_.empty() || runner_.StopRequested())
            break;
    }
    return endReadings(true);
}

bool LivePimEngine::endReadings(bool failed)
{
    bool leaving;
    {
        std::lock_guard<std::mutex> lock(commandLock_);
        ending_ = true;
        leaving = leaving_;
        leaving_ = false;
    }
    const bool mayBeOn = tonesMayBeOn();
    if (leaving && mayBeOn) {
        // The generator off, then the switch of the tones: the end's.
        HwLock hw(CLIENT_HardwareLock());
        generator_->TurnOff();
    }
    mayBeOn_ = false;
    if (txOn_.load())
        markOff();
    setOff(MeasurementOff{generator_, leaving || mayBeOn ? unsigned(GEN_Tones) : 0u, true});
    return failed ? end(LivePimEnd::Failed) : false;
}

bool LivePimEngine::step()
{
    if (runner_.StopRequested())
        return endReadings(false);
    // Enabled before the commands: a Resume given after commands were queued
    // finds them run before its reading.
    const bool enabled = Enabled.load() != 0;
    if (runCommands()) {
        // A switch request of theirs the server did not take ends the
        // readings as a failed reading does.
        if (switchRefused_.load())
            return endAfterFailure();
        return true;
    }
    checkPeriod();
    if (runner_.StopRequested())
        return true;
    if (!samplesRestored_) {
        // The readings are taken with the settings' sample count: one that
        // could not be given back to the receiver is sent before the first,
        // and when it cannot be, the readings end as after a failed one.
        samplesRestored_ = true;
        if (receiver_->RestoreSettingsSamples() != 0) {
            markReadingFailed(txOn_.load());
            return endAfterFailure();
        }
    }
    LivePimReading r;
    {
        std::unique_lock<std::recursive_mutex> hw(CLIENT_HardwareLock());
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
            // The owner hears of it at once (OnEnded); the tones go off at
            // the readings' end, confirmed, and the slot goes back after.
            markReadingFailed(r.TxOn);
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
