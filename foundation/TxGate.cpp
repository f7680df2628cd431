#include "foundation/TxGate.h"

#include "foundation/Client.h"
#include "foundation/ConfirmedTries.h"
#include "foundation/HardwareQueue.h"
#include "foundation/StepRunner.h"

#include <cstdio>

namespace {

// The switches that may still be on (GeneratorSwitch bits).
std::atomic<unsigned> mayBeOnSwitches{0};

}  // namespace

bool MEAS_TxMayBeOn() { return mayBeOnSwitches.load() != 0; }

unsigned MEAS_TxMayBeOnSwitches() { return mayBeOnSwitches.load(); }

void MEAS_MarkMayBeOn(unsigned switches)
{
    if (switches == 0)
        return;
    mayBeOnSwitches.fetch_or(switches);
    std::printf("The transmitter may still be on\n");
}

void MEAS_ForgetTxState() { mayBeOnSwitches = 0; }

Generator* MEAS_OffDevice()
{
    static Generator device;
    return &device;
}

bool MEAS_ConfirmOff(Generator* generator, unsigned switches)
{
    if (!generator)
        return true;
    // What an earlier switch-off left may be on goes off and is read back
    // with these: only a read-back of every switch the state holds clears it.
    switches |= mayBeOnSwitches.load();
    if (switches == 0)
        return true;
    const bool confirmed = MEAS_TryConfirmed([generator, switches] {
        bool off = false;
        int refused = 0;
        {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            refused = generator->SwitchOff(switches);
            generator->ReadOff(switches, &off);
        }
        // An off the server did not take (an unmodulated tone's has no
        // read-back of its own) is no more confirmed than a tone read on.
        return off && refused == 0;
    });
    if (confirmed) {
        mayBeOnSwitches = 0;
        return true;
    }
    std::printf("Switch-off not confirmed after %d tries\n", MEAS_OffTries);
    mayBeOnSwitches.fetch_or(switches);
    return false;
}

// ---- What is not a run ----------------------------------------------------------------

bool MEAS_IdleMaySend(MeasurementSlot::Hold own, const std::function<void()>& skipped)
{
    return !MeasurementSlot::HeldBefore(HardwareQueue::Instance().Current(), own, skipped);
}

void MEAS_SendIdleOff(Generator* generator, unsigned switches, MeasurementSlot::Hold own)
{
    if (!generator || switches == 0)
        return;
    std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
    if (!MEAS_IdleOffMaySend(own))
        return;
    // What may still be on is only known off once read back.
    if (MEAS_TxMayBeOn())
        MEAS_ConfirmOff(generator, switches);
    else
        generator->SwitchOff(switches);
}

bool MEAS_IdleOffMaySend(MeasurementSlot::Hold own)
{
    if (MEAS_IdleMaySend(own))
        return true;
    std::printf("Switch-off left to the measurement that holds the slot\n");
    return false;
}

int MEAS_IdleSwitchOn(Generator* generator, unsigned switches)
{
    if (!generator)
        return MEAS_IdleRefused;
    // No run holds the slot or waits for it, whoever asks and from where: a
    // job handed in before a run took the slot counts that run too.
    auto runNear = [] { return MeasurementSlot::Held() || StepRunner::StartsWaiting(); };
    std::vector<unsigned> order;
    for (int tone = 1; tone <= 2; ++tone) {
        if (switches & GEN_ToneSwitch(tone))
            order.push_back(GEN_ToneSwitch(tone));
        if (switches & GEN_CwSwitch(tone))
            order.push_back(GEN_CwSwitch(tone));
    }
    std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
    if (runNear())
        return MEAS_IdleRefused;
    // Possibly on from before its request: a run that starts meanwhile
    // switches it off first.
    const int status = TxGate::switchOnEach(generator, order, runNear,
                                            [](unsigned one) { mayBeOnSwitches.fetch_or(one); });
    return status == MEAS_SwitchOnStopped ? MEAS_IdleRefused : status;
}

// ---- The gate ---------------------------------------------------------------------------

TxGate::TxGate(std::function<void()> unconfirmed) : unconfirmed_(std::move(unconfirmed)) {}

int TxGate::switchOnEach(Generator* device, const std::vector<unsigned>& order, const Stopped& stopped,
                         const std::function<void(unsigned)>& going)
{
    if (!device)
        return -1;
    for (const unsigned one : order) {
        int tone = 0;
        bool cw = false;
        for (int t = 1; t <= 2; ++t) {
            if (one == GEN_ToneSwitch(t))
                tone = t;
            else if (one == GEN_CwSwitch(t))
                tone = t, cw = true;
        }
        if (tone == 0)
            return -1;
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        // Asked right before the request: a stop given while the last one
        // was answered is final.
        if (stopped()) {
            std::printf("Switch-on stopped\n");
            return MEAS_SwitchOnStopped;
        }
        if (going)
            going(one);
        const int status = cw ? device->SetCW_OnOff(tone, 1) : device->SetOnOff(tone, 1);
        if (status != 0)
            return status;
    }
    return 0;
}

int TxGate::SwitchOn(Generator* device, std::initializer_list<unsigned> order, const Stopped& stopped)
{
    return switchOnEach(device, order, stopped, [this, device](unsigned one) {
        std::lock_guard<std::mutex> lock(lock_);
        if (!off_.Device)
            off_.Device = device;
        off_.Switches |= one;
        off_.Transmits = true;
    });
}

int TxGate::SwitchOnHeld(Generator* device, std::initializer_list<unsigned> order, MeasurementSlot::Hold hold,
                         Asked asked)
{
    return switchOnEach(
        device, order,
        [this, hold, asked] {
            return hold == 0 || MeasurementSlot::Current() != hold || MeasurementSlot::Ending() ||
                   StoppedSince(asked);
        },
        {});
}

void TxGate::SetOff(const MeasurementOff& off)
{
    std::lock_guard<std::mutex> lock(lock_);
    off_ = off;
}

MeasurementOff TxGate::Off() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return off_;
}

bool TxGate::SwitchOff(const MeasurementOff& off)
{
    // A run that switched nothing reads nothing back: what an earlier one
    // left unconfirmed stays so.
    if (!off.Device || off.Switches == 0)
        return true;
    const bool confirmed = MEAS_ConfirmOff(off.Device, off.Switches);
    if (!confirmed && off.Transmits && unconfirmed_)
        unconfirmed_();
    return confirmed;
}

bool TxGate::OffWhatMayBeOn(Generator* device, unsigned switches)
{
    // Every tone is read back, whatever else may be on.
    return SwitchOff(MeasurementOff{device ? device : MEAS_OffDevice(),
                                    switches | unsigned(GEN_Tones) | MEAS_TxMayBeOnSwitches(), true});
}

bool TxGate::OffFirst()
{
    if (!MEAS_TxMayBeOn())
        return true;
    std::printf("A switch-off was not confirmed: switching off before the run\n");
    return OffWhatMayBeOn(Off().Device);
}

void TxGate::OffAtEnd()
{
    MeasurementOff end = Off();
    // What a switch-off within the run left may be on goes off with the
    // end's own switches, whatever they are.
    if (MEAS_TxMayBeOn()) {
        if (!end.Device)
            end.Device = MEAS_OffDevice();
        end.Switches |= MEAS_TxMayBeOnSwitches();
        end.Transmits = true;
    }
    SwitchOff(end);
}
