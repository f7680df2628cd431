// The model table: invariants that every model row must keep, the fallback
// for unknown IDs, the PIM sweep plans and the distance-to-PIM rule.
#include "InstrumentObjects.h"

#include "foundation/Generator.h"
#include "instrument/Hardware.h"
#include "shell/ModelSpecific_V3.h"
#include "foundation/Receiver.h"
#include "foundation/VSWR.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "foundation/PimTestPoint.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Slack for band edge comparisons, in the unit of the mhz arguments (1e-6 MHz is 1 Hz). It absorbs
// rounding in frequencies built as start + n * step and stays far below the steps used here, such
// as 0.2.
const double kEps = 1e-6;

// Bands are tested one at a time, so a frequency in the gap between two bands counts as outside.
// With NumberOfBands at 0 the result is false.
bool InReceiveBand(const Receiver& rx, double mhz)
{
    for (int i = 0; i < rx.NumberOfBands; ++i)
        if (rx.BandMinFreq[i] - kEps <= mhz && mhz <= rx.BandMaxFreq[i] + kEps)
            return true;
    return false;
}

// Within one of the tone's ranges that the frequency entry offers.
bool InToneRange(const Generator& gen, int tone, double mhz)
{
    // Tone 1 selects the F1 arrays; other values fall through to F2.
    const double* lo = tone == 1 ? gen.F1_MinFreq : gen.F2_MinFreq;
    const double* hi = tone == 1 ? gen.F1_MaxFreq : gen.F2_MaxFreq;
    // The bound is NumberOfBands, not F1_NumberOfRanges or F2_NumberOfRanges. An entry left at
    // 0..0, like the second F2 range of 306, matches nothing but frequencies within kEps of zero.
    for (int i = 0; i < gen.NumberOfBands; ++i)
        if (lo[i] - kEps <= mhz && mhz <= hi[i] + kEps)
            return true;
    return false;
}

// Values that Load must set whether or not it knows the ID: ModelRowTest checks them after a
// return of 0, UnknownIdGetsOnlyTheCommonValues after -1.
void ExpectCommonValues(const InstrumentObjects& o)
{
    EXPECT_TRUE(o.generator->NoCalTx);
    EXPECT_DOUBLE_EQ(o.testPoint->LevelTolerance, 0.2);
    EXPECT_DOUBLE_EQ(o.testPoint->PassIMLevel, -97.0);
    EXPECT_DOUBLE_EQ(o.testPoint->MargIMLevel, -77.0);
    EXPECT_EQ(o.testPoint->BuzzerOn, 1);
    EXPECT_DOUBLE_EQ(o.receiver->RevPowerAlarmLevel, 40.0);
}

struct ModelCase {
    int id;
    const char* model;
    const char* setupExt;
    // GoogleTest finds this friend by argument-dependent lookup and uses it to show the parameter
    // in test output, so a row appears as its ID instead of a dump of raw bytes.
    friend void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.id; }
};

class ModelRowTest : public ::testing::TestWithParam<ModelCase> {
protected:
    // GoogleTest builds a new fixture for each test and parameter, so a row loaded by one test
    // does not carry over in o to the next.
    InstrumentObjects o;
};

TEST_P(ModelRowTest, IdentityAndCommonValues)
{
    const ModelCase& c = GetParam();
    // Capture has to start before Load, because the trace line is printed during that call.
    testing::internal::CaptureStdout();
    ASSERT_EQ(o.Load(c.id), 0);
    // One trace line naming the hardware ID and the model.
    const std::string trace = testing::internal::GetCapturedStdout();
    // Counting newlines proves that exactly one finished line was printed; the two searches that
    // follow leave its wording free.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
    EXPECT_NE(trace.find(std::to_string(c.id)), std::string::npos) << trace;
    EXPECT_NE(trace.find(c.model), std::string::npos) << trace;
    ExpectCommonValues(o);
    EXPECT_EQ(std::string(o.hardware->Model), c.model);
    // The extension is not reached through o, so a new fixture does not reset it. Load has to set
    // it for each ID, including to empty for 999.
    EXPECT_EQ(MODSPC_SetupFileExt.toStdString(), c.setupExt);
    EXPECT_EQ(o.hardware->PATempMonitor, 1);
    EXPECT_EQ(o.hardware->ACPowerTxLimit, 43);
    EXPECT_TRUE(o.vswr->Enabled);
    EXPECT_DOUBLE_EQ(o.generator->MinTxPower, 20.0);
    EXPECT_DOUBLE_EQ(o.receiver->MinRSSI, -140.0);
    EXPECT_DOUBLE_EQ(o.receiver->MaxRSSI, -60.0);
    EXPECT_EQ(o.receiver->NOS_Selectable, 1);
    // Slots beyond NumberOfBands are not examined, so their names may stay empty.
    for (int i = 0; i < o.receiver->NumberOfBands; ++i)
        EXPECT_FALSE(o.receiver->BandName[i].empty()) << "band " << i;
}

