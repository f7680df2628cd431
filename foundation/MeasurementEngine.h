// What every measurement engine shares: a run on a StepRunner worker, one
// step at a time, holding the instrument's measurement slot; the plan copied
// at the start under the engine's mutex; Stop, StopThen and the start that
// waits for the last run's end; and one end, whatever ended the run.
//
// The end. However a run ends (its steps ran out, a step ended it: complete,
// an alarm, a refusal, a failed request; or Stop from the owner, a remote
// command, Exit or a menu, the slot's StopHolder), the worker, after its last
// step:
//  1. tells the owner at once how a run ended that a step ended (OnEnded),
//     so that a failure's box is up while the transmitter goes off;
//  2. switches off what the run may have switched on and confirms it
//     (MEAS_ConfirmOff: every switch's off request out before any answer is
//     awaited, the switches read back, up to MEAS_OffTries tries); when it
//     cannot be confirmed and the run transmitted, OnOffUnconfirmed; then,
//     when the run read with a sample count of its own (readsWithSamples),
//     gives the receiver the settings' count back, confirmed (a count it
//     cannot confirm is lost: Receiver::SettingsSamplesLost);
//  3. gives the slot back;
//  4. tells the owner that the run is over, its transmitter off (OnFinished).
// Until then Running() reads true: a start asked meanwhile waits for the end
// (QueueStart) or is refused, and a status read by remote clients reads
// running. Nothing here waits on the owner's thread: the worker does all of it.
//
// The transmitter's state (MEAS_TxMayBeOn) outlives runs and screens: while
// a switch-off could not be confirmed, a run's worker first switches off
// what may be on, confirmed, and a run does not begin until that is read
// back off; the run's end reads back what the state holds with its own
// switches; and a way out with no run under way (StopThen, StopThenOff,
// EndFlow) switches it off, confirmed, before the slot is free.
//
// Events go to the owner's thread (Delivery::Queued) or run at once on the
// worker (Direct, engine tests). The end of a run that a newer one followed
// is not told.
//
// Flows. A sequence that waits for the operator between its runs (a
// calibration's standards, a Start of several sweeps) is a flow: a list of
// steps run in turn on the owner's thread, holding the slot from its first
// step to its last run's switch-off. EndFlow is the one way to end whatever
// the owner started (Exit, a menu, the owner's end, the slot's stop).
#pragma once

#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/HeldResult.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/StepRunner.h"
#include "foundation/TxGate.h"

#include <QObject>

#include "foundation/ConfirmedTries.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class Receiver;

// The transmitter's state, its switch-ons and switch-offs, and what may send
// outside a run: foundation/TxGate.h.

// A HardwareQueue job that runs send under the hardware lock when
// MEAS_IdleMaySend(), and otherwise sends nothing and runs skipped (a
// request of what is not a run, foundation/TxGate.h). done on context's
// thread after either. The job's ticket.
HardwareQueue::Ticket MEAS_PostIdle(std::function<void()> send, QObject* context = nullptr,
                                    std::function<void()> done = {}, std::function<void()> skipped = {});

// MEAS_SendIdleOff as a HardwareQueue job; done on context's thread
// afterwards. The job's ticket.
HardwareQueue::Ticket MEAS_IdleOff(Generator* generator, unsigned switches = GEN_Tones, QObject* context = nullptr,
                                   std::function<void()> done = {});

// The longest a run asked to stop takes to end: the reading under way, then
// the confirmed switch-off, each of its tries' offs and read-back at the
// hardware client's time limit, with the pauses between the tries, and the
// sample count given back, confirmed in as many tries.
int MEAS_EndWaitMs();

// The code a flow's done is told when EndFlow ended it.
constexpr int MEAS_FlowEnded = -2;
// The code a flow's step ends it with when its run's switch-off could not be
// confirmed: nothing more is run or asked, and the flow gives the slot back.
constexpr int MEAS_OffUnconfirmed = -20;

// How a run's set-up requests ended (MEAS_SendSetUp).
enum class SetUpEnd {
    Sent,     // every request went out
    Stopped,  // a stop came before one: nothing more was sent
    Failed,   // a request that tells a status returned non-zero: nothing more was sent
};

