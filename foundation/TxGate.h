// The transmitter's switches, in one place: every switch-on request
// ("txonoff[n] 1", "txcwonoff[n] 1") goes out here and nowhere else, each
// right after a check for a stop; and every switch-off that confirms, with
// the state of what may still be on.
//
// The gate. A switch-on sends its switches one request at a time, each under
// the hardware lock, and right before each one asks whether a stop was given:
// once one was, nothing more goes on. (A run's set-up asks the same before
// each of its requests: no level, frequency or sample count goes out after a
// stop, so that the switch-off follows at once.) Three switch-ons pass the
// gate:
//  - a run's (SwitchOn): each switch joins what the run's end switches off
//    (Off), confirmed, before its request goes out;
//  - the older live cycle's under a hold of the slot of its own (SwitchOnHeld):
//    the end of that hold is its stop;
//  - the one outside any run (MEAS_IdleSwitchOn): it marks each switch as
//    possibly on before its request goes out, and sends nothing while a run
//    holds the slot or waits for it.
// A stop is given to the gate at once, on the thread that gave it (Stop):
// a switch-on asked before it (Ask) finds it before its next request.
//
// The switch-offs. A switch-off that cannot be confirmed leaves its switches
// possibly on (MEAS_TxMayBeOn) until a read-back of every one says off; a
// run switches that off before its first step (OffFirst), and its end
// (OffAtEnd) switches off, confirmed, what it switched on and what the state
// holds.
#pragma once

#include "foundation/Generator.h"
#include "foundation/MeasurementSlot.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

// ---- The transmitter's state ---------------------------------------------
// Whether the transmitter may still be on is one state of the instrument's,
// whatever engine, screen or job switched it: set by a switch-off that could
// not be confirmed (MEAS_ConfirmOff), that the server refused without a
// read-back (MEAS_MarkMayBeOn), or by a switch-on outside any run
// (MEAS_IdleSwitchOn), and cleared only by a confirmed switch-off, whose
// read-back then covers every switch the state holds. Runs, screens and
// remote status words read it; a run that switches nothing leaves it as it
// was. Any thread.
bool MEAS_TxMayBeOn();
// The switches (GeneratorSwitch bits) that may still be on; 0: none.
unsigned MEAS_TxMayBeOnSwitches();
// An off of switches that the server did not take: they may still be on.
void MEAS_MarkMayBeOn(unsigned switches);
// Forgets the state (a test's new simulator is a transmitter known off).
void MEAS_ForgetTxState();

// The confirmed switch-off: the switches' off requests (GeneratorSwitch bits,
// and those the state holds: Generator::SwitchOff, every one out before any
// answer is awaited), then the tones read back (Generator::ReadOff), under
// the hardware lock; again after MEAS_OffRetryMs until every off was answered
// "OK" and the read-back finds every tone off, at most MEAS_OffTries times.
// True once confirmed, and the state is cleared; false, and the state holds
// the switches. A null generator, or no switch given nor held: true at once,
// nothing sent, the state left as it was. Never on the GUI thread nor under
// GLOBAL_AppLock.
bool MEAS_ConfirmOff(Generator* generator, unsigned switches);

// A generator for the switch-off of what the state holds when the caller has
// none of its own (every generator object speaks to the same transmitter).
Generator* MEAS_OffDevice();

// ---- What is not a run ---------------------------------------------------
// A screen shown but not measuring, its keypads, its Stop or Exit without a
// run, a dialog, the main menu: their requests that change what a
// measurement measures (a switch-off, the tones' levels and frequencies, the
// receiver's frequency or sample count) go out only while no other
// measurement holds the slot. They are HardwareQueue jobs, so a run started
// after one was handed in (its own screen's Start, most often) waits for it
// and does not count: the job still goes out before the run's first step.
// A switch-on outside any run is stricter (MEAS_IdleSwitchOn).

// Whether such a request may go out now: the slot is free, or held by own,
// or (from within a HardwareQueue job) by a run that took it after the job
// was handed in. From anywhere else, any hold but own counts. skipped, when
// given, runs when it may not, while that hold still holds the slot (it must
// only note the skip: whoever finds the slot free afterwards finds the note).
bool MEAS_IdleMaySend(MeasurementSlot::Hold own = 0, const std::function<void()>& skipped = {});

// The precautionary switch-off of what is not a run, at once on the
// caller's thread: the off requests of switches (both tones: the requests
// of Generator::TurnOff), not read back, under the hardware lock, when
// MEAS_IdleMaySend(own); nothing otherwise (the run that holds the slot
// switches off at its own end, confirmed). While the transmitter may still
// be on (MEAS_TxMayBeOn), the confirmed switch-off instead (MEAS_ConfirmOff),
// which alone can clear the state. From a HardwareQueue job, or at start-up
// before the event loop.
void MEAS_SendIdleOff(Generator* generator, unsigned switches = GEN_Tones, MeasurementSlot::Hold own = 0);