TEST_P(ModelRowTest, DefaultTestPointIsConsistent)
{
    // Fatal on purpose: without a loaded row the comparisons below would report misleading
    // follow-on failures.
    ASSERT_EQ(o.Load(GetParam().id), 0);
    const PimTestPoint& tp = *o.testPoint;
    EXPECT_TRUE(InToneRange(*o.generator, 1, tp.F1)) << tp.F1;
    EXPECT_TRUE(InToneRange(*o.generator, 2, tp.F2)) << tp.F2;
    EXPECT_GE(tp.TargetTxPower, o.generator->MinTxPower);
    EXPECT_LE(tp.TargetTxPower, o.generator->MaxTxPower);
    EXPECT_EQ(tp.IM, 3);
    EXPECT_TRUE(tp.IM_Side == 0 || tp.IM_Side == 1);

    // The stored IM frequency is the product for the stored side, in band.
    PimTestPoint copy = tp;
    // Run on a copy, so whatever the call stores leaves tp with the frequency that Load put there,
    // which the next line compares against.
    EXPECT_EQ(copy.CalculateRxFreq(), 0);
    EXPECT_DOUBLE_EQ(copy.IMFrequency, tp.IMFrequency);
    EXPECT_EQ(copy.IMOutOfRxBand, 0);
}

TEST_P(ModelRowTest, SweepAxisEndsLieInReceiveBands)
{
    ASSERT_EQ(o.Load(GetParam().id), 0);
    // Just the two ends are tested, because an axis may span a gap: the 698 to 798 axis planned
    // for 301 further down is measured in the windows 698 to 722 and 779.6 to 798.
    EXPECT_TRUE(InReceiveBand(*o.receiver, o.sweep->MinRxFreq)) << o.sweep->MinRxFreq;
    EXPECT_TRUE(InReceiveBand(*o.receiver, o.sweep->MaxRxFreq)) << o.sweep->MaxRxFreq;
    EXPECT_GT(o.sweep->FreqStep, 0.0);
}

// The last argument names each instance by its ID. GoogleTest accepts letters, digits and
// underscores in such names and requires them to be unique, so the model names with their hyphens
// would not do. A new model needs a row here, and 301 and 308 show that two models may share a
// setup extension.
INSTANTIATE_TEST_SUITE_P(
    AllModels, ModelRowTest,
    ::testing::Values(ModelCase{301, "Kivaro-700C", "setup_700C"},
                      ModelCase{302, "Kivaro-800C", "setup_800C"},
                      ModelCase{303, "Kivaro-850C", "setup_850C"},
                      ModelCase{304, "Kivaro-900C", "setup_900C"},
                      ModelCase{305, "Kivaro-1821C", "setup_1821C"},
                      ModelCase{306, "Kivaro-1921C", "setup_1921C"},
                      ModelCase{307, "Kivaro-2600", "setup_2600C"},
                      ModelCase{308, "Kivaro-700C-APT", "setup_700C"},
                      ModelCase{999, "K-700", ""}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::to_string(info.param.id); });

// The screens' plans of the products (999 keeps the screens' own values).
class ProductRowTest : public ::testing::TestWithParam<int> {
protected:
    InstrumentObjects o;
};

TEST_P(ProductRowTest, DasValuesLieInTheirRanges)
{
    ASSERT_EQ(o.Load(GetParam()), 0);
    const DAS_Tx_Form& tx = *o.dasTx;
    // With one band, index 0 is the only entry of FreqMin and FreqMax that the checks below need.
    EXPECT_EQ(tx.BandCount, 1);
    EXPECT_GE(tx.ToneFreq, tx.FreqMin[0]);
    EXPECT_LE(tx.ToneFreq, tx.FreqMax[0]);
    // The tone must satisfy two tables at once: the range in the DAS form, checked above, and the
    // generator range of the tone it names.
    EXPECT_TRUE(InToneRange(*o.generator, tx.ToneNumber, tx.ToneFreq));
    EXPECT_GE(tx.TonePower, tx.PowerMin);
    EXPECT_LE(tx.TonePower, tx.PowerMax);
    EXPECT_GE(tx.TestMinutes, tx.MinutesMin);
    EXPECT_LE(tx.TestMinutes, tx.MinutesMax);
    // Counting up from MinutesMin in whole steps must land exactly on MinutesMax. MinutesStep has
    // to be nonzero for the remainder to be defined.
    EXPECT_EQ((tx.MinutesMax - tx.MinutesMin) % tx.MinutesStep, 0);
    EXPECT_TRUE(InReceiveBand(*o.receiver, o.dasRx->RxFreq)) << o.dasRx->RxFreq;
}

