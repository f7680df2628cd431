#include "foundation/StepRunner.h"

#include "foundation/HardwareQueue.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {
thread_local const StepRunner* runnerOfThisThread = nullptr;
// The starts that wait, of every runner.
std::atomic<int> startsWaiting{0};
}

std::function<void(StepRunner&)> StepRunner::StartSeam;

StepRunner::StepRunner(QObject* parent, Delivery delivery) : QObject(parent), delivery_(delivery) {}

StepRunner::~StepRunner()
{
    Stop();
    join();
    // The jobs this runner handed the queue use it.
    HardwareQueue::Instance().WaitFor(lastJob_);
}

bool StepRunner::Start(Step step, std::function<void()> onFinished, std::function<void()> atEnd)
{
    if (running_.load())
        return false;
    join();  // a finished worker not yet joined
    MeasurementSlot::Hold hold = 0;
    if (slotKind_ != MeasurementKind::None) {
        hold = MeasurementSlot::Take(slotKind_, origin_, slotStop_);
        if (hold == 0)
            return false;
    }
    stop_ = false;
    stepsOver_ = false;
    // The hardware queue's mark is read before the run is numbered: a
    // StopThen asked meanwhile (another thread) either waits for the last
    // run, and its job is before the mark only if it came before the run was
    // marked, or it stops this run, and its job, handed in after the mark,
    // is one the run does not wait for. A stop asked from here on ends this
    // run before its first step.
    const HardwareQueue::Ticket before = HardwareQueue::Instance().Last();
    if (StartSeam)
        StartSeam(*this);
    running_ = true;
    Run run = 0;
    {
        // The run's number and its hold change together: a StopThen sees
        // either the last run with its hold or this one with its own.
        std::lock_guard<std::mutex> lock(holdLock_);
        run = ++lastRun_;
        hold_ = hold;
        holdRun_ = run;
        endJobAsked_ = false;
    }
    worker_ = std::thread([this, run, before, step = std::move(step), onFinished = std::move(onFinished),
                           atEnd = std::move(atEnd)]() {
        // The set-up handed to the hardware queue before the start goes out
        // before the first step's requests.
        runnerOfThisThread = this;
        HardwareQueue::Instance().WaitFor(before);
        while ((stepsEnd_ || !stop_.load()) && step()) {
        }
        stepsOver_ = true;
        if (atEnd) {
            // The run is ending: a start may wait for it, and what is handed
            // to the hardware queue from now on follows its end.
            {
                std::lock_guard<std::mutex> lock(holdLock_);
                MeasurementSlot::MarkEnding(hold_);
            }
            FollowEnd();
            atEnd();
        }
        endHold(run);
        {
            std::lock_guard<std::mutex> lock(pauseLock_);
            running_ = false;
            endedRun_ = run;
            // Queued before anyone waiting for the run's end hears of it: a
            // drained hardware queue finds the run's finish posted.
            if (onFinished && delivery_ == Delivery::Queued)
                Post(onFinished);
        }
        ended_.notify_all();
        if (onFinished && delivery_ == Delivery::Direct)
            Post(onFinished);
    });
    return true;
}

void StepRunner::Stop()
{
    {
        std::lock_guard<std::mutex> lock(pauseLock_);
        stop_ = true;
    }
    pauseWake_.notify_all();
    {
        std::lock_guard<std::mutex> lock(holdLock_);
        MeasurementSlot::MarkEnding(hold_);
    }
    CancelQueuedStart();
}

void StepRunner::UseSlot(MeasurementKind kind, std::function<void()> stop)
{
    slotKind_ = kind;
    slotStop_ = nullptr;
    if (!stop)
        return;
    // The owner's stop touches what lives on its thread; StopHolder may be
    // asked from any. What the asker hands the queue next (the next screen's
    // set-up) follows the run's end.
    auto onOwner = [this, stop = std::move(stop)] {
        const Run run = lastRun_.load();
        stop();
        Stop();  // the run ends, whatever the owner's stop left running
        if (delivery_ == Delivery::Queued)
            lastJob_ = HardwareQueue::Instance().Post([this, run] { AwaitEnd(run); });
    };
    slotStop_ = [this, onOwner = std::move(onOwner)] {
        if (delivery_ == Delivery::Direct || QThread::currentThread() == thread())
            onOwner();
        else
            QMetaObject::invokeMethod(this, onOwner, Qt::QueuedConnection);
    };
}

bool StepRunner::SlotTaken() const
{
    if (slotKind_ == MeasurementKind::None)
        return false;
    const MeasurementSlot::Hold current = MeasurementSlot::Current();
    if (current == 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(holdLock_);
        if (current == hold_)
            return false;
    }
    return !MeasurementSlot::Ending();
}

void StepRunner::SetOrigin(MeasurementOrigin origin)
{
    origin_ = origin;
}

MeasurementSlot::Hold StepRunner::SlotHold() const
{
    std::lock_guard<std::mutex> lock(holdLock_);
    return hold_;
}

