/*
 * Converts between decibels, magnitudes, angles and standing wave ratio, and compares doubles
 * after rounding them to a chosen number of decimals. The comparisons share one scaling step, so
 * they agree on which values count as equal.
 */
#include "foundation/DMath.h"

#include <climits>
#include <cmath>
#include <cstdio>

double DMATH_Deg2Rad(double degrees) { return degrees * M_PI / 180.0; }

double DMATH_dB2Mag(double dB) { return std::pow(10.0, dB / 20.0); }

double DMATH_Mag2dB(double magnitude)
{
    // The logarithm of zero is minus infinity; a finite floor is returned instead. The sign of
    // other magnitudes is ignored.
    if (magnitude == 0.0)
        return -10000000.0;
    return 20.0 * std::log10(std::fabs(magnitude));
}

static int scaled(double value, int decimals)
{
    double v = value * std::pow(10.0, decimals);
    if (std::isnan(v))
        return 0;
    // The cast truncates toward zero, so half is added away from zero first. With one decimal,
    // 1.16 gives 12.1 and 1.24 gives 12.9; both become 12 and compare equal.
    v = v >= 0 ? v + 0.5 : v - 0.5;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

int DMATH_DoubleCompareE(double a, double b, int d) { return scaled(a, d) == scaled(b, d); }
int DMATH_DoubleCompareGE(double a, double b, int d) { return scaled(a, d) >= scaled(b, d); }
int DMATH_DoubleCompareSE(double a, double b, int d) { return scaled(a, d) <= scaled(b, d); }
int DMATH_DoubleCompareG(double a, double b, int d) { return scaled(a, d) > scaled(b, d); }
int DMATH_DoubleCompareS(double a, double b, int d) { return scaled(a, d) < scaled(b, d); }

int DMATH_RF_RLOSS_To_VSWR(double rlossDb, double* vswr)
{
    printf("DMATH_RF_RLOSS_To_VSWR(): Entering: RLoss_dB = %.3f\n", rlossDb);
    // A return loss of 0 dB reflects everything: the VSWR is unbounded, which
    // is reported like a negative return loss rather than as +inf.
    if (rlossDb <= 0.0 || std::isnan(rlossDb)) {
        *vswr = 10000000.0;
        return -1;
    }
    if (rlossDb > 1000.0) {
        *vswr = 1.0;
        return -2;
    }
    // The reflection factor: 20 dB gives g = 0.1 and a ratio of 1.1 / 0.9, about 1.222.
    double g = std::pow(10.0, -rlossDb / 20.0);
    *vswr = (1.0 + g) / (1.0 - g);
    printf("DMATH_RF_RLOSS_To_VSWR():Finished : RLoss_dB = %.3f, VSWR = %.3f\n", rlossDb, *vswr);
    return 0;
}
