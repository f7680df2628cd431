// Distance vectors and their conversions, and the frequency-to-time transform.
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/FreqToTime_V3.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Phases in this file are in radians, so one full turn of a reflection is this much.
constexpr double TwoPi = 6.283185307179586;

// Owns the input and output buffers and a config whose pointers lead into them. A copy's config
// would still point at the first object's vectors, and growing either vector would leave the
// config dangling, so tests overwrite elements or assign the same number of them.
struct TransformSweep {
    std::vector<float> freq;  // (magnitude, phase) pairs
    std::vector<float> time;  // (time, level) pairs
    _F2T_FreqToTimeConfig_ config{};

    // Each buffer gets at least one pair, so its pointer stays usable with a count of 0. The time
    // buffer starts at 7, which lets a test see whether a refused call wrote to it.
    TransformSweep(int n, int m, double stepHz, int window, double start, double end)
        : freq(2 * size_t(std::max(n, 1))), time(2 * size_t(std::max(m, 1)), 7.0f)
    {
        config.NumberOfFreqPoints = n;
        config.FreqStep = stepHz;
        config.Window = window;
        config.NumberOfTimePoints = m;
        config.StartTime = start;
        config.EndTime = end;
        config.FreqPoints = reinterpret_cast<float(*)[2]>(freq.data());
        config.TimePoints = reinterpret_cast<float(*)[2]>(time.data());
    }
    // A reflection of magnitude mag at delay tau.
    void delay(double tau, double mag = 1.0)
    {
        for (int i = 0; i < config.NumberOfFreqPoints; ++i) {
            freq[2 * i] = float(mag);
            // The phase grows linearly with the frequency index. With 100 kHz steps and a delay of
            // 1.5 us it advances 0.15 turn, about 0.942 rad, per point. The transform subtracts
            // the phase belonging to each time, so at the delay itself all terms line up and the
            // sum peaks.
            freq[2 * i + 1] = float(TwoPi * i * config.FreqStep * tau);
        }
    }
    float t(int k) const { return time[2 * k]; }
    float level(int k) const { return time[2 * k + 1]; }
    // Index of the highest level; among equal levels the first wins, because the comparison is
    // strict.
    int peak() const
    {
        int best = 0;
        for (int k = 1; k < config.NumberOfTimePoints; ++k)
            if (level(k) > level(best))
                best = k;
        return best;
    }
};

}  // namespace

