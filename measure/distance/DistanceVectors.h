// The data of the distance measurements at their three stages: a frequency
// sweep of complex readings, the time response the transform makes of it, and
// that response laid out against distance along the cable. Each vector has
// room for DIST_VectorCapacity points and a count of the points in use; no
// operation touches a point beyond the capacity, whatever the count says.
// Also the distance-unit and decibel conversions of these measurements.
#pragma once

#include <complex>

constexpr int DIST_VectorCapacity = 1000;

// Unit codes of distances.
constexpr int DIST_Meters = 1;
constexpr int DIST_Feet = 2;

struct Point_Distance {
    double Distance = 0.0;  // in the units of DistUnits
    double Value = 0.0;     // dB
    int DistUnits = 0;      // 1 metres, 2 feet

    // The distance in the units asked for (1 metres, 2 feet): the stored
    // value itself when they are the point's own.
    double GetDistance(int units) const;
};

struct Vector_Distance {
    explicit Vector_Distance(int count = 0);
    // Each value below min becomes min, then each above max becomes max.
    void LimitValueRange(double min, double max);

    Point_Distance Points[DIST_VectorCapacity];
    int NumberOfPoints;
};

struct Point_Time {
    double Time = 0.0;   // seconds
    double Value = 0.0;  // dB
};

struct Vector_Time {
    explicit Vector_Time(int count = 0);

    Point_Time Points[DIST_VectorCapacity];
    int NumberOfPoints;
};

struct Point_FreqComplex {
    double Freq = 0.0;  // MHz
    // The distance screens keep the linear magnitude in the real half and
    // the phase in radians in the imaginary half.
    std::complex<double> Value;
};

struct Vector_FreqComplex {
    // The second argument is not used.
    explicit Vector_FreqComplex(int count = 0, int = 0);
    // Gives dst this vector's count and the values of its points; dst's
    // frequencies and its points beyond the count are left alone.
    void Copy(Vector_FreqComplex* dst) const;

    Point_FreqComplex Points[DIST_VectorCapacity];
    int NumberOfPoints;
};

// Converts between unit codes 1 (metres) and 2 (feet). Returns 0, or -1 for
// any other pair, leaving result untouched.
int DMATH_ConvetDistanceUnits(double value, double* result, int from, int to);

// 10^(dB/20).
double DMATH2_dB2Mag(double dB);
// 20 log10 |mag|; exactly 0 gives -1000000000.0.
double DMATH2_Mag2DB(double mag);

double DTX1_rpt_UNITS_meters_to_feet(double m);
double DTX1_rpt_UNITS_feet_to_meters(double ft);

// Complex vectors of the older distance screens: n points of (linear
// magnitude, phase in radians), or (time or distance, dB). Each returns 0.
// out[i] = (measured magnitude, measured phase - reference phase).
int DVector_MagAngCorrectData(int n, const float (*measured)[2], const float (*reference)[2], float (*out)[2]);
int DVector_CopyComplexVector(int n, float (*to)[2], const float (*from)[2]);
// Clamps the second member of each point into [low, high] (high tested first).
int DVector_LimitMagComplexVector(int n, float (*points)[2], double low, double high);
// Adds first + k x increment to the phase of point k.
int ShiftPhaseByInRAD(float (*points)[2], int n, double first, double increment);

// The older distance screens' time response laid out along the cable: each
// point's time (s) becomes the distance the reflection's round trip reaches
// at velocity (fraction of c), in metres when metric is 1, else in feet (the
// metre figure from the single-precision speed of light); beyond the antenna
// at antennaMetres the rest of the way counts at the speed of light. The
// values are copied.
void DIST_TimeToDistance(int n, const float (*in)[2], float (*out)[2], int metric, double antennaMetres,
                         double velocity);
