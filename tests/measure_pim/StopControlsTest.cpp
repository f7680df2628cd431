// Every stop control of the PIM screens, given while each single request of
// the start's set-up and switch-on is held by the simulator: nothing goes on
// and nothing of the set-up goes out after the stop, every tone reads off at
// the end, and the transmitter is known off. Live PIM: TX OFF, the history
// view's Stop, the remote TX OFF (the UDP link), Exit and a screen change
// (the slot's stop), with the tones switched on as they are, after a full
// levelling and after a quick one (which switches each tone on alone). PIM
// vs. Time: Stop, Exit, the remote stop and leave, and a screen change, with
// the set-up sent on show and as the start's own (after a show while another
// measurement held the slot; a remote start always sends it).
#include "LivePimFixture.h"
#include "PIMvsTimeFixture.h"
#include "StopEachRequest.h"

#include "core/RemoteBridge.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/UdpLink.h"
#include "measure/pim/PIMvsTime_Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace stopcontrols {

const std::vector<std::string> kTones{"txonoff[1]", "txonoff[2]"};

// The receiver's readings, which go on beside the openings.
bool reading(const std::string& request)
{
    return request == "get:rxmagangfwdrev\n" || request == "get:rxmagang\n";
}

// ---- Live PIM ---------------------------------------------------------------------------

enum class LiveStop { TxOff, HistoryStop, RemoteTxOff, Exit, ScreenChange };
enum class Levelling { None, Full, Quick };

struct LiveCase {
    const char* name;
    LiveStop stop;
    Levelling levelling;
    friend void PrintTo(const LiveCase& c, std::ostream* out) { *out << c.name; }
};

class LiveStops : public LivePim, public ::testing::WithParamInterface<LiveCase> {
protected:
    void SetUp() override
    {
        LivePim::SetUp();
        view = std::make_unique<PIMvsTime_Form>(nullptr, "frm_PIMvsTime");
        Gp_PIMvsTime_Form = view.get();
    }
    void TearDown() override
    {
        if (view->isVisible())
            view->Exit();
        view->Engine().Wait();
        HardwareQueue::Instance().WaitForAll();
        LivePim::TearDown();
        Gp_PIMvsTime_Form = nullptr;
        view.reset();
    }

    // The UDP link's transmitter switch, as its peer sends it; returns once
    // the screen has taken the press.
    void remoteSwitch(bool on)
    {
        std::thread peer([on] { CMD_SetVariable("TxOnOff", on ? "1" : "0"); });
        peer.join();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->TxOn == (on ? 1 : 0); }, 5000));
    }

    stopeach::Way way(const LiveCase& c)
    {
        stopeach::Way w;
        w.name = c.name;
        const Levelling levelling = c.levelling;
        const LiveStop stop = c.stop;
        w.prepare = [this, levelling, stop] {
            if (!screen->isVisible())
                open();
            if (stop == LiveStop::HistoryStop && !view->isVisible())
                screen->btn_DisplayPIMvsTime_Clicked();
            generator.NoCalTx = levelling == Levelling::None;
            tp().NeedCal = levelling == Levelling::Full;
        };
        w.start = [this, stop] {
            if (stop == LiveStop::RemoteTxOff)
                remoteSwitch(true);
            else if (stop == LiveStop::HistoryStop)
                view->Start();
            else
                screen->btn_On_Clicked();
        };
        w.stop = [this, stop] {
            switch (stop) {
            case LiveStop::TxOff: screen->btn_Off_Clicked(); break;
            case LiveStop::HistoryStop: view->Stop(); break;
            case LiveStop::RemoteTxOff: remoteSwitch(false); break;
            case LiveStop::Exit: screen->btn_Exit_Clicked(); break;
            case LiveStop::ScreenChange: MeasurementSlot::StopHolder(); break;
            }
        };
        if (stop == LiveStop::Exit || stop == LiveStop::ScreenChange)
            // The readings end, and the slot goes back after their switch-off.
            w.over = [this] { return !screen->Engine->Running() && !MeasurementSlot::Held(); };
        else
            // The period ends: the transmitter shown off once its switch-off
            // is confirmed, the readings going on.
            w.over = [this] {
                return screen->TxOn == 0 && !screen->Engine->TxOn() && screen->lbl_RF_Sate->text().contains("TX OFF") &&
                       !screen->RequestsPending();
            };
        // The end's events (the run's end told to the screen) are taken
        // before the next start.
        w.after = [] {
            DrainHardwareQueue();
            QCoreApplication::sendPostedEvents();
        };
        return w;
    }

    std::unique_ptr<PIMvsTime_Form> view;
};

TEST_P(LiveStops, NothingGoesOnAfterTheStop)
{
    const LiveCase& c = GetParam();
    const stopeach::Way w = way(c);
    // The quick levelling switches tone 2 on alone, then both, before On
    // switches both on.
    const int lastOn = c.levelling == Levelling::Quick ? 3 : 1;
    const std::vector<std::string> opening = stopeach::Opening(sim, w, "set:txonoff[2] 1\n", reading, lastOn);
    ASSERT_FALSE(HasFailure());
    stopeach::ExpectEachHeld(sim, w, opening, kTones, [&] {
        EXPECT_FALSE(MEAS_TxMayBeOn());
        // A levelling the stop came into levelled nothing.
        if (c.levelling == Levelling::Full && !tp().Calibrated) {
            EXPECT_TRUE(tp().NeedCal);
        }
    });
}