TEST(DistanceVectors, ConstructionLimitsCopyAndUnits)
{
    auto d = std::make_unique<Vector_Distance>(3);
    auto t = std::make_unique<Vector_Time>(5);
    auto f = std::make_unique<Vector_FreqComplex>(0, 0);
    EXPECT_EQ(d->NumberOfPoints, 3);
    EXPECT_EQ(t->NumberOfPoints, 5);
    // Runs over the whole capacity, not just the 3 or 5 points in use: construction has to zero
    // the unused ones too.
    for (int i = 0; i < DIST_VectorCapacity; ++i) {
        EXPECT_EQ(d->Points[i].Distance, 0.0);
        EXPECT_EQ(d->Points[i].Value, 0.0);
        EXPECT_EQ(d->Points[i].DistUnits, 0);
        EXPECT_EQ(t->Points[i].Time, 0.0);
        EXPECT_EQ(f->Points[i].Freq, 0.0);
        EXPECT_EQ(f->Points[i].Value, std::complex<double>());
    }

    // Values clamped in place for the points in use only.
    double values[] = {-55, 3, -12, 99};
    // One value more than the count of 3, so that 99 lies outside the range to be clamped.
    for (int i = 0; i < 4; ++i)
        d->Points[i].Value = values[i];
    d->LimitValueRange(-40.25, 0);
    EXPECT_EQ(d->Points[0].Value, -40.25);
    EXPECT_EQ(d->Points[1].Value, 0.0);
    EXPECT_EQ(d->Points[2].Value, -12.0);
    EXPECT_EQ(d->Points[3].Value, 99.0);
    // Ending at max shows that the upper limit is applied last: -12 is raised to 5 and then cut to
    // 1. The other order would leave 5.
    d->LimitValueRange(5, 1);  // min above max: every point ends at max
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d->Points[i].Value, 1.0);
    // A count beyond the capacity touches nothing past it (the sanitizer
    // would see it).
    d->NumberOfPoints = 5000;
    d->LimitValueRange(0, 0);
    d->NumberOfPoints = -3;
    d->LimitValueRange(0, 0);

    // Copy keeps the target's frequencies and points beyond the count.
    auto src = std::make_unique<Vector_FreqComplex>(2, 0);
    src->Points[0].Value = {0.5, 1.0};
    src->Points[1].Value = {0.25, -1.0};
    // Lies beyond the source's count of 2 and so must not reach the target.
    src->Points[2].Value = {9, 9};
    auto dst = std::make_unique<Vector_FreqComplex>(0, 0);
    for (int i = 0; i < 3; ++i) {
        dst->Points[i].Freq = 700.0 + i;
        dst->Points[i].Value = {-1, -1};
    }
    src->Copy(dst.get());
    EXPECT_EQ(dst->NumberOfPoints, 2);
    EXPECT_EQ(dst->Points[0].Value, std::complex<double>(0.5, 1.0));
    EXPECT_EQ(dst->Points[1].Value, std::complex<double>(0.25, -1.0));
    EXPECT_EQ(dst->Points[2].Value, std::complex<double>(-1, -1));
    EXPECT_EQ(dst->Points[1].Freq, 701.0);
    // The count is carried over unchanged even when it exceeds the capacity, so a vector's count
    // does not prove that so many points exist.
    src->NumberOfPoints = 100000;
    src->Copy(dst.get());
    EXPECT_EQ(dst->NumberOfPoints, 100000);

    Point_Distance p;
    p.Distance = 0.1 + 0.2;
    p.DistUnits = DIST_Meters;
    // Compared exactly: asking for the unit already stored must return the value without any
    // conversion rounding.
    EXPECT_EQ(p.GetDistance(1), 0.1 + 0.2);
    p.Distance = 100;
    EXPECT_DOUBLE_EQ(p.GetDistance(2), 328.0839895);
    p.DistUnits = DIST_Feet;
    EXPECT_DOUBLE_EQ(p.GetDistance(1), 30.48);
}

TEST(DistanceVectors, Conversions)
{
    // A refused conversion returns -1 and leaves the output as it was, which the preset -5
    // reveals. The 3 to 3 case shows that equal units are not enough; the unit itself must be
    // known.
    struct Case {
        double value;
        int from, to, result;
        double expected;
    } cases[] = {
        {100, 1, 2, 0, 328.0839895}, {100, 2, 1, 0, 30.48}, {7, 1, 1, 0, 7}, {7, 2, 2, 0, 7},
        {7, 1, 3, -1, -5}, {7, 0, 1, -1, -5}, {7, 3, 3, -1, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.to);
        double r = -5;
        EXPECT_EQ(DMATH_ConvetDistanceUnits(c.value, &r, c.from, c.to), c.result);
        EXPECT_DOUBLE_EQ(r, c.expected);
    }
    EXPECT_EQ(DMATH2_dB2Mag(0), 1.0);
    EXPECT_DOUBLE_EQ(DMATH2_dB2Mag(-20), 0.1);
    // Zero gives a finite floor here, whereas the transform's levels below become minus infinity
    // for a zero sum.
    EXPECT_EQ(DMATH2_Mag2DB(0), -1000000000.0);
    // The sign is ignored: -0.1 converts like 0.1.
    EXPECT_DOUBLE_EQ(DMATH2_Mag2DB(-0.1), -20.0);
    EXPECT_TRUE(std::isnan(DMATH2_Mag2DB(NAN)));
    EXPECT_DOUBLE_EQ(DTX1_rpt_UNITS_meters_to_feet(1), 3.280839895);
    EXPECT_DOUBLE_EQ(DTX1_rpt_UNITS_feet_to_meters(1), 0.3048);
}

