// The interference sweep, DAS receive and cable-loss screens while the
// hardware server holds a reading back for 2 s, and the interference sweep
// and DAS screens while it holds back one of their own set-up requests: the
// GUI thread's timers keep firing and a JSON request that needs the
// application lock is answered at once, because no thread holds that lock
// while it waits for the hardware, and the GUI thread waits for none.
#include "CableLossFlows.h"
#include "GuiThreadRequests.h"
#include "JsonRig.h"
#include "RemoteClient.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/CableLossGraph.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/RxInterferenceSweep.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class SweepScreensResponsive : public JsonRig {
protected:
    // Delays the next reading by 2 s, runs start, and while that reading is
    // under way measures the gaps of a 10 ms GUI timer and one Get-Int.
    void expectResponsive(const std::function<void()>& start)
    {
        expectResponsiveWhileHeld("rxmagangfwdrev", "get:rxmagangfwdrev\n", start);
    }

    // The same for the next request of key, which starts with request.
    void expectResponsiveWhileHeld(const std::string& key, const std::string& request,
                                   const std::function<void()>& start)
    {
        ASSERT_EQ(sim.send("sim.fault " + key + "@1 delay 2000"), "OK");
        const size_t mark = sim.requests().size();
        GuiTicks ticks(10);
        start();
        auto inFlight = [&] {
            for (const std::string& r : sim.requests(mark))
                if (r.rfind(request, 0) == 0)
                    return true;
            return false;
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

    // The same for a sweep started from a button that returns only when the
    // sweep has ended (its progress box runs an event loop of its own): the
    // reading-th reading of key is held back; once it is asked, the gaps and
    // one Get-Int are measured for 1 s, then the progress box is cancelled.
    void expectResponsiveInBox(const std::string& key, int reading, const std::function<void()> start)
    {
        ASSERT_EQ(sim.send("sim.fault " + key + "#" + std::to_string(reading) + " delay 2000"), "OK");
        const size_t mark = sim.requests().size();
        GuiTicks ticks(10);
        std::future<TimedReply> answer;
        int ticksDuring = -1;
        qint64 gapDuring = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::vector<std::string> r = sim.requests(mark);
            if (std::count(r.begin(), r.end(), "get:" + key + "\n") < reading)
                return;
            watch.stop();
            ticks.restart();
            answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
            QTimer::singleShot(1000, [&] {  // the reading is still held back
                ticksDuring = ticks.count();
                gapDuring = ticks.longestGapMs();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<MessageWithCancelButton_Form*>(w); box && box->isVisible())
                        box->Cancel();
            });
        });
        watch.start(5);
        start();
        ASSERT_TRUE(answer.valid());
        const auto [reply, tookMs] = answer.get();
        EXPECT_EQ(reply, "2");
        EXPECT_GE(tookMs, 0);
        EXPECT_LT(tookMs, 100);
        EXPECT_GE(ticksDuring, 30);
        EXPECT_GE(gapDuring, 0);
        EXPECT_LT(gapDuring, 200);
        // Cancelled while the held reading was under way: no further reading.
        const std::vector<std::string> r = sim.requests(mark);
        EXPECT_EQ(std::count(r.begin(), r.end(), "get:" + key + "\n"), reading);
    }
};

}  // namespace

TEST_F(SweepScreensResponsive, RxInterferenceSweep)
{
    std::optional<CLIENT_BlockingAllowed> atStartUp(std::in_place, "the screen is built as at start-up");
    FreqSweep_Form screen(nullptr, "Freq Sweep");
    atStartUp.reset();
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

TEST_F(SweepScreensResponsive, CableLossSweep)
{
    CLoss_Form& screen = *objects.cableLoss;
    screen.Calibrated = true;
    screen.show();
    expectResponsiveInBox("s11dbdeg", 3, [&] {
        screen.btn_Start_Clicked();
        EXPECT_TRUE(clossflow::idle(screen));
    });
    EXPECT_EQ(screen.Graph->Trace->count(), 0);
    screen.btn_Exit_Clicked();
}

// The screens' own set-up requests, held back: the sample count the
// interference sweep sets when it is shown, the receive frequency the DAS
// receive screen tunes to, and the tone frequency DAS transmit starts with.
TEST_F(SweepScreensResponsive, RxInterferenceSweepSetUp)
{
    std::optional<CLIENT_BlockingAllowed> atStartUp(std::in_place, "the screen is built as at start-up");
    FreqSweep_Form screen(nullptr, "Freq Sweep");
    atStartUp.reset();
    Gp_FreqSweep_Form = &screen;
    GuiThreadRequests gui;
    // The screen's first paint (tens of ms, more on a busy machine) is done
    // before the gaps are measured: the held request is its first.
    expectResponsiveWhileHeld("rxnos", "set:rxnos 4\n", [&] {
        screen.show();
        QCoreApplication::processEvents();
    });
    EXPECT_TRUE(screen.isVisible());
    screen.Exit();
    DrainHardwareQueue();
    EXPECT_TRUE(gui.Taken().empty());
    Gp_FreqSweep_Form = nullptr;
}

TEST_F(SweepScreensResponsive, DasReceiveSetUp)
{
    DAS_Rx_Form& screen = *objects.dasRx;
    GuiThreadRequests gui;
    expectResponsiveWhileHeld("rxfreq", "set:rxfreq ", [&] {
        screen.show();
        QCoreApplication::processEvents();
    });
    screen.btn_Exit_Clicked();
    DrainHardwareQueue();
    EXPECT_TRUE(gui.Taken().empty());
}

TEST_F(SweepScreensResponsive, DasTransmitStart)
{
    DAS_Tx_Form& screen = *objects.dasTx;
    ASSERT_TRUE(screen.HasDasTone());
    const std::string key = "txfreq[" + std::to_string(screen.ToneNumber) + "]";
    screen.show();
    GuiThreadRequests gui;
    expectResponsiveWhileHeld(key, "set:" + key, [&] { screen.Start(); });
    DrainHardwareQueue();
    EXPECT_TRUE(screen.TxOn);
    screen.Exit();
    DrainHardwareQueue();
    EXPECT_FALSE(screen.TxOn);
    EXPECT_TRUE(gui.Taken().empty());
}
