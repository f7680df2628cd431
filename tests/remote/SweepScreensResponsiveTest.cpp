// The interference sweep and DAS receive screens while the hardware server
// holds a reading back for 2 s: the GUI thread's timers keep firing and a JSON
// request that needs the application lock is answered at once, because no
// thread holds that lock while it waits for the hardware.
#include "JsonRig.h"
#include "RemoteClient.h"

#include "core/Global.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/RxInterferenceSweep.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class SweepScreensResponsive : public JsonRig {
protected:
    // Delays the next reading by 2 s, runs start, and while that reading is
    // under way measures the gaps of a 10 ms GUI timer and one Get-Int.
    void expectResponsive(const std::function<void()>& start)
    {
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 2000"), "OK");
        const size_t mark = sim.requests().size();
        GuiTicks ticks(10);
        start();
        auto inFlight = [&] {
            const std::vector<std::string> r = sim.requests(mark);
            return std::find(r.begin(), r.end(), "get:rxmagangfwdrev\n") != r.end();
        };
        ASSERT_TRUE(QTest::qWaitFor(inFlight, 3000));

        auto answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
        ticks.restart();
        QTest::qWait(1000);  // the reading is still held back
        const auto [reply, tookMs] = answer.get();
        EXPECT_EQ(reply, "2");
        EXPECT_GE(tookMs, 0);
        EXPECT_LT(tookMs, 100);
        EXPECT_GE(ticks.count(), 30);
        EXPECT_LT(ticks.longestGapMs(), 200);
    }
};

}  // namespace

TEST_F(SweepScreensResponsive, RxInterferenceSweep)
{
    FreqSweep_Form screen(nullptr, "Freq Sweep");
    Gp_FreqSweep_Form = &screen;
    screen.Sweep->FirstPauseMs = 0;
    screen.show();
    expectResponsive([&] { screen.Start(); });
    screen.Exit();
    Gp_FreqSweep_Form = nullptr;
}

TEST_F(SweepScreensResponsive, DasReceiveCapture)
{
    DAS_Rx_Form& screen = *objects.dasRx;
    screen.Capture->FirstPauseMs = 0;
    expectResponsive([&] { screen.show(); });
    screen.btn_Exit_Clicked();
}
