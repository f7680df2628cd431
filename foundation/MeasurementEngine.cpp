#include "foundation/MeasurementEngine.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

int MEAS_EndWaitMs()
{
    const int limit = CLIENT_ReceiveTimeoutMs();
    // The reading, the switch-off's tries, the give-back's tries (the count
    // set and read back, as many tries with as many pauses), a margin.
    const int tries = MEAS_OffTries * 2 * limit + (MEAS_OffTries - 1) * MEAS_OffRetryMs;
    return limit + tries + tries + 500;
}

HardwareQueue::Ticket MEAS_PostIdle(std::function<void()> send, QObject* context, std::function<void()> done,
                                    std::function<void()> skipped)
{
    return HardwareQueue::Instance().Post(
        [send = std::move(send), skipped = std::move(skipped)] {
            // The check and the requests under one hold of the hardware lock:
            // a run that takes the slot meanwhile waits for this job anyway.
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            if (MEAS_IdleMaySend(0, skipped)) {
                if (send)
                    send();
            }
        },
        context, std::move(done));
}

HardwareQueue::Ticket MEAS_IdleOff(Generator* generator, unsigned switches, QObject* context,
                                   std::function<void()> done)
{
    return HardwareQueue::Instance().Post([generator, switches] { MEAS_SendIdleOff(generator, switches); }, context,
                                          std::move(done));
}

namespace {

// The engines alive, for MEAS_SettingsChanged.
std::mutex enginesLock;
std::vector<MeasurementEngineCore*>& engines()
{
    static std::vector<MeasurementEngineCore*> all;
    return all;
}

}  // namespace

void MEAS_SettingsChanged()
{
    std::lock_guard<std::mutex> lock(enginesLock);
    for (MeasurementEngineCore* engine : engines())
        QMetaObject::invokeMethod(
            engine,
            [engine] {
                if (engine->CheckSettings() && engine->OnResultKept)
                    engine->OnResultKept();
            },
            Qt::QueuedConnection);
}

MeasurementEngineCore::MeasurementEngineCore(MeasurementKind kind, QObject* parent, StepRunner::Delivery delivery)
    : QObject(parent), runner_(nullptr, delivery), kind_(kind)
{
    runner_.UseSlot(kind_, [this] { Stop(); });
    std::lock_guard<std::mutex> lock(enginesLock);
    engines().push_back(this);
}

bool MeasurementEngineCore::CheckSettings()
{
    // Nothing to compare while none is held: a query pays nothing for it.
    if (!held_.Held())
        return false;
    if (!MeasuredWith)
        return true;
    // The settings of now, built outside any lock of this engine's; the
    // compare and the withdrawal are one (a result a new run's first reading
    // made meanwhile is compared, never withdrawn unseen).
    if (!held_.WithdrawUnless(MeasuredWith()))
        return held_.Held();
    withdrawn();
    return false;
}

void MeasurementEngineCore::Withdraw()
{
    if (held_.Withdraw())
        withdrawn();
}

void MeasurementEngineCore::withdrawn()
{
    resultWithdrawn();
    // Told on the owner's thread later, never inside the view that found
    // the settings changed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnResultWithdrawn)
                OnResultWithdrawn();
        },
        Qt::QueuedConnection);
}

void MeasurementEngineCore::measuresWith(std::shared_ptr<void> readings, std::string settings)
{
    measures_.readings = std::move(readings);
    measures_.settings = std::move(settings);
}

bool MeasurementEngineCore::tookFirstReading()
{
    if (!held_.Read())
        return false;
    post([this] {
        if (OnResultReplaced)
            OnResultReplaced();
    });
    return true;
}


void MeasurementEngineCore::lendSlot(bool lent)
{
    runner_.UseSlot(lent ? MeasurementKind::None : kind_, [this] { Stop(); });
}

