/*
 * Keeps one process-wide record of who holds the instrument; the functions of the namespace work
 * on it under its mutex. A run calls Take, keeps the number it gets, may be marked as ending, and
 * frees the slot by passing that number to GiveBack. StopHolder only asks for the end; WaitFree
 * then sleeps until GiveBack or Clear signals it. Numbers only grow, so a late call with an old
 * one matches nothing.
 */
#include "foundation/MeasurementSlot.h"

#include "foundation/HardwareQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

struct Slot {
    std::mutex lock;
    std::condition_variable freed;
    MeasurementSlot::Hold hold = 0;  // 0: free
    MeasurementSlot::Hold last = 0;  // the last hold number given out
    MeasurementKind kind = MeasurementKind::None;
    MeasurementOrigin origin = MeasurementOrigin::Local;
    // The HardwareQueue's last ticket when the hold was taken: the jobs up
    // to it were handed in before.
    HardwareQueue::Ticket queued = 0;
    bool ending = false;
    std::function<void()> stop;
};

Slot& slot()
{
    static Slot s;
    return s;
}

const char* name(MeasurementKind kind)
{
    switch (kind) {
    case MeasurementKind::None: return "none";
    case MeasurementKind::LivePim: return "live PIM";
    case MeasurementKind::PimVsTime: return "PIM vs time";
    case MeasurementKind::PimSweep: return "PIM sweep";
    case MeasurementKind::InterferenceSweep: return "interference sweep";
    case MeasurementKind::DasTx: return "DAS TX";
    case MeasurementKind::DasRx: return "DAS RX";
    case MeasurementKind::Distance: return "distance";
    case MeasurementKind::CableLoss: return "cable loss";
    case MeasurementKind::Settings: return "settings change";
    }
    return "?";
}

// The caller holds the lock. last must survive, or a number could be given out twice; origin and
// queued stay too, and Take overwrites them.
void empty(Slot& s)
{
    s.hold = 0;
    s.kind = MeasurementKind::None;
    s.ending = false;
    s.stop = nullptr;
}

}  // namespace

namespace MeasurementSlot {

Hold Take(MeasurementKind kind, MeasurementOrigin origin, std::function<void()> stop)
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    if (kind == MeasurementKind::None)
        return 0;
    if (s.hold != 0) {
        std::printf("MeasurementSlot: %s refused, the %s measurement runs\n", name(kind), name(s.kind));
        return 0;
    }
    // Counting up before use makes 1 the first number, since 0 means no hold.
    s.hold = ++s.last;
    s.queued = HardwareQueue::Instance().Last();
    s.kind = kind;
    s.origin = origin;
    s.ending = false;
    s.stop = std::move(stop);
    return s.hold;
}

void MarkEnding(Hold hold)
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    if (hold != 0 && s.hold == hold)
        s.ending = true;
}

void GiveBack(Hold hold)
{
    Slot& s = slot();
    std::function<void()> stop;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (hold == 0 || s.hold != hold)
            return;
        // Destroying the function may run destructors of what it captured; one that called back
        // into the slot would deadlock on this non-recursive mutex.
        stop = std::move(s.stop);  // released outside the lock
        empty(s);
    }
    s.freed.notify_all();
}

void Clear()
{
    Slot& s = slot();
    std::function<void()> stop;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        stop = std::move(s.stop);
        empty(s);
    }
    s.freed.notify_all();
}

bool Held()
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.hold != 0;
}

MeasurementKind Holder()
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.kind;
}

MeasurementOrigin Origin()
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.origin;
}

bool Ending()
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.hold != 0 && s.ending;
}

Hold Current()
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.hold;
}

bool HeldBefore(unsigned long long ticket, Hold own, const std::function<void()>& held)
{
    Slot& s = slot();
    std::lock_guard<std::mutex> guard(s.lock);
    // A hold taken when the last ticket was 7 is ignored for job 7, handed in earlier, and counts
    // for job 8.
    if (s.hold == 0 || s.hold == own || (ticket != 0 && s.queued >= ticket))
        return false;
    if (held)
        held();
    return true;
}

bool StopHolder()
{
    Slot& s = slot();
    std::function<void()> stop;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.hold == 0 || !s.stop)
            return false;
        // Copied, not moved, so that a second request still finds it. It runs unlocked because it
        // may call MarkEnding, which takes the same mutex; the run may already have ended by then.
        stop = s.stop;
    }
    stop();
    return true;
}

bool WaitFree(int timeoutMs)
{
    Slot& s = slot();
    std::unique_lock<std::mutex> guard(s.lock);
    // A free slot returns at once and a timeout returns false. Success reserves nothing: another
    // thread may take the slot first, so the result of Take still decides.
    return s.freed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&s] { return s.hold == 0; });
}

}  // namespace MeasurementSlot
