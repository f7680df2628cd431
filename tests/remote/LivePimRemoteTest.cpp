// The live PIM screen beside the JSON server: a reading the hardware server
// holds back blocks neither the GUI thread nor a client, and a client's
// settings change while the tones are on waits for the next transmit-on
// period.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "ModalAnswer.h"
#include "RemoteClient.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/PimTestPoint.h"
#include "instrument/Meter3Range.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "remote/JsonServer.h"
#include "toolkit/DTrace.h"
#include "toolkit/KeyPad.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

class LivePimRemote : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        ASSERT_EQ(objects.Load(301), 0);
        ASSERT_EQ(REPSERV_Initialize(0), 0);
        port = REPSERV_Port();
        ASSERT_GT(port, 0);
        screen = std::make_unique<PIM_RLOSS_From>(nullptr, "PIM_RLoss_Form", 0);
        screen->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().contains("TX OFF"); }, 3000));
        screen->btn_On_Clicked();
        ASSERT_EQ(screen->TxOn, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= 1; }, 3000));
    }
    void TearDown() override
    {
        if (screen && screen->isVisible())
            screen->btn_Exit_Clicked();
        screen.reset();
        REPSERV_Shutdown();
        Gp_Buzzer = nullptr;
    }
    size_t readings(size_t from) const
    {
        const auto r = sim.requests(from);
        return size_t(std::count(r.begin(), r.end(), "get:rxmagangfwdrev\n"));
    }

    TestRoot root;
    HwSim sim;
    InstrumentObjects objects;
    int port = 0;
    std::unique_ptr<Buzzer> buzzer;
    std::unique_ptr<PIM_RLOSS_From> screen;
};

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point t)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST_F(LivePimRemote, ReadingHeldBackByTheHardwareBlocksNeitherTheGuiNorAClient)
{
    const size_t from = sim.requests().size();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 2000"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return readings(from) >= 1; }, 3000));
    const Clock::time_point held = Clock::now();
    const int points = screen->PIMTrace->count();

    GuiTicks ticks(20);
    auto answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return isReady(answer); }, 3000));
    const auto [reply, took] = answer.get();
    EXPECT_EQ(reply, "2");
    EXPECT_LT(took, 100);

    // The GUI thread's timer goes on while the reading is held back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return msSince(held) >= 1500; }, 2000));
    ASSERT_LT(msSince(held), 1900);
    EXPECT_EQ(screen->PIMTrace->count(), points);  // still held back
    EXPECT_GE(ticks.count(), 40);
    // The held reading arrives and the readings go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= points + 2; }, 3000));
}

// Off and On pressed while the hardware server holds a reading back return
// at once; their requests follow the held reading, in the order pressed.
TEST_F(LivePimRemote, OffAndOnPressedWhileAReadingIsHeldBackReturnAtOnce)
{
    const size_t from = sim.requests().size();
    // Held well past the checks below: the moment the test sees the reading
    // asked for may lag the simulator's on a loaded machine.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 3000"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return readings(from) >= 1; }, 3000));
    const Clock::time_point held = Clock::now();
    const size_t pressedFrom = sim.requests().size();

    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    Clock::time_point pressed = Clock::now();
    screen->btn_Off_Clicked();
    EXPECT_LT(msSince(pressed), 100);
    EXPECT_EQ(screen->TxOn, 0);
    // Shown on until the switch-off, still to go out, is confirmed.
    EXPECT_EQ(screen->lbl_RF_Sate->text(), "TX ON");
    EXPECT_FALSE(screen->btn_On->isHidden());
    pressed = Clock::now();
    screen->btn_On_Clicked();
    EXPECT_LT(msSince(pressed), 100);
    EXPECT_EQ(screen->TxOn, 1);
    EXPECT_EQ(screen->lbl_RF_Sate->text(), "TX ON");

    // The GUI thread's timer goes on; nothing of Off or On has gone out yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return msSince(held) >= 1500; }, 2000));
    ASSERT_LT(msSince(held), 1900);
    EXPECT_GE(ticks, 40);
    EXPECT_TRUE(sim.requests(pressedFrom).empty());

    // Then the tones go off and on again, and the readings of the new
    // transmit-on period come in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= 1; }, 5000));
    const auto r = sim.requests(pressedFrom);
    const auto off = std::find(r.begin(), r.end(), "set:txonoff[1] 0\n");
    const auto on = std::find(r.begin(), r.end(), "set:txonoff[1] 1\n");
    ASSERT_NE(off, r.end());
    ASSERT_NE(on, r.end());
    EXPECT_LT(off - r.begin(), on - r.begin());
    EXPECT_EQ(screen->TxOn, 1);
    EXPECT_TRUE(screen->Engine->TxOn());
}

