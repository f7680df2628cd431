// The instrument's one measurement slot: a measurement that drives the
// hardware (live PIM, PIM against time, the PIM and interference sweeps, DAS
// transmit and receive, distance to PIM and to fault, cable loss) takes it when
// its run starts and gives it back once the run has ended and the transmitter
// is off. While it is held, nothing else may send the hardware a request that
// changes what the run measures: the remote servers refuse screen changes and
// settings the run uses, another measurement's start is refused, and a touch
// that leaves the screen stops the run first.
//
// Any thread. A hold is numbered: giving back a hold that has already been
// given back (a late job of an older run) changes nothing.
#pragma once

#include <functional>

enum class MeasurementKind {
    None = 0,
    LivePim,
    PimVsTime,
    PimSweep,
    InterferenceSweep,
    DasTx,
    DasRx,
    Distance,
    CableLoss,
    // Not a measurement: a remote settings change that sends the hardware a
    // value every run reads (the receiver's sample count). It holds the slot
    // while it goes out so that no run starts in between, and is marked
    // ending from the start: a touch start waits for it.
    Settings,
};

// Who started the run: a touch on the instrument, or a remote client.
enum class MeasurementOrigin { Local = 1, Remote = 2 };

namespace MeasurementSlot {

using Hold = unsigned long long;  // 0: no hold

// Takes the slot for a run: its hold number, or 0 (nothing changed) while
// the slot is held. stop, when given, asks the run to end (StopHolder); it
// must not wait for the hardware server.
Hold Take(MeasurementKind kind, MeasurementOrigin origin = MeasurementOrigin::Local,
          std::function<void()> stop = {});

// The holder's run was asked to stop and is ending: a start may wait for it
// rather than be refused.
void MarkEnding(Hold hold);

// Gives the slot back when hold still holds it.
void GiveBack(Hold hold);

// Empties the slot whoever holds it (tests, and the older distance API).
void Clear();

bool Held();
MeasurementKind Holder();
MeasurementOrigin Origin();
// The holder was asked to stop (or has stopped) and gives the slot back once
// its transmitter is off.
bool Ending();
// The number of the present hold (0 when free).
Hold Current();

// Whether a HardwareQueue job (ticket) that is not part of a run meets a
// run: the slot is held, by a hold other than own, that was taken before the
// job was handed in (a run that takes the slot later waits for the job
// before its first step, foundation/StepRunner.h). ticket 0 (not a job):
// any hold other than own. held, when given, runs while such a hold still
// holds the slot (under the slot's own lock: it must only note what it saw),
// so that whoever finds the slot free afterwards finds that note.
bool HeldBefore(unsigned long long ticket, Hold own = 0, const std::function<void()>& held = {});

// Asks the holder to end its run (its stop function, called outside the
// slot's own lock). False when the slot is free or the holder gave none.
bool StopHolder();

// Waits until the slot is free, up to timeoutMs. Never from the GUI thread
// while it must take the end of a run, nor holding GLOBAL_AppLock.
bool WaitFree(int timeoutMs);

}  // namespace MeasurementSlot
