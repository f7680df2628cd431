// Leaving the cable-loss screen ends everything it started, whichever way it
// goes (Exit, the screen's end, the slot's stop as the main menu asks it) and
// whatever moment of a flow it meets: at a prompt, during a sweep, between a
// sweep's end and its confirmed switch-off, and with a Start waiting for the
// slot behind another holder. Afterwards no tone is switched on, no prompt
// shows, no setting goes out, the slot is free, and a new calibration works.
#include "CableLossFlows.h"
#include "GuiThreadRequests.h"
#include "ModalAnswer.h"
#include "OlderDistanceScreens.h"
#include "SweepBoxAnswerer.h"
#include "WaysOut.h"

#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/HardwareFault.h"
#include "toolkit/frm_WarningOK.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

enum class ClossWayOut { Exit, ScreenEnd, SlotStop };
enum class ClossMoment { AtAPrompt, DuringASweep, BeforeTheSwitchOffIsConfirmed, StartWaitingForTheSlot };

struct ClossWayOutCase {
    const char* name;
    ClossWayOut way;
    ClossMoment moment;
    friend void PrintTo(const ClossWayOutCase& c, std::ostream* out) { *out << c.name; }
};

class CableLossWaysOut : public ::testing::TestWithParam<ClossWayOutCase> {
protected:
    void SetUp() override { ASSERT_TRUE(rig.sim.ok()) << rig.sim.why(); }

    int count(size_t from, const std::string& key) const { return countRequests(rig.sim, from, key); }
    size_t mark() const { return rig.sim.requests().size(); }
    void port(const std::string& name)
    {
        ASSERT_EQ(rig.sim.send(R"(sim.scenario {"cable": {"port": ")" + name + "\"}}"), "OK");
    }

    QString boxText() const { return Gp_WarningOK->findChild<QLabel*>("lbl_Message")->text(); }
    // The screen waits for the operator at a calibration prompt.
    bool promptUp() const
    {
        return rig.screen->Engine.WaitingForOperator && Gp_WarningOK->isVisible() &&
               boxText().startsWith("Connect");
    }
    // None of the screen's prompts is up (or waits to come up).
    bool noPrompt() const
    {
        if (rig.screen && rig.screen->Engine.WaitingForOperator)
            return false;
        return !(Gp_WarningOK->isVisible() && boxText().startsWith("Connect"));
    }

    // A calibration from the screen's button path; code gets its end.
    void startCalibration()
    {
        rig.screen->Calibrate([this](int c) { code = c; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return promptUp(); }, 10000));
    }
    // The load standard's prompt answered as the operator does.
    void answerLoadPrompt()
    {
        port("load");
        clickButton(Gp_WarningOK, "btn_OK");
    }

    void leave(ClossWayOut way)
    {
        switch (way) {
        case ClossWayOut::Exit:
            QTest::mouseClick(rig.screen->btn_Exit, Qt::LeftButton);
            return;
        case ClossWayOut::ScreenEnd:
            rig.screen.reset();
            return;
        case ClossWayOut::SlotStop:
            // As the main menu asks before it opens a screen.
            MeasurementSlot::StopHolder();
            return;
        }
    }

    olddist::CableLossRig rig;
    int code = -99;  // the calibration's end, once told
};

