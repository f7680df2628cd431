// Screens that are not measuring, and the measurement slot: each screen
// shown and idle, its keypad, its Exit and its Load/Save, and the main
// menu's remote entry, send their precautionary switch-off and their
// settings while the slot is free, and nothing at all while another
// measurement holds it (a remote client's distance sweep, held here by the
// test). The screen's own run then sends what it needs at its start.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "ModalAnswer.h"
#include "SweepBoxAnswerer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "shell/MainMenu.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kIdleScenario = R"({"noise_floor_dbm": -120, "noise_jitter_db": 0, "return_loss_db": 20})";

// Every screen the sites below reach, published through the Gp_ globals.
class IdleScreens : public ::testing::Test {
protected:
    // The order matters: the globals are published before the screens are built, and the slot is
    // cleared because it is shared by the whole process, where a hold left by an earlier test
    // would block this one.
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        // The keypad is made once and kept for later tests; TearDown leaves it alone.
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        MeasurementSlot::Clear();
        ASSERT_EQ(o.Load(301), 0);
        pvt = std::make_unique<PIMvsTime_Form>(nullptr, "frm_PIMvsTime");
        Gp_PIMvsTime_Form = pvt.get();
        live = std::make_unique<PIM_RLOSS_From>(nullptr, "PIM_RLoss_Form", 0);
        {
            // The allowance covers this one construction and ends with the block, so the screen's
            // later actions run without it.
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            freq = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        // Requests queued by the constructors go out here, before a test marks its place in the
        // log.
        DrainHardwareQueue();
    }
    void TearDown() override
    {
        // The slot is freed and the screens are closed first; the queue is drained before the
        // objects are deleted, so that work posted by closing finishes while the screens still
        // exist.
        MeasurementSlot::Clear();
        for (QWidget* w : std::initializer_list<QWidget*>{pvt.get(), live.get(), freq.get(), o.sweep.get(),
                                                          o.dasTx.get(), o.oldDtf.get()})
            if (w->isVisible())
                w->close();
        live->btn_Exit_Clicked();
        DrainHardwareQueue();
        menu.reset();
        live.reset();
        freq.reset();
        Gp_PIMvsTime_Form = nullptr;
        pvt.reset();
        Gp_Buzzer = nullptr;
    }

