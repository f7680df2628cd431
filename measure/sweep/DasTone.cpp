#include "measure/sweep/DasTone.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/HardwareFault.h"

#include <memory>

namespace {

// The run's worker only waits while the tone is on.
constexpr int kIdleMs = 1000;

void toneOff(Generator* g, int tone)
{
    g->SetOnOff(tone, 0);
    g->SetCW_OnOff(tone, 0);
}

}  // namespace

DasTone::DasTone(QObject* parent, StepRunner::Delivery delivery) : QObject(parent), runner_(nullptr, delivery)
{
    runner_.UseSlot(MeasurementKind::DasTx);
}

DasTone::~DasTone()
{
    runner_.Stop();
    HardwareQueue::Instance().WaitFor(lastStart_);
    runner_.Wait();
}

HardwareQueue::Ticket DasTone::Start(Generator* generator, Receiver* receiver, const DasTonePlan& plan,
                                     QObject* context, std::function<void(bool, double)> done)
{
    const int tone = plan.Tone;
    toneOn_ = false;
    if (!generator || !runner_.Start([this, generator, tone] { return watch(generator, tone); }))
        return 0;
    struct Outcome {
        double freq = 0.0;
        bool failed = false;
    };
    auto out = std::make_shared<Outcome>();
    out->freq = plan.FreqMHz;
    const double power = plan.PowerDBm;
    return lastStart_ = HardwareQueue::Instance().Post(
        [this, generator, receiver, tone, power, out, run = runner_.LastRun()] {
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
                // Whatever the generator took, the tone is off again.
                if (failed)
                    toneOff(g, tone);
                out->failed = failed;
            }
            // A tone that did not come on ends its run (and gives the slot
            // back) before the owner hears of it.
            if (out->failed) {
                runner_.Stop();
                runner_.AwaitEnd(run);
            } else {
                failedPollsAtOn_ = STATUS_FailedPolls.load();
                toneOn_ = true;
            }
        },
        context, [out, done = std::move(done)] {
            if (done)
                done(out->failed, out->freq);
        });
}

bool DasTone::watch(Generator* generator, int tone)
{
    if (!runner_.Pause(kIdleMs))
        return false;
    if (!toneOn_.load())
        return true;
    int on = 0;
    int status;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (runner_.StopRequested())
            return false;
        status = generator->GetOnOff(tone, &on);
    }
    const bool pollFailed = STATUS_FailedPolls.load() != failedPollsAtOn_.load();
    if (status == 0 && on == 1 && !pollFailed)
        return true;
    // The tone is not known to be on: the run ends, the tone goes off on
    // the hardware queue, confirmed, and the slot goes back after it.
    HWFAULT_OffJob off = HWFAULT_ConfirmedOff(
        [generator, tone] {
            return HWFAULT_ConfirmOff([generator, tone] {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                const int off = generator->SetOnOff(tone, 0);
                const int cw = generator->SetCW_OnOff(tone, 0);
                return off == 0 && cw == 0;
            });
        },
        [this] {
            if (OnOffUnconfirmed)
                OnOffUnconfirmed();
        });
    runner_.StopThen(std::move(off.run), &runner_, std::move(off.done));
    runner_.Post([this] {
        if (OnLinkLost)
            OnLinkLost();
    });
    return false;
}

HardwareQueue::Ticket DasTone::Stop(Generator* generator, int tone, QObject* context, std::function<void()> done)
{
    return runner_.StopThen(
        [generator, tone] {
            if (!generator)
                return;
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            toneOff(generator, tone);
        },
        context, std::move(done));
}
