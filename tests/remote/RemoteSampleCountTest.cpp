// The settings own the receiver's sample count: a remote client's count
// (GEN-SetSettings "RX_NOS"), taken while a screen is shown, is the
// receiver's after the screen is left, whether the screen read with a count
// of its own while shown or not; GEN-GetSettings answers the settings' count,
// not the one a screen reads with; and a count a screen could not give back
// is sent again before the next PIM-vs-time test reads.
#include "GuiThreadRequests.h"
#include "JsonRig.h"
#include "RemoteClient.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Receiver.h"
#include "measure/pim/PIMvsTimeEngine.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/RxInterferenceSweep.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

class RemoteSampleCount : public JsonRig {
protected:
    void SetUp() override
    {
        JsonRig::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        {
            // The settings' count of the model, as start-up gives it.
            CLIENT_BlockingAllowed allow("the receiver is set up as at start-up");
            ASSERT_EQ(objects.receiver->Initialize(), 0);
            std::optional<CLIENT_BlockingAllowed> atStartUp(std::in_place, "the screen is built as at start-up");
            freq = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        ASSERT_EQ(objects.receiver->SettingsSamples(), 64);
        Gp_FreqSweep_Form = freq.get();
        freq->Initialize();
        freq->Sweep->FirstPauseMs = 0;
        objects.dasRx->Capture->FirstPauseMs = 0;
    }
    void TearDown() override
    {
        // A screen a failed test left shown is left as the operator leaves it.
        if (freq && freq->isVisible())
            freq->Exit();
        if (objects.dasRx->isVisible())
            objects.dasRx->btn_Exit_Clicked();
        if (objects.dtx->isVisible())
            objects.dtx->btn_Exit_Clicked();
        if (objects.cableLoss->isVisible())
            objects.cableLoss->btn_Exit_Clicked();
        (void)QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000);
        DrainHardwareQueue();
        Gp_FreqSweep_Form = nullptr;
        freq.reset();
        JsonRig::TearDown();
    }

    size_t mark() const { return sim.requests().size(); }
    long count(size_t from, const std::string& request) const
    {
        const auto r = sim.requests(from);
        return long(std::count(r.begin(), r.end(), request));
    }
    // Readings of the kind are taken from the mark on.
    bool readsFrom(size_t from, const std::string& reading) const
    {
        return QTest::qWaitFor([&] { return count(from, reading) >= 2; }, 5000);
    }

    std::unique_ptr<FreqSweep_Form> freq;
};

enum class Screen { Distance, CableLoss, InterferenceSweep, DasReceive };

struct ScreenCase {
    const char* name;
    Screen screen;
    // What the screen reads with while shown, sent again after the change
    // (nullptr: nothing of its own).
    const char* ownCount;
    friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
};

class RemoteSampleCountOnExit : public RemoteSampleCount, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void show(Screen s)
    {
        switch (s) {
        case Screen::Distance: objects.dtx->show(); return;
        case Screen::CableLoss: objects.cableLoss->show(); return;
        case Screen::InterferenceSweep: freq->show(); return;
        case Screen::DasReceive: objects.dasRx->show(); return;
        }
    }
    // What must end so that the change is taken: the DAS readings hold the
    // slot while they go on, and a failed one stops them.
    void beforeTheChange(Screen s)
    {
        if (s != Screen::DasReceive)
            return;
        ASSERT_TRUE(readsFrom(0, kReading));
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev ERROR 5"), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !objects.dasRx->ReadingOn; }, 5000));
        ASSERT_EQ(sim.send("sim.clear"), "OK");
    }
    // A run of the screen's after the change, with its own count again.
    void afterTheChange(Screen s)
    {
        const size_t from = mark();
        if (s == Screen::InterferenceSweep) {
            freq->Start();
            ASSERT_TRUE(readsFrom(from, kReading));
            freq->Stop();
        } else if (s == Screen::DasReceive) {
            objects.dasRx->btn_Start_Clicked();
            ASSERT_TRUE(readsFrom(from, kReading));
        }
    }
    void exit(Screen s)
    {
        switch (s) {
        case Screen::Distance: objects.dtx->btn_Exit_Clicked(); return;
        case Screen::CableLoss: objects.cableLoss->btn_Exit_Clicked(); return;
        case Screen::InterferenceSweep: freq->Exit(); return;
        case Screen::DasReceive: objects.dasRx->btn_Exit_Clicked(); return;
        }
    }

    static constexpr const char* kReading = "get:rxmagangfwdrev\n";
};

