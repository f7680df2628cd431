// The screens' own requests to the hardware server (set-up on show, the
// keypads' settings, switching the generator off on exit) carried out one
// after another on one worker thread, in the order handed in, so that the
// GUI thread never waits on the hardware server and one screen's set-up can
// never overtake the previous screen's switch-off.
//
// A job takes CLIENT_HardwareLock() around requests that belong together,
// as a measurement step does, and never touches a widget: what it read goes
// back through its done, which runs on the GUI thread, and not at all once
// the context object given with it is gone.
//
// A StepRunner started after a job was handed in runs its first step only
// after that job, so a measurement never reads before its screen's set-up.
// An owner whose jobs use its own members waits for its last ticket before
// it is destroyed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QObject;

class HardwareQueue {
public:
    using Ticket = unsigned long long;

    static HardwareQueue& Instance();

    // Any thread. run goes to the worker after every job handed in before;
    // done (when given with a context, an object of the GUI thread) runs on
    // the GUI thread after it, unless the context was deleted by then.
    // Returns the job's ticket.
    Ticket Post(std::function<void()> run, QObject* context = nullptr, std::function<void()> done = {});

    // The ticket of the last job handed in so far (0 before the first).
    Ticket Last() const;
    // On the worker, within a job: that job's ticket; 0 anywhere else.
    Ticket Current() const;
    // True once the job with this ticket and every one before it have run.
    bool Done(Ticket ticket) const;
    // Waits until Done(ticket). Never from a GUI thread that its jobs' done
    // needs; from the worker itself it returns at once (everything handed in
    // before the job that asks has run).
    void WaitFor(Ticket ticket);
    void WaitForAll() { WaitFor(Last()); }

    ~HardwareQueue();
    HardwareQueue(const HardwareQueue&) = delete;
    HardwareQueue& operator=(const HardwareQueue&) = delete;

private:
    HardwareQueue();
    void work();

    struct Job {
        Ticket ticket;
        std::function<void()> run;
        std::function<void()> done;  // wrapped to run on the context's thread
    };

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    Ticket last_ = 0;
    Ticket done_ = 0;
    std::atomic<Ticket> current_{0};  // the job the worker runs
    bool stop_ = false;
    std::thread worker_;
};