MeasurementEngineCore::~MeasurementEngineCore()
{
    {
        std::lock_guard<std::mutex> lock(enginesLock);
        auto& all = engines();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    runner_.Stop();
    runner_.Wait();
    // The job of the last EndFlow uses this engine.
    HardwareQueue::Instance().WaitFor(flowEndJob_);
    // A flow that has not ended (its prompt still up) gives the slot back.
    flow_.reset();
    answer_ = nullptr;
    giveFlowHold();
}

void MeasurementEngineCore::Stop()
{
    gate_.Stop();
    beforeStop();
    const bool running = runner_.Running();
    runner_.Stop();
    if (running)
        runner_.FollowEnd();
}

HardwareQueue::Ticket MeasurementEngineCore::StopThen(std::function<void()> then, QObject* context,
                                                      std::function<void()> done)
{
    return stopThen(std::move(then), true, context, std::move(done));
}

HardwareQueue::Ticket MeasurementEngineCore::stopThen(std::function<void()> then, bool stateOff, QObject* context,
                                                      std::function<void()> done)
{
    gate_.Stop();
    beforeStop();
    // A run under way switches off what may be on at its own end.
    stateOff = stateOff && !Running();
    return runner_.StopThen(
        [this, stateOff, then = std::move(then)] {
            if (then)
                then();
            if (stateOff && MEAS_TxMayBeOn() && idleOffMaySend())
                offWhatMayBeOn(off().Device);
        },
        context, std::move(done));
}

// ---- Flows ----------------------------------------------------------------------------

bool MeasurementEngineCore::takeFlowHold()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (runHeld() || flowHold_.load() != 0)
        return false;
    // Taken from the flow by another client's leave (a menu): the flow ends,
    // at once when asked on the owner's thread, so that what the asker hands
    // the hardware queue next follows the flow's end.
    auto slotStop = [this](MeasurementSlot::Hold hold) {
        if (flowHold_.load() == hold)
            EndFlow();
    };
    const MeasurementSlot::Hold hold = MeasurementSlot::Take(
        kind_, MeasurementOrigin::Local, [this, slotStop] {
            // Asked while this flow's hold is the slot's: a stop that comes
            // after it went back finds another hold and ends nothing.
            const MeasurementSlot::Hold held = MeasurementSlot::Current();
            if (QThread::currentThread() == thread())
                slotStop(held);
            else
                QMetaObject::invokeMethod(this, [slotStop, held] { slotStop(held); }, Qt::QueuedConnection);
        });
    if (hold == 0)
        return false;
    flowHold_ = hold;
    lendSlot(true);
    return true;
}

void MeasurementEngineCore::giveFlowHold()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    WaitingForOperator = false;
    const MeasurementSlot::Hold hold = flowHold_.exchange(0);
    if (hold == 0)
        return;
    lendSlot(false);
    MeasurementSlot::GiveBack(hold);
}

std::function<void(MeasurementEngineCore&)> MeasurementEngineCore::FlowSeam;
std::function<void(MeasurementEngineCore&)> MeasurementEngineCore::OpeningSeam;

bool MeasurementEngineCore::RunFlow(std::vector<FlowStep> steps, std::function<void(int)> done)
{
    if (FlowSeam)
        FlowSeam(*this);
    if (flow_ || !takeFlowHold())
        return false;
    flow_ = std::make_shared<Flow>(Flow{std::move(steps), 0, std::move(done)});
    flowNext(0);
    return true;
}

void MeasurementEngineCore::flowNext(int code)
{
    const std::shared_ptr<Flow> flow = flow_;
    if (!flow)
        return;
    if (code != 0 || flow->next == flow->steps.size()) {
        flow_.reset();
        giveFlowHold();
        if (flow->done)
            flow->done(code);
        return;
    }
    const FlowStep& step = flow->steps[flow->next++];
    step([this, flow](int c) {
        // A step answers once, and only for the flow it belongs to: a flow
        // that was ended hears nothing more of its steps.
        if (flow_ == flow)
            flowNext(c);
    });
}

MeasurementEngineCore::FlowStep MeasurementEngineCore::PromptStep(const char* text)
{
    return [this, text](Next next) {
        answer_ = std::move(next);
        WaitingForOperator = true;
        if (OnPrompt)
            OnPrompt(text);
        else
            Answer();
    };
}

void MeasurementEngineCore::Answer()
{
    if (!answer_)
        return;
    const Next next = std::move(answer_);
    answer_ = nullptr;
    WaitingForOperator = false;
    next(0);
}

HardwareQueue::Ticket MeasurementEngineCore::EndFlow(std::function<void()> done)
{
    const std::shared_ptr<Flow> flow = std::move(flow_);
    flow_.reset();
    const bool prompt = static_cast<bool>(answer_);
    answer_ = nullptr;
    WaitingForOperator = false;
    if (prompt && OnPromptWithdrawn)
        OnPromptWithdrawn();
    MeasurementSlot::Hold hold = 0;
    {
        // The flow's hold stays until the job below gives it back: nothing
        // else starts before the switch-off of the run under way is done.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        hold = flowHold_.load();
        if (hold != 0) {
            lendSlot(false);
            // The flow is ending: a start may wait for it, a load need not
            // be refused for it.
            MeasurementSlot::MarkEnding(hold);
        }
    }
    if (!flow && hold == 0 && !Running() && !runner_.StartQueued() && !MEAS_TxMayBeOn())
        return 0;
    std::function<void(int)> flowDone = flow ? std::move(flow->done) : nullptr;
    return flowEndJob_ = StopThen(
        [this, hold] {
            if (hold == 0)
                return;
            MeasurementSlot::GiveBack(hold);
            MeasurementSlot::Hold held = hold;
            flowHold_.compare_exchange_strong(held, 0);
        },
        this,
        [flowDone = std::move(flowDone), done = std::move(done)] {
            if (flowDone)
                flowDone(MEAS_FlowEnded);
            if (done)
                done();
        });
}

