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
    struct Outcome {
        double freq = 0.0;
        bool failed = false;
    };
    auto out = std::make_shared<Outcome>();
    out->freq = plan.FreqMHz;
    const int tone = plan.Tone;
    const double power = plan.PowerDBm;
    const HardwareQueue::Ticket ticket = HardwareQueue::Instance().Post(
        [this, generator, receiver, tone, power, out, runStarted] {
            if (!runStarted.get())
                return;
            {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                Generator* g = generator;
                bool failed = g->SetFreq(tone, out->freq) != 0;
                if (!failed) {
                    g->GetFrequency(tone, &out->freq);
                    failed = g->SetTxLevel(tone, power) != 0;
                }
                if (!failed && receiver) {
                    double mag = 0.0, rad = 0.0;
                    receiver->GetRSSI_Mag_Rad(&mag, &rad);
                }
                if (!failed)
                    failed = g->SetCW_OnOff(tone, 1) != 0;
                if (!failed)
                    failed = g->SetOnOff(tone, 1) != 0;
                out->failed = failed;
            }
            failedPollsAtOn_ = STATUS_FailedPolls.load();
            switchOnFailed_ = out->failed;
        },
        context, [out, runStarted, done = std::move(done)] {
            if (runStarted.get() && done)
                done(out->failed, out->freq);
        });
    const bool ok = start(
        [&] {
            gen_ = generator;
            tone_ = tone;
            switchOnFailed_ = false;
        },
        MeasurementOff{generator, Switches(tone), true});
    started->set_value(ok);
    lastStart_ = ticket;
    return ok ? ticket : 0;
}

bool DasTone::step()
{
    // The switch-on has gone out (the worker began after it).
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
