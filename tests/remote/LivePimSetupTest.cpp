// Load/Save Setup on the live PIM screen beside the JSON server: the screen's
// own readings, which hold the measurement slot while it is up, do not
// refuse its set-up load: they end (the tones switched off, confirmed), the
// set-up loads, and they go on with it. A remote client's distance sweep
// that runs when the load is tapped refuses it, with a box that says so.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "ModalAnswer.h"
#include "RemoteClient.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "measure/distance/DTX_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "remote/JsonServer.h"
#include "toolkit/DListBox.h"
#include "toolkit/DTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

const char* const kSetupFile = "/pim/setups/Site1.setup_301";

class LivePimSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        root.write("/pim/setups/.keep", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        ASSERT_EQ(objects.Load(301), 0);
        MSGBOX_CreateSharedBoxes();
        STATE_SetupFileExt = [] { return QString("setup_301"); };
        ASSERT_EQ(REPSERV_Initialize(0), 0);
        port = REPSERV_Port();
        ASSERT_GT(port, 0);
        // The state file of this screen alone: no participant another test
        // left registered takes part.
        unregisterAll();
        screen = std::make_unique<PIM_RLOSS_From>(nullptr, "PIM_RLoss_Form", 0);
        // The set-up to load: other tones, product and power than the
        // model's, which the screen then comes up with.
        PimTestPoint& t = *objects.testPoint;
        const PimTestPoint start = t;
        t.F1 = 750.0;
        t.IMFrequency = 716.0;
        t.TargetTxPower = 40.0;
        ASSERT_TRUE(STATE_WriteFile(kSetupFile));
        t = start;
        screen->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().contains("TX OFF"); }, 3000));
        ASSERT_EQ(MeasurementSlot::Holder(), MeasurementKind::LivePim);
    }
    void TearDown() override
    {
        if (screen && screen->isVisible())
            screen->btn_Exit_Clicked();
        screen.reset();
        REPSERV_Shutdown();
        unregisterAll();
        STATE_SetupFileExt = nullptr;
        Gp_Buzzer = nullptr;
    }

    static void unregisterAll()
    {
        for (int i = 0; i < SETUP_PARTICIPANTS; ++i)
            STATE_RegisterParticipant(SetUpParticipant(i), {}, {});
    }

    // Load/Save tapped; in the dialog, inDialog runs, then Site1 is chosen,
    // Load tapped, the box that follows answered (the message that it
    // loaded, or a warning) and the dialog left with Back. What the box
    // said, "caption|text".
    std::string loadSetup(const std::function<void()>& inDialog = {})
    {
        std::string box;
        answerModal("ManageState_Form", [&](QWidget* d) {
            auto* dialog = static_cast<ManageState_Form*>(d);
            if (inDialog)
                inDialog();
            const QList<QListWidgetItem*> items = dialog->FileList->findItems("Site1", Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1);
            if (!items.isEmpty())
                dialog->FileList->setCurrentItem(items.front());
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!box.empty() || !modal || !modal->isVisible() ||
                    (modal->objectName() != "Message OK" && modal->objectName() != "Warining OK"))
                    return;
                box = (modal->windowTitle() + "|" + modal->findChild<QLabel*>("lbl_Message")->text()).toStdString();
                clickButton(modal, "btn_OK");
            });
            poll.start(5);
            clickButton(d, "btn_OpenState");
            EXPECT_TRUE(QTest::qWaitFor([&] { return !box.empty() && QApplication::activeModalWidget() == d; }, 10000));
            poll.stop();
            clickButton(d, "btn_Exit");
        });
        QTest::mouseClick(screen->btn_Load_Save, Qt::LeftButton);
        return box;
    }

    size_t count(size_t from, const std::string& request) const
    {
        const auto r = sim.requests(from);
        return size_t(std::count(r.begin(), r.end(), request));
    }
    // Where request is first found after from (the index into the log from
    // from on), or -1.
    long at(size_t from, const std::string& request) const
    {
        const auto r = sim.requests(from);
        const auto it = std::find(r.begin(), r.end(), request);
        return it == r.end() ? -1 : long(it - r.begin());
    }

    TestRoot root;
    HwSim sim;
    InstrumentObjects objects;
    int port = 0;
    std::unique_ptr<Buzzer> buzzer;
    std::unique_ptr<PIM_RLOSS_From> screen;
};

}  // namespace

