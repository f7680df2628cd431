// The live PIM and PIM-vs-time screens while another measurement holds the
// instrument's measurement slot (a remote client's distance sweep): the live
// screen does not come up and the PIM-vs-time test does not start; each
// shows the "Busy" box and sends nothing.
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
