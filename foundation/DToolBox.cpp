/*
 * Supplies the time in seconds from two clocks and rounds doubles to whole numbers through one
 * shared helper.
 */
#include "foundation/DToolBox.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <sys/time.h>

// Wall-clock time with microseconds as the fraction; it jumps when the system clock is set.
double DTOOL_GetTimeSecDouble()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) / 1000000.0;
}

double DTOOL_MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Values beyond the 32-bit range (and NaN) saturate rather than overflow.
static long roundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    // 2.5 becomes 3.0 and -2.5 becomes -3.0 before the cast cuts the fraction.
    double r = value >= 0 ? value + 0.5 : value - 0.5;
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return long(int(r));
}

long DTOOL_RoundTolong(double value) { return roundHalfAway(value); }
int DTOOL_RoundToInt(double value) { return int(roundHalfAway(value)); }
// The result is a whole number held in a double, with the same 32-bit limits.
double DTOOL_RoundToFloat(double value) { return double(roundHalfAway(value)); }
