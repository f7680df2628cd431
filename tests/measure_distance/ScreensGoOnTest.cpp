// Opening and leaving each measurement screen, and starting its test, while
// the hardware server holds back the reply to a request that action sends: the action returns at once and the GUI thread goes on.
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "RemoteClient.h"

#include "foundation/Client.h"
#include "foundation/MeasurementSlot.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PIMvsTime_Form.h"

#include <QElapsedTimer>

using namespace dtxtest;

namespace {

class ScreensGoOn : public Dtx {
protected:
    // Builds a screen as start-up does (where its requests may still wait).
    template <typename Screen>
    Screen* build(const char* name)
    {
        CLIENT_BlockingAllowed allow("the screen is built as at start-up");
        auto owned = std::make_unique<Screen>(nullptr, name);
        Screen* s = owned.get();
        built.push_back(std::move(owned));
        return s;
    }
    // Every screen closed and gone, the status bar given back first.
    void closeAll()
    {
        if (sim)
            sim->send("sim.clear");
        if (screen && screen->isVisible())
            screen->btn_Exit_Clicked();
        for (auto& w : built) {
            if (Gp_IconBar && Gp_IconBar->parent() == w.get())
                Gp_IconBar->Release();
            w->close();
        }
        DrainHardwareQueue();
        built.clear();
    }
    void TearDown() override
    {
        closeAll();
        Dtx::TearDown();
        MeasurementSlot::Clear();
    }
    std::vector<std::unique_ptr<QWidget>> built;
};

// A row: the screen made ready (untimed, the queue drained), then the timed
// action and the key of the request it sends that is held.
struct Action {
    const char* name;
    const char* key;
    std::function<std::function<void()>()> ready;
};

TEST_F(ScreensGoOn, ActionsReturnWhileTheirFirstRequestIsHeld)
{
    start(P301);
    // Model 301's bands and a test point on a third-order product.
    generator.NumberOfBands = 1;
    generator.F1_MinFreq[0] = 745.6;
    generator.F1_MaxFreq[0] = 769.4;
    generator.F2_MinFreq[0] = 732.6;
    generator.F2_MaxFreq[0] = 734.4;
    receiver.NumberOfBands = 2;
    receiver.BandMinFreq[0] = 698.0;
    receiver.BandMaxFreq[0] = 722.0;
    receiver.BandMinFreq[1] = 779.6;
    receiver.BandMaxFreq[1] = 798.0;
    receiver.MinRSSI = -140.0;
    receiver.MaxRSSI = -60.0;
    bar->hardware.IM_EitherSide = 1;
    PimTestPoint& tp = bar->testPoint;
    tp.F1 = 760.0;
    tp.F2 = 733.0;
    tp.IMFrequency = 706.0;
    tp.IM = 3;
    tp.IM_Side = 0;
    const Action actions[] = {
        {"PIM vs time: open", "txfreq[1]",
         [this] {
             PIMvsTime_Form* s = this->build<PIMvsTime_Form>("PIMvsTime");
             return [s] { s->show(); };
         }},
        {"live PIM: open", "txfreq[1]",
         [this] {
             PIM_RLOSS_From* s = this->build<PIM_RLOSS_From>("PIM_RLOSS");
             return [s] { s->show(); };
         }},
        {"PIM vs time: start", "txonoff[1]",
         [this] {
             PIMvsTime_Form* s = this->build<PIMvsTime_Form>("PIMvsTime");
             s->show();
             return [s] { s->Start(); };
         }},
        {"live PIM: on", "txonoff[1]",
         [this] {
             PIM_RLOSS_From* s = this->build<PIM_RLOSS_From>("PIM_RLOSS");
             s->show();
             return [s] { s->btn_On_Clicked(); };
         }},
        {"live PIM: leave", "txonoff[1]",
         [this] {
             PIM_RLOSS_From* s = this->build<PIM_RLOSS_From>("PIM_RLOSS");
             s->show();
             return [s] { s->btn_Exit_Clicked(); };
         }},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        const std::function<void()> act = a.ready();
        DrainHardwareQueue();
        const size_t mark = sim->requests().size();
        ASSERT_EQ(sim->send(std::string("sim.fault ") + a.key + "@1 delay 3000"), "OK");
        GuiTicks ticks(20);
        QElapsedTimer took;
        took.start();
        act();
        EXPECT_LT(took.elapsed(), 300);
        // The held request went out, and the GUI thread goes on while it is
        // held: no gap near the 3 s hold (a first paint may take a while
        // in the sanitizer build).
        const std::string held = std::string(":") + a.key;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto r = sim->requests(mark);
                return std::any_of(r.begin(), r.end(), [&](const std::string& q) { return q.find(held) == 3; });
            },
            2000));
        QTest::qWait(2000);
        EXPECT_GE(ticks.count(), 20);
        EXPECT_LT(ticks.longestGapMs(), 1000);
        closeAll();
    }
}

}  // namespace