TEST_P(CableLossWaysOut, NothingTheScreenStartedGoesOn)
{
    const ClossWayOutCase& c = GetParam();
    // The receiver's sample count the settings chose: the screen keeps none
    // of its own.
    waysout::settingsSamples(rig.receiver, 128);
    rig.screen->show();
    DrainHardwareQueue();

    MeasurementSlot::Hold other = 0;
    switch (c.moment) {
    case ClossMoment::AtAPrompt:
        startCalibration();
        ASSERT_TRUE(MeasurementSlot::Held());
        break;
    case ClossMoment::DuringASweep: {
        // The load standard's third reading is held: the sweep is under way.
        ASSERT_EQ(rig.sim.send("sim.fault s11dbdeg#3 delay 1500"), "OK");
        const size_t from = mark();
        startCalibration();
        answerLoadPrompt();
        ASSERT_TRUE(QTest::qWaitFor([&] { return count(from, "get:s11dbdeg") >= 3; }, 10000));
        break;
    }
    case ClossMoment::BeforeTheSwitchOffIsConfirmed: {
        // The load standard's third reading fails; tone 1's second request,
        // the off at the sweep's end (the first is the sweep's opening), is
        // answered late: the readings are over, the end is not. The failure's
        // box is answered meanwhile, as the operator must before a tap.
        ASSERT_EQ(rig.sim.send("sim.fault s11dbdeg#3 ERROR 5"), "OK");
        ASSERT_EQ(rig.sim.send("sim.fault txonoff[1]#2 delay 1500"), "OK");
        const size_t from = mark();
        startCalibration();
        answerLoadPrompt();
        ASSERT_TRUE(QTest::qWaitFor([&] { return count(from, "set:txonoff[1] 0") == 2; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Gp_WarningOK->isVisible() && Gp_WarningOK->windowTitle() == HWFAULT_Caption; }, 5000));
        clickButton(Gp_WarningOK, "btn_OK");
        EXPECT_TRUE(rig.screen->Engine.Running());
        break;
    }
    case ClossMoment::StartWaitingForTheSlot: {
        {
            SweepBoxAnswerer answers(rig.sim);
            ASSERT_EQ(clossflow::calibrate(*rig.screen), 0);
        }
        port("line");
        // Another holder that is ending (a remote sample-count change):
        // Start waits for it.
        other = MeasurementSlot::Take(MeasurementKind::Settings, MeasurementOrigin::Remote);
        ASSERT_NE(other, 0u);
        MeasurementSlot::MarkEnding(other);
        waysout::settingsSamples(rig.receiver, 256);
        rig.screen->btn_Start_Clicked();
        ASSERT_TRUE(rig.screen->Engine.StartQueued());
        break;
    }
    }

    const size_t from = mark();
    leave(c.way);
    if (rig.screen) {
        EXPECT_FALSE(rig.screen->Engine.StartQueued());
    }
    EXPECT_TRUE(noPrompt());
    if (other != 0) {
        // What the way out handed the hardware queue meets the other holder,
        // then the holder ends.
        DrainHardwareQueue();
        MeasurementSlot::GiveBack(other);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !MeasurementSlot::Held() && (!rig.screen || !rig.screen->SweepRunning()); }, 30000));
    DrainHardwareQueue();
    // Long enough for a flow that went on to come to its next prompt or
    // sweep, and for a start that waited to begin.
    QTest::qWait(600);
    DrainHardwareQueue();

    EXPECT_TRUE(noPrompt());
    EXPECT_FALSE(MeasurementSlot::Held());
    // Whichever way out, the settings' sample count is the receiver's (a
    // sweep the way out ended gave it back), and no sweep changed it after;
    // while the remote change held the slot, its count became the settings'.
    waysout::expectNothingWentOn(rig.sim, from, c.moment == ClossMoment::StartWaitingForTheSlot ? 256 : 128);
    // A calibration that was ended was told so (a screen that is gone tells
    // nothing).
    if (c.moment != ClossMoment::StartWaitingForTheSlot && c.way != ClossWayOut::ScreenEnd) {
        EXPECT_EQ(code, MEAS_FlowEnded);
    }
    EXPECT_FALSE(Gp_WarningOK->isVisible()) << boxText().toStdString();

    // The screen calibrates again.
    ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
    if (!rig.screen)
        rig.build();
    if (!rig.screen->isVisible())
        rig.screen->show();
    SweepBoxAnswerer answers(rig.sim);
    EXPECT_EQ(clossflow::calibrate(*rig.screen), 0);
    EXPECT_TRUE(rig.screen->Calibrated);
    EXPECT_FALSE(MeasurementSlot::Held());
}

const ClossWayOutCase kClossWaysOut[] = {
    {"ExitAtAPrompt", ClossWayOut::Exit, ClossMoment::AtAPrompt},
    {"ExitDuringASweep", ClossWayOut::Exit, ClossMoment::DuringASweep},
    {"ExitBeforeTheSwitchOffIsConfirmed", ClossWayOut::Exit, ClossMoment::BeforeTheSwitchOffIsConfirmed},
    {"ExitWithAStartWaiting", ClossWayOut::Exit, ClossMoment::StartWaitingForTheSlot},
    {"ScreenEndAtAPrompt", ClossWayOut::ScreenEnd, ClossMoment::AtAPrompt},
    {"ScreenEndDuringASweep", ClossWayOut::ScreenEnd, ClossMoment::DuringASweep},
    {"ScreenEndBeforeTheSwitchOffIsConfirmed", ClossWayOut::ScreenEnd, ClossMoment::BeforeTheSwitchOffIsConfirmed},
    {"ScreenEndWithAStartWaiting", ClossWayOut::ScreenEnd, ClossMoment::StartWaitingForTheSlot},
    {"SlotStopAtAPrompt", ClossWayOut::SlotStop, ClossMoment::AtAPrompt},
    {"SlotStopDuringASweep", ClossWayOut::SlotStop, ClossMoment::DuringASweep},
    {"SlotStopBeforeTheSwitchOffIsConfirmed", ClossWayOut::SlotStop, ClossMoment::BeforeTheSwitchOffIsConfirmed},
    // The slot's stop asks the holder: with a start waiting, the holder is
    // the other measurement, not the screen.
};

INSTANTIATE_TEST_SUITE_P(Cases, CableLossWaysOut, ::testing::ValuesIn(kClossWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
