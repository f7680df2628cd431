#include "measure/sweep/DasTone.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"

#include <future>
#include <memory>

namespace {

// The run's worker only waits while the tone is on.
constexpr int kDasToneWatchMs = 1000;

}  // namespace

DasTone::DasTone(QObject* parent, StepRunner::Delivery delivery)
    : MeasurementEngine(End::Stopped, MeasurementKind::DasTx, parent, delivery)
{
}

DasTone::~DasTone()
{
    MeasurementEngineCore::Stop();
    HardwareQueue::Instance().WaitFor(lastStart_);
    // The steps use this engine's members.
    runner_.Wait();
}

unsigned DasTone::Switches(int tone)
{
    return tone == 1 ? (GEN_Tone1 | GEN_Cw1) : tone == 2 ? (GEN_Tone2 | GEN_Cw2) : 0u;
}

void DasTone::switchOn(SwitchOn& on)
{
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        Generator* g = on.generator;
        // The set-up: a stop (Stop, Exit, the slot's stop) before one of its
        // requests ends it there, and the run's end switches off at once.
        const SetUpEnd setUp = MEAS_SendSetUp(
            [this] { return StopGiven(); }, [&] { return g->SetFreq(on.tone, on.freq); },
            [&] { g->GetFrequency(on.tone, &on.freq); }, [&] { return g->SetTxLevel(on.tone, on.power); },
            [&] {
                double mag = 0.0, rad = 0.0;
                if (on.receiver)
                    on.receiver->GetRSSI_Mag_Rad(&mag, &rad);
            });
        if (setUp == SetUpEnd::Stopped) {
            on.stopped = true;
            return;
        }
        bool failed = setUp == SetUpEnd::Failed;
        // CW, then the tone; a stop given by now, or between the two, is
        // final: nothing more goes on, and the run's end switches off what
        // did.
        if (!failed) {
            const int status = MeasurementEngineCore::SwitchOn(g, {GEN_CwSwitch(on.tone), GEN_ToneSwitch(on.tone)});
            if (status == MEAS_SwitchOnStopped) {
                on.stopped = true;
                return;
            }
            failed = status != 0;
        }
        on.failed = failed;
    }
    failedPollsAtOn_ = STATUS_FailedPolls.load();
    switchOnFailed_ = on.failed;
}

HardwareQueue::Ticket DasTone::Start(Generator* generator, Receiver* receiver, const DasTonePlan& plan,
                                     QObject* context, std::function<void(bool, double)> done)
{
    if (!generator || Running())
        return 0;
    // The switch-on is handed in before the run starts, so that the worker
    // (which waits for the jobs handed in before its start) and the run's
    // end follow it; it sends nothing unless the run did start.
    auto started = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> runStarted = started->get_future().share();
    auto on = std::make_shared<SwitchOn>();
    on->generator = generator;
    on->receiver = receiver;
    on->tone = plan.Tone;
    on->power = plan.PowerDBm;
    on->freq = plan.FreqMHz;
    on->done = std::move(done);
    const HardwareQueue::Ticket ticket = HardwareQueue::Instance().Post(
        [this, on, runStarted] {
            if (!runStarted.get())
                return;
            // What an earlier switch-off left may be on goes off first, on
            // the worker before its first step; the switch-on waits for it.
            if (MEAS_TxMayBeOn()) {
                on->deferred = true;
                return;
            }
            switchOn(*on);
        },
        context, [on, runStarted] {
            if (runStarted.get() && !on->deferred && !on->stopped)
                on->tell();
        });
    const bool ok = start(
        [&] {
            gen_ = generator;
            tone_ = plan.Tone;
            switchOnFailed_ = false;
            switchOn_ = on;
        },
        MeasurementOff{generator, Switches(plan.Tone), true});
    started->set_value(ok);
    lastStart_ = ticket;
    return ok ? ticket : 0;
}

bool DasTone::step()
{
    std::shared_ptr<SwitchOn> pending;
    {
        std::lock_guard<std::mutex> lock(lock_);
        pending.swap(switchOn_);
    }
    // The switch-on left for after the switch-off before the run: that is
    // read back off by now.
    if (pending && pending->deferred) {
        switchOn(*pending);
        if (!pending->stopped)
            post([pending] { pending->tell(); });
    }
    // The switch-on has gone out (the worker began after it); stopped
    // within it, the run ends.
    if (pending && pending->stopped)
        return false;
    if (switchOnFailed_.load())
        return end(End::SwitchOnFailed);
    if (!runner_.Pause(kDasToneWatchMs))
        return false;
    int on = 0;
    int status;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (runner_.StopRequested())
            return false;
        status = gen_->GetOnOff(tone_, &on);
    }
    const bool pollFailed = STATUS_FailedPolls.load() != failedPollsAtOn_.load();
    if (status == 0 && on == 1 && !pollFailed)
        return true;
    // The tone is not known to be on: the run ends, and its end switches
    // the tone off.
    return end(End::LinkLost);
}

HardwareQueue::Ticket DasTone::Stop(Generator* generator, int tone, QObject* context, std::function<void()> done)
{
    if (Running())
        return StopThen({}, context, std::move(done));
    return StopThenOff(generator, Switches(tone), context, std::move(done));
}
