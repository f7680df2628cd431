#include "foundation/StepRunner.h"

#include "foundation/HardwareQueue.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>

namespace {
thread_local const StepRunner* runnerOfThisThread = nullptr;
}

StepRunner::StepRunner(QObject* parent, Delivery delivery) : QObject(parent), delivery_(delivery) {}

StepRunner::~StepRunner()
{
    Stop();
    join();
}

bool StepRunner::Start(Step step, std::function<void()> onFinished)
{
    if (running_.load())
        return false;
    join();  // a finished worker not yet joined
    stop_ = false;
    running_ = true;
    const Run run = ++lastRun_;
    const HardwareQueue::Ticket before = HardwareQueue::Instance().Last();
    worker_ = std::thread([this, run, before, step = std::move(step), onFinished = std::move(onFinished)]() {
        // The set-up handed to the hardware queue before the start goes out
        // before the first step's requests.
        runnerOfThisThread = this;
        HardwareQueue::Instance().WaitFor(before);
        while (!stop_.load() && step()) {
        }
        {
            std::lock_guard<std::mutex> lock(pauseLock_);
            running_ = false;
            endedRun_ = run;
        }
        ended_.notify_all();
        if (onFinished)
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