    // The Load/Save dialog, left with Back.
    static void loadSave(QPushButton* button)
    {
        // The answer is set up before the click, because the click does not return until the modal
        // dialog has been left.
        answerModalClick("ManageState_Form", "btn_Exit");
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool sent(size_t from, const std::string& prefix) const { return countRequests(sim, from, prefix) > 0; }

    TestRoot root;
    HwSim sim{kIdleScenario};
    InstrumentObjects o;
    std::unique_ptr<Buzzer> buzzer;
    std::unique_ptr<PIMvsTime_Form> pvt;
    std::unique_ptr<PIM_RLOSS_From> live;
    std::unique_ptr<FreqSweep_Form> freq;
    std::unique_ptr<MainMenu> menu;
};

// The newline is part of the text, so as prefixes these match the complete request.
const std::vector<std::string> kOffs{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"};

}  // namespace

TEST_F(IdleScreens, SendNothingWhileAnotherMeasurementHoldsTheSlot)
{
    // One row of the table below: before brings the screen into its starting state, act is the
    // step under test, and freeSends lists prefixes that must appear, in no checked order.
    struct Site {
        const char* name;
        std::function<void()> before;  // with the slot free
        std::function<void()> act;
        std::vector<std::string> freeSends;  // request beginnings that go out with the slot free
    };
    const std::vector<Site> sites = {
        {"PIM vs. Time shown", [] {}, [&] { pvt->show(); }, {"set:txfreq[1] ", "set:txlevel[2] ", "set:rxfreq "}},
        {"PIM vs. Time Exit", [&] { pvt->show(); }, [&] { pvt->Exit(); }, kOffs},
        {"PIM vs. Time Load/Save", [&] { pvt->show(); }, [&] { loadSave(pvt->btn_LoadState); },
         {kOffs[0], kOffs[1], "set:txlevel[1] "}},
        {"PIM vs. Time power keypad", [&] { pvt->show(); },
         [&] {
             answerModal("dlg_EnterNumber", [](QWidget* pad) {
                 // 30 entered on the pad goes out as 30000, a factor of 1000.
                 Gp_NumericKeyPad->lbl_Value->setText("30");
                 clickButton(pad, "btn_Ent");
             });
             pvt->SetP();
         },
         {kOffs[0], "set:txlevel[1] 30000"}},
        {"live PIM Exit, its slot taken over", [&] {
             live->show();
             // Showing the screen starts a run that takes the slot. It is stopped from outside and
             // waited for, so that Exit below finds no run of its own to end.
             ASSERT_TRUE(QTest::qWaitFor([] { return MeasurementSlot::Holder() == MeasurementKind::LivePim; }, 3000));
             MeasurementSlot::StopHolder();
             ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));
         },
         [&] { live->btn_Exit_Clicked(); }, kOffs},
        {"RX interference shown", [] {}, [&] { freq->show(); }, {"set:rxnos 4", kOffs[0]}},
        {"RX interference Exit", [&] { freq->show(); }, [&] { freq->Exit(); }, kOffs},
        {"RX interference Load/Save", [&] { freq->show(); }, [&] { loadSave(freq->btn_LoadState); }, kOffs},
        {"PIM sweep shown", [] {}, [&] { o.sweep->show(); }, kOffs},
        {"PIM sweep Exit", [&] { o.sweep->show(); }, [&] { o.sweep->Exit(); }, kOffs},
        {"PIM sweep Load/Save", [&] { o.sweep->show(); }, [&] { loadSave(o.sweep->btn_LoadState); }, kOffs},
        {"DAS TX Exit", [&] { o.dasTx->show(); }, [&] { o.dasTx->Exit(); },
         {"set:txonoff[1] 0", "set:txcwonoff[1] 0"}},
        {"distance-to-fault (older) Load/Save", [&] { o.oldDtf->show(); },
         [&] { loadSave(o.oldDtf->btn_LoadState); }, kOffs},
        {"main menu's remote entry", [&] { menu = std::make_unique<MainMenu>(); },
         [&] {
             answerModalClick("In Remote Mode", "btn_OK");
             QTest::mouseClick(menu->btn_DTF, Qt::LeftButton);
         },
         kOffs},
    };
    for (const Site& site : sites) {
        // The held pass comes first and must send nothing; the free pass then shows that the same
        // act does send, so the silence came from the slot and not from an act without effect.
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(site.name) + (held ? ", slot held" : ", slot free"));
            site.before();
            // An ASSERT inside before leaves just that lambda, so its failure has to be looked up
            // here to stop the test.
            ASSERT_FALSE(HasFatalFailure());
            // Clears out what before queued, so the requests counted from the mark below belong to
            // act alone.
            DrainHardwareQueue();
            MeasurementSlot::Hold hold = 0;
            if (held) {
                hold = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
                ASSERT_NE(hold, 0u);
            }
            const size_t from = sim.requests().size();
            site.act();
            DrainHardwareQueue();
            if (held) {
                // Besides the empty log, the hold must still be the current one: the screen may
                // neither send nor take the slot over.
                EXPECT_EQ(sim.requests(from), std::vector<std::string>{});
                EXPECT_EQ(MeasurementSlot::Current(), hold);
                MeasurementSlot::GiveBack(hold);
            } else {
                for (const std::string& request : site.freeSends)
                    EXPECT_TRUE(sent(from, request)) << request;
            }
        }
    }
}

// Shown and set while another measurement holds the slot, PIM vs. Time sends
// nothing; its own Start, once the slot is free, sends the whole set-up with
// the new power before the tones go on.
TEST_F(IdleScreens, PimVsTimeSendsWhatWasHeldBackWhenItsRunStarts)
{
    const MeasurementSlot::Hold hold = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
    ASSERT_NE(hold, 0u);
    size_t from = sim.requests().size();
    pvt->show();
    answerModal("dlg_EnterNumber", [](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("30");
        clickButton(pad, "btn_Ent");
    });
    pvt->SetP();
    DrainHardwareQueue();
    EXPECT_EQ(sim.requests(from), std::vector<std::string>{});
    MeasurementSlot::GiveBack(hold);

    from = sim.requests().size();
    pvt->Start();
    // The tone-on request ends the wait, so the copy of the log taken next contains the set-up
    // sent before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(from, "set:txonoff[1] 1"); }, 3000));
    const std::vector<std::string> r = sim.requests(from);
    // Finds the first request that starts with prefix, or r.end() if there is none. rfind with
    // position 0 tests the start of the string alone.
    const auto at = [&](const std::string& prefix) {
        return std::find_if(r.begin(), r.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    ASSERT_NE(at("set:txfreq[1] "), r.end());
    ASSERT_NE(at("set:txlevel[2] 30000"), r.end());
    ASSERT_NE(at("set:rxfreq "), r.end());
    // Both iterators point into r, so comparing them compares the order of sending: power and
    // receive frequency before the tone.
    EXPECT_LT(at("set:txlevel[2] 30000"), at("set:txonoff[1] 1"));
    EXPECT_LT(at("set:rxfreq "), at("set:txonoff[1] 1"));
    pvt->Stop();
    DrainHardwareQueue();

    // Set-up sent whole: the next Start sends none of it again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pvt->Engine().Running(); }, 5000));
    // The mark is taken after the engine has stopped, to leave out the first run's requests.
    from = sim.requests().size();
    pvt->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(from, "set:txonoff[1] 1"); }, 3000));
    // The tone-on request is already in the log, so a repeated power setting ahead of it would
    // show here.
    EXPECT_FALSE(sent(from, "set:txlevel"));
    pvt->Stop();
}