TEST_P(ProductRowTest, DistanceToPimEndPointsLieOnTheRanges)
{
    ASSERT_EQ(o.Load(GetParam()), 0);
    const DTX_Settings& d = o.dtx->Engine.Settings;
    // One tone stands still while the other is stepped, so a row naming the same tone twice could
    // not describe a sweep.
    EXPECT_NE(d.DTP_FixedTone, d.DTP_SteppedTone);
    EXPECT_TRUE(InToneRange(*o.generator, d.DTP_FixedTone, d.DTP_FixedToneFreq));
    // First and last point of the sweep: receive in band, stepped tone in its range.
    for (int i : {0, d.DTP_NumberOfSteps}) {
        // Declared inside the loop so that each end point starts from 0.0 and cannot pass on a
        // value left by the other one. Index DTP_NumberOfSteps is itself a point, so the sweep has
        // one point more than it has steps.
        double rx = 0.0, tx = 0.0;
        MODSPC_PIMvsDistance_CalculateTxAndRxFreq(i, &rx, &tx, d.DTP_StartFreq, d.DTP_FreqStep,
                                                  d.DTP_FixedToneFreq);
        EXPECT_TRUE(InReceiveBand(*o.receiver, rx)) << "point " << i << " rx " << rx;
        EXPECT_TRUE(InToneRange(*o.generator, d.DTP_SteppedTone, tx)) << "point " << i << " tx " << tx;
    }
}

TEST_P(ProductRowTest, DistanceToFaultAndCableLossSweepTheReceiveBand)
{
    ASSERT_EQ(o.Load(GetParam()), 0);
    const DTX_Settings& d = o.dtx->Engine.Settings;
    EXPECT_EQ(d.DTF_Tone, 2);
    EXPECT_TRUE(InReceiveBand(*o.receiver, d.DTF_StartFreq));
    // This field counts points, not steps, hence the - 1: n points span n - 1 steps. The
    // distance-to-PIM plan above counts steps instead.
    EXPECT_TRUE(InReceiveBand(*o.receiver, d.DTF_StartFreq + (d.DTF_NumberOfPoints - 1) * d.DTF_FreqStep));

    const CLoss_Form& c = *o.cableLoss;
    EXPECT_EQ(c.Tone, 2);
    EXPECT_TRUE(InReceiveBand(*o.receiver, c.StartFreq));
    EXPECT_TRUE(InReceiveBand(*o.receiver, c.StopFreq));
    // The last point may fall short of StopFreq but must not pass it; kEps allows for rounding in
    // the product.
    EXPECT_LE(c.StartFreq + (c.NumberOfPoints - 1) * c.FreqStep, c.StopFreq + kEps);
}

// Range leaves out its upper bound, so this runs 301 to 308. Raise 309 when a product is added
// after 308.
INSTANTIATE_TEST_SUITE_P(Products, ProductRowTest, ::testing::Range(301, 309));

TEST(ModelTableTest, UnknownIdGetsOnlyTheCommonValues)
{
    // 300 and 309 sit directly on either side of the product IDs, so they catch a range check that
    // is off by one.
    for (int id : {105, 0, 300, 309}) {
        // Created anew for each ID, so the zeros expected below cannot be affected by values from
        // the previous pass.
        InstrumentObjects o;
        testing::internal::CaptureStdout();
        EXPECT_EQ(o.Load(id), -1) << id;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << id;
        ExpectCommonValues(o);
        EXPECT_TRUE(std::string(o.hardware->Model).empty());
        EXPECT_TRUE(MODSPC_SetupFileExt.isEmpty());
        EXPECT_FALSE(o.vswr->Enabled);
        EXPECT_EQ(o.generator->NumberOfBands, 0);
        EXPECT_EQ(o.receiver->NumberOfBands, 0);
        EXPECT_DOUBLE_EQ(o.testPoint->F1, 0.0);
        EXPECT_EQ(o.testPoint->IM, 0);
        EXPECT_DOUBLE_EQ(o.sweep->MaxRxFreq, 0.0);
        // Not zero like its neighbours: 10 is the form's own starting value, which also survives
        // loading 999.
        EXPECT_EQ(o.dasTx->TestMinutes, 10);
        EXPECT_EQ(o.dtx->Engine.Settings.DTP_NumberOfSteps, 0);
        EXPECT_EQ(o.cableLoss->NumberOfPoints, 0);
        EXPECT_DOUBLE_EQ(o.oldDtp->AntennaDistance, 0.0);
    }
}

