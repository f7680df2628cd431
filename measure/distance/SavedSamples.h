// The receiver's sample count a distance screen finds when it shows and
// gives back when it is left, read and written through the hardware queue,
// never on the GUI thread. Only the queue's worker touches the count kept,
// so the write-back always follows the read.
#pragma once

#include "foundation/HardwareQueue.h"

#include <functional>
#include <memory>

class QObject;
class Receiver;

class DIST_SavedSamples {
public:
    // Reads the count in force and keeps it; done gets it on context's
    // thread. Returns the job's ticket.
    HardwareQueue::Ticket Read(Receiver* receiver, QObject* context, std::function<void(long)> done);
    // Sets the count kept again (nothing when none above 0 was read, nor
    // while another measurement holds the slot: MEAS_IdleMaySend).
    HardwareQueue::Ticket WriteBack(Receiver* receiver);

private:
    std::shared_ptr<long> kept_ = std::make_shared<long>(0);
};
