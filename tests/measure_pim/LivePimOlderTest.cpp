// Pieces of the live PIM screen that nothing reaches, built and driven by
// hand: the older cycle (its own reading, blocking loop, On and Off, SetFreq,
// SetIM700), the alternative meter screen PIM_RLOSS_2_Form and the
// frequency-allocation dialog.
#include "LivePimFixture.h"

#include "measure/pim/PIM_RLOSS_2_Form.h"
#include "measure/pim/frm_Frequency.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

size_t count(const std::vector<std::string>& requests, const std::string& request)
{
    return size_t(std::count(requests.begin(), requests.end(), request));
}

TEST_F(LivePim, OlderOnOffAndReading)
{
    size_t from = mark();
    screen->btn_On_Clicked2();
    EXPECT_EQ(screen->TxOn, 1);
    settle();
    EXPECT_TRUE(sent(from, "set:txonoff[1] 1\n"));
    EXPECT_TRUE(screen->Engine->TxLimitArmed());
    EXPECT_FALSE(screen->btn_Off->isHidden());
    EXPECT_TRUE(screen->btn_On->isHidden());
    from = mark();
    screen->btn_On_Clicked2();  // already on: nothing
    EXPECT_TRUE(sim.requests(from).empty());

    // A reading with the tones on: the level clamped to -140 ... -60 dBm, the
    // return loss from the VSWR object, the indicators blinking.
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_im3_dbm": -40})"), "OK");
    const int phase = screen->BlinkPhase;
    from = mark();
    screen->ReadPoint2();
    settle();
    EXPECT_TRUE(sent(from, "get:rxmagangfwdrev\n"));
    EXPECT_EQ(screen->LastReading, -60.0);
    EXPECT_EQ(screen->TotalPower, 43.0);
    EXPECT_NE(screen->BlinkPhase, phase);
    EXPECT_TRUE(QRegularExpression(R"(^Return Loss = \d+\.\d dB$)").match(screen->lbl_RLoss->text()).hasMatch())
        << screen->lbl_RLoss->text().toStdString();
    EXPECT_GE(screen->RLoss, 0.0);
    EXPECT_LE(screen->RLoss, 24.0);

    from = mark();
    screen->btn_Off_Clicked2();
    EXPECT_EQ(screen->TxOn, 0);
    settle();
    EXPECT_TRUE(sent(from, "set:txonoff[1] 0\n"));
    EXPECT_EQ(screen->lbl_RF_Sate->text(), "TX OFF");
    EXPECT_FALSE(screen->btn_On->isHidden());
    EXPECT_TRUE(screen->Engine->TxLimitArmed());  // its timers stay as they are
    screen->ReadPoint2();
    settle();
    EXPECT_EQ(screen->lbl_RLoss->text(), "Return Loss = --.- dB");

    // Out of band: the box, buttons back, no tones.
    tp().IMFrequency = 740.0;
    QString caption;
    answerModal("Warining OK", [&](QWidget* box) {
        caption = box->windowTitle();
        clickButton(box, "btn_OK");
    });
    from = mark();
    screen->btn_On_Clicked2();
    EXPECT_EQ(caption, "Frequency Error");
    EXPECT_EQ(screen->TxOn, 0);
    EXPECT_FALSE(sent(from, "set:txonoff[1] 1\n"));
    EXPECT_FALSE(screen->btn_On->isHidden());
    EXPECT_EQ(screen->ReadingEnabled, 1);
}

TEST_F(LivePim, OlderLoopWaitsForEventsReadsAndLeaves)
{
    const size_t start = mark();
    size_t whileWaiting = 0, beforeLeave = 0;
    screen->RunState = 0;
    QTimer::singleShot(200, screen.get(), [&] {
        whileWaiting = sim.requests(start).size();
        screen->RunState = 3;  // levelling (skipped), then readings
    });
    QTimer::singleShot(600, screen.get(), [&] {
        beforeLeave = mark();
        screen->RunState = 4;  // tones off, then readings
    });
    QTimer::singleShot(900, screen.get(), [&] { screen->RunState = 2; });
    screen->RunLoop();
    settle();
    EXPECT_EQ(screen->RunState, 2);
    EXPECT_EQ(whileWaiting, 0u);  // the waiting state sends nothing
    const auto all = sim.requests(start);
    EXPECT_GE(count(all, "get:rxmagangfwdrev\n"), 2u);
    const auto late = sim.requests(beforeLeave);
    EXPECT_GE(count(late, "set:txonoff[1] 0\n"), 2u);  // state 4, then leaving
    EXPECT_GE(count(late, "get:rxmagangfwdrev\n"), 1u);
}

