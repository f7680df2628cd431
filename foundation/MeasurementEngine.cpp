#include "foundation/MeasurementEngine.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"

#include <chrono>
#include <cstdio>
#include <thread>

int MEAS_EndWaitMs()
{
    const int limit = CLIENT_ReceiveTimeoutMs();
    return limit + MEAS_OffTries * 2 * limit + (MEAS_OffTries - 1) * MEAS_OffRetryMs + 500;
}

bool MEAS_ConfirmOff(Generator* generator, unsigned switches)
{
    if (!generator || switches == 0)
        return true;
    for (int attempt = 1;; ++attempt) {
        bool off = false;
        {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            generator->SwitchOff(switches);
            generator->ReadOff(switches, &off);
        }
        if (off)
            return true;
        if (attempt == MEAS_OffTries)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(MEAS_OffRetryMs));
    }
    std::printf("Switch-off not confirmed after %d tries\n", MEAS_OffTries);
    return false;
}

MeasurementEngineCore::MeasurementEngineCore(MeasurementKind kind, QObject* parent, StepRunner::Delivery delivery)
    : QObject(parent), runner_(nullptr, delivery), kind_(kind)
{
    runner_.UseSlot(kind_, [this] { Stop(); });
}

void MeasurementEngineCore::lendSlot(bool lent)
{
    runner_.UseSlot(lent ? MeasurementKind::None : kind_, [this] { Stop(); });
}

MeasurementEngineCore::~MeasurementEngineCore()
{
    runner_.Stop();
    runner_.Wait();
}

void MeasurementEngineCore::Stop()
{
    const bool running = runner_.Running();
    runner_.Stop();
    if (running)
        runner_.FollowEnd();
}

HardwareQueue::Ticket MeasurementEngineCore::StopThen(std::function<void()> then, QObject* context,
                                                      std::function<void()> done)
{
    return runner_.StopThen(std::move(then), context, std::move(done));
}

bool MeasurementEngineCore::startRun(const std::function<void()>& prepare, const MeasurementOff& off,
                                     std::function<void()> ended, std::function<void()> finished)
{
    if (runner_.Running())
        return false;
    runner_.Wait();  // a finished worker not yet joined
    if (runner_.SlotTaken())
        return false;
    {
        std::lock_guard<std::mutex> lock(lock_);
        prepare();
        off_ = off;
    }
    return runner_.Start([this] { return step(); }, std::move(finished),
                         [this, ended = std::move(ended)] {
                             if (ended)
                                 post(ended);
                             endOfRun();
                         });
}

void MeasurementEngineCore::setOff(const MeasurementOff& off)
{
    std::lock_guard<std::mutex> lock(lock_);
    off_ = off;
}

MeasurementOff MeasurementEngineCore::off() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return off_;
}

bool MeasurementEngineCore::switchOff(const MeasurementOff& off)
{
    const bool confirmed = MEAS_ConfirmOff(off.Device, off.Switches);
    offConfirmed_ = confirmed;
    if (!confirmed && off.Transmits)
        post([this] {
            if (OnOffUnconfirmed)
                OnOffUnconfirmed();
        });
    return confirmed;
}

void MeasurementEngineCore::endOfRun()
{
    switchOff(off());
}
