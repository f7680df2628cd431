// Setting the instrument's clock. On the instrument itself (root "/") these
// set the system clock and copy it into the hardware clock. Under any other
// device root they leave the host alone and append what they would have done
// to "/dev/rtc.log" under the root: the seconds as one line, then the line
// "hwclock" for the copy to the hardware clock.
#pragma once

namespace platform {

// Sets the system clock to seconds since 1970-01-01 UTC (no microseconds).
// Returns 0, or -1 when the clock refused it (no privilege) or the log could
// not be written.
int setSystemClock(long long secondsSince1970);

// Copies the system time into the hardware clock ("hwclock --systohc").
// Returns 0, or -1 when that failed.
int writeHardwareClock();

}  // namespace platform
