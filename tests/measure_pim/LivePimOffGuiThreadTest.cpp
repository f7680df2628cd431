// The live PIM screen's own requests (set-up, keypads, IM choice, On, Off,
// the switch-off on leaving) never go out on the GUI thread, and a switch-off
// held back by the hardware server keeps its place before the next set-up.
#include "LivePimFixture.h"
#include "ModalAnswer.h"
#include "RemoteClient.h"
#include "ScopedGlobal.h"
#include "SimReplies.h"

#include "instrument/LinePowerLimit.h"

#include "measure/pim/PIM_RLOSS_2_Form.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::string joined(const std::vector<std::string>& requests)
{
    std::string all;
    for (const std::string& r : requests)
        all += r + "; ";
    return all;
}

long indexOf(const std::vector<std::string>& r, const std::string& request, long from = 0)
{
    const auto at = std::find(r.begin() + from, r.end(), request);
    return at == r.end() ? -1 : long(at - r.begin());
}

TEST_F(LivePim, NoRequestOnTheGuiThreadFromShowToExit)
{
    generator.NoCalTx = false;  // On levels both tones first
    const size_t from = mark();
    GuiThreadRequests rec;
    open();
    // Tone 1 on the keypad, then the IM choice it opens (model 301: either side).
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("762");
        answerModal("frm_SelectIMHL", [&](QWidget* dialog) {
            clickButton(dialog, "rb_IM3H");
            clickButton(dialog, "btn_OK");
        });
        clickButton(pad, "btn_Ent");
    });
    screen->SetF1();
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("40");
        clickButton(pad, "btn_Ent");
    });
    screen->SetP1();
    // The power's levelling and its progress box are over before the IM
    // dialog comes up: a box shown over the dialog would take the clicks
    // meant for it.
    settle();
    answerModal("frm_SelectIMHL", [&](QWidget* dialog) {
        clickButton(dialog, "rb_IM3L");
        clickButton(dialog, "btn_OK");
    });
    screen->SetIM();
    settle();
    EXPECT_EQ(screen->btn_IM->text(), "IM3 @ 704.0 MHz");
    on(1);
    screen->btn_Off_Clicked();
    screen->btn_Exit_Clicked();
    settle();
    EXPECT_TRUE(rec.Taken().empty()) << joined(rec.Taken());

    // They all went out, in the order asked.
    const auto r = sim.requests(from);
    long at = 0;
    for (const char* request : {"set:txfreq[1] 760000\n", "set:txlevel[2] 43000\n", "set:txfreq[1] 762000\n",
                                "set:rxfreq 791000\n", "set:txlevel[2] 40000\n", "set:rxfreq 704000\n",
                                "set:txlevel[1] 40000\n", "set:txonoff[1] 1\n", "get:rxmagangfwdrev\n",
                                "set:txonoff[1] 0\n"}) {
        at = indexOf(r, request, at);
        ASSERT_GE(at, 0) << request << joined(r);
    }
    EXPECT_FALSE(screen->Engine->Running());
    EXPECT_FALSE(screen->Engine->TxOn());
}

// Left and shown again while the hardware server holds back the switch-off,
// or the set-up of the showing before (whose readings had not begun): both
// return at once, and the new set-up and its readings follow the switch-off.
TEST_F(LivePim, ShownAgainWhileARequestIsHeldBackItsSetUpFollowsTheSwitchOff)
{
    struct Case {
        const char* name;
        const char* fault;
        bool firstShowOn;  // shown and switched on before, else shown just now
    };
    const Case cases[] = {
        {"switch-off held", "sim.fault txonoff[1]@1 delay 1000", true},
        {"set-up held", "sim.fault txfreq[1]@1 delay 1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.firstShowOn) {
            open();
            on(1);
        }
        ASSERT_EQ(sim.send(c.fault), "OK");
        const size_t from = mark();
        GuiTicks ticks(20);
        QElapsedTimer took;
        took.start();
        if (!c.firstShowOn)
            screen->show();
        screen->btn_Exit_Clicked();
        screen->show();
        EXPECT_LT(took.elapsed(), 100);
        EXPECT_EQ(screen->lbl_RF_Sate->text(), "Working...");

        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().contains("TX OFF"); }, 4000));
        EXPECT_GE(took.elapsed(), 1000);
        EXPECT_GE(ticks.count(), 30);
        EXPECT_LT(ticks.longestGapMs(), 500);
        settle();
        const auto r = sim.requests(from);
        const long off = indexOf(r, "set:txonoff[1] 0\n");
        ASSERT_GE(off, 0) << joined(r);
        const long setUp = indexOf(r, "set:txfreq[1] 760000\n", off);
        ASSERT_GT(setUp, off) << joined(r);
        const long setUpEnd = indexOf(r, "set:txlevel[2] 43000\n", setUp);
        ASSERT_GT(setUpEnd, setUp) << joined(r);
        // No reading between the switch-off and the end of the new set-up.
        EXPECT_EQ(std::count(r.begin() + off, r.begin() + setUpEnd, "get:rxmagangfwdrev\n"), 0) << joined(r);
        EXPECT_GE(indexOf(r, "get:rxmagangfwdrev\n", setUpEnd), 0) << joined(r);
        EXPECT_TRUE(screen->Engine->Running());
        EXPECT_EQ(screen->TxOn, 0);
        screen->btn_Exit_Clicked();
        settle();
    }
}