TEST(ModelTableTest, TestModelKeepsTheScreensOwnValues)
{
    InstrumentObjects o;
    // Unlike an unknown ID, 999 returns 0 and fills the generator and receiver, while the DAS, DTX
    // and cable loss forms stay as constructed.
    ASSERT_EQ(o.Load(999), 0);
    EXPECT_EQ(o.receiver->DefaultNOS, 16);
    EXPECT_EQ(o.receiver->HasFwdRevPower, 0);
    EXPECT_DOUBLE_EQ(o.generator->MaxTxPower, 43.0);
    EXPECT_EQ(o.generator->F1_NumberOfRanges, 1);
    EXPECT_EQ(o.dasTx->ToneNumber, 0);
    EXPECT_EQ(o.dasTx->TestMinutes, 10);
    EXPECT_DOUBLE_EQ(o.dasRx->RxFreq, 0.0);
    EXPECT_EQ(o.dtx->Engine.Settings.DTP_NumberOfSteps, 0);
    EXPECT_EQ(o.cableLoss->NumberOfPoints, 0);
    EXPECT_DOUBLE_EQ(o.oldDtf->RxFreqStep, 0.0);
    // The older distance-to-PIM screen has a row for 999.
    EXPECT_EQ(o.oldDtp->FixedTone, 1);
    EXPECT_DOUBLE_EQ(o.oldDtp->FixedToneFreq, 763.0);
}

TEST(ModelTableTest, Model306OffersTwoRangesForToneOne)
{
    InstrumentObjects o;
    ASSERT_EQ(o.Load(306), 0);
    EXPECT_EQ(o.generator->F1_NumberOfRanges, 2);
    EXPECT_EQ(o.generator->F2_NumberOfRanges, 1);
    // Index 1 is the second range. F2 has one range, so its entry at the same index stays at zero.
    EXPECT_DOUBLE_EQ(o.generator->F1_MinFreq[1], 2110.0);
    EXPECT_DOUBLE_EQ(o.generator->F1_MaxFreq[1], 2155.0);
    EXPECT_DOUBLE_EQ(o.generator->F2_MinFreq[1], 0.0);
    EXPECT_DOUBLE_EQ(o.generator->F2_MaxFreq[1], 0.0);
}

TEST(ModelTableTest, OlderDistanceScreensGetRowsOnlyWhereListed)
{
    for (int id = 301; id <= 308; ++id) {
        InstrumentObjects o;
        ASSERT_EQ(o.Load(id), 0);
        // The two older screens have different lists: 302 has a distance-to-PIM row but no
        // distance-to-fault row.
        const bool dtp = id == 301 || id == 302 || id == 308;
        const bool dtf = id == 301 || id == 308;
        EXPECT_EQ(o.oldDtp->MaxDistance, dtp ? 330.0 : 0.0) << id;
        EXPECT_EQ(o.oldDtf->MaxDistance, dtf ? 330.0 : 0.0) << id;
        EXPECT_EQ(o.oldDtf->DTF_TxPower, dtf ? 40.0 : 0.0) << id;
        if (dtp) {
            EXPECT_NE(o.oldDtp->FixedTone, o.oldDtp->SweptTone);
        }
    }
}

// ---- PIM sweep plans.

class SweepPlanTest : public ::testing::Test {
protected:
    // Loads the model, sets the axis and refills the plan.
    void Plan(int id, double minRx, double maxRx, double step = 1.0)
    {
        // Load comes first because it writes the model's own axis into o.sweep, which the next
        // lines replace. The plan is then refilled explicitly, since assigning the axis fields
        // does not recompute it. A failed ASSERT_EQ here returns from Plan, not from the calling
        // test.
        ASSERT_EQ(o.Load(id), 0);
        o.sweep->MinRxFreq = minRx;
        o.sweep->MaxRxFreq = maxRx;
        o.sweep->FreqStep = step;
        EXPECT_EQ(MODSPC_PIMSweep2_ConfigSweepFreq(), 0);
    }

