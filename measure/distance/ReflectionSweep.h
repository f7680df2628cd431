// The swept reflection reading of the older distance-to-fault screen, and
// the refusals the distance and cable-loss screens' sweeps share. Point k of
// a sweep lies at the start frequency plus k steps (the step added after each
// point); the stimulus tone and the receiver are tuned to it and S11 is read
// as linear magnitude and phase in radians. The sweep itself is the distance
// engine's, stepped on a worker; the screen's thread waits in an event loop
// of its own and never on a hardware request.
#pragma once

#include <QString>

#include "measure/distance/DistanceEngine.h"
#include "measure/distance/DistanceSweepSlot.h"

#include <functional>
#include <optional>

class MessageWithCancelButton_Form;
class QWidget;

struct REFL_SweepPlan {
    int tone = 0;             // generator tone of the stimulus
    double startMHz = 0.0;
    double stepMHz = 0.0;
    int points = 0;
    bool negatePhase = false; // store the phase negated
    long samples = 64;        // receiver samples of each reading
    // The requests sent before the first point (under the hardware lock, on
    // the worker); empty: the generator off, the tone at 40 dBm, the samples.
    std::function<void()> opening;
};

constexpr int REFL_Cancelled = -2;
constexpr int REFL_HardwareFailed = -1;

// Reads the points of the plan into out (and their frequencies into freqs
// when given). With a progress box, its Cancel ends the sweep before its next
// point (then the box is hidden and REFL_Cancelled returned) and its message
// and progress follow the points; eachPoint(k + 1) runs before point k when
// given. A reading that fails ends the sweep at once: the box hidden and the
// hardware-error box shown while the generator goes off (REFL_HardwareFailed).
// Returns once the sweep's switch-off is done: 0 when every point was read.
int REFL_RunSweep(const REFL_SweepPlan& plan, float (*out)[2], double* freqs, MessageWithCancelButton_Form* box,
                  const std::function<void(int)>& eachPoint = {});

// Keeps the calling (GUI) thread in an event loop of its own while a run
// lasts: start begins the run and is handed ended, which the run calls once,
// on this thread, when it has ended (or start calls it itself). False, at
// once, when start returns false (nothing started).
bool REFL_WaitInLoop(const std::function<bool(std::function<void()> ended)>& start);

// Shows the box (the shared warning box), when it has a caption.
void REFL_Show(const REFL_Box& box);

// Runs a distance sweep as one run of a DTX_HalfRun (on a worker, one point
// per step, ending through the engines' confirmed switch-off), while the
// calling (GUI) thread stays in an event loop of its own until the run has
// ended and its switch-off is done. beforePoint(k) runs on the calling thread
// before point k is read (k from 0, for as many points as the sweep has);
// the box's Cancel, when a box is given, becomes the flag the sweep reads
// before its next point, and the box is hidden once the sweep has ended.
// endBox, when given, names the box of how the sweep ended by itself: it is
// shown at once, while the transmitter goes off, and gets the line that the
// transmitter may still be on when the switch-off cannot be confirmed
// (REFL_ShowMayBeOn). Sets the sweep's Cancelled and PointRead. Returns how
// the sweep ended.
DTX_HalfSweep::Outcome REFL_RunInLoop(DTX_HalfSweep& sweep, int points, MessageWithCancelButton_Form* box,
                                     const std::function<void(int)>& beforePoint,
                                     const std::function<REFL_Box(DTX_HalfSweep::Outcome)>& endBox = {});

// The progress box of a sweep: modal, Cancel only marks it cancelled.
// Object name "Sweep Progress".
MessageWithCancelButton_Form* REFL_NewProgressBox(QWidget* parent, const QString& message, int points);

// False, after the box "No sweep plan for this model." (caption "Need
// Calibration"), when the screen's plan is not usable.
bool REFL_CheckPlan(bool usable);

// The box "A remote sweep is running." (caption "Busy", REFL_BusyBox).
void REFL_ShowBusy();

// False, after that box, when the claim did not take the distance sweep
// slot.
bool REFL_CheckClaim(const DistanceSweepClaim& claim);

// The opening of a local sweep: REFL_CheckPlan, then the slot claimed into
// claim and REFL_CheckClaim. False after the first box shown; true with the
// slot held by claim.
bool REFL_ClaimSweep(bool usable, std::optional<DistanceSweepClaim>& claim);

// False, after the "Busy" box above, while a remote sweep holds the slot;
// nothing is claimed.
bool REFL_CheckNoRemoteSweep();

// The too-hot box above.
void REFL_ShowTooHot();
// False, after that box, while the PAs are shut down for heat.
bool REFL_CheckNotTooHot();

// The hardware-error box above, of a reading that failed.
void REFL_ShowHardwareError();
// After a switch-off that could not be confirmed: the box of the sweep's end
// (the hardware-error box when none is given) gets the line "The transmitter
// may still be on: check the instrument.", or comes again with it when it
// has been answered.
void REFL_ShowMayBeOn(const REFL_Box* box = nullptr);