// A run's set-up (levels, frequencies, samples) sent in turn, each request
// only while stopped() finds no stop (none given: never), so that a stop
// ends the opening there and the run's switch-off follows at once. A request
// that returns a status fails the set-up with a non-zero one; one that
// returns nothing cannot. Under whatever lock the caller holds.
template <typename... Requests>
SetUpEnd MEAS_SendSetUp(const std::function<bool()>& stopped, Requests&&... requests)
{
    SetUpEnd end = SetUpEnd::Sent;
    const auto send = [&](auto& request) {
        if (end != SetUpEnd::Sent)
            return;
        if (stopped && stopped()) {
            end = SetUpEnd::Stopped;
            return;
        }
        if constexpr (std::is_void_v<decltype(request())>)
            request();
        else if (request() != 0)
            end = SetUpEnd::Failed;
    };
    (send(requests), ...);
    return end;
}

// A setting that shapes what is measured may have changed (a remote set, a
// set-up load): every engine's held result measured otherwise is withdrawn
// (MeasurementEngineCore::CheckSettings, on each engine's thread), and one
// still held is told kept (OnResultKept). Any thread.
void MEAS_SettingsChanged();

// How a run ended, told once its switch-off is done: how its readings
// ended, and whether the transmitter is known off after it (the state,
// MEAS_TxMayBeOn: false when a switch-off of the run, or the one before its
// first step, could not be confirmed and no later read-back found every tone
// off; a run that switched nothing leaves it as it was).
template <typename End>
struct MeasurementOutcome {
    End Readings;
    bool OffConfirmed = true;
};

class MeasurementEngineCore : public QObject {
public:
    // Stop, then the worker is joined; a flow's hold of the slot goes back.
    ~MeasurementEngineCore() override;

    // Ends the run before its next step; drops a start that waits. What the
    // owner hands the HardwareQueue afterwards follows the run's end.
    virtual void Stop();
    // Stop, and a HardwareQueue job that waits for the run's end (its
    // switch-off included) and then runs then (when given); the slot goes
    // back after it, and what the owner hands the queue afterwards follows
    // it. Asked with no run under way while the transmitter may still be on,
    // the job then switches off what the state holds, confirmed (nothing
    // while another measurement holds the slot; OnOffUnconfirmed when it
    // cannot be confirmed): every way out switches off first. done on
    // context's thread afterwards. The job's ticket.
    HardwareQueue::Ticket StopThen(std::function<void()> then = {}, QObject* context = nullptr,
                                   std::function<void()> done = {});
    // Owner's thread: begin (the owner's start) at once, or once the run that
    // is ending has ended with its switch-off; refused while a run goes on
    // or another measurement holds the slot (see StepRunner::QueueStart).
    StepRunner::StartResult QueueStart(std::function<void()> begin) { return runner_.QueueStart(std::move(begin)); }
    bool StartQueued() const { return runner_.StartQueued(); }
    // From a start until the run has ended with its switch-off.
    bool Running() const { return runner_.Running(); }
    // Stop was asked and the run has not ended yet.
    bool Stopping() const { return runner_.Running() && runner_.StopRequested(); }
    // Another measurement holds the slot and goes on: a start would be refused.
    bool SlotTaken() const { return runner_.SlotTaken(); }
    // What MeasurementSlot::StopHolder calls (Stop unless the owner gives its
    // own, which must not wait for the hardware server).
    void SetSlotStop(std::function<void()> stop) { runner_.UseSlot(kind_, std::move(stop)); }
    // Who starts the next run (the slot tells the remote servers).
    void SetOrigin(MeasurementOrigin origin) { runner_.SetOrigin(origin); }
    // The number of the last run started, and a wait for its end that any
    // thread but the worker may use.
    StepRunner::Run LastRun() const { return runner_.LastRun(); }
    void AwaitEnd(StepRunner::Run run) { runner_.AwaitEnd(run); }
    // Joins the worker (tests; never from an event of this engine).
    void Wait() { runner_.Wait(); }
    // The transmitter is known off: the state (MEAS_TxMayBeOn) is clear.
    bool OffConfirmed() const { return !MEAS_TxMayBeOn(); }
    // No run under way, and the transmitter may still be on: a screen shows
    // RF ON, offers its Stop (the retry) and no result.
    bool OffLeftOn() const { return !Running() && MEAS_TxMayBeOn(); }
    // Owner's thread, no run under way (a screen's Stop or Exit, its show):
    // StopThen with the switch-off of what is not a run. While the
    // transmitter may still be on, the confirmed switch-off of switches and
    // of what the state holds (OnOffUnconfirmed when it still cannot be
    // confirmed; OffConfirmed() tells); otherwise the precautionary off of
    // switches on generator (MEAS_SendIdleOff). Either only while no other
    // measurement holds the slot: then nothing is sent. done on context's
    // thread afterwards. The job's ticket.
    HardwareQueue::Ticket StopThenOff(Generator* generator, unsigned switches = GEN_Tones, QObject* context = nullptr,
                                      std::function<void()> done = {});

