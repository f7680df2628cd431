/*
 * Converts, limits and copies the point data of distance measurements in two layouts: vector
 * objects with a fixed capacity, and plain arrays of float pairs. The vector methods cut the count
 * to the capacity before they loop, while the array functions trust n, so their callers must
 * supply that many points. DIST_TimeToDistance is the step from time to cable length and carries
 * the values along.
 */
#include "measure/distance/DistanceVectors.h"
#include "foundation/DToolBox.h"

#include <algorithm>
#include <cmath>

namespace {

// The points an operation may touch for a count.
int pointsInUse(int count) { return std::clamp(count, 0, DIST_VectorCapacity); }

}  // namespace

double Point_Distance::GetDistance(int units) const
{
    if (units == DistUnits)
        return Distance;
    // Starts as the stored number because the conversion leaves its result alone for unknown
    // codes: a point whose DistUnits is still 0 returns Distance as it is.
    double converted = Distance;
    DMATH_ConvetDistanceUnits(Distance, &converted, DistUnits, units);
    return converted;
}

Vector_Distance::Vector_Distance(int count) : NumberOfPoints(count) {}

void Vector_Distance::LimitValueRange(double min, double max)
{
    for (int i = 0; i < pointsInUse(NumberOfPoints); ++i) {
        if (Points[i].Value < min)
            Points[i].Value = min;
        // Tested after min, so max wins if the limits are crossed.
        if (Points[i].Value > max)
            Points[i].Value = max;
    }
}

Vector_Time::Vector_Time(int count) : NumberOfPoints(count) {}

Vector_FreqComplex::Vector_FreqComplex(int count, int) : NumberOfPoints(count) {}

void Vector_FreqComplex::Copy(Vector_FreqComplex* dst) const
{
    dst->NumberOfPoints = NumberOfPoints;
    for (int i = 0; i < pointsInUse(NumberOfPoints); ++i)
        dst->Points[i].Value = Points[i].Value;
}

int DMATH_ConvetDistanceUnits(double value, double* result, int from, int to)
{
    // Packs both codes into one number: from 1 (metres) to 2 (feet) is 102.
    switch (from * 100 + to) {
    case 101:
    case 202:
        *result = value;
        return 0;
    case 102:
        *result = value * DTOOL_FeetPerMetre;
        return 0;
    case 201:
        *result = value * DTOOL_MetresPerFoot;
        return 0;
    default:
        return -1;
    }
}

// Uses the amplitude rule, so 20 dB is a factor of 10 and -20 dB is 0.1.
double DMATH2_dB2Mag(double dB) { return std::pow(10.0, dB / 20.0); }

double DMATH2_Mag2DB(double mag)
{
    // log10(0) is minus infinity; this keeps the result finite.
    if (mag == 0.0)
        return -1000000000.0;
    return 20.0 * std::log10(std::fabs(mag));
}

double DTX1_rpt_UNITS_meters_to_feet(double m) { return m * DTOOL_FeetPerMetre; }

double DTX1_rpt_UNITS_feet_to_meters(double ft) { return ft * DTOOL_MetresPerFoot; }

int DVector_MagAngCorrectData(int n, const float (*measured)[2], const float (*reference)[2], float (*out)[2])
{
    for (int i = 0; i < n; ++i) {
        out[i][0] = measured[i][0];
        // The difference is not wrapped, so two phases within -PI to PI can give nearly a whole
        // turn.
        out[i][1] = measured[i][1] - reference[i][1];
    }
    return 0;
}

int DVector_CopyComplexVector(int n, float (*to)[2], const float (*from)[2])
{
    for (int i = 0; i < n; ++i) {
        to[i][0] = from[i][0];
        to[i][1] = from[i][1];
    }
    return 0;
}

int DVector_LimitMagComplexVector(int n, float (*points)[2], double low, double high)
{
    for (int i = 0; i < n; ++i) {
        if (points[i][1] > high)
            points[i][1] = static_cast<float>(high);
        else if (points[i][1] < low)
            points[i][1] = static_cast<float>(low);
    }
    return 0;
}

int ShiftPhaseByInRAD(float (*points)[2], int n, double first, double increment)
{
    // The shift is computed afresh from k in double precision, so rounding does not build up along
    // the sweep.
    for (int k = 0; k < n; ++k)
        points[k][1] = static_cast<float>(points[k][1] + (first + k * increment));
    return 0;
}

void DIST_TimeToDistance(int n, const float (*in)[2], float (*out)[2], int metric, double antennaMetres,
                         double velocity)
{
    const double a = metric != 0 ? antennaMetres : antennaMetres * DTOOL_FeetPerMetre;
    for (int i = 0; i < n; ++i) {
        out[i][1] = in[i][1];
        double d;
        if (metric == 1) {
            const float lightTime = in[i][0] * 299792458.0f;  // single precision, as the screens always did
            // Halved because the time covers the way out and back: 100 ns at velocity 1 is about
            // 14.99 m.
            d = lightTime * velocity * 0.5;
        } else {
            d = in[i][0] * 983571056.43045 * velocity * 0.5;
        }
        // The part beyond the antenna is divided by velocity to count it at full light speed: with
        // a = 10, velocity 0.8 and d = 12, the result is 10 + 2 / 0.8 = 12.5.
        if (d > a)
            d = a + (d - a) / velocity;
        out[i][0] = static_cast<float>(d);
    }
}
