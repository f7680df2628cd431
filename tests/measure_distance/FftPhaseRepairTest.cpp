// FFT routines and the phase repair of swept data.
#include "measure/distance/FixRLL_BandSwitch.h"
#include "measure/distance/QelFFTW.h"
#include "measure/distance/RLossVsDistance_Form.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Element [0] of a point is its magnitude, a slow ramp from 1.0, and [1] its phase in radians. The
// phase is not wrapped: sweep(20, 0.4, 5.0) runs from 5.0 to 12.6, so a test that needs it within
// +-PI wraps it itself.
std::vector<std::array<float, 2>> sweep(int n, double stepRad, double start = 0.0)
{
    std::vector<std::array<float, 2>> p(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        p[size_t(k)] = {1.0f + 0.01f * k, float(start + stepRad * k)};
    return p;
}

// Gives the vector's own storage in the shape the routines take, so what they write lands in v.
// The pointer holds only until v is resized or destroyed.
float (*raw(std::vector<std::array<float, 2>>& v))[2] { return reinterpret_cast<float(*)[2]>(v.data()); }

// Runs f and returns what it printed. Google Test allows one stdout capture at a time, so f must
// not call quiet itself.
std::string quiet(const std::function<void()>& f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Fft, PartCases)
{
    fftwf_complex in[3] = {{1, 2}, {3, 4}, {5, 6}};
    // Three single-sided points become 2 * (3 - 1) = 4: only the interior point is mirrored, as
    // its conjugate {3, -4}; the first and last are not repeated.
    fftwf_complex two[4];
    ASSERT_EQ(QELfftwt_ConverSingleSidded2DoubleSidded(3, in, two), 0);
    float expected[4][2] = {{1, 2}, {3, 4}, {5, 6}, {3, -4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(two[i][0], expected[i][0]);
        EXPECT_EQ(two[i][1], expected[i][1]);
    }
    // One point would give 2 * (1 - 1) = 0 output points, and is refused.
    EXPECT_EQ(QELfftwt_ConverSingleSidded2DoubleSidded(1, in, two), -1);

    // The second half's own values, 7 and 8, do not survive: it becomes the mirror of the weighted
    // first half, so w[3][0] goes from 8 to 0.99.
    fftwf_complex w[4] = {{1, 1}, {2, 2}, {7, 7}, {8, 8}};
    ASSERT_EQ(QELfftwf_Window_Triangle(4, w), 0);
    EXPECT_FLOAT_EQ(w[0][0], 1 * 0.5f * 1.98f);
    EXPECT_FLOAT_EQ(w[1][1], 2 * 1.0f * 1.98f);
    EXPECT_EQ(w[3][0], w[0][0]);
    EXPECT_EQ(w[2][1], w[1][1]);
    // With an odd count the last point has no partner in the halves and keeps its value.
    fftwf_complex odd[3] = {{1, 1}, {2, 2}, {3, 3}};
    QELfftwf_Window_Triangle(3, odd);
    EXPECT_EQ(odd[2][0], 3.0f);

    fftwf_complex one[1] = {{0.25f, -4.0f}}, out[1];
    ASSERT_EQ(QELfftwf_DoIFFT(1, one, out), 0);
    EXPECT_EQ(out[0][0], 0.25f);
    EXPECT_EQ(out[0][1], -4.0f);
    EXPECT_EQ(Qelfftwf_DoFFT(0, one, out), -1);

    // Zero has no finite logarithm; the dB column shows -540 in its place.
    fftwf_complex zero[1] = {{0, 0}};
    std::string printed = quiet([&] { QELfftwf_PrintData_1d(1, zero, "Z"); });
    EXPECT_EQ(printed.substr(0, printed.find("0: [")),
              "Data Set: Z, size=1\nPoint  Re      Im     Mag     Ang     Mag(dB)\n");
    EXPECT_NE(printed.find("-540.0000000000\n"), std::string::npos) << printed;
    EXPECT_EQ(quiet([&] { Dfftwf_PrintData_1d(1, zero, "Z"); }),
              "Data Set: Z, size=1\nPoint  Re      Im     Mag     Ang\n");
}

// The transform keeps FFTW's forward sign; the "inverse" only divides by n.
TEST(Fft, TransformsAndPointRoutines)
{
    const int n = 8;
    // One full turn over the eight samples: the forward transform adds eight unit values in phase
    // at bin 1, hence 8.0 there and nothing at bin 7.
    fftwf_complex tone[n], spectrum[n], back[n];
    for (int k = 0; k < n; ++k) {
        tone[k][0] = float(std::cos(2 * M_PI * k / n));
        tone[k][1] = float(std::sin(2 * M_PI * k / n));
    }
    ASSERT_EQ(Qelfftwf_DoFFT(n, tone, spectrum), 0);
    EXPECT_NEAR(spectrum[1][0], 8.0, 1e-5);  // e^{+j..} lands on bin 1 with sign -1
    EXPECT_NEAR(spectrum[7][0], 0.0, 1e-5);
    // The same bin 1 as above, now 8 / 8 = 1. An inverse with the opposite sign would put the peak
    // at bin 7.
    ASSERT_EQ(QELfftwf_DoIFFT(n, tone, back), 0);
    EXPECT_NEAR(back[1][0], 1.0, 1e-6);

    // A single-sided sweep with a linear phase gives its peak at the delay bin.
    fftwf_complex sweepIn[33], time[33];
    // The phase step is taken over 64, the double-sided length of 33 points (2 * 32), so five
    // turns over that length mean bin 5.
    for (int k = 0; k < 33; ++k) {
        sweepIn[k][0] = float(std::cos(2 * M_PI * 5 * k / 64.0));
        sweepIn[k][1] = float(std::sin(2 * M_PI * 5 * k / 64.0));
    }
    ASSERT_EQ(QELfftwf_FrequencyToTime(33, sweepIn, time), 0);
    int best = 0;
    for (int k = 1; k < 33; ++k)
        if (QELfftwf_cabs(time[k]) > QELfftwf_cabs(time[best]))
            best = k;
    EXPECT_EQ(best, 5);
    EXPECT_EQ(QELfftwf_FrequencyToTime(1, sweepIn, time), -1);

    fftwf_complex p[4] = {{3, 4}, {1, 0}, {0, 2}, {2, 1}};
    EXPECT_EQ(QELfftwf_cabs(p[0]), 5.0f);
    EXPECT_FLOAT_EQ(QELfftwf_carg(p[2]), float(M_PI / 2));
    EXPECT_EQ(QELfftwf_creal(p[3]), 2.0f);
    EXPECT_EQ(QELfftwf_cimag(p[3]), 1.0f);
    QELfftwf_RecToPolar(4, p);
    EXPECT_EQ(p[0][0], 5.0f);
    QELfftwf_PolarToRec(4, p);
    EXPECT_NEAR(p[0][0], 3.0f, 1e-6);
    EXPECT_NEAR(p[0][1], 4.0f, 1e-6);
    // Only the magnitude is clamped, to 0.1..2.0: 5 becomes 2, and the negative one is raised to
    // 0.1.
    fftwf_complex polar[3] = {{0.5f, 1}, {5, 1}, {-1, 1}};
    QELfftwf_LimitValuesPolar(3, polar, 0.1f, 2.0f);
    EXPECT_EQ(polar[0][0], 0.5f);
    EXPECT_EQ(polar[1][0], 2.0f);
    EXPECT_EQ(polar[2][0], 0.1f);
    fftwf_complex db[1] = {{0.1f, float(M_PI)}};
    QELfftwf_MagRadTodBDeg(1, db);
    EXPECT_NEAR(db[0][0], -20.0f, 1e-5);
    EXPECT_NEAR(db[0][1], 180.0f, 1e-4);
    // The middle point's phase, 3, is taken from the others as well: 1 becomes -2 and the last 5
    // becomes 2.
    fftwf_complex ref[5] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    QELfftwf_MakeDualSidedCenterPointPhase0(5, ref);
    EXPECT_EQ(ref[0][1], -2.0f);
    EXPECT_EQ(ref[2][1], 0.0f);
    // Works on the result of the step before, where the last phase is 2: the first goes from -2 to
    // -4.
    QELfftwf_ArrayRefLastPointPhase0(5, ref);
    EXPECT_EQ(ref[0][1], -4.0f);
    EXPECT_EQ(ref[4][1], 0.0f);
    fftwf_complex half[2];
    fftwf_complex five[5] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    // Odd as counted from one: indices 0 and 2 are taken.
    QELfftwf_ExtractOddPoints(5, five, half);
    EXPECT_EQ(half[0][0], 0.0f);
    EXPECT_EQ(half[1][0], 2.0f);

    auto pim = std::make_unique<ComplexPIM>();
    EXPECT_EQ(pim->CorrectPhaseData(), 0);
    pim->NumberOfPoints2 = 3;
    EXPECT_EQ(pim->CorrectPhaseData(), -1001);
}

TEST(PhaseRepair, Wrapping)
{
    // The expected values use PI and 2 PI rounded to nine decimals, and the comparison allows only
    // a few units in the last place, so a routine with M_PI would fail. Both limits belong to the
    // range and stay as they are; 20.0 needs three turns taken off.
    struct Case {
        double in, out;
    } cases[] = {
        {7.0, 7.0 - 6.283185307}, {-3.141592654, -3.141592654}, {3.141592654, 3.141592654},
        {-7.0, -7.0 + 6.283185307}, {0.5, 0.5}, {20.0, 20.0 - 3 * 6.283185307},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AdjustPhaseInRangeRAD(c.in), c.out) << c.in;
    // Neither value can be brought into range, so both come back as they went in.
    EXPECT_TRUE(std::isnan(AdjustPhaseInRangeRAD(NAN)));
    EXPECT_TRUE(std::isinf(AdjustPhaseInRangeRAD(INFINITY)));
    // At 1e300 a double does not change when 2 PI is subtracted, so a loop taking off one turn at
    // a time would never end.
    double far = AdjustPhaseInRangeRAD(1e300);
    EXPECT_LE(std::fabs(far), 3.141592654);

    // The printed d is the plain difference B - A, before wrapping; the returned value, checked
    // below, is the wrapped one, about 0.283.
    EXPECT_EQ(quiet([] { DMATH1_MinPhaseDelta(3.0, -3.0); }),
              "DMATH1_MinPhaseDelta[1443]: A=3.00, B=-3.00,  d=-6.00\n");
    testing::internal::CaptureStdout();
    EXPECT_NEAR(DMATH1_MinPhaseDelta(3.0, -3.0), -6.0 + 6.283185307, 1e-12);
    EXPECT_NEAR(DMATH1_MinPhaseDelta(-3.0, 3.0), 6.0 - 6.283185307, 1e-12);
    EXPECT_NEAR(DMATH1_MinPhaseDelta(0.5, 1.0), 0.5, 1e-12);
    testing::internal::GetCapturedStdout();
}

TEST(PhaseRepair, BadPoints)
{
    FixRLL_BandSwitch fix;
    {
        SCOPED_TRACE("falling through +-PI is no fault");
        // The phase passes -PI at point 4 (-3.2, wrapped to about 3.08). The stored values jump by
        // about 6, far over the limit of 1.0, though the real step is still -0.3.
        auto p = sweep(40, -0.3, -2.0);
        for (auto& point : p)
            point[1] = float(AdjustPhaseInRangeRAD(point[1]));
        auto before = p;
        EXPECT_EQ(quiet([&] { fix.LinFixBadPhasePoints(raw(p), 40, 1.0); }), "");
        EXPECT_EQ(p, before);
    }
    {
        SCOPED_TRACE("no bad point leaves phases outside -PI..PI");
        // Phases from 5.0 to 12.6 with sound steps: a repair that wrapped the whole sweep
        // regardless would change them.
        auto p = sweep(20, 0.4, 5.0);
        auto before = p;
        quiet([&] { fix.LinFixBadPhasePoints(raw(p), 20, 1.0); });
        EXPECT_EQ(p, before);
    }
    {
        SCOPED_TRACE("one glitch");
        auto p = sweep(30, 0.2);
        // The step into point 10 becomes 2.2 and the one out of it -1.8, both over the limit of
        // 1.0.
        p[10][1] += 2.0f;
        std::string out = quiet([&] { EXPECT_EQ(fix.FindFirstBadPoint(raw(p), 30, 1.0), 10); });
        EXPECT_EQ(out, "Found BadPoint 10\n");
        // The search also repairs: the point is continued from the two before it, 1.8 + (1.8 -
        // 1.6) = 2.0. That is why the second search finds nothing.
        EXPECT_FLOAT_EQ(p[10][1], p[9][1] + (p[9][1] - p[8][1]));
        EXPECT_EQ(quiet([&] { EXPECT_EQ(fix.FindFirstBadPoint(raw(p), 30, 1.0), -1); }), "");
    }
    {
        SCOPED_TRACE("a lasting offset");
        const int n = 30;
        auto p = sweep(n, 0.2);
        // Only the step into point 10 is wrong, and no step leads back, so the range runs to the
        // last point.
        for (int k = 10; k < n; ++k)
            p[size_t(k)][1] += 2.0f;
        std::string out = quiet([&] { fix.FindBadPoints2(raw(p), n, 1.0); });
        EXPECT_NE(out.find("BadPoints >>>>>\nBad Point 10\nBad Point 11\n"), std::string::npos);
        EXPECT_EQ(fix.NumberOfFixedRanges, 1);
        EXPECT_EQ(fix.FixedRanges[0][0], 10);
        EXPECT_EQ(fix.FixedRanges[0][1], n - 1);
        // Repaired phases come back wrapped: from point 16 on, 0.2 * k is over PI (3.2 becomes
        // about -3.08), so the expected value is wrapped too.
        for (int k = 10; k < n; ++k)
            EXPECT_NEAR(p[size_t(k)][1], AdjustPhaseInRangeRAD(0.2 * k), 1e-5) << k;
    }
    {
        SCOPED_TRACE("two separate runs, flags");
        auto p = sweep(40, 0.1);
        p[12][1] += 2.5f;
        p[20][1] -= 2.0f;
        p[21][1] -= 2.0f;
        std::vector<int> flags(40, 0);
        // A flag set beforehand at a sound point: the search adds to the list and does not clear
        // it.
        flags[3] = 1;
        quiet([&] { fix.FindAndUpdateBadPointsList(raw(p), 40, 1.0, flags.data()); });
        std::vector<int> expected(40, 0);
        expected[3] = expected[12] = expected[20] = expected[21] = 1;
        EXPECT_EQ(flags, expected);
    }
    {
        SCOPED_TRACE("tiny sweeps");
        // A single point or none has no phase step to judge.
        auto p = sweep(1, 0.1);
        EXPECT_EQ(fix.FindFirstBadPoint(raw(p), 1, 1.0), -1);
        EXPECT_EQ(fix.FindFirstBadPoint(raw(p), 0, 1.0), -1);
    }
}

TEST(PhaseRepair, UnwrapAndBandSwitchAnalysis)
{
    FixRLL_BandSwitch fix;
    // The phase climbs to 14.5, more than two turns, so the unwrapping has to add up turns and not
    // just correct one jump.
    auto p = sweep(30, 0.5);
    for (auto& point : p)
        point[1] = float(AdjustPhaseInRangeRAD(point[1]));
    std::vector<std::array<float, 2>> out(30);
    fix.UnravelPhase(raw(p), 30, raw(out));
    for (int k = 0; k < 30; ++k)
        EXPECT_NEAR(out[size_t(k)][1], 0.5 * k, 1e-4) << k;

    // A spike of the phase step with its companion two points on.
    auto q = sweep(40, 0.1);
    // With points 15 and 16 both raised, the step into 15 is 1.6, the one between them stays 0.1,
    // and the one into 17 is -1.4. That negative step closes the range 15..16, though point 17
    // itself is sound.
    q[15][1] += 1.5f;
    q[16][1] += 1.5f;
    std::string printed = quiet([&] {
        fix.FindAndFixBadPointsPhase(raw(q), 40, 1.0);
        fix.PrintBadPoints();
        fix.CalcRefBandSwitchPoints(raw(q), 40, 1.0);
        fix.CalcDataBadPoints(raw(q), 40, 1.0);
        fix.PrintSwitchPoints();
    });
    EXPECT_EQ(fix.NumberOfFixedRanges, 1);
    EXPECT_EQ(fix.FixedRanges[0][0], 15);
    EXPECT_EQ(fix.FixedRanges[0][1], 16);
    EXPECT_NE(printed.find("Got Neg Companion Point = 17\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("[0] = 15 -> 16 \n"), std::string::npos);
    // Longer sweeps than the tables are cut to them.
    auto longSweep = sweep(900, 0.01);
    quiet([&] {
        fix.CalcRefBandSwitchPoints(raw(longSweep), 900, 1.0);
        fix.FindBadPoints(raw(longSweep), 900, 1.0);
    });
    double avg = 0;
    fix.CalcAvgABS(raw(p), 30, &avg);
    EXPECT_GT(avg, 0);
}

TEST(PhaseRepair, DistanceToFaultRepair)
{
    // Spoils the listed points of a clean sweep, flags them, runs the repair and hands expect the
    // sweep before and after it. before is taken after the spoiling, so p == before means the bad
    // values were left in place.
    auto check = [](std::vector<int> flagged, int n, auto&& expect) {
        auto p = sweep(n, 0.2);
        for (int k : flagged) {
            p[size_t(k)][0] = 50.0f;
            p[size_t(k)][1] += 2.0f;
        }
        std::vector<int> flags(size_t(n), 0);
        for (int k : flagged)
            flags[size_t(k)] = 1;
        auto before = p;
        quiet([&] { RLossVsDistance_Form::BP_FixData(raw(p), flags.data(), n); });
        expect(before, p);
    };
    // A single bad point becomes the mean of its neighbours: magnitude (1.04 + 1.06) / 2 = 1.05,
    // phase 1.0.
    check({5}, 20, [](auto& before, auto& p) {
        EXPECT_FLOAT_EQ(p[5][0], (before[4][0] + before[6][0]) * 0.5f);
        EXPECT_NEAR(p[5][1], 1.0, 1e-6);
    });
    // In a pair the second point takes over its right neighbour, and the first is then the mean of
    // points 4 and 7: (1.04 + 1.07) / 2 = 1.055.
    check({5, 6}, 20, [](auto&, auto& p) {
        EXPECT_FLOAT_EQ(p[6][0], p[7][0]);
        EXPECT_FLOAT_EQ(p[6][1], p[7][1]);
        EXPECT_FLOAT_EQ(p[5][0], (p[4][0] + p[7][0]) * 0.5f);
    });
    // Three or more in a row inside the sweep are not bridged: they keep their spoiled values.
    check({5, 6, 7}, 20, [](auto& before, auto& p) { EXPECT_EQ(p, before); });
    check({3, 4, 5, 6, 7}, 20, [](auto& before, auto& p) { EXPECT_EQ(p, before); });
    // Runs at the ends are continued from their one side; nothing outside the
    // sweep is read (the sanitizer would see it).
    check({19}, 20, [](auto& before, auto& p) {
        // The magnitude is held at the last good point while the phase goes on by its step, to
        // 3.8, which is not wrapped.
        EXPECT_EQ(p[19][0], before[18][0]);
        EXPECT_NEAR(p[19][1], 0.2 * 19, 1e-5);
    });
    check({18, 19}, 20, [](auto& before, auto& p) {
        EXPECT_EQ(p[18][0], before[17][0]);
        EXPECT_NEAR(p[19][1], 0.2 * 19, 1e-5);
    });
    // Continued backwards from points 1 and 2: 0.2 - 0.2 = 0.
    check({0}, 20, [](auto&, auto& p) { EXPECT_NEAR(p[0][1], 0.0, 1e-5); });
    // With the whole sweep flagged there is no good point to start from.
    check({0, 1, 2, 3}, 4, [](auto& before, auto& p) { EXPECT_EQ(p, before); });
    // More than a hundred runs are all repaired.
    std::vector<int> many;
    // Points 2, 5, ... 599 make 200 single runs, each with sound neighbours. The ramp stays near 7
    // at most, so a magnitude below 50 shows a repair.
    for (int k = 2; k < 600; k += 3)
        many.push_back(k);
    check(many, 602, [&](auto&, auto& p) {
        for (int k : many)
            EXPECT_LT(p[size_t(k)][0], 50.0f) << k;
    });

    // The list: the difference of two sweeps flags the measured glitch only.
    auto reference = sweep(30, 0.3);
    // The difference of the two phases climbs by a steady 0.2, and the glitch makes one step 2.2.
    // The search must not alter the measured sweep, hence the kept copy.
    auto measured = sweep(30, 0.5);
    measured[14][1] += 2.0f;
    auto kept = measured;
    std::vector<int> flags(30, 0);
    quiet([&] { RLossVsDistance_Form::BP_FindMoreBadPoints(raw(reference), raw(measured), 30, flags.data()); });
    std::vector<int> expected(30, 0);
    expected[14] = 1;
    EXPECT_EQ(flags, expected);
    EXPECT_EQ(measured, kept);
    EXPECT_EQ(quiet([&] { RLossVsDistance_Form::BP_PrintBadPoints(flags.data(), 30); }),
              "Bad Point List Start\nBad Point @ 14\nBad Point List End\n");
    // Filled with 7, which the flag list does not hold, so the lists cannot be equal before the
    // copy.
    std::vector<int> copy(30, 7);
    RLossVsDistance_Form::BP_CopyBadPoints(copy.data(), flags.data(), 30);
    EXPECT_EQ(copy, flags);
    RLossVsDistance_Form::BP_ClearBadPointList(copy.data(), 30);
    EXPECT_EQ(copy, std::vector<int>(30, 0));
    auto target = sweep(3, 0);
    RLossVsDistance_Form::CopyComplexVector(3, raw(target), raw(reference));
    EXPECT_EQ(target[2], reference[2]);
    EXPECT_EQ(quiet([&] { RLossVsDistance_Form::PrintComplexVector("V", raw(target), 1); }),
              "Vector : V Start\nPoint : 0, A = 1.0000, Phase = 0.00\nVector : V End\n");
}
