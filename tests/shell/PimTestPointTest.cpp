// The PIM test point: receive frequency, reading classes, levelling flag,
// buzzer switch and its "GLOBAL_TEST" section of a set-up file.
#include "InstrumentObjects.h"
#include "TestRoot.h"

#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/Receiver.h"
#include "foundation/PimTestPoint.h"
#include "core/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Model 301: receive bands 698-722 and 779.6-798 MHz, tones 760 / 733 MHz.
class PimTestPointTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(o.Load(301), 0); }

    PimTestPoint& tp() { return *o.testPoint; }

    InstrumentObjects o;
};

struct RxCase {
    const char* name;
    double f1, f2;
    int im, side;
    int result;
    double imFrequency;
    int outOfBand;
    friend void PrintTo(const RxCase& c, std::ostream* out) { *out << c.name; }
};

class RxFreqTest : public PimTestPointTest, public ::testing::WithParamInterface<RxCase> {};

TEST_P(RxFreqTest, ProductOfTheOrderAndSide)
{
    const RxCase& c = GetParam();
    tp().F1 = c.f1;
    tp().F2 = c.f2;
    tp().IM = c.im;
    tp().IM_Side = c.side;
    tp().IMFrequency = -1.0;
    tp().IMOutOfRxBand = 7;
    EXPECT_EQ(tp().CalculateRxFreq(), c.result);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, c.imFrequency);
    EXPECT_EQ(tp().IMOutOfRxBand, c.outOfBand);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RxFreqTest,
    ::testing::Values(
        RxCase{"LowSideInBand", 760.0, 733.0, 3, 0, 0, 706.0, 0},
        RxCase{"LowSideBelowBand", 733.0, 760.0, 5, 0, -1, 679.0, 1},
        RxCase{"HighSideInBand", 760.0, 733.0, 3, 1, 0, 787.0, 0},
        RxCase{"HighSideAboveBand", 733.0, 760.0, 5, 1, -1, 814.0, 1},
        RxCase{"EqualTones", 760.0, 760.0, 3, 0, -1, -1.0, 7},
        RxCase{"UnknownOrder", 760.0, 733.0, 4, 0, -1, -1.0, 7},
        RxCase{"UnknownSide", 760.0, 733.0, 3, 2, -1, -1.0, 7}),
    [](const ::testing::TestParamInfo<RxCase>& info) { return std::string(info.param.name); });

TEST_F(PimTestPointTest, ClassifiesReadingsAtTheLimits)
{
    tp().PassIMLevel = -97.0;
    tp().MargIMLevel = -77.0;
    EXPECT_EQ(tp().ClassifyReading(-120.0), 1);
    EXPECT_EQ(tp().ClassifyReading(-97.0), 1);
    EXPECT_EQ(tp().ClassifyReading(-96.9), 2);
    EXPECT_EQ(tp().ClassifyReading(-77.0), 2);
    EXPECT_EQ(tp().ClassifyReading(-76.9), 3);
}

TEST_F(PimTestPointTest, NeedCalIsHiddenWhileLevellingIsSkipped)
{
    tp().NeedCal = true;
    EXPECT_EQ(tp().GetNeedCal(), 0);
    o.generator->NoCalTx = false;
    EXPECT_EQ(tp().GetNeedCal(), 1);
}

TEST_F(PimTestPointTest, EveryChangeOfTheSetUpRecomputesTheReceiveFrequency)
{
    tp().SetTones(733.0, 760.0);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 706.0);
    tp().SetIM(3, 1);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 787.0);
    EXPECT_EQ(tp().IMOutOfRxBand, 0);
    tp().SetIM(5, 1);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 814.0);
    EXPECT_EQ(tp().IMOutOfRxBand, 1);

    tp().NeedCal = false;
    tp().SetTxPower(40.0);
    EXPECT_TRUE(tp().NeedCal);
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 40.0);

    tp().SetLimits(-100.0, -80.0);
    EXPECT_DOUBLE_EQ(tp().PassIMLevel, -100.0);
    EXPECT_DOUBLE_EQ(tp().MargIMLevel, -80.0);
}

// A buzzer on the stand-in device file of a test root.
class BuzzerTest : public PimTestPointTest {
protected:
    void SetUp() override
    {
        PimTestPointTest::SetUp();
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
    }
    void TearDown() override
    {
        Gp_Buzzer = nullptr;
        buzzer.reset();
    }

    TestRoot root;
    std::unique_ptr<Buzzer> buzzer;
};

TEST_F(BuzzerTest, SwitchingTheBuzzerOffMutesAndSilencesIt)
{
    tp().SetBuzzer(false);
    EXPECT_EQ(tp().BuzzerOn, 0);
    EXPECT_TRUE(buzzer->Mute);
    EXPECT_EQ(root.read("/dev/pwm"), "0\n");

    tp().SetBuzzer(true);
    EXPECT_EQ(tp().BuzzerOn, 1);
    EXPECT_FALSE(buzzer->Mute);
}

