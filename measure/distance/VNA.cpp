/*
 * Computes and applies one-port error terms, and converts between number formats. A calibration
 * point first needs its three standard readings, then Calculate3TermCorrectionFactors, and only
 * then can CorrectS11_3Term be used on readings at that frequency. Failures come back as -1 and
 * are not printed.
 */
#include "measure/distance/VNA.h"

#include "measure/distance/DistanceVectors.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kVnaPi = 3.141592653589793;

bool finite(std::complex<double> v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); }

// Relies on the four polar codes being contiguous in the enum, with DRFMATH_ReIm after them.
bool isPolar(int format) { return format >= DRFMATH_MagRad && format <= DRFMATH_dBDeg; }
bool inDB(int format) { return format == DRFMATH_dBRad || format == DRFMATH_dBDeg; }
bool inDegrees(int format) { return format == DRFMATH_MagDeg || format == DRFMATH_dBDeg; }

}  // namespace

S11_3TermCalPoint::S11_3TermCalPoint() = default;
S11_3TermCalPoint::~S11_3TermCalPoint() = default;

int S11_3TermCalPoint::Calculate3TermCorrectionFactors()
{
    // Takes the standards as ideal: load 0, open 1, short -1. The load reading is then C11 itself,
    // and the other two give C12 and C22. For O = 1, S = -1, L = 0: d = -1, e = 1, so C12 = 1 and
    // C22 = 0.
    const std::complex<double> O = S11o, S = S11s, L = S11l;
    C11 = L;
    std::complex<double> d = L - O;
    std::complex<double> e = L - S;
    C12 = (d * e) * 2.0 / (d - e);
    C22 = (d + e) / (d - e);
    return finite(C11) && finite(C12) && finite(C22) ? 0 : -1;
}

int S11_3TermCalPoint::CorrectS11_3Term(std::complex<double> measured, std::complex<double>* corrected) const
{
    // Solves the error model for the reflection. With C11 = 0, C12 = 1, C22 = 0, a reading of 0.5
    // gives t = -0.5 and -0.5 / -1 = 0.5. The result is written even when -1 is returned.
    std::complex<double> t = C11 - measured;
    *corrected = t / (C22 * t - C12);
    return finite(*corrected) ? 0 : -1;
}

void S11_3TermCalPoint::Print() const
{
    std::printf("S11o=%f+i%f, S11s=%f+i%f, S11l=%f+i%f\n", S11o.real(), S11o.imag(), S11s.real(), S11s.imag(),
                S11l.real(), S11l.imag());
    std::printf("C11=%f+i%f, C12=%f+i%f, C22=%f+i%f\n", C11.real(), C11.imag(), C12.real(), C12.imag(),
                C22.real(), C22.imag());
}

S11_3TermCalTrace::S11_3TermCalTrace() = default;
S11_3TermCalTrace::~S11_3TermCalTrace() = default;

VNA::~VNA() = default;

std::complex<double> VNA_MagRad_To_Complex(double magnitude, double radians)
{
    double s, c;
    ::sincos(radians, &s, &c);
    return {magnitude * c, magnitude * s};
}

void VNA_Complex_To_MagRad(std::complex<double> value, double* magnitude, double* radians)
{
    *magnitude = std::abs(value);
    *radians = std::arg(value);
}

int DRFMATH_ConverFormat(std::complex<double> value, std::complex<double>& result, int from, int to)
{
    if (from < DRFMATH_MagRad || from > DRFMATH_ReIm || to < DRFMATH_MagRad || to > DRFMATH_ReIm)
        return -1;
    if (from == to) {
        result = value;
        return 0;
    }
    // Polar pairs convert each member separately, without going through complex form. Otherwise
    // exactly one side is DRFMATH_ReIm, as equal formats have already returned.
    double first = value.real(), second = value.imag();
    if (isPolar(from) && isPolar(to)) {
        if (inDB(from) != inDB(to))
            first = inDB(from) ? DMATH2_dB2Mag(first) : DMATH2_Mag2DB(first);
        if (inDegrees(from) != inDegrees(to))
            second = inDegrees(from) ? second * kVnaPi / 180.0 : second * 180.0 / kVnaPi;
    } else if (isPolar(from)) {
        double m = inDB(from) ? DMATH2_dB2Mag(first) : first;
        double a = inDegrees(from) ? second * kVnaPi / 180.0 : second;
        first = m * std::cos(a);
        second = m * std::sin(a);
    } else {
        double m = std::abs(value), a = std::arg(value);
        first = inDB(to) ? DMATH2_Mag2DB(m) : m;
        second = inDegrees(to) ? a * 180.0 / kVnaPi : a;
    }
    result = {first, second};
    return 0;
}