TEST(FreqToTime, PartCases)
{
    {
        SCOPED_TRACE("one point");
        TransformSweep s(1, 2, 100e3, F2T_WindowRectangular, 0, 1e-6);
        s.freq = {1.0f, 0.0f};
        ASSERT_EQ(F2T_DoConversion(&s.config), 0);
        // The single point has index 0, so the time's phase is multiplied by 0 and the sum is the
        // same at each time.
        EXPECT_EQ(F2T_TimeComplexData[0][0], 1.0f);
        EXPECT_EQ(F2T_TimeComplexData[1][0], 1.0f);
        EXPECT_EQ(F2T_TimeComplexData[1][1], 0.0f);
        EXPECT_EQ(s.t(0), 0.0f);
        EXPECT_EQ(s.t(1), 1e-6f);
        EXPECT_EQ(s.level(0), 0.0f);
        EXPECT_EQ(s.level(1), 0.0f);
    }
    {
        SCOPED_TRACE("delay with a start time");
        // Eleven points from 1 to 2 us lie 0.1 us apart, which puts the 1.5 us delay on index 5.
        TransformSweep s(50, 11, 100e3, F2T_WindowRectangular, 1e-6, 2e-6);
        s.delay(1.5e-6);
        ASSERT_EQ(F2T_DoConversion(&s.config), 0);
        EXPECT_EQ(s.peak(), 5);
        EXPECT_NEAR(s.level(5), 0.0, 1e-4);
        // One time step off the delay, neighbouring terms differ by 0.01 turn, so 50 of them
        // spread over half a turn. Their mean is 1 / (50 sin(pi/100)), about 0.637, or -3.9 dB.
        EXPECT_NEAR(s.level(4), -3.9, 0.05);
        EXPECT_NEAR(s.level(6), -3.9, 0.05);
        EXPECT_FLOAT_EQ(s.t(5), 1.5e-6f);
    }
    {
        SCOPED_TRACE("no points and an all-zero sweep");
        for (int n : {0, 20}) {
            TransformSweep s(n, 4, 100e3, F2T_WindowTriangle, 0, 3e-6);
            ASSERT_EQ(F2T_DoConversion(&s.config), 0);
            for (int k = 0; k < 4; ++k) {
                EXPECT_TRUE(std::isinf(s.level(k)) && s.level(k) < 0) << k;
                EXPECT_FLOAT_EQ(s.t(k), float(k * 1e-6));
            }
        }
    }
}

// The level at the delay of a constant-magnitude reflection is its own
// magnitude with either window (mean weight 1), and the sum is formed in
// single precision exactly as specified.
TEST(FreqToTime, LevelsWindowsAndRounding)
{
    for (int window : {0, 1, 3, 7}) {
        SCOPED_TRACE(window);
        TransformSweep s(121, 500, 0.2e6, window, 0, 758e-9);
        // 500 time points enclose 499 intervals. Placing the delay exactly on a point lets the
        // peak reach the full 0.1, which is -20 dB.
        double tau = 100 * 758e-9 / 499;  // on time point 100
        s.delay(tau, 0.1);
        ASSERT_EQ(F2T_DoConversion(&s.config), 0);
        EXPECT_EQ(s.peak(), 100);
        EXPECT_NEAR(s.level(100), -20.0, 1e-3);
    }

    // A direct re-computation of one accumulator member with the stated roundings.
    TransformSweep s(7, 3, 0.4e6, F2T_WindowTriangle, 1e-7, 9e-7);
    for (int i = 0; i < 7; ++i) {
        s.freq[2 * i] = 0.3f + 0.1f * i;
        s.freq[2 * i + 1] = 0.7f * i;
    }
    ASSERT_EQ(F2T_DoConversion(&s.config), 0);
    double startPhase = 1e-7 * TwoPi * 0.4e6, endPhase = 9e-7 * TwoPi * 0.4e6;
    // Three time points have two gaps between them.
    double increment = (endPhase - startPhase) / 2;
    for (int k = 0; k < 3; ++k) {
        float re = 0, im = 0;
        for (int i = 0; i < 7; ++i) {
            // The division by the point count is rounded to float before the weight is applied;
            // the exact comparisons below depend on that order.
            double m = float(s.freq[2 * i] / 7.0);
            // The phase is reached by repeated subtraction, since multiplying the increment by k
            // could round differently.
            double p = -startPhase;
            for (int j = 0; j < k; ++j)
                p -= increment;
            double angle = double(s.freq[2 * i + 1]) + (i * 1.0) * p;
            double a = m * F2T_WindowData[i];
            // Each term is added in double and the running sum rounded back to float every time.
            re = float(re + a * std::cos(angle));
            im = float(im + a * std::sin(angle));
        }
        EXPECT_EQ(F2T_TimeComplexData[k][0], re) << k;
        EXPECT_EQ(F2T_TimeComplexData[k][1], im) << k;
        EXPECT_EQ(s.level(k), float(10.0 * std::log10(double(re * re + im * im)))) << k;
    }
}