// The "GLOBAL_TEST" section, written and read as the state manager does.
class SetUpSectionTest : public BuzzerTest {
protected:
    std::string Save()
    {
        EXPECT_EQ(INI_OpenWriteFile("/pim/setups/t.setup_700C"), 0);
        EXPECT_EQ(tp().SaveSetUpData(), 0);
        INI_CloseWriteFile();
        return root.read("/pim/setups/t.setup_700C");
    }

    void Load(const std::string& text)
    {
        root.write("/pim/setups/t.setup_700C", text);
        ASSERT_EQ(INI_OpenReadFile("/pim/setups/t.setup_700C"), 0);
        EXPECT_EQ(tp().LoadSetUpData(), 0);
        INI_CloseReadFile();
    }
};

TEST_F(SetUpSectionTest, WritesTheSectionExactly)
{
    EXPECT_EQ(Save(), "\n[GLOBAL_TEST]\n"
                      "F1 = 760.000000\n"
                      "F2 = 733.000000\n"
                      "TargetTxPower = 43.000000\n"
                      "IMFrequency = 706.000000\n"
                      "IM = 3\n"
                      "IM_Side = 0\n"
                      "MargIMLevel = -77.000000\n"
                      "PassIMLevel = -97.000000\n"
                      "BuzzerOn = 1\n");
}

TEST_F(SetUpSectionTest, RoundTripRestoresTheSetUp)
{
    tp().SetTones(765.0, 734.0);
    tp().SetIM(5, 1);
    tp().SetLimits(-101.5, -81.25);
    const std::string saved = Save();
    const PimTestPoint before = tp();

    ASSERT_EQ(o.Load(301), 0); // back to the model's start values
    Load(saved);
    EXPECT_DOUBLE_EQ(tp().F1, before.F1);
    EXPECT_DOUBLE_EQ(tp().F2, before.F2);
    EXPECT_EQ(tp().IM, 5);
    EXPECT_EQ(tp().IM_Side, 1);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, before.IMFrequency);
    EXPECT_DOUBLE_EQ(tp().PassIMLevel, -101.5);
    EXPECT_DOUBLE_EQ(tp().MargIMLevel, -81.25);
}

TEST_F(SetUpSectionTest, MissingKeysLeaveTheirFields)
{
    tp().NeedCal = false;
    Load("\n[global_test]\nIM = 5\nBuzzerOn = 2\n[OTHER]\nF1 = 1.0\n");
    EXPECT_EQ(tp().IM, 5);
    EXPECT_DOUBLE_EQ(tp().F1, 760.0);
    EXPECT_DOUBLE_EQ(tp().F2, 733.0);
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 43.0);
    EXPECT_FALSE(tp().NeedCal);
    EXPECT_DOUBLE_EQ(tp().PassIMLevel, -97.0);
    // Any buzzer value but 1 mutes.
    EXPECT_EQ(tp().BuzzerOn, 2);
    EXPECT_TRUE(buzzer->Mute);
    // The new order gives a new receive frequency: 733 - 2 x 27.
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 679.0);
    EXPECT_EQ(tp().IMOutOfRxBand, 1);
}

TEST_F(SetUpSectionTest, OnlyANewPowerAsksForLevelling)
{
    tp().NeedCal = false;
    Load("[GLOBAL_TEST]\nTargetTxPower = 43.0\n");
    EXPECT_FALSE(tp().NeedCal);
    Load("[GLOBAL_TEST]\nTargetTxPower = 40.5\nBuzzerOn = 1\n");
    EXPECT_TRUE(tp().NeedCal);
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 40.5);
    EXPECT_FALSE(buzzer->Mute);
    Load("[GLOBAL_TEST]\nTargetTxPower = 40.5\n");
    EXPECT_TRUE(tp().NeedCal); // loading never clears it
}

