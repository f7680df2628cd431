// Unit conversions of radio measurements and rounded comparisons on a decimal grid.
#pragma once

double DMATH_Deg2Rad(double degrees);
double DMATH_dB2Mag(double dB);
double DMATH_Mag2dB(double magnitude);

// Both values are scaled by 10^decimals and rounded half away from zero to
// 32-bit integers (saturating) before they are compared. Result 1 or 0.
int DMATH_DoubleCompareE(double a, double b, int decimals);
int DMATH_DoubleCompareGE(double a, double b, int decimals);
int DMATH_DoubleCompareSE(double a, double b, int decimals);
int DMATH_DoubleCompareG(double a, double b, int decimals);
int DMATH_DoubleCompareS(double a, double b, int decimals);

// 0 and the VSWR; -1 (VSWR 10,000,000) for a return loss below 0 dB or of
// exactly 0 dB (total reflection); -2 (VSWR 1.0) above 1000 dB.
int DMATH_RF_RLOSS_To_VSWR(double rlossDb, double* vswr);
