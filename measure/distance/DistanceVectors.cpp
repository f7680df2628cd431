#include "measure/distance/DistanceVectors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FeetPerMeter = 3.280839895;
constexpr double MetersPerFoot = 0.3048;

// The points an operation may touch for a count.
int pointsInUse(int count) { return std::clamp(count, 0, DIST_VectorCapacity); }

}  // namespace

double Point_Distance::GetDistance(int units) const
{
    if (units == DistUnits)
        return Distance;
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
    switch (from * 100 + to) {
    case 101:
    case 202:
        *result = value;
        return 0;
    case 102:
        *result = value * FeetPerMeter;
        return 0;
    case 201:
        *result = value * MetersPerFoot;
        return 0;
    default:
        return -1;
    }
}

double DMATH2_dB2Mag(double dB) { return std::pow(10.0, dB / 20.0); }

double DMATH2_Mag2DB(double mag)
{
    if (mag == 0.0)
        return -1000000000.0;
    return 20.0 * std::log10(std::fabs(mag));
}

double DTX1_rpt_UNITS_meters_to_feet(double m) { return m * FeetPerMeter; }

double DTX1_rpt_UNITS_feet_to_meters(double ft) { return ft * MetersPerFoot; }
