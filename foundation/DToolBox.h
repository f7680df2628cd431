// Wall-clock and monotonic time in seconds, rounding half away from zero, and
// the length units distances are shown in.
#pragma once

double DTOOL_GetTimeSecDouble();
// Seconds on the monotonic clock (steady across changes of the date), for
// time spans.
double DTOOL_MonotonicSeconds();
long DTOOL_RoundTolong(double value);
int DTOOL_RoundToInt(double value);
double DTOOL_RoundToFloat(double value);

constexpr double DTOOL_FeetPerMetre = 3.280839895;
constexpr double DTOOL_MetresPerFoot = 0.3048;