TEST_F(LivePim, OlderSetFreqAndSetIM700)
{
    open();
    on(1);
    tp().F1 = 762.0;
    size_t from = mark();
    screen->SetFreq();
    EXPECT_EQ(screen->TxOn, 0);
    // Off goes to the engine's worker: the request follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent(from, "set:txonoff[1] 0\n"); }, 2000));
    settle();
    EXPECT_TRUE(sent(from, "set:txfreq[1] 762000\n"));
    EXPECT_TRUE(sent(from, "set:rxfreq 706000\n"));
    EXPECT_EQ(screen->btn_F1->text(), "762.0 MHz");

    answerModal("frm_SelectIMHL", [&](QWidget* dialog) {
        clickButton(dialog, "rb_IM3H");
        clickButton(dialog, "btn_OK");
    });
    from = mark();
    screen->SetIM700();
    settle();
    EXPECT_EQ(tp().IM_Side, 1);
    EXPECT_NEAR(tp().IMFrequency, 762.0 + 29.0, 1e-9);
    EXPECT_TRUE(sent(from, "set:rxfreq 791000\n"));
    EXPECT_EQ(screen->btn_IM->text(), "IM3 @ 791.0 MHz");
}

TEST_F(LivePim, PIM_RLOSS_2_FormLeftByExit)
{
    PIM_RLOSS_2_Form form(nullptr, "PIM_RLOSS_2_Form");
    EXPECT_EQ(form.Meter->objectName(), "PIM Meter");
    EXPECT_EQ(form.Meter->geometry(), QRect(0, 0, 160, 480));
    EXPECT_EQ(form.ValueLabel->geometry(), QRect(170, 10, 440, 140));
    EXPECT_EQ(tp().Units, 1);

    double whileIdle = -1, idleLater = -2;
    QString onText;
    // Driven by what the screen shows, not by the clock: a loaded machine may
    // serve the loop's 350 ms readings late.
    QTimer watch;
    QElapsedTimer sinceOn;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (!sinceOn.isValid()) {
            if (form.State != 1)
                return;  // the loop has not taken up its first state yet
            form.btn_On->click();
            sinceOn.start();
        } else if (whileIdle < 0 && (form.PIMValue >= 1.0 || sinceOn.elapsed() > 20000)) {
            onText = form.lbl_RLoss->text();
            form.btn_F1->click();  // a state the loop does not handle: it idles
            whileIdle = form.PIMValue;
            QTimer::singleShot(500, &form, [&] {
                idleLater = form.PIMValue;
                form.btn_SingleFreq_Exit->click();
            });
        }
    });
    watch.start(10);
    const size_t from = mark();
    form.show();  // returns after Exit
    DrainHardwareQueue();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.State, 2);
    EXPECT_EQ(form.TxFlag, 0);
    EXPECT_GE(whileIdle, 1.0);
    EXPECT_EQ(idleLater, whileIdle);
    EXPECT_TRUE(onText.startsWith("Return Loss = -")) << onText.toStdString();
    EXPECT_EQ(form.btn_IM->text(), "IM3 @ 706.0 MHz");
    EXPECT_EQ(form.btn_P1->text(), "43.0 dBm");
    EXPECT_EQ(form.Meter->FailLevel, -77.0);
    const auto r = sim.requests(from);
    EXPECT_EQ(count(r, "set:txfreq[1] 760000\n"), 1u);
    EXPECT_EQ(count(r, "set:rxfreq 706000\n"), 1u);
    EXPECT_EQ(count(r, "set:txonoff[1] 1\n"), 0u);  // it never transmits
    EXPECT_EQ(count(r, "set:txonoff[1] 0\n"), 1u);
}

TEST(FrequencyAllocation, GeneratedDialogClosesWithOkAndCancel)
{
    frm_Frequency d(nullptr, "frm_Frequency", true);
    EXPECT_EQ(d.windowTitle(), "Frequency Allocation");
    EXPECT_EQ(d.size(), QSize(600, 450));
    EXPECT_EQ(d.Frame2->geometry(), QRect(5, 186, 470, 170));
    EXPECT_EQ(d.rb_Adoubleprime->text(), "A\"");
    EXPECT_EQ(d.rb_Bprime->text(), "B'");
    EXPECT_EQ(d.rb_AllFreq->text(), "ALL CELLULAR FREQUENCIES");
    answerModalClick("frm_Frequency", "btn_Ent");
    EXPECT_EQ(d.exec(), 1);
    answerModal("frm_Frequency", [](QWidget* w) {
        clickButton(w, "btn_Default");  // not connected: the dialog stays
        clickButton(w, "btn_Esc");
    });
    EXPECT_EQ(d.exec(), 0);
}

}  // namespace
