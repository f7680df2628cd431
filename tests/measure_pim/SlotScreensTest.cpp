// The live PIM and PIM-vs-time screens and the instrument's measurement
// slot: the live screen's readings hold it while the screen is up, and give
// it back only once the generator-off of leaving has been answered; while
// another measurement holds it (a remote client's distance sweep), the live
// screen does not come up and the PIM-vs-time test does not start, each with
// the "Busy" box and without a request.
#include "LivePimFixture.h"

#include "foundation/MeasurementSlot.h"
#include "measure/pim/PIMvsTime_Form.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

TEST_F(LivePim, StartsRefusedWhileARemoteSweepRunsChangeNothing)
{
    MeasurementSlot::Clear();
    PIMvsTime_Form pvt(nullptr, "frm_PIMvsTime");
    pvt.show();
    DrainHardwareQueue();
    const MeasurementSlot::Hold remote = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
    ASSERT_NE(remote, 0u);

    const std::vector<std::pair<const char*, std::function<void()>>> starts = {
        {"live PIM", [&] { screen->show(); }},
        {"PIM vs time", [&] { QTest::mouseClick(pvt.btn_StartPlot, Qt::LeftButton); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        const size_t from = mark();
        std::string seen;
        answerModal("Warining OK", [&](QWidget* box) {
            seen = (box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text()).toStdString();
            clickButton(box, "btn_OK");
        });
        start();
        DrainHardwareQueue();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
        EXPECT_EQ(seen, "Busy|A remote sweep is running.");
        EXPECT_TRUE(sim.requests(from).empty());
    }
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->Engine->Running());
    EXPECT_EQ(pvt.Running.load(), 0);
    EXPECT_FALSE(pvt.btn_StartPlot->isHidden());
    EXPECT_EQ(MeasurementSlot::Current(), remote);
    MeasurementSlot::GiveBack(remote);
    pvt.Exit();
    DrainHardwareQueue();
}

// Left by Exit (also the history view's) or hidden otherwise, with the tones
// on and the switch-off held back 500 ms by the hardware server: the slot is
// the readings' until the switch-off has been answered.
TEST_F(LivePim, LeavingGivesTheSlotBackAfterTheGeneratorOff)
{
    MeasurementSlot::Clear();
    const std::vector<std::pair<const char*, std::function<void()>>> leaves = {
        {"Exit", [&] { screen->btn_Exit_Clicked(); }},
        {"hidden", [&] { screen->hide(); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        open();
        on(1);
        EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::LivePim);
        ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 500"), "OK");
        const size_t from = mark();
        leave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent(from, "set:txonoff[1] 0\n"); }, 3000));
        EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::LivePim);
        ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 3000));
        settle();
    }
}