TEST_P(RemoteSampleCountOnExit, StaysTheReceiversAfterTheScreenIsLeft)
{
    const ScreenCase& c = GetParam();
    show(c.screen);
    DrainHardwareQueue();
    beforeTheChange(c.screen);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));

    const size_t changed = mark();
    EXPECT_EQ(jsonRequestPumping(port, R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":128}})"), "");
    ASSERT_EQ(objects.receiver->SettingsSamples(), 128);
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 128\n");
    afterTheChange(c.screen);
    ASSERT_FALSE(HasFatalFailure());

    exit(c.screen);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));
    DrainHardwareQueue();
    if (c.ownCount) {
        EXPECT_GE(count(changed, c.ownCount), 1);
    }
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 128\n");
    const std::string settings = jsonRequestPumping(port, R"({"CMD":"GEN-GetSettings"})");
    EXPECT_NE(settings.find("\"RX_NOS\":128,"), std::string::npos) << settings;
}

const ScreenCase kScreens[] = {
    {"Distance", Screen::Distance, nullptr},
    {"CableLoss", Screen::CableLoss, nullptr},
    {"InterferenceSweep", Screen::InterferenceSweep, "set:rxnos 4\n"},
    {"DasReceive", Screen::DasReceive, "set:rxnos 4\n"},
};

INSTANTIATE_TEST_SUITE_P(Screens, RemoteSampleCountOnExit, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// On the interference sweep screen, which reads with 4 samples, a client
// reads the settings' 64 (asking the receiver nothing); written back, it is
// the receiver's after the screen is left.
TEST_F(RemoteSampleCount, GetSettingsAnswersTheSettingsCountOnAScreenWithItsOwn)
{
    freq->show();
    DrainHardwareQueue();
    ASSERT_EQ(sim.exchange("get:rxnos\n"), "OK 4\n");
    const size_t from = mark();
    const std::string settings = jsonRequestPumping(port, R"({"CMD":"GEN-GetSettings"})");
    EXPECT_NE(settings.find("\"RX_NOS\":64,"), std::string::npos) << settings;
    EXPECT_EQ(count(from, "get:rxnos\n"), 0);
    EXPECT_EQ(jsonRequestPumping(port, R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":64}})"), "");
    freq->Exit();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));
    DrainHardwareQueue();
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 64\n");
}

// A client's count (128), a screen that reads with its own (4), and the
// give-back on leaving it refused on every try: the count is lost. The next
// PIM-vs-time test, which sends no count of its own, sends the client's
// before its first reading, reads with it, and its readings are a finished
// test; the client reads its count back throughout.
class RemoteSampleCountLost : public RemoteSampleCountOnExit {};

TEST_P(RemoteSampleCountLost, NextPimVsTimeTestSendsTheSettingsCountFirst)
{
    const ScreenCase& c = GetParam();
    EXPECT_EQ(jsonRequestPumping(port, R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":128}})"), "");
    show(c.screen);
    DrainHardwareQueue();
    ASSERT_EQ(sim.exchange("get:rxnos\n"), "OK 4\n");
    ASSERT_EQ(sim.send("sim.fault rxnos ERROR 5"), "OK");
    exit(c.screen);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));
    DrainHardwareQueue();
    ASSERT_TRUE(objects.receiver->SettingsSamplesLost());
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 4\n");
    std::string settings = jsonRequestPumping(port, R"({"CMD":"GEN-GetSettings"})");
    EXPECT_NE(settings.find("\"RX_NOS\":128,"), std::string::npos) << settings;

    PIMvsTimeEngine test(objects.generator.get(), objects.receiver.get(), StepRunner::Delivery::Direct);
    int ticks = 0;
    test.SetTiming(0, 0, [&ticks] { return 0.25 * ticks++; });
    PIMvsTimeSettings s;
    s.TestTime = 0;  // the second reading, a quarter second later, ends the test
    const size_t from = mark();
    ASSERT_TRUE(test.Start(s));
    test.Wait();
    EXPECT_EQ(test.End(), PIMvsTimeEnd::Finished);
    EXPECT_EQ(test.ReadingCount(), 1);
    const auto r = sim.requests(from);
    const auto reading = std::find(r.begin(), r.end(), std::string(kReading));
    ASSERT_NE(reading, r.end());
    EXPECT_EQ(std::vector<std::string>(r.begin(), reading),
              (std::vector<std::string>{"set:rxnos 128\n", "get:rxnos\n", "set:txonoff[1] 1\n",
                                        "set:txonoff[2] 1\n"}));
    EXPECT_EQ(count(from, "set:rxnos 128\n"), 1);
    EXPECT_FALSE(objects.receiver->SettingsSamplesLost());
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 128\n");
    settings = jsonRequestPumping(port, R"({"CMD":"GEN-GetSettings"})");
    EXPECT_NE(settings.find("\"RX_NOS\":128,"), std::string::npos) << settings;
}

const ScreenCase kOwnCountScreens[] = {
    {"InterferenceSweep", Screen::InterferenceSweep, "set:rxnos 4\n"},
    {"DasReceive", Screen::DasReceive, "set:rxnos 4\n"},
};

INSTANTIATE_TEST_SUITE_P(Screens, RemoteSampleCountLost, ::testing::ValuesIn(kOwnCountScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
