/*
 * Turns raw receiver levels into clamped readings with running statistics, one per pass of step()
 * on the worker. The controls only set flags under lock_, and the next pass acts on them, so a
 * reset or a new capture takes effect with the next good reading. The accessors return copies
 * taken under the same mutex.
 */
#include "measure/sweep/DasCapture.h"

#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Receiver.h"

#include <algorithm>
#include <chrono>
#include <cmath>

DasCapture::DasCapture(Receiver* receiver, QObject* parent, StepRunner::Delivery delivery)
    : MeasurementEngine(End::Stopped, MeasurementKind::DasRx, parent, delivery), receiver_(receiver)
{
}

DasCapture::~DasCapture()
{
    // The worker runs step() on this object's members, so it must have ended before they are
    // destroyed.
    runner_.Stop();
    runner_.Wait();
}

bool DasCapture::Start(const DasCapturePlan& plan)
{
    return start([&] {
        plan_ = plan;
        resetPending_ = true;
        first_ = true;
    }, MeasurementOff{});
}

void DasCapture::StartCapture()
{
    std::lock_guard<std::mutex> lock(lock_);
    capturing_ = true;
    resetPending_ = true;
}

void DasCapture::StopCapture()
{
    std::lock_guard<std::mutex> lock(lock_);
    capturing_ = false;
}

void DasCapture::Reset()
{
    std::lock_guard<std::mutex> lock(lock_);
    resetPending_ = true;
}

bool DasCapture::Capturing() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return capturing_;
}

DasReading DasCapture::Last() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return last_;
}

std::vector<DasPoint> DasCapture::Points() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return points_;
}

long DasCapture::Count() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return count_;
}

bool DasCapture::step()
{
    DasCapturePlan plan;
    {
        std::lock_guard<std::mutex> lock(lock_);
        plan = plan_;
    }
    if (first_) {
        first_ = false;
        if (plan.Tune) {
            double freq = plan.RxFreq;
            {
                // Nothing of it after a stop.
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                if (StopGiven())
                    return false;
                if (receiver_) {
                    receiver_->SetFrequency(freq);
                    if (StopGiven())
                        return false;
                    receiver_->GetFrequency(&freq);
                }
            }
            runner_.Post([this, freq] {
                if (OnTuned)
                    OnTuned(freq);
            });
        }
        if (!runner_.Pause(FirstPauseMs))
            return false;
    }

    // Without a receiver the status stays -1, so the run ends as failed instead of publishing 0
    // dBm.
    double dBm = 0.0;
    int status = -1;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (receiver_)
            status = receiver_->GetRSSI(&dBm);
    }
    if (status != 0 || !std::isfinite(dBm)) {
        std::lock_guard<std::mutex> lock(lock_);
        end_ = End::Failed;
        return false;
    }

    DasReading r;
    {
        std::lock_guard<std::mutex> lock(lock_);
        r = last_;
        // With the default plan, -50 dBm is stored as -60 and raises the alarm; exactly -77 does
        // not.
        r.Level = std::clamp(dBm, plan.Floor, plan.Ceiling);
        r.Alarm = r.Level > plan.FailLimit;
        r.Reset = false;
        r.Captured = false;
        const double now = DTOOL_MonotonicSeconds();
        // Levels -90, -85, -95 in a capture give minimum -95 and maximum -85; the first becomes
        // the point at 0 s. When not capturing, the values copied from last_ stay.
        if (resetPending_) {
            r.Min = r.Max = r.Level;
            startTime_ = now;
            r.Elapsed = 0.0;
            r.Reset = true;
            resetPending_ = false;
            points_.clear();
        } else if (capturing_) {
            r.Max = std::max(r.Max, r.Level);
            r.Min = std::min(r.Min, r.Level);
            r.Elapsed = now - startTime_;
        }
        if (capturing_) {
            points_.push_back({r.Elapsed, r.Level});
            r.Captured = true;
        }
        last_ = r;
        ++count_;
    }
    // Posted after lock_ is released: the mutex is not recursive, so with direct delivery a
    // handler calling Last() or Points() would otherwise deadlock.
    runner_.Post([this, r] {
        if (OnReading)
            OnReading(r);
    });
    // The pause follows the reading, so the period is PauseMs plus the time the request takes.
    return runner_.Pause(PauseMs);
}