TEST(FreqToTime, TriangleWeights)
{
    // The weights are a triangle scaled to a mean of 1. For 5 points the shape 1, 2, 3, 2, 1 sums
    // to 9, so each is multiplied by 5/9; for 4 points 1, 2, 2, 1 is multiplied by 4/6.
    struct Case {
        int n;
        std::vector<double> weights;
    } cases[] = {
        {1, {1.0}},
        {2, {1.0, 1.0}},
        {3, {0.75, 1.5, 0.75}},
        {4, {2.0 / 3, 4.0 / 3, 4.0 / 3, 2.0 / 3}},
        {5, {5.0 / 9, 10.0 / 9, 15.0 / 9, 10.0 / 9, 5.0 / 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TransformSweep s(c.n, 2, 1e5, F2T_WindowTriangle, 0, 1e-6);
        ASSERT_EQ(F2T_DoConversion(&s.config), 0);
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR(F2T_WindowData[i], c.weights[size_t(i)], 1e-12) << i;
    }
    // Odd and even counts up to the limit of 1000 must keep the mean weight at 1, or levels would
    // shift with the number of points.
    for (int n : {226, 187, 137, 1000, 999}) {
        TransformSweep s(n, 2, 1e5, F2T_WindowTriangle, 0, 1e-6);
        ASSERT_EQ(F2T_DoConversion(&s.config), 0);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += F2T_WindowData[i];
        EXPECT_NEAR(sum / n, 1.0, 1e-9) << n;
    }
}

TEST(FreqToTime, RefusesCountsOutsideTheArrays)
{
    struct Case {
        // At least two time points are needed, while zero frequency points are accepted, as the
        // all-zero case above shows. Both counts end at 1000.
        int n, m;
    } cases[] = {{-1, 10}, {1001, 10}, {10, 1}, {10, 0}, {10, 1001}, {10, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.m);
        TransformSweep s(std::max(c.n, 1), std::max(c.m, 1), 1e5, 0, 0, 1e-6);
        s.config.NumberOfFreqPoints = c.n;
        s.config.NumberOfTimePoints = c.m;
        EXPECT_EQ(F2T_DoConversion(&s.config), -1);
        for (float v : s.time)
            EXPECT_EQ(v, 7.0f);
    }
    TransformSweep s(3, 2, 1e5, 0, 0, 1e-6);
    // Leaves the shared transform state set up for 3 frequency points, which the step calls below
    // rely on: index 2 is the last valid one and 3 is refused.
    ASSERT_EQ(F2T_DoConversion(&s.config), 0);
    // The steps refuse indices beyond the points of the last initialisation.
    EXPECT_EQ(F2T_AddFreqPoint_AndCalc_MA_Rad(3, 1, 0), -1);
    EXPECT_EQ(F2T_CalcFreqDataPoint(-1), -1);
    EXPECT_EQ(F2T_CalcFreqDataPoint(2), 0);
    s.config.NumberOfTimePoints = 1001;
    EXPECT_EQ(F2T_Initialize(&s.config), -1);
    // Back to a valid count, so that the null pointer alone causes the next refusal.
    s.config.NumberOfTimePoints = 2;
    s.config.TimePoints = nullptr;
    EXPECT_EQ(F2T_DoConversion(&s.config), -1);
    EXPECT_EQ(F2T_DoConversion(nullptr), -1);

    // The largest sweep fits.
    TransformSweep full(1000, 1000, 1e5, F2T_WindowTriangle, 0, 1e-6);
    full.delay(5e-7);
    EXPECT_EQ(F2T_DoConversion(&full.config), 0);

    // Non-finite input gives non-finite output, nothing worse.
    TransformSweep bad(4, 3, 1e5, F2T_WindowRectangular, 0, 1e-6);
    // This is the phase of point 1. Its sine and cosine are NaN and carry into both sums at each
    // time, yet the conversion still reports success.
    bad.freq[3] = NAN;
    ASSERT_EQ(F2T_DoConversion(&bad.config), 0);
    EXPECT_TRUE(std::isnan(bad.level(1)));
}