// Left while a reading is held back, shown and hidden again before that
// run has ended: the readings of the new showing never start.
TEST_F(LivePim, HiddenBeforeItsReadingsCouldStartTakesNone)
{
    open();
    on(1);
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 800"), "OK");
    const size_t from = mark();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(from, "get:rxmagangfwdrev\n"); }, 2000));
    screen->btn_Exit_Clicked();
    screen->show();
    screen->hide();
    QTest::qWait(1000);
    settle();
    EXPECT_FALSE(screen->Engine->Running());
    EXPECT_FALSE(screen->Engine->StartQueued());
    const auto r = sim.requests(from);
    const long setUpEnd = indexOf(r, "set:txlevel[2] 43000\n");
    ASSERT_GE(setUpEnd, 0) << joined(r);
    EXPECT_LT(indexOf(r, "get:rxmagangfwdrev\n", setUpEnd), 0) << joined(r);
}

TEST_F(LivePim, OlderPiecesMakeNoRequestOnTheGuiThread)
{
    const size_t from = mark();
    GuiThreadRequests rec;
    // The older cycle: On, a reading, Off, and its loop until it is left.
    screen->btn_On_Clicked2();
    // The switch-on goes out before Off: an Off given first would leave the
    // tones off.
    DrainHardwareQueue();
    screen->ReadPoint2();
    screen->btn_Off_Clicked2();
    screen->RunState = 1;
    QTimer::singleShot(200, screen.get(), [&] { screen->RunState = 4; });
    QTimer::singleShot(400, screen.get(), [&] { screen->RunState = 2; });
    screen->RunLoop();
    settle();
    // The alternative meter screen, shown and left at once.
    PIM_RLOSS_2_Form form(nullptr, "PIM_RLOSS_2_Form");
    QTimer::singleShot(300, &form, [&] { form.btn_SingleFreq_Exit->click(); });
    form.show();
    DrainHardwareQueue();
    EXPECT_TRUE(rec.Taken().empty()) << joined(rec.Taken());
    const auto r = sim.requests(from);
    EXPECT_GE(indexOf(r, "get:rxmagangfwdrev\n"), 0);
    EXPECT_GE(indexOf(r, "set:txonoff[1] 1\n"), 0);
    EXPECT_GE(indexOf(r, "set:rxfreq 706000\n"), 0);
}

}  // namespace

// On line power above the limit, On first takes the receiver out of its
// low-noise mode (then tells the user), in order before the tones go on, and
// none of it on the GUI thread.
TEST_F(LivePim, LinePowerLimitSwitchesTheSamplesBeforeTheTonesGoOn)
{
    bar->hardware.ACPowerLimitOn = true;
    bar->hardware.ACPowerTxLimit = 43;
    LINEPOWER_SetOnLinePowerSource([] { return 1; });
    ScopeExit unwire([] { LINEPOWER_SetOnLinePowerSource(nullptr); });
    tp().TargetTxPower = 44.0;
    simReply(sim, "rxnos", "OK 64\n");
    open();
    settle();
    std::vector<QString> boxes;
    answerModal("Warining OK", [&](QWidget* box) {
        boxes.push_back(box->findChild<QLabel*>("lbl_Message")->text());
        clickButton(box, "btn_OK");
    });
    const size_t from = mark();
    GuiThreadRequests rec;
    screen->btn_On_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, 3000));
    settle();
    screen->btn_Off_Clicked();
    settle();
    EXPECT_EQ(boxes, std::vector<QString>{"When running on AC power above 43.0 dBm \nthe mode is switched from Low Noise to Normal"});
    const auto r = sim.requests(from);
    const long get = indexOf(r, "get:rxnos\n");
    const long set = indexOf(r, "set:rxnos 16\n");
    const long toneOn = indexOf(r, "set:txonoff[1] 1\n");
    ASSERT_GE(get, 0) << joined(r);
    EXPECT_GT(set, get) << joined(r);
    EXPECT_GT(toneOn, set) << joined(r);
    EXPECT_TRUE(rec.Taken().empty()) << joined(rec.Taken());
}
