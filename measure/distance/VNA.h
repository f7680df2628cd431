// One-port three-term calibration of reflection readings: a calibration
// point holds one frequency's readings of the open, short and load standards
// and the error terms computed from them, and corrects further readings at
// that frequency; a calibration trace holds the points of a whole sweep.
// Also the conversions between magnitude/phase and complex form, and between
// the RF number formats.
#pragma once

#include <complex>

class S11_3TermCalPoint {
public:
    S11_3TermCalPoint();
    virtual ~S11_3TermCalPoint();

    // From S11o, S11s and S11l: C11 (directivity), C12 (reflection tracking)
    // and C22 (source match) of the model M = C11 + C12 G / (1 - C22 G).
    // Returns 0, or -1 when a term is not finite (open equals short).
    int Calculate3TermCorrectionFactors();
    // The true reflection of a reading. Returns 0, or -1 when the result is
    // not finite (the point holds no usable terms).
    int CorrectS11_3Term(std::complex<double> measured, std::complex<double>* corrected) const;
    // The three readings and the three terms, one line each.
    void Print() const;

    std::complex<double> S11o;  // reading with the open standard
    std::complex<double> S11s;  // reading with the short standard
    std::complex<double> S11l;  // reading with the load standard
    std::complex<double> C11;
    std::complex<double> C12;
    std::complex<double> C22;
};

constexpr int VNA_CalTracePoints = 500;

class S11_3TermCalTrace {
public:
    S11_3TermCalTrace();
    virtual ~S11_3TermCalTrace();

    // Point k belongs to the k-th frequency of the caller's sweep.
    S11_3TermCalPoint Points[VNA_CalTracePoints];
};

// Never constructed.
class VNA {
public:
    virtual ~VNA();
};

// (magnitude cos, magnitude sin).
std::complex<double> VNA_MagRad_To_Complex(double magnitude, double radians);
// Absolute value and argument (-pi .. pi).
void VNA_Complex_To_MagRad(std::complex<double> value, double* magnitude, double* radians);

// RF number formats: first member magnitude (or real part), second angle (or
// imaginary part).
enum DRFMATH_Format {
    DRFMATH_MagRad = 1,
    DRFMATH_MagDeg = 2,
    DRFMATH_dBRad = 3,
    DRFMATH_dBDeg = 4,
    DRFMATH_ReIm = 5,
};
// Converts between two formats; a member the pair does not change is
// copied. Returns 0, or -1 for a code outside 1 .. 5.
int DRFMATH_ConverFormat(std::complex<double> value, std::complex<double>& result, int from, int to);
