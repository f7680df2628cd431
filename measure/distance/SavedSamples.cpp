/*
 * Carries the receiver's sample count from a read job to a later write-back job, both under the
 * hardware lock.
 */
#include "measure/distance/SavedSamples.h"

#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/Receiver.h"

#include <mutex>

HardwareQueue::Ticket DIST_SavedSamples::Read(Receiver* receiver, QObject* context, std::function<void(long)> done)
{
    // The jobs share ownership of the count, so they stay valid if this object is destroyed before
    // they run.
    return HardwareQueue::Instance().Post(
        [receiver, kept = kept_] {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            long n = 0;
            receiver->GetNumberOfSamples(&n);
            *kept = n;
        },
        context, [kept = kept_, done = std::move(done)] { done(*kept); });
}

HardwareQueue::Ticket DIST_SavedSamples::WriteBack(Receiver* receiver)
{
    return HardwareQueue::Instance().Post([receiver, kept = kept_] {
        // The count starts at 0, which means there is nothing to restore.
        if (*kept <= 0)
            return;
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        // Not into another measurement's run.
        if (MEAS_IdleMaySend())
            receiver->SetNumberOfSamples(*kept);
    });
}
