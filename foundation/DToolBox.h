// Wall-clock time in seconds and rounding half away from zero.
#pragma once

double DTOOL_GetTimeSecDouble();
long DTOOL_RoundTolong(double value);
int DTOOL_RoundToInt(double value);
double DTOOL_RoundToFloat(double value);