    // The one way a run switches anything on (TxGate::SwitchOn): the switches
    // of order on device, each request right after a check for a stop: the
    // run's (StopGiven) and cancelled when given (a half's cancel, a remote
    // abort). Once one is given nothing more goes on: MEAS_SwitchOnStopped,
    // and the step ends the run as stopped. A refused request ends it with
    // its status, and the run fails as its engine says. Each switch joins
    // what the run's end switches off. From the run's worker, or from a
    // HardwareQueue job of the run handed in at its start.
    int SwitchOn(Generator* device, std::initializer_list<unsigned> order,
                 const std::function<bool()>& cancelled = {});
    // The same for a switch-on asked within the run (gate_.Ask(), live PIM's
    // On): a stop given to the gate since then (its Off) stops it too.
    int SwitchOnAsked(Generator* device, std::initializer_list<unsigned> order, TxGate::Asked asked);
    // Tones the owner switches on under a hold of the slot of its own,
    // outside this engine's runs (the older live cycle, TxGate::SwitchOnHeld).
    // From a HardwareQueue job of the owner's.
    int SwitchOnHeld(Generator* device, std::initializer_list<unsigned> order, MeasurementSlot::Hold hold,
                     TxGate::Asked asked);
    // The run under way was asked to stop (Stop or StopThen: Stop, Cancel,
    // Exit, a remote abort or screen change; the slot's stop, EndFlow) or has
    // ended: nothing more of its set-up goes out (TxGate::SetUp), and nothing
    // goes on. Any thread.
    bool StopGiven() const { return !Running() || runner_.StopRequested(); }

    // ---- The finished result ----------------------------------------------
    // The engine holds one result (foundation/HeldResult.h): the readings of
    // the last run that took one, with the settings and units they were
    // measured with (the text of that run's own copy of its inputs, which
    // its engine gives at its start: measuresWith). Only a new run's first
    // reading replaces it (tookFirstReading); a run that ends before its
    // first reading keeps it, however it ended (refused, stopped or
    // cancelled while waiting, switching off first or switching on, a
    // refused switch-off or switch-on). A change of those settings withdraws
    // it (CheckSettings, MEAS_SettingsChanged), as does the owner (Withdraw)
    // where its screen's own rules erase it or a remote start clears the
    // data. Every view (the screen, a record, a remote data, value or head
    // query) asks here and converts from the result's own units, so no two
    // views disagree. Any thread.

    // A result is held (measured with the settings now, as far as the last
    // check knew).
    bool HasResult() const { return held_.Held(); }
    // The result is the run under way's or the last run's: that run took
    // its first reading.
    bool LastRunRead() const { return held_.RunRead(); }
    // The settings the held result was measured with; empty with none.
    std::string ResultSettings() const { return held_.Settings(); }
    // The settings of now as the text a run started now would measure with:
    // the owner builds the copy of the inputs a start would make and the
    // engine writes it as it writes its runs' (any thread, may take
    // GLOBAL_AppLock). Asked only while a result is held. Unset: a result
    // is withdrawn only by Withdraw.
    std::function<std::string()> MeasuredWith;
    // Withdraws the result when the settings now differ from those it was
    // measured with. Whether a result is still held. Builds nothing while
    // none is held.
    bool CheckSettings();
    // Withdraws the result (nothing when none is held).
    void Withdraw();
    // Owner's thread: a run's first reading replaced the result (told before
    // that reading's own events); the result was withdrawn.
    std::function<void()> OnResultReplaced;
    std::function<void()> OnResultWithdrawn;
    // Owner's thread: a change was told (MEAS_SettingsChanged) and the result
    // is still held, measured with the settings of now: a view that gives it
    // in settings that shape no measurement (its units, its limits) gives it
    // again in those of now.
    std::function<void()> OnResultKept;