// A set-up request the hardware server holds back (the tones sent on show,
// the power from its keypad) blocks neither the GUI thread nor a client; the
// readings wait for it and then go on.
TEST_F(LivePimRemote, SetUpHeldBackBlocksNeitherTheGuiNorAClient)
{
    struct Case {
        const char* name;
        const char* fault;
        std::function<void()> act;  // returns once the set-up is handed in
    };
    if (!Gp_NumericKeyPad)
        Gp_NumericKeyPad = new KeyPad;
    Clock::time_point handedIn;
    const Case cases[] = {
        {"show", "sim.fault txfreq[1]@1 delay 2000",
         [&] {
             screen->btn_Exit_Clicked();
             handedIn = Clock::now();
             screen->show();
         }},
        {"power keypad", "sim.fault txlevel[1]@1 delay 2000",
         [&] {
             answerModal("dlg_EnterNumber", [&](QWidget* pad) {
                 Gp_NumericKeyPad->lbl_Value->setText("40");
                 clickButton(pad, "btn_Ent");
                 handedIn = Clock::now();
             });
             screen->SetP2();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->RequestsPending(); }, 3000));
        ASSERT_EQ(sim.send(c.fault), "OK");
        GuiTicks ticks(20);
        c.act();
        EXPECT_LT(msSince(handedIn), 100);
        const size_t from = sim.requests().size();

        auto answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
        EXPECT_TRUE(QTest::qWaitFor([&] { return isReady(answer); }, 3000));
        const auto [reply, took] = answer.get();
        EXPECT_EQ(reply, "2");
        EXPECT_LT(took, 100);

        // The GUI thread's timer goes on while the request is held back, and
        // no reading overtakes it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return msSince(handedIn) >= 1500; }, 2000));
        ASSERT_LT(msSince(handedIn), 1900);
        EXPECT_TRUE(screen->RequestsPending());
        EXPECT_EQ(readings(from), 0u);
        EXPECT_GE(ticks.count(), 40);
        EXPECT_LT(ticks.longestGapMs(), 200);
        // Then the set-up is done and the readings go on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->RequestsPending() && readings(from) >= 1; }, 3000));
    }
    EXPECT_EQ(screen->btn_P1->text(), "40.0 dBm");
}

TEST_F(LivePimRemote, SettingsChangeWhileTheTonesAreOnWaitsForTheNextPeriod)
{
    objects.testPoint->Units = 0;
    ASSERT_EQ(screen->RoundedPower, 43.0);
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"GEN-SetSettings","Settings":{"TX_Power":40,"IM_PassLimit":-135.0,"IM_FailLimit":-130.0}})"), "");
    EXPECT_EQ(objects.testPoint->TargetTxPower, 40.0);
    const int points = screen->PIMTrace->count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= points + 2; }, 3000));
    // This period's readings are still shown against its own power and
    // limits: dBc from 43 dBm and no fail (the buzzer stays quiet).
    EXPECT_EQ(screen->RoundedPower, 43.0);
    EXPECT_EQ(screen->Meter->CarrierPower, 43.0);
    EXPECT_EQ(screen->Engine->Plan().MargIMLevel, -77.0);
    EXPECT_EQ(root.read("/dev/pwm").find("1 2000"), std::string::npos);

    // Off and On again: the new period takes the change.
    screen->btn_Off_Clicked();
    screen->btn_On_Clicked();
    const int next = screen->PIMTrace->count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= next + 1; }, 3000));
    EXPECT_EQ(screen->RoundedPower, 40.0);
    EXPECT_EQ(screen->Engine->Plan().MargIMLevel, -130.0);
    EXPECT_NE(root.read("/dev/pwm").find("1 2000"), std::string::npos);
}

}  // namespace