HardwareQueue::Ticket MeasurementEngineCore::StopThenOff(Generator* generator, unsigned switches, QObject* context,
                                                         std::function<void()> done)
{
    return stopThen(
        [this, generator, switches] {
            if (!MEAS_TxMayBeOn()) {
                MEAS_SendIdleOff(generator, switches, runner_.SlotHold());
                return;
            }
            // What may still be on goes off confirmed, as at a run's end.
            if (idleOffMaySend())
                offWhatMayBeOn(generator, switches);
        },
        false, context, std::move(done));
}

int MeasurementEngineCore::SwitchOn(Generator* device, std::initializer_list<unsigned> order,
                                    const std::function<bool()>& cancelled)
{
    return gate_.SwitchOn(device, order, [this, &cancelled] { return StopGiven() || (cancelled && cancelled()); });
}

int MeasurementEngineCore::SwitchOnAsked(Generator* device, std::initializer_list<unsigned> order,
                                         TxGate::Asked asked)
{
    return gate_.SwitchOn(device, order, [this, asked] { return StopGiven() || gate_.StoppedSince(asked); });
}

int MeasurementEngineCore::SwitchOnHeld(Generator* device, std::initializer_list<unsigned> order,
                                        MeasurementSlot::Hold hold, TxGate::Asked asked)
{
    return gate_.SwitchOnHeld(device, order, hold, asked);
}

bool MeasurementEngineCore::startRun(const std::function<void()>& prepare, const MeasurementOff& off,
                                     std::function<void()> ended, std::function<void(bool)> finished)
{
    if (runner_.Running())
        return false;
    runner_.Wait();  // a finished worker not yet joined
    if (runner_.SlotTaken())
        return false;
    std::function<void()> opening;
    {
        std::lock_guard<std::mutex> lock(lock_);
        samplesOf_ = nullptr;
        measures_ = {};
        // The run's copy of its inputs, and what it measures with: its first
        // reading's result carries them.
        prepare();
        held_.Begin(std::move(measures_.readings), std::move(measures_.settings));
        measures_ = {};
        gate_.SetOff(off);
        opening = std::move(opening_);
        opening_ = nullptr;
    }
    // This run's own end, whatever a later one finds: set on the worker
    // before finished is handed on.
    struct RunState {
        bool confirmed = true;
        bool first = true;          // no step yet
        bool offFirstFailed = false;
    };
    auto state = std::make_shared<RunState>();
    std::function<void()> told;
    if (finished)
        told = [state, finished = std::move(finished)] { finished(state->confirmed); };
    return runner_.Start(
        [this, state, opening = std::move(opening)] {
            if (state->first) {
                state->first = false;
                if (!gate_.OffFirst()) {
                    state->offFirstFailed = true;
                    return false;
                }
                if (OpeningSeam)
                    OpeningSeam(*this);
                // A stop given while the run waited for its start or switched
                // off first is final: the first step, which may switch on, is
                // not taken (steps that end the run themselves read the stop).
                if (runner_.StopRequested() && !runner_.StepsEnd())
                    return false;
                // The set-up goes out only now, with nothing left on; a stop
                // given during it ends the run before the first step.
                if (opening && !runner_.StopRequested())
                    opening();
                if (runner_.StopRequested() && !runner_.StepsEnd())
                    return false;
            }
            return step();
        },
        std::move(told),
        [this, state, ended = std::move(ended)] {
            if (ended)
                post(ended);
            state->confirmed = endOfRun(state->offFirstFailed);
        });
}

bool MeasurementEngineCore::offWhatMayBeOn(Generator* device, unsigned switches)
{
    return gate_.OffWhatMayBeOn(device, switches);
}

void MeasurementEngineCore::setOff(const MeasurementOff& off) { gate_.SetOff(off); }

MeasurementOff MeasurementEngineCore::off() const { return gate_.Off(); }

bool MeasurementEngineCore::switchOff(const MeasurementOff& off) { return gate_.SwitchOff(off); }

void MeasurementEngineCore::readsWithSamples(Receiver* receiver, long count)
{
    std::lock_guard<std::mutex> lock(lock_);
    samplesOf_ = receiver;
    samples_ = count;
}

bool MeasurementEngineCore::endOfRun(bool offFirstFailed)
{
    Receiver* receiver = nullptr;
    long count = 0;
    if (!offFirstFailed) {
        gate_.OffAtEnd();
        std::lock_guard<std::mutex> lock(lock_);
        std::swap(receiver, samplesOf_);
        count = samples_;
    }
    if (receiver) {
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        receiver->GiveSettingsSamplesBack(count);
    }
    const bool confirmed = !MEAS_TxMayBeOn();
    afterSwitchOff(confirmed);
    return confirmed;
}