void StepRunner::endHold(Run run)
{
    std::lock_guard<std::mutex> lock(holdLock_);
    if (holdRun_ != run || endJobAsked_)
        return;
    MeasurementSlot::GiveBack(hold_);
    hold_ = 0;
}

HardwareQueue::Ticket StepRunner::StopThen(std::function<void()> then, QObject* context, std::function<void()> done)
{
    MeasurementSlot::Hold hold = 0;
    Run run = 0;
    {
        // Asked before the stop, so that the worker's end leaves the hold to
        // the job; a worker that has already given it back left nothing.
        std::lock_guard<std::mutex> lock(holdLock_);
        run = lastRun_.load();
        if (holdRun_ == run && hold_ != 0) {
            hold = hold_;
            endJobAsked_ = true;
        }
    }
    // The job is handed in before the stop is asked: a run that a start on
    // another thread marks meanwhile either is the one the job waits for,
    // and the stop ends it, or began after the job and waits for it.
    const HardwareQueue::Ticket ticket = HardwareQueue::Instance().Post(
        [this, run, hold, then = std::move(then)] {
            AwaitEnd(run);
            if (then)
                then();
            MeasurementSlot::GiveBack(hold);
            std::lock_guard<std::mutex> lock(holdLock_);
            if (hold_ == hold)
                hold_ = 0;
        },
        context, std::move(done));
    lastJob_ = ticket;
    Stop();
    return ticket;
}

HardwareQueue::Ticket StepRunner::FollowEnd()
{
    return lastJob_ = HardwareQueue::Instance().Post([this, run = lastRun_.load()] { AwaitEnd(run); });
}

bool StepRunner::startable() const
{
    if (running_.load())
        return false;
    return slotKind_ == MeasurementKind::None || !MeasurementSlot::Held();
}

StepRunner::StartResult StepRunner::QueueStart(std::function<void()> begin)
{
    CancelQueuedStart();
    if (startable()) {
        begin();
        return StartResult::Started;
    }
    // A run of this runner that goes on (not one past its last step, whose
    // end is under way), or another measurement that goes on.
    if ((running_.load() && !stop_.load() && !stepsOver_.load()) || delivery_ == Delivery::Direct
        || (slotKind_ != MeasurementKind::None && MeasurementSlot::Held() && !MeasurementSlot::Ending()))
        return StartResult::Refused;
    queuedBegin_ = std::move(begin);
    const unsigned token = ++queuedToken_;
    queued_ = true;
    countWaiting(true);
    lastJob_ = HardwareQueue::Instance().Post([this, run = lastRun_.load()] { AwaitEnd(run); }, this,
                                              [this, token] { retryQueuedStart(token, 0); });
    return StartResult::Queued;
}

void StepRunner::retryQueuedStart(unsigned token, int attempt)
{
    if (!queued_ || token != queuedToken_)
        return;
    if (startable()) {
        queued_ = false;
        std::function<void()> begin = std::move(queuedBegin_);
        queuedBegin_ = nullptr;
        begin();
        // Counted until now: the run has taken the slot (or did not start).
        if (!queued_)
            countWaiting(false);
        return;
    }
    // Another measurement that was asked to stop gives the slot back once its
    // switch-off has gone out: look again shortly, for a while.
    const bool waitable = (running_.load() && (stop_.load() || stepsOver_.load())) || !MeasurementSlot::Held()
                          || MeasurementSlot::Ending();
    constexpr int kRetryMs = 20;
    constexpr int kRetries = 30000 / kRetryMs;
    if (!waitable || attempt >= kRetries) {
        std::printf("StepRunner: a start that waited was dropped, the measurement slot stayed held\n");
        CancelQueuedStart();
        return;
    }
    QTimer::singleShot(kRetryMs, this, [this, token, attempt] { retryQueuedStart(token, attempt + 1); });
}

void StepRunner::CancelQueuedStart()
{
    // Any thread: the begin itself is dropped on the owner's thread.
    queued_ = false;
    ++queuedToken_;
    countWaiting(false);
}

bool StepRunner::StartsWaiting() { return startsWaiting.load() > 0; }

void StepRunner::countWaiting(bool waiting)
{
    if (waitingCounted_.exchange(waiting) != waiting)
        startsWaiting.fetch_add(waiting ? 1 : -1);
}

void StepRunner::Wait()
{
    join();
}

void StepRunner::AwaitEnd(Run run)
{
    if (runnerOfThisThread == this)
        return;
    std::unique_lock<std::mutex> lock(pauseLock_);
    ended_.wait(lock, [this, run] { return endedRun_ >= run; });
}

void StepRunner::join()
{
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
}

void StepRunner::Post(std::function<void()> fn)
{
    if (delivery_ == Delivery::Direct) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

bool StepRunner::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(pauseLock_);
    pauseWake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load() || wake_; });
    wake_ = false;
    return !stop_.load();
}

void StepRunner::Wake()
{
    {
        std::lock_guard<std::mutex> lock(pauseLock_);
        wake_ = true;
    }
    pauseWake_.notify_all();
}
