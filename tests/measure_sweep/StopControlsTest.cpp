// Every stop control of the sweep library's transmitting screens, given while
// each single request of the start's set-up and switch-on is held by the
// simulator: nothing goes on and nothing of the set-up goes out after the
// stop (the switch-off follows at once), every switch reads off at the end,
// and the transmitter is known off. The PIM sweep (its levels or its
// levelling, the tones' and the receiver's frequencies, both tones on):
// Stop, Exit and a screen change (the slot's stop). DAS transmit (the tone's
// frequency and level, a reading, its CW and the tone on): Stop, Exit and a
// screen change.
#include "GuiThreadRequests.h"
#include "StopEachRequest.h"
#include "SweepEnds.h"

#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace sweepstops {

enum class Screen { PimSweep, PimSweepLevelled, DasTx };
enum class Stop { Button, Exit, ScreenChange };

struct Case {
    const char* name;
    Screen screen;
    Stop stop;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class SweepStops : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
        MSGBOX_CreateSharedBoxes();
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        const Case& c = GetParam();
        if (c.screen == Screen::DasTx) {
            das = openDasTx(rig, 2, 890.0, 881.0, 894.0);
        } else {
            sweep = std::make_unique<PIMSweep2_Form>(nullptr, "PIM Sweep", Qt::Window);
            useOneSweepOfThreePoints(sweep.get());
            sweep->show();
        }
        DrainHardwareQueue();
    }
    void TearDown() override
    {
        if (das && das->isVisible())
            das->Exit();
        if (sweep && sweep->isVisible())
            sweep->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return over(); }, 20000));
        DrainHardwareQueue();
        das.reset();
        sweep.reset();
        PIMSweep2_Form::ConfigSweepFreqHook = {};
        MEAS_ForgetTxState();
    }

    bool over() const
    {
        if (das)
            return !das->Tone->Running() && !das->Tone->StartQueued() && !MeasurementSlot::Held();
        return !sweep->Running && !sweep->Engine->Running() && !sweep->Engine->StartQueued() &&
               !MeasurementSlot::Held();
    }

    stopeach::Way way(const Case& c)
    {
        stopeach::Way w;
        w.name = c.name;
        const bool levelled = c.screen == Screen::PimSweepLevelled;
        w.prepare = [this, levelled] {
            QWidget* screen = das ? static_cast<QWidget*>(das.get()) : sweep.get();
            if (!screen->isVisible()) {
                screen->show();
                DrainHardwareQueue();
            }
            rig.generator.NoCalTx = !levelled;
            if (sweep)
                rig.bar->testPoint.NeedCal = levelled;
        };
        w.start = [this] {
            if (das)
                das->Start();
            else
                sweep->btn_StartPlot->click();
        };
        const Stop stop = c.stop;
        w.stop = [this, stop] {
            switch (stop) {
            case Stop::Button:
                if (das)
                    das->Stop();
                else
                    sweep->btn_StopPlot->click();
                break;
            case Stop::Exit:
                if (das)
                    das->Exit();
                else
                    sweep->Exit();
                break;
            case Stop::ScreenChange: MeasurementSlot::StopHolder(); break;
            }
        };
        w.over = [this] { return over(); };
        // The end's events (the run's end told to the screen) are taken
        // before the next start.
        w.after = [] {
            DrainHardwareQueue();
            QCoreApplication::sendPostedEvents();
        };
        return w;
    }

    SweepRig rig;
    WarningBoxLog boxes;
    std::unique_ptr<DAS_Tx_Form> das;
    std::unique_ptr<PIMSweep2_Form> sweep;
};

// The readings and the DAS tone's watch, which go on beside the openings.
bool reading(const std::string& request)
{
    return request == "get:rxmagangfwdrev\n" || request == "get:rxmagang\n" || request == "get:txonoff[2]\n";
}

TEST_P(SweepStops, NothingGoesOnAfterTheStop)
{
    const Case& c = GetParam();
    const stopeach::Way w = way(c);
    const bool dasTx = c.screen == Screen::DasTx;
    // Either screen's last switch-on is tone 2's (the DAS tone's CW goes
    // on before it).
    const std::vector<std::string> opening = stopeach::Opening(rig.sim, w, "set:txonoff[2] 1\n", reading);
    ASSERT_FALSE(HasFailure());
    // The opening holds set-up requests ahead of its switch-on.
    EXPECT_TRUE(stopeach::SetUp(opening.front())) << opening.front();
    const std::vector<std::string> switches = dasTx ? std::vector<std::string>{"txonoff[2]", "txcwonoff[2]"}
                                                    : std::vector<std::string>{"txonoff[1]", "txonoff[2]"};
    stopeach::ExpectEachHeld(rig.sim, w, opening, switches, [] { EXPECT_FALSE(MEAS_TxMayBeOn()); });
}

const Case kCases[] = {
    {"PimSweepStop", Screen::PimSweep, Stop::Button},
    {"PimSweepExit", Screen::PimSweep, Stop::Exit},
    {"PimSweepScreenChange", Screen::PimSweep, Stop::ScreenChange},
    {"PimSweepStopWhileLevelling", Screen::PimSweepLevelled, Stop::Button},
    {"PimSweepExitWhileLevelling", Screen::PimSweepLevelled, Stop::Exit},
    {"DasTxStop", Screen::DasTx, Stop::Button},
    {"DasTxExit", Screen::DasTx, Stop::Exit},
    {"DasTxScreenChange", Screen::DasTx, Stop::ScreenChange},
};

INSTANTIATE_TEST_SUITE_P(Cases, SweepStops, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace sweepstops
