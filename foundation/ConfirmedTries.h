// A request whose effect is read back (a switch-off, the receiver's sample
// count) is sent again when the read-back does not confirm it: a few tries,
// a pause between two.
#pragma once

#include <chrono>
#include <thread>

constexpr int MEAS_OffTries = 3;
constexpr int MEAS_OffRetryMs = 200;

// Calls attempt (true: sent and confirmed) until it confirms, at most
// MEAS_OffTries times, MEAS_OffRetryMs apart. True when one try confirmed.
template <typename Attempt>
bool MEAS_TryConfirmed(Attempt attempt)
{
    for (int tried = 1;; ++tried) {
        if (attempt())
            return true;
        if (tried == MEAS_OffTries)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(MEAS_OffRetryMs));
    }
}