    // A switch-off of this engine's could not be confirmed: within or at the
    // end of a run that transmitted (a period's, switchOff; the end's), the
    // one before a run's first step, or the one of a way out (StopThen,
    // StopThenOff, EndFlow) while the transmitter may still be on. The
    // owner's box gets the line that the transmitter may still be on, also
    // when the owner's screen is no longer shown. Before OnFinished.
    std::function<void()> OnOffUnconfirmed;

    // ---- Flows (owner's thread) ----------------------------------------------
    // A step is handed next and calls it once: next(0) goes on, any other
    // code ends the flow with it. The flow's runs take no hold of the slot of
    // their own: the flow holds it, and nothing else starts between them.
    using Next = std::function<void(int code)>;
    using FlowStep = std::function<void(Next next)>;
    // Starts a flow: done(code) follows its last step (0), the step that
    // ended it (its code) or EndFlow (MEAS_FlowEnded, once the slot is
    // free). False, nothing run, while a run or another flow of this engine
    // holds the slot, or another measurement does.
    bool RunFlow(std::vector<FlowStep> steps, std::function<void(int)> done = {});
    // Tests: runs inside every RunFlow before the flow takes the slot, so
    // that a test can have another holder take it there. Set while no flow
    // starts.
    static std::function<void(MeasurementEngineCore&)> FlowSeam;
    // Tests: runs on the worker of every run, after the switch-off before
    // its first step and before the run looks for a stop, so that a test can
    // give one there. Set while no run starts.
    static std::function<void(MeasurementEngineCore&)> OpeningSeam;
    // A flow holds the slot (until its end has given it back). Any thread.
    bool InFlow() const { return flowHold_.load() != 0; }
    // A run of this engine holds the slot (its switch-off included), or a
    // flow does. Any thread.
    bool Holding() const { return runHeld() || InFlow(); }
    // A step that shows a prompt (OnPrompt) and waits for the operator's
    // answer (Answer); without OnPrompt it goes on at once.
    FlowStep PromptStep(const char* text);
    // The operator answered the open prompt: the flow goes on.
    void Answer();
    // A prompt is up: the flow waits for the operator.
    std::atomic<bool> WaitingForOperator{false};
    // What the owner shows of a flow's prompts: a prompt comes up; the open
    // prompt is withdrawn, unanswered (the flow was ended).
    std::function<void(const char* text)> OnPrompt;
    std::function<void()> OnPromptWithdrawn;
    // The one way to end what the owner started: the flow's remaining steps
    // are dropped, an open prompt withdrawn and a start waiting for the slot
    // cancelled, the run under way stopped, and the slot given back once its
    // switch-off has gone out and been confirmed (a HardwareQueue job, as
    // StopThen: what the owner hands the queue afterwards follows it; with
    // nothing under way while the transmitter may still be on, the job
    // switches off what the state holds). Then, on this engine's thread, the
    // flow's done (MEAS_FlowEnded) and done. Whatever ended is never taken
    // up again. The job's ticket, or 0 (done not called) when nothing was
    // under way and the transmitter is known off.
    HardwareQueue::Ticket EndFlow(std::function<void()> done = {});

protected:
    MeasurementEngineCore(MeasurementKind kind, QObject* parent, StepRunner::Delivery delivery);

    // Starts a run: prepare runs under lock_ while no worker runs (the
    // plan's copy, the results cleared), off is what the run's end switches
    // off (the steps may change it: setOff), the worker calls step() until
    // it returns false or Stop is asked, then the end above; ended and
    // finished run on the owner's thread (1. and 4.), finished told whether
    // the transmitter is known off after the run. While the transmitter may
    // still be on, the worker first switches off what the state holds,
    // confirmed: when that cannot be confirmed, OnOffUnconfirmed, and the run
    // ends before its first step (no step, no end switch-off of its own,
    // finished told false). A stop is final: one given before the first
    // step (while the run waited for its start, during that switch-off or
    // after it) ends the run there, whatever the switch-off's outcome, and
    // its end goes as at any stop; with steps that end the run themselves
    // (StepRunner::StepsEndTheRun) the first step reads it. A step that
    // switches on reads the stop (or its own cancel) before it does. False,
    // nothing started and prepare not run, while a run is under way or
    // another measurement holds the slot.
    bool startRun(const std::function<void()>& prepare, const MeasurementOff& off, std::function<void()> ended,
                  std::function<void(bool offConfirmed)> finished);
    // One step on the worker; false ends the run.
    virtual bool step() = 0;

