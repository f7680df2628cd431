// The points of a planned sweep: the tone stepped by adding the step and
// compared at 3 decimals, the window at 3 decimals, the high-side product
// first, the IM order factor, and the bounds that end any plan (11000
// points, steps that are not positive numbers).
#include "ScopedGlobal.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/PimTestPoint.h"
#include "measure/sweep/PIMSweep2_Form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

class SweepPoints : public ::testing::Test {
protected:
    void plan(double fixed, double start, double stop, double step, double rxMin, double rxMax)
    {
        form->SweepCount = 1;
        form->FixedFreq[0] = fixed;
        form->SweepStart[0] = start;
        form->SweepStop[0] = stop;
        form->SweepStep[0] = step;
        form->RxWindowMin[0] = rxMin;
        form->RxWindowMax[0] = rxMax;
    }
    int points(int im)
    {
        tp.IM = im;
        form->CalculatePoints(0);
        return form->PointCount;
    }

    TestRoot root;
    PimTestPoint tp;
    ScopedGlobal<PimTestPoint*> g{Gp_LastPIMTestPoint, &tp};
    std::unique_ptr<PIMSweep2_Form> form = std::make_unique<PIMSweep2_Form>(nullptr, "PIM Sweep");
};

}  // namespace

TEST_F(SweepPoints, OrdersWindowsAndTheLastStep)
{
    // Model 302: tone 2 at 791.0, tone 1 811.0 .. 821.0 by 1.0, window 832..862.
    plan(791.0, 811.0, 821.0, 1.0, 832.0, 862.0);
    ASSERT_EQ(points(3), 10);
    EXPECT_DOUBLE_EQ(form->IMFreqs[0], 833.0);
    EXPECT_DOUBLE_EQ(form->ToneFreqs[0], 812.0);
    EXPECT_DOUBLE_EQ(form->IMFreqs[9], 851.0);
    ASSERT_EQ(points(5), 4);
    EXPECT_DOUBLE_EQ(form->IMFreqs[0], 851.0);
    EXPECT_DOUBLE_EQ(form->IMFreqs[3], 860.0);
    EXPECT_EQ(points(4), 10);  // any other order counts as IM3

    // 745.6 + 23 x 1.0 = 768.6 is the last tone below 769.4.
    plan(733.0, 745.6, 769.4, 1.0, 698.0, 722.0);
    ASSERT_EQ(points(3), 23);
    EXPECT_NEAR(form->ToneFreqs[22], 767.6, 1e-9);  // 768.6 gives 697.4, outside
    plan(733.0, 745.6, 769.4, 1.0, 0.0, 10000.0);
    ASSERT_EQ(points(3), 48);
    EXPECT_NEAR(form->ToneFreqs[47], 768.6, 1e-9);

    // Both products in the window: two points of one tone, the high side first.
    plan(800.0, 810.0, 810.0, 1.0, 700.0, 900.0);
    ASSERT_EQ(points(3), 2);
    EXPECT_DOUBLE_EQ(form->IMFreqs[0], 820.0);
    EXPECT_DOUBLE_EQ(form->IMFreqs[1], 790.0);
    EXPECT_DOUBLE_EQ(form->ToneFreqs[1], 810.0);

    // Window edges at 3 decimals: 0.0004 MHz off still counts as on the edge.
    plan(800.0, 810.0, 810.0, 1.0, 820.0004, 820.0004);
    EXPECT_EQ(points(3), 1);
    plan(800.0, 810.0, 810.0, 1.0, 820.0006, 830.0);
    EXPECT_EQ(points(3), 0);
}

TEST_F(SweepPoints, EveryPlanEnds)
{
    // 20,001 tone steps with both products in the window: stops at 11000.
    plan(650.0, 700.0, 800.0, 0.005, 0.0, 100000.0);
    EXPECT_EQ(points(3), 11000);
    // A step too small to move the tone at 3 decimals: at most 11000 steps.
    plan(650.0, 700.0, 800.0, 1e-12, 0.0, 100000.0);
    EXPECT_EQ(points(3), 11000);
    plan(650.0, 700.0, 800.0, 1e-12, 5000.0, 6000.0);
    EXPECT_EQ(points(3), 0);
    for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        plan(650.0, 700.0, 800.0, step, 0.0, 100000.0);
        EXPECT_EQ(points(3), 0) << step;
    }
    // A sweep number outside the plan: no points, -3001 from the run.
    EXPECT_EQ(form->StartSweep(1), PIMSweep2_Form::kNoSuchSweep);
}
