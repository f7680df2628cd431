// The sweep and DAS screens while another measurement holds the instrument's
// measurement slot (a remote client's distance sweep): a start on the
// instrument shows the "Busy" box and changes nothing, and the DAS menu asks
// that run to stop before it opens a DAS screen, whose set-up follows the
// run's switch-off.
#include "DasFixture.h"
#include "GuiThreadRequests.h"

#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSlot.h"
#include "measure/sweep/FreqSweep_Form.h"

#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

using Requests = std::vector<std::string>;

namespace {

const std::string kBusy = "Busy|A remote sweep is running.";

class SlotScreens : public DasTest {
protected:
    void SetUp() override
    {
        DasTest::SetUp();
        MeasurementSlot::Clear();
    }
    void TearDown() override
    {
        DrainHardwareQueue();
        MeasurementSlot::Clear();
        DasTest::TearDown();
    }
};

}  // namespace

TEST_F(SlotScreens, StartsRefusedWhileARemoteSweepRunsChangeNothing)
{
    const auto built = [] {
        // Built at start-up in the program, where its switch-off may wait.
        CLIENT_BlockingAllowed allow("the screen is built as at start-up");
        return std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
    }();
    FreqSweep_Form& sweep = *built;
    sweep.show();
    load(kDas303);
    tx->show();
    DrainHardwareQueue();
    const MeasurementSlot::Hold remote = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
    ASSERT_NE(remote, 0u);

    const std::vector<std::pair<const char*, std::function<void()>>> starts = {
        {"interference sweep", [&] { QTest::mouseClick(sweep.btn_StartPlot, Qt::LeftButton); }},
        {"DAS TX", [&] { QTest::mouseClick(tx->btn_StartTest, Qt::LeftButton); }},
        {"DAS RX", [&] { rx->show(); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        const size_t from = mark();
        std::string seen;
        answerWarning(&seen);
        start();
        DrainHardwareQueue();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
        EXPECT_EQ(seen, kBusy);
        EXPECT_TRUE(since(from).empty());
    }
    EXPECT_FALSE(sweep.Running);
    EXPECT_FALSE(sweep.btn_StartPlot->isHidden());
    EXPECT_TRUE(sweep.btn_StopPlot->isHidden());
    EXPECT_FALSE(tx->TxOn);
    EXPECT_FALSE(tx->btn_StartTest->isHidden());
    EXPECT_FALSE(rx->isVisible());
    EXPECT_EQ(MeasurementSlot::Current(), remote);
    MeasurementSlot::GiveBack(remote);
    sweep.Exit();
}

// The remote run stops when asked (its switch-off held back 300 ms by the
// hardware server): the DAS menu asks before it shows the receive screen,
// whose set-up goes out after that switch-off and whose readings take the
// slot once the run has given it back.
TEST_F(SlotScreens, TheDasMenuStopsARunThatHoldsTheSlotBeforeItsScreenOpens)
{
    menu->show();
    DrainHardwareQueue();
    std::atomic<int> stops{0};
    Generator* g = &generator;
    MeasurementSlot::Hold remote = 0;
    remote = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote, [&stops, &remote, g] {
        ++stops;
        MeasurementSlot::MarkEnding(remote);
        const MeasurementSlot::Hold hold = remote;
        HardwareQueue::Instance().Post([g, hold] {
            {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                g->TurnOff();
            }
            MeasurementSlot::GiveBack(hold);
        });
    });
    ASSERT_NE(remote, 0u);
    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 300"), "OK");
    const size_t from = mark();
    QObject guard;  // a "Busy" box (the run not asked to stop) fails the test instead of waiting
    QTimer::singleShot(2000, &guard, [] { rejectOpenModals(); });
    QTest::mouseClick(menu->btn_Rx, Qt::LeftButton);
    EXPECT_EQ(stops.load(), 1);
    EXPECT_TRUE(rx->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([] { return MeasurementSlot::Holder() == MeasurementKind::DasRx; }, 3000));
    DrainHardwareQueue();
    const Requests sent = since(from);
    const auto off = std::find(sent.begin(), sent.end(), "set:txonoff[1] 0\n");
    const auto setUp = std::find(sent.begin(), sent.end(), "set:rxnos 4\n");
    ASSERT_NE(off, sent.end());
    ASSERT_NE(setUp, sent.end());
    EXPECT_LT(off - sent.begin(), setUp - sent.begin());
    rx->btn_Exit_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 3000));
}