const LiveCase kLiveCases[] = {
    {"TxOff", LiveStop::TxOff, Levelling::None},
    {"HistoryStop", LiveStop::HistoryStop, Levelling::None},
    {"RemoteTxOff", LiveStop::RemoteTxOff, Levelling::None},
    {"Exit", LiveStop::Exit, Levelling::None},
    {"ScreenChange", LiveStop::ScreenChange, Levelling::None},
    {"TxOffWhileLevelling", LiveStop::TxOff, Levelling::Full},
    {"ExitWhileLevelling", LiveStop::Exit, Levelling::Full},
    {"TxOffInAQuickLevelling", LiveStop::TxOff, Levelling::Quick},
    {"HistoryStopInAQuickLevelling", LiveStop::HistoryStop, Levelling::Quick},
    {"RemoteTxOffInAQuickLevelling", LiveStop::RemoteTxOff, Levelling::Quick},
    {"ExitInAQuickLevelling", LiveStop::Exit, Levelling::Quick},
    {"ScreenChangeInAQuickLevelling", LiveStop::ScreenChange, Levelling::Quick},
};

INSTANTIATE_TEST_SUITE_P(Cases, LiveStops, ::testing::ValuesIn(kLiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- PIM vs. Time ------------------------------------------------------------------------

enum class PvtStop { Stop, Exit, RemoteStop, RemoteLeave, ScreenChange };

struct PvtCase {
    const char* name;
    PvtStop stop;
    bool setUpLost;  // the set-up did not go out on show: the start sends it
    friend void PrintTo(const PvtCase& c, std::ostream* out) { *out << c.name; }
};

class PvtStops : public PIMvsTimeScreen, public ::testing::WithParamInterface<PvtCase> {
protected:
    void SetUp() override
    {
        PIMvsTimeScreen::SetUp();
        form->RegisterRemote();
        form->show();
        DrainHardwareQueue();
    }
    void TearDown() override
    {
        form->Engine().Stop();
        form->Engine().Wait();
        HardwareQueue::Instance().WaitForAll();
        PIMvsTimeScreen::TearDown();
    }
    void remote(int code)
    {
        QApplication::postEvent(form.get(), new RemoteCommandEvent(code));
        QCoreApplication::sendPostedEvents(form.get());
    }

    stopeach::Way way(const PvtCase& c)
    {
        stopeach::Way w;
        w.name = c.name;
        const PvtStop stop = c.stop;
        const bool lost = c.setUpLost;
        const bool remoteStart = stop == PvtStop::RemoteStop || stop == PvtStop::RemoteLeave;
        w.prepare = [this, lost] {
            if (lost) {
                // Another measurement held the slot when the screen came up:
                // its set-up is lost.
                const MeasurementSlot::Hold other =
                    MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
                form->show();
                DrainHardwareQueue();
                MeasurementSlot::GiveBack(other);
            } else if (form->isHidden()) {
                form->show();
                DrainHardwareQueue();
            }
        };
        w.start = [this, remoteStart] {
            if (remoteStart)
                remote(RMT_CMD_PVT_START);
            else
                form->Start();
        };
        w.stop = [this, stop] {
            switch (stop) {
            case PvtStop::Stop: form->Stop(); break;
            case PvtStop::Exit: form->Exit(); break;
            case PvtStop::RemoteStop: remote(RMT_CMD_PVT_STOP); break;
            case PvtStop::RemoteLeave: remote(RMT_CMD_LEAVE); break;
            case PvtStop::ScreenChange: MeasurementSlot::StopHolder(); break;
            }
        };
        w.over = [this] {
            return form->Running.load() == 0 && !form->Engine().Running() && !MeasurementSlot::Held();
        };
        // The end's events (the run's end told to the screen) are taken
        // before the next start.
        w.after = [] {
            DrainHardwareQueue();
            QCoreApplication::sendPostedEvents();
        };
        return w;
    }
};

TEST_P(PvtStops, NothingGoesOnAfterTheStop)
{
    const PvtCase& c = GetParam();
    const stopeach::Way w = way(c);
    const std::vector<std::string> opening = stopeach::Opening(sim, w, "set:txonoff[2] 1\n", reading);
    ASSERT_FALSE(HasFailure());
    if (c.setUpLost || c.stop == PvtStop::RemoteStop || c.stop == PvtStop::RemoteLeave) {
        // The set-up is the start's own, ahead of its switch-on (a remote
        // start always sends it).
        EXPECT_EQ(opening.front(), "set:txfreq[1] 869000\n");
    }
    stopeach::ExpectEachHeld(sim, w, opening, kTones, [] { EXPECT_FALSE(MEAS_TxMayBeOn()); });
}

const PvtCase kPvtCases[] = {
    {"Stop", PvtStop::Stop, false},
    {"Exit", PvtStop::Exit, false},
    {"RemoteStop", PvtStop::RemoteStop, false},
    {"RemoteLeave", PvtStop::RemoteLeave, false},
    {"ScreenChange", PvtStop::ScreenChange, false},
    {"StopInTheStartsSetUp", PvtStop::Stop, true},
    {"ExitInTheStartsSetUp", PvtStop::Exit, true},
    {"ScreenChangeInTheStartsSetUp", PvtStop::ScreenChange, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, PvtStops, ::testing::ValuesIn(kPvtCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace stopcontrols
