// One-port three-term calibration and the RF number formats.
#include "measure/distance/VNA.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using cd = std::complex<double>;

namespace {

// The one-port model the calibration inverts.
cd embed(cd e00, cd e11, cd e10e01, cd g) { return e00 + e10e01 * g / (1.0 - e11 * g); }

}  // namespace

TEST(Calibration, PartCases)
{
    S11_3TermCalPoint ideal;
    EXPECT_EQ(ideal.C11, cd());
    // Ideal readings of the three standards, whose true reflections are 1, -1 and 0. No error is
    // left to remove, so correction must return each measurement unchanged.
    ideal.S11o = 1;
    ideal.S11s = -1;
    ideal.S11l = 0;
    ASSERT_EQ(ideal.Calculate3TermCorrectionFactors(), 0);
    EXPECT_EQ(ideal.C11, cd(0));
    EXPECT_EQ(ideal.C12, cd(1));
    EXPECT_EQ(ideal.C22, cd(0));
    cd out;
    for (cd m : {cd(0.3, -0.2), cd(-0.9, 0.1), cd(0)}) {
        ASSERT_EQ(ideal.CorrectS11_3Term(m, &out), 0);
        EXPECT_NEAR(std::abs(out - m), 0, 1e-15);
    }

    S11_3TermCalPoint real;
    // The load reading is the offset, 0.05. Taking it off the other two leaves 0.85 and -0.85;
    // being symmetric, they give C22 = 0 and C12 = 0.85. The reading 0.9 then corrects to (0.9 -
    // 0.05) / 0.85 = 1.
    real.S11o = 0.9;
    real.S11s = -0.8;
    real.S11l = 0.05;
    ASSERT_EQ(real.Calculate3TermCorrectionFactors(), 0);
    EXPECT_NEAR(std::abs(real.C11 - 0.05), 0, 1e-15);
    EXPECT_NEAR(std::abs(real.C12 - 0.85), 0, 1e-15);
    EXPECT_NEAR(std::abs(real.C22), 0, 1e-15);
    for (auto [m, g] : {std::pair<double, double>{0.9, 1}, {-0.8, -1}, {0.05, 0}}) {
        ASSERT_EQ(real.CorrectS11_3Term(m, &out), 0);
        EXPECT_NEAR(std::abs(out - g), 0, 1e-15);
    }

    testing::internal::CaptureStdout();
    // The printed text also fixes the signs of zeros, so reordering the complex arithmetic can
    // break this check while the values stay numerically equal.
    real.Print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "S11o=0.900000+i0.000000, S11s=-0.800000+i0.000000, S11l=0.050000+i0.000000\n"
              "C11=0.050000+i0.000000, C12=0.850000+i-0.000000, C22=-0.000000+i-0.000000\n");
}

// Seeded random error terms embed the three standards and a random
// reflection; calibration and correction give the reflection back.
TEST(Calibration, RecoversEmbeddedReflections)
{
    // The fixed seed gives the same engine sequence on every run, so a failure can be repeated.
    std::mt19937_64 rng(25);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto point = [&](double scale) { return cd(unit(rng), unit(rng)) * scale; };
    auto trace = std::make_unique<S11_3TermCalTrace>();
    for (S11_3TermCalPoint& p : trace->Points) {
        // The ranges keep the model well away from a division by zero: |e11| stays below 0.57 and
        // |g| below 1, so |1 - e11 * g| stays above 0.4. The real part of e10e01 stays at 0.1 or
        // more. The tolerance of 1e-12 relies on this.
        cd e00 = point(0.3), e11 = point(0.4), e10e01 = 0.5 + point(0.4);
        cd g = point(0.7);
        p.S11o = embed(e00, e11, e10e01, 1);
        p.S11s = embed(e00, e11, e10e01, -1);
        p.S11l = embed(e00, e11, e10e01, 0);
        ASSERT_EQ(p.Calculate3TermCorrectionFactors(), 0);
        cd corrected;
        ASSERT_EQ(p.CorrectS11_3Term(embed(e00, e11, e10e01, g), &corrected), 0);
        EXPECT_NEAR(std::abs(corrected - g), 0, 1e-12);
        // The terms are compared one by one as well: C11 is the offset e00, C22 is e11 and C12 is
        // the product e10e01.
        EXPECT_NEAR(std::abs(p.C11 - e00), 0, 1e-12);
        EXPECT_NEAR(std::abs(p.C22 - e11), 0, 1e-12);
        EXPECT_NEAR(std::abs(p.C12 - e10e01), 0, 1e-12);
    }
}

