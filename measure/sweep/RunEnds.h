// Which runs of a measurement worker have ended, counted by run.
//
// A job handed to the HardwareQueue to switch the generator off after a run
// that was asked to stop waits for the end of THAT run. Waiting for the
// worker to be idle instead could wait for ever: a run started after the
// job was handed in waits on its worker for the job itself before its first
// step. Runs end in the order they begin.
#pragma once

#include <condition_variable>
#include <mutex>

class RunEnds {
public:
    // The owner's thread, before the run starts: the run's number (from 1).
    unsigned Begin()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return ++begun_;
    }
    // The worker, after the run's last request.
    void End(unsigned run)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (run > ended_)
                ended_ = run;
        }
        changed_.notify_all();
    }
    // The number of the last run begun; 0 before the first.
    unsigned Last() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return begun_;
    }
    // Any thread but the run's worker: returns once the run has ended (at
    // once for run 0 or one that has).
    void Await(unsigned run)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return ended_ >= run; });
    }

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    unsigned begun_ = 0;
    unsigned ended_ = 0;
};