    // From a start's prepare: the run's opening, its set-up requests (the
    // tones' frequencies and levels, the receiver's frequency), which the
    // worker sends before the first step, after the switch-off of what may
    // still be on is read back and only when no stop was given by then.
    void setOpening(std::function<void()> opening) { opening_ = std::move(opening); }
    // From a start's prepare: what the run measures with, for the result its
    // first reading makes: readings, the engine's object its readings go
    // into (a view asks for it back with heldReadings), settings, the text of
    // the run's own copy of its inputs.
    void measuresWith(std::shared_ptr<void> readings, std::string settings);
    // Worker, at each reading before it is published: the run's first one
    // makes its readings the result (OnResultReplaced). True for the first.
    bool tookFirstReading();
    // The held result's readings object (none held: nullptr).
    template <typename T>
    std::shared_ptr<T> heldReadings() const
    {
        return held_.Readings<T>();
    }
    // The held result was withdrawn (on the thread that withdrew it, no lock
    // of this engine's held): an engine that keeps more of it than its
    // readings object (heldReadings) drops that.
    virtual void resultWithdrawn() {}

    // Worker: what the run's end switches off from now on.
    void setOff(const MeasurementOff& off);
    // Worker, once the run has sent a sample count of its own (count) to
    // receiver: the run's end gives the receiver the settings' count back
    // (Receiver::GiveSettingsSamplesBack).
    void readsWithSamples(Receiver* receiver, long count);
    MeasurementOff off() const;
    // Worker: the confirmed switch-off now, within the run (a transmit-on
    // period's end); OnOffUnconfirmed when it cannot be confirmed and
    // off.Transmits. True when confirmed. (Also the job of StopThenOff.)
    // Nothing is sent for an off without a device or switches: true.
    bool switchOff(const MeasurementOff& off);
    // The confirmed switch-off of switches, both tones and what the state
    // holds, on device (none: MEAS_OffDevice()); OnOffUnconfirmed when it
    // cannot be confirmed. True when the transmitter is known off afterwards.
    bool offWhatMayBeOn(Generator* device, unsigned switches = 0);
    // From a HardwareQueue job of this engine's (StopThen's then): whether
    // a switch-off of what is not a run may go out (MEAS_IdleOffMaySend, the
    // engine's own hold that the job gives back not counted).
    bool idleOffMaySend() const { return MEAS_IdleOffMaySend(runner_.SlotHold()); }
    // From the worker: fn on the owner's thread (at once with Direct).
    void post(std::function<void()> fn) { runner_.Post(std::move(fn)); }
    // Owner's thread, no run under way: lent, the runs take no hold of the
    // slot themselves (an outer hold of the owner's covers them); not lent,
    // each run holds it again.
    void lendSlot(bool lent);
    // Called by Stop and StopThen before the run is asked to stop (an
    // engine's own part of a stop: what the stopped run's end switches off).
    virtual void beforeStop() {}
    // Worker, after the run's end switch-off, before the slot goes back and
    // the owner hears of the end: whether it was confirmed (what a run keeps
    // only with its transmitter known off).
    virtual void afterSwitchOff(bool /*confirmed*/) {}
    // A run is under way or still holds the slot (a flow's own runs start
    // while the flow holds it).
    bool runHeld() const { return Running() || runner_.SlotHold() != 0; }

    StepRunner runner_;
    mutable std::mutex lock_;
    // The gate of the runs' switch-ons and their switch-offs: an off it
    // cannot confirm of a run that transmits is told (OnOffUnconfirmed).
    TxGate gate_{[this] {
        post([this] {
            if (OnOffUnconfirmed)
                OnOffUnconfirmed();
        });
    }};

private:
    // The run's end switch-off (none when the one before its first step
    // failed: offFirstFailed); whether the transmitter is known off after it.
    bool endOfRun(bool offFirstFailed);
    // The result was withdrawn: resultWithdrawn, and the owner told.
    void withdrawn();
    // StopThen's job, with the switch-off of what the state holds after then
    // when asked with no run under way (stateOff).
    HardwareQueue::Ticket stopThen(std::function<void()> then, bool stateOff, QObject* context,
                                   std::function<void()> done);
    // The flow's hold of the slot (owner's thread, under GLOBAL_AppLock).
    bool takeFlowHold();
    void giveFlowHold();
    void flowNext(int code);

