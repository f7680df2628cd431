// Leaving the distance screen ends everything it started, whichever way it is
// left and whatever moment of a flow it meets: at a prompt, during a run,
// between a run's end and its confirmed switch-off, and with a Start waiting
// for the slot behind another holder. Afterwards no tone is switched on, no
// prompt shows, no setting goes out, the slot is free, and a new calibration
// works.
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "WaysOut.h"

#include "foundation/MeasurementSlot.h"

#include <QLabel>
#include <QTest>

#include <string>

namespace {

using namespace dtxtest;

enum class WayOut { Exit, Menu, SlotStop };
enum class Moment { AtAPrompt, DuringARun, BeforeTheSwitchOffIsConfirmed, StartWaitingForTheSlot };

struct WayOutCase {
    const char* name;
    WayOut way;
    Moment moment;
    friend void PrintTo(const WayOutCase& c, std::ostream* out) { *out << c.name; }
};

class DtxWaysOut : public Dtx, public ::testing::WithParamInterface<WayOutCase> {
protected:
    void TearDown() override
    {
        DTX_Form::OpenReportMenuHook = nullptr;
        Dtx::TearDown();
    }

    // The number of requests of key logged since from.
    int count(size_t from, const std::string& key) const { return countRequests(*sim, from, key); }

    // A calibration of both halves from the dialog, its prompts not answered.
    void startCalibration()
    {
        screen->DTP_CalRequested = true;
        screen->DTF_CalRequested = true;
        screen->Calibrate();
    }

    // Holds the first prompt's answer back until the test says: the prompt
    // box is left open for the test's way out, or answered with the port on
    // the PIM standard.
    bool promptUp() const
    {
        const QWidget* box = Gp_WarningOK;
        return screen->Engine.WaitingForOperator && box && box->isVisible();
    }
    void answerPrompt()
    {
        port("pimstd");
        clickButton(Gp_WarningOK, "btn_OK");
    }

    void leave(WayOut way)
    {
        switch (way) {
        case WayOut::Exit:
            screen->btn_Exit_Clicked();
            return;
        case WayOut::Menu:
            DTX_Form::OpenReportMenuHook = [](QWidget*) {};
            screen->btn_OpenReportMenu_Clicked();
            return;
        case WayOut::SlotStop:
            // As the main menu asks before it opens a screen.
            MeasurementSlot::StopHolder();
            return;
        }
    }

