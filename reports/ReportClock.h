// The wall clock of report stamps: the date written into a report's header,
// the creation time of report elements and the names of their pictures.
// Tests replace it to get fixed stamps.
#pragma once

#include <functional>
#include <sys/time.h>

// Current time, seconds and microseconds since 1970 (gettimeofday unless replaced).
struct timeval REPORT_Now();

// Replaces the clock; an empty function restores the system clock.
void REPORT_SetClock(std::function<struct timeval()> clock);