    // Compares one entry of the plan. The last two arguments are the expected LevelFreq1 and
    // LevelFreq2, and the step is expected to equal the axis step.
    void ExpectSweep(int i, int fixedTone, double fixedFreq, double start, double stop,
                     double rxMin, double rxMax, int trace, double level1, double level2)
    {
        const PIMSweep2_Form& f = *o.sweep;
        // Adds the sweep index to failure messages, which would otherwise look alike for both
        // sweeps of a plan.
        SCOPED_TRACE(i);
        EXPECT_EQ(f.FixedTone[i], fixedTone);
        // Tones are numbered 1 and 2, so 3 - fixedTone gives the other one: 2 for 1, and 1 for 2.
        EXPECT_EQ(f.SweptTone[i], 3 - fixedTone);
        EXPECT_DOUBLE_EQ(f.FixedFreq[i], fixedFreq);
        EXPECT_DOUBLE_EQ(f.SweepStart[i], start);
        EXPECT_DOUBLE_EQ(f.SweepStop[i], stop);
        EXPECT_DOUBLE_EQ(f.SweepStep[i], f.FreqStep);
        EXPECT_DOUBLE_EQ(f.RxWindowMin[i], rxMin);
        EXPECT_DOUBLE_EQ(f.RxWindowMax[i], rxMax);
        EXPECT_EQ(f.TraceNumber[i], trace);
        EXPECT_DOUBLE_EQ(f.LevelFreq1[i], level1);
        EXPECT_DOUBLE_EQ(f.LevelFreq2[i], level2);
    }

    InstrumentObjects o;
};

TEST_F(SweepPlanTest, Model301DefaultAxisRunsBothBands)
{
    Plan(301, 698.0, 798.0);
    testing::internal::CaptureStdout();
    // Plan has already computed this plan; the second call repeats it with stdout captured. Bl and
    // Bh are the receive bands of the axis ends: 698 lies in band 0 and 798 in band 1.
    MODSPC_PIMSweep2_ConfigSweepFreq();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bl = 0, Bh = 1\n");
    ASSERT_EQ(o.sweep->SweepCount, 2);
    ExpectSweep(0, 2, 733.0, 745.6, 769.4, 698.0, 722.0, 1, 750.0, 733.0);
    ExpectSweep(1, 2, 733.0, 745.6, 769.4, 779.6, 798.0, 2, 750.0, 733.0);
}

TEST_F(SweepPlanTest, Model301UpperBandStartsAt745)
{
    Plan(301, 780.0, 798.0, 0.2);
    ASSERT_EQ(o.sweep->SweepCount, 1);
    // The upper band alone becomes entry 0 with trace 1. Its sweep starts at 745.0, where the
    // two-band plan above has 745.6 for the same window.
    ExpectSweep(0, 2, 733.0, 745.0, 769.4, 779.6, 798.0, 1, 750.0, 733.0);
}

TEST_F(SweepPlanTest, Model305Cases)
{
    Plan(305, 1920.0, 1980.0);
    testing::internal::CaptureStdout();
    MODSPC_PIMSweep2_ConfigSweepFreq();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // 305 does not trace its bands
    ASSERT_EQ(o.sweep->SweepCount, 1);
    ExpectSweep(0, 1, 1805.0, 1855.0, 1880.0, 1920.0, 1980.0, 1, 1880.0, 1960.0);

    // Moves the low end into band 0 without reloading the model. The plan grows to two sweeps, the
    // fixed tone differs between them, the second window now ends at the axis end 1955, and
    // LevelFreq2 changes from 1960 to 1860.
    o.sweep->MinRxFreq = 1730.0;
    o.sweep->MaxRxFreq = 1955.0;
    MODSPC_PIMSweep2_ConfigSweepFreq();
    ASSERT_EQ(o.sweep->SweepCount, 2);
    ExpectSweep(0, 2, 1880.0, 1805.0, 1832.5, 1730.0, 1784.8, 1, 1880.0, 1860.0);
    ExpectSweep(1, 1, 1805.0, 1855.0, 1880.0, 1920.0, 1955.0, 2, 1880.0, 1860.0);
}

