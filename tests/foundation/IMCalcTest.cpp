// IM products of tone pairs on both sides.
#include "foundation/IMCalc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ProductsCase {
    const char* name;
    double f1, f2;
    int side;
    int result;
    double im3, im5, im7, im9; // expected products
    friend void PrintTo(const ProductsCase& c, std::ostream* out) { *out << c.name; }
};

class CalculateIMsTest : public ::testing::TestWithParam<ProductsCase> {};

TEST_P(CalculateIMsTest, GivesTheProductsOfTheSide)
{
    const ProductsCase& c = GetParam();
    IMCalc calc;
    calc.F1 = c.f1;
    calc.F2 = c.f2;
    calc.IM3 = calc.IM5 = calc.IM7 = calc.IM9 = -1.0; // seen when nothing is written
    EXPECT_EQ(calc.CalculateIMs(c.side), c.result);
    EXPECT_DOUBLE_EQ(calc.IM3, c.im3);
    EXPECT_DOUBLE_EQ(calc.IM5, c.im5);
    EXPECT_DOUBLE_EQ(calc.IM7, c.im7);
    EXPECT_DOUBLE_EQ(calc.IM9, c.im9);
}

INSTANTIATE_TEST_SUITE_P(
    TonePairs, CalculateIMsTest,
    ::testing::Values(
        // Low side below the lower tone, whichever tone is lower.
        ProductsCase{"LowSideUpperFirst", 760.0, 733.0, 0, 0, 706.0, 679.0, 652.0, 625.0},
        ProductsCase{"LowSideLowerFirst", 733.0, 760.0, 0, 0, 706.0, 679.0, 652.0, 625.0},
        // High side above the upper tone; the pair is sorted first.
        ProductsCase{"HighSide1900", 1990.0, 1930.0, 1, 0, 2050.0, 2110.0, 2170.0, 2230.0},
        ProductsCase{"HighSide800", 815.0, 791.0, 1, 0, 839.0, 863.0, 887.0, 911.0},
        // Equal tones: refused, nothing written.
        ProductsCase{"EqualTones", 800.0, 800.0, 0, -1, -1.0, -1.0, -1.0, -1.0},
        // Unknown side: accepted, nothing written.
        ProductsCase{"UnknownSide", 760.0, 733.0, 2, 0, -1.0, -1.0, -1.0, -1.0}),
    [](const ::testing::TestParamInfo<ProductsCase>& info) { return std::string(info.param.name); });

TEST(IMCalcTest, CalculateIsLowSideWithoutReorderingTheTones)
{
    IMCalc calc;
    calc.F1 = 1990.0;
    calc.F2 = 1930.0;
    ASSERT_EQ(calc.Calculate(), 0);
    EXPECT_DOUBLE_EQ(calc.IM3, 1870.0);
    EXPECT_DOUBLE_EQ(calc.IM9, 1690.0);
    EXPECT_DOUBLE_EQ(calc.F1, 1990.0);
    EXPECT_DOUBLE_EQ(calc.F2, 1930.0);

    calc.F2 = 1990.0;
    EXPECT_EQ(calc.Calculate(), -1);
    EXPECT_DOUBLE_EQ(calc.IM3, 1870.0);
}

TEST(IMCalcTest, CalculateIMsSortsItsOwnTones)
{
    IMCalc calc;
    calc.F1 = 1990.0;
    calc.F2 = 1930.0;
    calc.CalculateIMs(0);
    EXPECT_DOUBLE_EQ(calc.F1, 1930.0);
    EXPECT_DOUBLE_EQ(calc.F2, 1990.0);
}

} // namespace