// A value that is not finite or lies outside the range the remote settings
// take is skipped like a missing key; the keys around it still load.
TEST_F(SetUpSectionTest, ValuesOutOfRangeOrNotFiniteAreSkipped)
{
    struct Case {
        const char* line;
        double PimTestPoint::*field;
        double kept;
    } cases[] = {
        {"F1 = 5000.0", &PimTestPoint::F1, 760.0},
        {"F1 = nan", &PimTestPoint::F1, 760.0},
        {"F2 = -inf", &PimTestPoint::F2, 733.0},
        {"TargetTxPower = 99", &PimTestPoint::TargetTxPower, 43.0},
        {"TargetTxPower = 1e401", &PimTestPoint::TargetTxPower, 43.0},
        {"MargIMLevel = 1e401", &PimTestPoint::MargIMLevel, -77.0},
        {"PassIMLevel = -500", &PimTestPoint::PassIMLevel, -97.0},
        {"IMFrequency = nan", &PimTestPoint::IMFrequency, 706.0},
        // A number the section could not hold again: the next save would fail.
        {"IMFrequency = 1e186", &PimTestPoint::IMFrequency, 706.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(o.Load(301), 0);
        tp().NeedCal = false;
        // A valid key before the skipped one still loads.
        const bool pass = c.field == &PimTestPoint::PassIMLevel;
        Load(std::string("[GLOBAL_TEST]\n") + (pass ? "MargIMLevel" : "PassIMLevel") + " = -99.5\n" + c.line +
             "\nBuzzerOn = 1\n");
        EXPECT_EQ(tp().*c.field, c.kept);
        EXPECT_DOUBLE_EQ(pass ? tp().MargIMLevel : tp().PassIMLevel, -99.5);
        EXPECT_FALSE(tp().NeedCal);
    }
    ASSERT_EQ(o.Load(301), 0);
    Load("[GLOBAL_TEST]\nIM = 4\n");
    EXPECT_EQ(tp().IM, 3);
    Load("[GLOBAL_TEST]\nIM = 4294967301\n");  // 5 once cut to 32 bits
    EXPECT_EQ(tp().IM, 3);
    // A side the IM choice does not offer would leave no receive frequency.
    for (const char* side : {"2", "-1"}) {
        ASSERT_EQ(o.Load(301), 0);
        Load(std::string("[GLOBAL_TEST]\nIM_Side = ") + side + "\nF1 = 761.0\n");
        EXPECT_EQ(tp().IM_Side, 0) << side;
        EXPECT_DOUBLE_EQ(tp().IMFrequency, 2 * 733.0 - 761.0) << side;
    }
}

// A file's receive frequency is the product of the tones, order and side it
// loads, whether its "IMFrequency" is that product, another frequency (one in
// another receive band, too) or missing, and whether or not the rest of the
// set-up changes; the load says nothing of it.
TEST_F(SetUpSectionTest, TheReceiveFrequencyLoadsAsTheProductOfTheLoadedTones)
{
    const struct {
        const char* setUp;  // the section's other keys
        double product;
        int outOfBand;
    } setUps[] = {
        {"F1 = 760.000000\nF2 = 733.000000\nIM = 3\nIM_Side = 0\n", 706.0, 0},  // the set-up held already
        {"F1 = 765.000000\nF2 = 734.400000\nIM = 3\nIM_Side = 0\n", 703.8, 0},
        {"F1 = 760.000000\nF2 = 733.000000\nIM = 5\nIM_Side = 1\n", 814.0, 1},
    };
    const char* const imLines[] = {nullptr, "IMFrequency = 710.000000\n", "IMFrequency = 790.000000\n", ""};
    for (const auto& s : setUps) {
        std::string said;
        for (const char* imLine : imLines) {
            const std::string line = imLine ? imLine : "IMFrequency = " + std::to_string(s.product) + "\n";
            SCOPED_TRACE(s.setUp + line);
            ASSERT_EQ(o.Load(301), 0);
            // A receive frequency the test point was left with (one a
            // receiver reported back) is no reason to keep it either.
            tp().IMFrequency = 707.5;
            testing::internal::CaptureStdout();
            Load("[GLOBAL_TEST]\n" + std::string(s.setUp) + line);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_DOUBLE_EQ(tp().IMFrequency, s.product);
            EXPECT_EQ(tp().IMOutOfRxBand, s.outOfBand);
            if (!imLine)
                said = out;
            EXPECT_EQ(out, said);
        }
    }
}

// A file the program saved loads as it was saved: saved again after the
// load it is the same, byte for byte, receive frequency included.
TEST_F(SetUpSectionTest, ASavedSetUpLoadsAsItWasSaved)
{
    const struct {
        double f1, f2;
        int im, side;
    } setUps[] = {
        {760.0, 733.0, 3, 0},        {760.1, 733.05, 5, 0},       {765.4, 734.2, 7, 1},
        {761.234567, 733.000001, 9, 0}, {769.4, 732.6, 9, 1},     {745.6, 734.4, 3, 1},
    };
    for (const auto& s : setUps) {
        SCOPED_TRACE(std::to_string(s.f1) + " " + std::to_string(s.f2) + " IM" + std::to_string(s.im));
        ASSERT_EQ(o.Load(301), 0);
        tp().SetTones(s.f1, s.f2);
        tp().SetIM(s.im, s.side);
        const std::string saved = Save();
        for (const bool fresh : {true, false}) {
            if (fresh) {
                ASSERT_EQ(o.Load(301), 0);
            }
            Load(saved);
            EXPECT_EQ(Save(), saved) << (fresh ? "into the start values" : "over itself");
        }
    }
}

} // namespace
