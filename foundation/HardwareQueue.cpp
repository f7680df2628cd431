/*
 * Numbers jobs as they are posted and runs them one by one on a single worker. lock_ guards the
 * job list, both counters and stop_, while changed_ wakes the worker for new jobs and waiting
 * callers for finished ones.
 */
#include "foundation/HardwareQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

HardwareQueue& HardwareQueue::Instance()
{
    static HardwareQueue queue;
    return queue;
}

// The thread starts here, which is possible because worker_ is declared last and the members it
// uses are already built.
HardwareQueue::HardwareQueue() : worker_([this] { work(); }) {}

// Jobs still queued are run before join returns, as work() leaves only once the list is empty.
HardwareQueue::~HardwareQueue()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

HardwareQueue::Ticket HardwareQueue::Post(std::function<void()> run, QObject* context, std::function<void()> done)
{
    std::function<void()> deliver;
    if (context && done) {
        // The context lives on the GUI thread: whether it still exists is
        // asked there, where it can be deleted.
        QPointer<QObject> guard(context);
        deliver = [guard, done = std::move(done)]() {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [guard, done]() {
                        if (guard)
                            done();
                    },
                    Qt::QueuedConnection);
        };
    }
    Ticket ticket;
    {
        // Numbering and queueing share one hold, so tickets follow queue order and done_ >= ticket
        // covers the earlier jobs too.
        std::lock_guard<std::mutex> hold(lock_);
        ticket = ++last_;
        jobs_.push_back({ticket, std::move(run), std::move(deliver)});
    }
    changed_.notify_all();
    return ticket;
}

HardwareQueue::Ticket HardwareQueue::Last() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return last_;
}

HardwareQueue::Ticket HardwareQueue::Current() const
{
    return std::this_thread::get_id() == worker_.get_id() ? current_.load() : 0;
}

bool HardwareQueue::Done(Ticket ticket) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return done_ >= ticket;
}

void HardwareQueue::WaitFor(Ticket ticket)
{
    // A job waiting here for itself would never return, since done_ rises only after it ends.
    if (std::this_thread::get_id() == worker_.get_id())
        return;
    std::unique_lock<std::mutex> hold(lock_);
    // Shutdown also ends the wait, so returning does not prove that the job ran.
    changed_.wait(hold, [&] { return done_ >= ticket || stop_; });
}

void HardwareQueue::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        current_ = job.ticket;
        if (job.run)
            job.run();
        current_ = 0;
        // This only queues the GUI call; a waiter may wake before it has run.
        if (job.done)
            job.done();
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = job.ticket;
        }
        changed_.notify_all();
    }
}