    // Nothing of the screen's prompts is up.
    bool noPrompt() const
    {
        if (screen->Engine.WaitingForOperator)
            return false;
        const QWidget* box = Gp_WarningOK;
        if (!box || !box->isVisible())
            return true;
        const auto* label = box->findChild<QLabel*>("lbl_Message");
        return !(label && label->text().startsWith("Connect"));
    }
};

TEST_P(DtxWaysOut, NothingTheScreenStartedGoesOn)
{
    const WayOutCase& c = GetParam();
    start(P301);
    // The receiver's sample count the settings chose: the screen keeps none
    // of its own.
    waysout::settingsSamples(receiver, 128);
    screen->show();
    screen->RegisterRemote();
    DrainHardwareQueue();

    MeasurementSlot::Hold other = 0;
    switch (c.moment) {
    case Moment::AtAPrompt:
        startCalibration();
        ASSERT_TRUE(QTest::qWaitFor([&] { return promptUp(); }, 10000));
        break;
    case Moment::DuringARun: {
        // The reference's third reading is held: the run is under way.
        ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#3 delay 1500"), "OK");
        const size_t from = mark();
        startCalibration();
        ASSERT_TRUE(QTest::qWaitFor([&] { return promptUp(); }, 10000));
        answerPrompt();
        ASSERT_TRUE(QTest::qWaitFor([&] { return count(from, "get:rxmagangfwdrev") >= 3; }, 10000));
        break;
    }
    case Moment::BeforeTheSwitchOffIsConfirmed: {
        // Tone 1's second request, the switch-off at the reference's end
        // (the first switches it on), is answered late: the run's readings
        // are over, its end not.
        ASSERT_EQ(sim->send("sim.fault txonoff[1]#2 delay 1500"), "OK");
        const size_t from = mark();
        startCalibration();
        ASSERT_TRUE(QTest::qWaitFor([&] { return promptUp(); }, 10000));
        answerPrompt();
        ASSERT_TRUE(QTest::qWaitFor([&] { return count(from, "set:txonoff[1] 0") == 1; }, 30000));
        EXPECT_TRUE(screen->Engine.Running());
        break;
    }
    case Moment::StartWaitingForTheSlot:
        calibrateBoth();
        ASSERT_FALSE(HasFatalFailure());
        // Another holder that is ending (a remote sample-count change):
        // Start waits for it.
        other = MeasurementSlot::Take(MeasurementKind::Settings, MeasurementOrigin::Remote);
        ASSERT_NE(other, 0u);
        MeasurementSlot::MarkEnding(other);
        waysout::settingsSamples(receiver, 256);
        screen->btn_Start_Clicked();
        ASSERT_TRUE(screen->Engine.StartQueued());
        break;
    }

    const size_t from = mark();
    leave(c.way);
    EXPECT_FALSE(screen->Engine.StartQueued());
    EXPECT_TRUE(noPrompt());
    if (other != 0) {
        // What the way out handed the hardware queue meets the other holder,
        // then the holder ends.
        DrainHardwareQueue();
        MeasurementSlot::GiveBack(other);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MeasurementSlot::Held() && !screen->SweepRunning(); }, 30000));
    DrainHardwareQueue();
    // Long enough for a held reply to come, a flow to go on to its next
    // prompt or run, and a start that waited to begin.
    QTest::qWait(600);
    DrainHardwareQueue();

    EXPECT_TRUE(noPrompt());
    EXPECT_FALSE(MeasurementSlot::Held());
    // Whichever way out, the settings' sample count is the receiver's, and no
    // run changed it after; while the remote change held the slot, its count
    // became the settings'.
    waysout::expectNothingWentOn(*sim, from, c.moment == Moment::StartWaitingForTheSlot ? 256 : 128);

    // The screen calibrates again.
    ASSERT_EQ(sim->send("sim.clear"), "OK");
    if (!screen->isVisible())
        screen->show();
    calibrateBoth();
}

const WayOutCase kWaysOut[] = {
    {"ExitAtAPrompt", WayOut::Exit, Moment::AtAPrompt},
    {"ExitDuringARun", WayOut::Exit, Moment::DuringARun},
    {"ExitBeforeTheSwitchOffIsConfirmed", WayOut::Exit, Moment::BeforeTheSwitchOffIsConfirmed},
    {"ExitWithAStartWaiting", WayOut::Exit, Moment::StartWaitingForTheSlot},
    {"MenuAtAPrompt", WayOut::Menu, Moment::AtAPrompt},
    {"MenuDuringARun", WayOut::Menu, Moment::DuringARun},
    {"MenuBeforeTheSwitchOffIsConfirmed", WayOut::Menu, Moment::BeforeTheSwitchOffIsConfirmed},
    {"MenuWithAStartWaiting", WayOut::Menu, Moment::StartWaitingForTheSlot},
    {"SlotStopAtAPrompt", WayOut::SlotStop, Moment::AtAPrompt},
    {"SlotStopDuringARun", WayOut::SlotStop, Moment::DuringARun},
    {"SlotStopBeforeTheSwitchOffIsConfirmed", WayOut::SlotStop, Moment::BeforeTheSwitchOffIsConfirmed},
    // The slot's stop asks the holder: with a start waiting, the holder is
    // the other measurement, not the screen.
};

INSTANTIATE_TEST_SUITE_P(Cases, DtxWaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