TEST(Calibration, UnusableTermsAreRefused)
{
    S11_3TermCalPoint same;
    // Two standards with the same reading leave the equations without a usable solution.
    same.S11o = same.S11s = cd(0.4, 0.1);
    same.S11l = 0.02;
    EXPECT_EQ(same.Calculate3TermCorrectionFactors(), -1);
    cd out;
    EXPECT_EQ(same.CorrectS11_3Term(0.3, &out), -1);
    // A caller that ignores the code must not get a plausible reading, so at least one part of the
    // result is not finite.
    EXPECT_FALSE(std::isfinite(out.real()) && std::isfinite(out.imag()));

    S11_3TermCalPoint never;  // never calibrated: every term 0
    EXPECT_EQ(never.CorrectS11_3Term(0.3, &out), -1);

    S11_3TermCalPoint nan;
    nan.S11o = 1;
    nan.S11s = -1;
    nan.S11l = cd(NAN, 0);
    // NaN compares unequal to everything, so a test for zero alone would let it through.
    EXPECT_EQ(nan.Calculate3TermCorrectionFactors(), -1);
}

TEST(Calibration, PolarConversions)
{
    cd v = VNA_MagRad_To_Complex(2, M_PI / 2);
    EXPECT_NEAR(v.real(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(v.imag(), 2);
    double mag, rad;
    VNA_Complex_To_MagRad(cd(0, -1), &mag, &rad);
    EXPECT_EQ(mag, 1);
    EXPECT_DOUBLE_EQ(rad, -M_PI / 2);
    // A NaN magnitude must survive both conversions and not turn into a number.
    VNA_Complex_To_MagRad(VNA_MagRad_To_Complex(NAN, 1), &mag, &rad);
    EXPECT_TRUE(std::isnan(mag));
}

TEST(Calibration, FormatPairs)
{
    const double deg = 180.0 / 3.141592653589793;
    // One value in every format: magnitude 0.5 (-6.0206 dB) at 60 degrees.
    const double m = 0.5, a = M_PI / 3;
    // Entry 0 is a filler so that the index equals the format code: 1 magnitude and radians, 2
    // magnitude and degrees, 3 dB and radians, 4 dB and degrees, 5 real and imaginary part.
    const cd forms[6] = {{},
                         {m, a},
                         {m, a * deg},
                         {20 * std::log10(m), a},
                         {20 * std::log10(m), a * deg},
                         {m * std::cos(a), m * std::sin(a)}};
    for (int from = 1; from <= 5; ++from)
        for (int to = 1; to <= 5; ++to) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            cd result(-9, -9);
            ASSERT_EQ(DRFMATH_ConverFormat(forms[from], result, from, to), 0);
            EXPECT_NEAR(result.real(), forms[to].real(), 1e-12);
            EXPECT_NEAR(result.imag(), forms[to].imag(), 1e-12);
        }
    cd result(-9, -9);
    // Codes outside 1 to 5 are refused on either side, even when both are the same, and the result
    // keeps its old value.
    for (auto [from, to] : {std::pair<int, int>{0, 1}, {1, 6}, {6, 6}, {-1, 2}}) {
        EXPECT_EQ(DRFMATH_ConverFormat(cd(1, 1), result, from, to), -1);
        EXPECT_EQ(result, cd(-9, -9));
    }
    // A member the pair does not change is copied bit for bit.
    ASSERT_EQ(DRFMATH_ConverFormat(cd(0.1 + 0.2, 3.3), result, 1, 2), 0);
    // 0.1 + 0.2 is not exactly 0.3, so a detour through another format could change its last bit.
    EXPECT_EQ(result.real(), 0.1 + 0.2);
    ASSERT_EQ(DRFMATH_ConverFormat(cd(0.0, 90.0), result, 4, 5), 0);
    EXPECT_NEAR(result.real(), 0, 1e-15);
    EXPECT_NEAR(result.imag(), 1, 1e-15);
    ASSERT_EQ(DRFMATH_ConverFormat(cd(1, M_PI), result, 1, 2), 0);
    EXPECT_DOUBLE_EQ(result.imag(), 180.0);
    // The logarithm of a zero magnitude would be minus infinity; the conversion gives the finite
    // floor of -1000000000 dB.
    ASSERT_EQ(DRFMATH_ConverFormat(cd(0, 0), result, 5, 3), 0);
    EXPECT_EQ(result.real(), -1000000000.0);
}