// Load Setup tapped while the readings run (with the tones off, and on):
// the readings end with the tones' switch-off confirmed, the set-up loads,
// and the readings go on with it: the tones, the product and the power
// loaded go out, then readings follow, and the screen shows them.
TEST_F(LivePimSetup, LoadSetupLoadsWhileTheReadingsRunAndTheyGoOnWithIt)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "tones on" : "tones off");
        if (on) {
            screen->btn_On_Clicked();
            ASSERT_EQ(screen->TxOn, 1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= 1; }, 5000));
        }
        const size_t from = sim.requests().size();
        const std::string box = loadSetup();
        // The message box, whatever its caption.
        EXPECT_EQ(box.substr(std::min(box.find('|') + 1, box.size())), "State Loaded from \"Site1\".") << box;
        EXPECT_DOUBLE_EQ(objects.testPoint->F1, 750.0);
        EXPECT_DOUBLE_EQ(objects.testPoint->TargetTxPower, 40.0);

        // The loaded set-up goes out, then the readings go on.
        long tone = -1, product = -1, power = -1;
        const auto readingsAfterSetUp = [&] {
            tone = at(from, "set:txfreq[1] 750000\n");
            product = at(from, "set:rxfreq 716000\n");
            power = at(from, "set:txlevel[1] 40000\n");
            return tone >= 0 && product >= 0 && power >= 0 &&
                   count(from + size_t(std::max({tone, product, power})), "get:rxmagangfwdrev\n") >= 2;
        };
        ASSERT_TRUE(QTest::qWaitFor(readingsAfterSetUp, 5000)) << tone << " " << product << " " << power;
        EXPECT_TRUE(screen->Engine->Running());
        EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::LivePim);
        EXPECT_DOUBLE_EQ(screen->Engine->Plan().TargetTxPower, 40.0);
        EXPECT_EQ(screen->btn_F1->text(), "750.0 MHz");
        EXPECT_EQ(screen->btn_IM->text(), "IM3 @ 716.0 MHz");
        EXPECT_EQ(screen->btn_P1->text(), "40.0 dBm");
        // The tones went off, confirmed, before the set-up was loaded.
        if (on) {
            const long off = at(from, "set:txonoff[1] 0\n");
            const long readBack = at(from, "get:txonoff[1]\n");
            ASSERT_GE(off, 0);
            EXPECT_LT(off, readBack);
            EXPECT_LT(readBack, tone);
            EXPECT_EQ(screen->TxOn, 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().contains("TX OFF"); }, 3000));
        }
        objects.testPoint->F1 = 760.0;
        objects.testPoint->IMFrequency = 706.0;
        objects.testPoint->TargetTxPower = 43.0;
    }
}

// A remote client's distance sweep that takes the slot while the dialog is
// up (the screen's readings have ended for it) refuses the load: the "Busy"
// box says a remote sweep runs, nothing is loaded, and the sweep runs on to
// its end.
TEST_F(LivePimSetup, LoadSetupIsRefusedWhileARemoteSweepRuns)
{
    DTX_Form& dtx = *objects.dtx;
    dtx.DTP_Calibrated = true;
    dtx.DTP_CalData.NumberOfPoints = dtx.Engine.Settings.DTP_NumberOfSteps;
    dtx.Engine.Settings.DTF_Active = false;
    size_t sweepFrom = 0;
    std::string status;
    const std::string box = loadSetup([&] {
        // The readings' end gives the slot back; the sweep's third reading
        // is then held back, so that it surely runs when Load is tapped.
        ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 4000"), "OK");
        sweepFrom = sim.requests().size();
        ASSERT_EQ(jsonRequestPumping(port, R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return count(sweepFrom, "get:rxmagangfwdrev\n") >= 3; }, 5000));
        status = jsonRequestPumping(port, R"({"CMD":"DTX-Get","Parameter":1})");
    });
    EXPECT_EQ(status, "1");
    EXPECT_EQ(box, "Busy|A remote sweep is running.");
    EXPECT_DOUBLE_EQ(objects.testPoint->F1, 760.0);
    EXPECT_DOUBLE_EQ(objects.testPoint->TargetTxPower, 43.0);
    EXPECT_EQ(MeasurementSlot::Holder(), MeasurementKind::Distance);

    // The sweep runs to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dtx.SweepRunning(); }, 30000));
    EXPECT_EQ(dtxStatusOnceOver(port, 5000), "3");
}