TEST_F(SweepPlanTest, UnlistedBandOrderKeepsThePlan)
{
    // Sets up a two-sweep plan first, so there is something that the rejected axes below could
    // visibly overwrite.
    Plan(305, 1730.0, 1955.0);
    ASSERT_EQ(o.sweep->SweepCount, 2);
    // Band 1 to band 0, then an edge outside every band.
    for (auto axis : {std::pair{1930.0, 1750.0}, std::pair{1700.0, 1750.0}}) {
        o.sweep->MinRxFreq = axis.first;
        o.sweep->MaxRxFreq = axis.second;
        MODSPC_PIMSweep2_ConfigSweepFreq();
        EXPECT_EQ(o.sweep->SweepCount, 2);
        // Entry 1 must still hold the values for the axis 1730 to 1955, which shows that the call
        // left the old plan in place instead of clearing it.
        ExpectSweep(1, 1, 1805.0, 1855.0, 1880.0, 1920.0, 1955.0, 2, 1880.0, 1860.0);
    }
}

TEST_F(SweepPlanTest, ShorterPlanLeavesLaterEntries)
{
    Plan(308, 703.0, 845.0);
    ASSERT_EQ(o.sweep->SweepCount, 2);
    o.sweep->MinRxFreq = 825.0;
    MODSPC_PIMSweep2_ConfigSweepFreq();
    ASSERT_EQ(o.sweep->SweepCount, 1);
    // The window fits the product 2 * swept - fixed: 2 * 791.6 - 758 = 825.2 and 2 * 801.4 - 758 =
    // 844.8.
    ExpectSweep(0, 2, 758.0, 791.6, 801.4, 825.2, 844.8, 1, 750.0, 733.0);
    // Left over from the two-band plan, as trace number 2 shows. SweepCount alone tells which
    // entries are valid, so code reading the plan must stop there.
    ExpectSweep(1, 2, 758.0, 791.6, 801.4, 825.2, 844.8, 2, 750.0, 733.0);
}

TEST_F(SweepPlanTest, SingleBandModelsMeasureOverTheAxis)
{
    Plan(302, 840.0, 850.0, 0.4);
    ASSERT_EQ(o.sweep->SweepCount, 1);
    // The receive window is the requested axis itself, 840 to 850.
    ExpectSweep(0, 2, 791.0, 811.0, 821.0, 840.0, 850.0, 1, 815.0, 791.0);
}

TEST_F(SweepPlanTest, TestModelHasNoPlan)
{
    Plan(999, 701.0, 789.0);
    // Having no plan is not an error: Plan has already checked that the configuration call
    // returned 0.
    EXPECT_EQ(o.sweep->SweepCount, 0);
}

// ---- Distance-to-PIM rule.

TEST(DistanceRuleTest, ExamplesAndUnknownModel)
{
    InstrumentObjects o;
    ASSERT_EQ(o.Load(301), 0);
    double rx = 0.0, tx = 0.0;
    testing::internal::CaptureStdout();
    // The stepped tone mirrors the receive frequency about the fixed one: 2 * 733 - 698 = 768.
    MODSPC_PIMvsDistance_CalculateTxAndRxFreq(0, &rx, &tx, 698.0, 0.2, 733.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "RxFreq = 698.0, FixedTxFreq = 733.0, TxFreq = 768.0\n");
    EXPECT_DOUBLE_EQ(rx, 698.0);
    EXPECT_DOUBLE_EQ(tx, 768.0);

    ASSERT_EQ(o.Load(302), 0);
    // Pinned because the next result depends on it. Point 0 lies 47 steps above the start: 832.2 +
    // 47 * 0.4 = 851. The stepped tone is midway between that and the fixed tone: (851 + 791) / 2
    // = 821.
    ASSERT_EQ(o.dtx->Engine.Settings.DTP_NumberOfSteps, 47);
    MODSPC_PIMvsDistance_CalculateTxAndRxFreq(0, &rx, &tx, 832.2, 0.4, 791.0);
    EXPECT_NEAR(rx, 851.0, 1e-9);
    EXPECT_NEAR(tx, 821.0, 1e-9);

    // Changes the ID without calling Load, so the settings of 302 stay loaded and the ID by itself
    // decides that no rule applies.
    o.hardware->HardwareID = 105;
    // A value that no rule would produce as a frequency, so an untouched output can be told from a
    // computed one.
    rx = tx = -5.0;
    MODSPC_PIMvsDistance_CalculateTxAndRxFreq(3, &rx, &tx, 832.2, 0.4, 791.0);
    EXPECT_DOUBLE_EQ(rx, -5.0);
    EXPECT_DOUBLE_EQ(tx, -5.0);
}

} // namespace
