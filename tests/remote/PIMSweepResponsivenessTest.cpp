// The PIM sweep screen while the hardware server takes 2 s over one reading
// or over its switch-off on show: the GUI thread keeps running its timers and
// a JSON request is answered at once, because no thread waits for the
// hardware while holding the application lock and the GUI thread waits for
// neither a reading nor the screen's own requests.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "RemoteClient.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "remote/JsonServer.h"
#include "shell/ModelSpecific_V3.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

int readingsAsked(const HwSim& sim)
{
    int n = 0;
    for (const std::string& r : sim.requests())
        n += r.rfind("get:rxmagangfwdrev", 0) == 0;
    return n;
}

// Model 303's sweep screen with its devices, a quiet simulator and the JSON
// server on a port of its own.
class PIMSweepResponsiveness : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.write("/dev/pwm", "");
        ASSERT_TRUE(sim.ok()) << sim.why();
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        MSGBOX_CreateSharedBoxes();
        objects = std::make_unique<InstrumentObjects>();
        ASSERT_EQ(objects->Load(303), 0);
        PIMSweep2_Form::ConfigSweepFreqHook = MODSPC_PIMSweep2_ConfigSweepFreq;
        ASSERT_EQ(REPSERV_Initialize(0), 0);
        port = REPSERV_Port();
        ASSERT_GT(port, 0);
    }
    void TearDown() override
    {
        REPSERV_Shutdown();
        PIMSweep2_Form::ConfigSweepFreqHook = {};
        objects.reset();
        Gp_Buzzer = nullptr;
    }

    TestRoot root;
    HwSim sim{R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": 20})"};
    std::unique_ptr<Buzzer> buzzer;
    std::unique_ptr<InstrumentObjects> objects;
    int port = 0;
};

}  // namespace

TEST_F(PIMSweepResponsiveness, TimersAndJsonGoOnWhileAReadingIsDelayed)
{
    PIMSweep2_Form& form = *objects->sweep;
    form.show();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 2000"), "OK");

    QSignalSpy finished(&form, &PIMSweep2_Form::RunFinished);
    form.Start();
    // A GUI timer from here on: its ticks and the longest gap between them.
    GuiTicks ticks(10);
    // The third reading is asked for and held by the simulator.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readingsAsked(sim) >= 3; }, 10000));
    const int ticksBefore = ticks.count();
    auto answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return isReady(answer); }, 10000));
    const auto [reply, ms] = answer.get();
    EXPECT_EQ(reply, "1");
    EXPECT_LT(ms, 100);
    // A settings change meanwhile is taken by the test point and left to
    // the next run.
    const size_t setMark = sim.requests().size();
    auto set = jsonRequestAsync(port, R"({"CMD":"GEN-SetSettings","Settings":{"IM":5,"TX_Power":30}})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return isReady(set); }, 10000));
    EXPECT_EQ(set.get().reply, "");
    EXPECT_EQ(finished.count(), 0);  // still within the delayed reading
    QTest::qWait(500);
    EXPECT_GE(ticks.count() - ticksBefore, 10);

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
    ticks.stop();
    EXPECT_EQ(finished.front().front().toInt(), 0);
    // The run kept IM 3 (63 points) and its power: nothing was levelled anew.
    EXPECT_EQ(form.SweepGraph->Trace1->count(), 63);
    for (const std::string& r : sim.requests(setMark))
        EXPECT_EQ(r.find("txlevel"), std::string::npos) << r;
    // The GUI thread never stood still for the delayed reading.
    EXPECT_LT(ticks.longestGapMs(), 1000);

    // The next run takes them: IM 5 gives 13 points, at 30 dBm.
    const size_t nextMark = sim.requests().size();
    form.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 1; }, 30000));
    EXPECT_EQ(form.SweepGraph->Trace1->count(), 13);
    const std::vector<std::string> next = sim.requests(nextMark);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "set:txlevel[1] 30000\n");

    form.Exit();
}

// The screen's switch-off on show held back by the hardware server for 2 s:
// show and Start return at once, the GUI timer keeps firing and a JSON
// request is answered meanwhile; the run (one, however often Start is
// clicked) begins only after the switch-off.
TEST_F(PIMSweepResponsiveness, ShowAndStartGoOnWhileTheSwitchOffIsHeld)
{
    PIMSweep2_Form& form = *objects->sweep;
    DrainHardwareQueue();  // the switch-off of the screen's construction

    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 2000"), "OK");
    const size_t mark = sim.requests().size();
    GuiTicks ticks(10);
    QElapsedTimer clock;
    clock.start();
    form.show();
    EXPECT_LT(clock.elapsed(), 100);
    QSignalSpy finished(&form, &PIMSweep2_Form::RunFinished);
    clock.restart();
    form.btn_StartPlot->click();
    form.Start();  // a second start while the first waits for the set-up
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(form.Running);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.requests(mark).empty(); }, 3000));
    ticks.restart();
    auto answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return isReady(answer); }, 10000));
    const auto [reply, ms] = answer.get();
    EXPECT_EQ(reply, "1");
    EXPECT_LT(ms, 100);
    QTest::qWait(500);
    // Both offs went out together; the first is still held.
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"}));
    EXPECT_GE(ticks.count(), 10);

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
    ticks.stop();
    EXPECT_LT(ticks.longestGapMs(), 1000);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.front().front().toInt(), 0);
    EXPECT_EQ(form.SweepGraph->Trace1->count(), 63);
    const std::vector<std::string> rs = sim.requests(mark);
    ASSERT_GE(rs.size(), 3u);
    EXPECT_EQ(rs[0], "set:txonoff[1] 0\n");
    EXPECT_EQ(rs[1], "set:txonoff[2] 0\n");
    EXPECT_EQ(rs[2].rfind("set:txlevel[1] ", 0), 0u) << rs[2];
    EXPECT_EQ(std::count_if(rs.begin(), rs.end(), [](const std::string& r) { return r.rfind("set:txlevel[1]", 0) == 0; }),
              1);

    form.Exit();
}