    const MeasurementKind kind_;
    std::function<void()> opening_;  // the next run's (under lock_)
    // The held result, and what the next run measures with (under lock_:
    // set by the start's prepare).
    HeldResult held_;
    struct {
        std::shared_ptr<void> readings;
        std::string settings;
    } measures_;
    // The receiver and count of readsWithSamples (none: nullptr), under lock_.
    Receiver* samplesOf_ = nullptr;
    long samples_ = 0;

    struct Flow {
        std::vector<FlowStep> steps;
        size_t next = 0;
        std::function<void(int)> done;
    };
    std::shared_ptr<Flow> flow_;  // the flow under way (owner's thread)
    Next answer_;                 // the open prompt's way on (owner's thread)
    std::atomic<MeasurementSlot::Hold> flowHold_{0};  // the slot held by a flow
    HardwareQueue::Ticket flowEndJob_ = 0;            // the last EndFlow's job
};

// The base of the engines whose runs end in one of the values of End.
template <typename End>
class MeasurementEngine : public MeasurementEngineCore {
public:
    using RunOutcome = MeasurementOutcome<End>;

    // A step ended the run (not Stop): how, at once after that step, while
    // the transmitter still goes off (a failure's box comes up now).
    std::function<void(End)> OnEnded;
    // Every run, however it ended: after its switch-off, with the slot free.
    std::function<void(End)> OnFinished;

    // How the last run ended (stopped: as given to the constructor).
    End Ended() const
    {
        std::lock_guard<std::mutex> lock(lock_);
        return end_;
    }

protected:
    // stopped: how a run ends that no step has told otherwise.
    MeasurementEngine(End stopped, MeasurementKind kind, QObject* parent, StepRunner::Delivery delivery)
        : MeasurementEngineCore(kind, parent, delivery), end_(stopped), stopped_(stopped)
    {
    }

    // Starts a run (see startRun); how it ends is stopped until a step says
    // (end()). ended and finished, when given, are this run's own hooks,
    // told with how this run ended, also when a newer run has begun by then
    // (an owner's flow that waits for its run's end is always told): ended
    // just before OnEnded, finished in place of OnFinished (a run of another
    // kind than the engine's usual one), with whether its switch-off was
    // confirmed too.
    bool start(const std::function<void()>& prepare, const MeasurementOff& off,
               std::function<void(End)> ended = {}, std::function<void(const RunOutcome&)> finished = {})
    {
        const int run = run_ + 1;
        auto told = std::make_shared<RunEnd>(RunEnd{stopped_, false});
        return startRun(
            [&] {
                prepare();
                end_ = stopped_;
                runEnd_ = told;
                run_ = run;
            },
            off,
            [this, run, told, ended = std::move(ended)] {
                RunEnd how{stopped_, false};
                {
                    std::lock_guard<std::mutex> lock(lock_);
                    how = *told;
                }
                if (!how.byStep)
                    return;
                if (ended)
                    ended(how.end);
                if (run == run_.load() && OnEnded)
                    OnEnded(Ended());
            },
            [this, run, told, finished = std::move(finished)](bool offConfirmed) {
                End how = stopped_;
                {
                    std::lock_guard<std::mutex> lock(lock_);
                    how = told->end;
                }
                if (finished)
                    finished(RunOutcome{how, offConfirmed});
                else if (run == run_.load() && OnFinished)
                    OnFinished(Ended());
            });
    }

    // From a step: the run ends how; returns false (the step's result).
    bool end(End how)
    {
        std::lock_guard<std::mutex> lock(lock_);
        end_ = how;
        if (runEnd_)
            *runEnd_ = RunEnd{how, true};
        return false;
    }

    End end_;  // how the run ended, under lock_

private:
    // How one run ended, and whether a step said so (not Stop).
    struct RunEnd {
        End end;
        bool byStep;
    };
    const End stopped_;
    std::shared_ptr<RunEnd> runEnd_;  // the run under way or last, under lock_
    std::atomic<int> run_{0};
};