// The switch-on of what is not a run, by hand (the hardware service panel, a
// test's simulator; their switch-off is MEAS_SendIdleOff), at once on the
// caller's thread, under the hardware lock: "txonoff[n] 1" of each tone among
// switches, tone 1's first, each followed by its unmodulated tone's
// "txcwonoff[n] 1" when asked, stopping at the first refusal. Each switch is
// marked possibly on (MEAS_TxMayBeOn, without a trace line) before its
// request goes out: only a read-back clears it, so that a run started next
// switches it off first. Only while no measurement holds the slot or waits
// for it (a start that waits for a run's end or for the slot: StepRunner::
// StartsWaiting), asked right before each request, however the call reached
// here (a HardwareQueue job handed in before a run took the slot included):
// otherwise nothing more is sent and MEAS_IdleRefused is returned. 0 when
// the server answered "OK" to each, else the first other status.
constexpr int MEAS_IdleRefused = -3;
int MEAS_IdleSwitchOn(Generator* generator, unsigned switches);

// Whether such a switch-off may go out (MEAS_IdleMaySend(own)); when it may
// not, the trace line "Switch-off left to the measurement that holds the
// slot".
bool MEAS_IdleOffMaySend(MeasurementSlot::Hold own = 0);

// What a switch-on (TxGate::SwitchOn, MeasurementEngineCore::SwitchOn)
// returns when it found a stop (or the caller's cancel) before one of its
// requests: nothing more went on.
constexpr int MEAS_SwitchOnStopped = -22;

// What a run switches off at its end.
struct MeasurementOff {
    Generator* Device = nullptr;
    unsigned Switches = 0;   // GeneratorSwitch bits; 0: nothing is sent
    // The run switches the transmitter on: an off it cannot confirm is told
    // (a receive-only run's belt-and-braces off is not).
    bool Transmits = false;
};

// One engine's gate and switch-offs (MeasurementEngineCore holds one).
class TxGate {
public:
    // Asked before each request: true once a stop was given (nothing more
    // goes out).
    using Stopped = std::function<bool()>;
    // When a switch-on was asked: a stop given after it closes the gate to it.
    using Asked = unsigned;

    // unconfirmed: a switch-off of a run that transmits could not be
    // confirmed (told on the thread that switched off).
    explicit TxGate(std::function<void()> unconfirmed = {});

    // ---- The stop ----------------------------------------------------------
    // A switch-on asked now (an On that a later Off ends).
    Asked Ask() const { return stops_.load(); }
    // A stop given, at once on any thread (Stop, TX OFF, Cancel, Exit, a
    // remote abort or screen change, the slot's stop): no switch-on asked
    // before it sends anything more.
    void Stop() { ++stops_; }
    // A stop was given since asked.
    bool StoppedSince(Asked asked) const { return stops_.load() != asked; }

    // ---- The switch-ons ------------------------------------------------------
    // A run's: the switches of order (GeneratorSwitch bits, one switch each)
    // on device, one request at a time in that order, each under the
    // hardware lock right after stopped() found no stop; once it finds one,
    // the trace line "Switch-on stopped", nothing more goes on and
    // MEAS_SwitchOnStopped is returned. A request the server refuses ends it
    // there with that status. Each switch joins Off() before its request goes
    // out. 0 once every switch went on.
    int SwitchOn(Generator* device, std::initializer_list<unsigned> order, const Stopped& stopped);
    // The same for tones switched on under a hold of the slot outside any
    // run (the older live cycle): stopped once that hold was given back or
    // marked ending, or a stop was given since asked. Nothing joins Off():
    // the holder's switch-off follows its hold's end.
    int SwitchOnHeld(Generator* device, std::initializer_list<unsigned> order, MeasurementSlot::Hold hold,
                     Asked asked);

    // ---- The run's switch-off -------------------------------------------------
    // What the run's end switches off (any thread).
    void SetOff(const MeasurementOff& off);
    MeasurementOff Off() const;
    // The confirmed switch-off of off now (MEAS_ConfirmOff); unconfirmed told
    // when it cannot be confirmed and off.Transmits. True when confirmed.
    // Nothing is sent for an off without a device or switches: true.
    bool SwitchOff(const MeasurementOff& off);
    // The confirmed switch-off of switches, both tones and what the state
    // holds, on device (none: MEAS_OffDevice()); unconfirmed told when it
    // cannot be confirmed. True when the transmitter is known off afterwards.
    bool OffWhatMayBeOn(Generator* device, unsigned switches = 0);
    // Before a run's first step: while the transmitter may still be on, what
    // the state holds goes off, confirmed. False when it could not be.
    bool OffFirst();
    // The run's end: Off() and, while the transmitter may still be on, what
    // the state holds, confirmed.
    void OffAtEnd();

private:
    // The gate itself: each switch of order after stopped() found no stop,
    // going(switch) right before its request.
    static int switchOnEach(Generator* device, const std::vector<unsigned>& order, const Stopped& stopped,
                            const std::function<void(unsigned)>& going);
    friend int MEAS_IdleSwitchOn(Generator* generator, unsigned switches);

    std::atomic<unsigned> stops_{0};
    const std::function<void()> unconfirmed_;
    mutable std::mutex lock_;
    MeasurementOff off_;  // under lock_
};
