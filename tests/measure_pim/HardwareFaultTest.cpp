// A hardware server that fails a measurement while it runs: the box comes
// at once and is painted while the switch-off is still on its way, the GUI
// thread goes on, the transmitter ends off (or the box says it may not be),
// and the next On, with the fault gone, sends the set-up again and measures
// as an undisturbed run does.
#include "LivePimFixture.h"
#include "PIMvsTimeFixture.h"
#include "HwTimeout.h"
#include "RemoteClient.h"

#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
#include "instrument/HardwareFault.h"

#include <QDialog>
#include <QElapsedTimer>

#include <string>
#include <vector>

namespace {

// What the test saw of the box raised by the fault.
struct BoxSeen {
    bool shown = false;
    qint64 afterMs = -1;           // from the fault to the box on screen
    bool offPendingAtShow = false; // the switch-off had not gone out yet
    std::string text;              // once the switch-off was done
    qint64 longestGuiGapMs = 0;    // while the box was up
};

std::string labelText(QWidget* box) { return box->findChild<QLabel*>("lbl_Message")->text().toStdString(); }

// Answers the "Hardware Error" box once the hardware queue has run the jobs
// it had when the box came, keeping what it showed.
void answerFaultBox(BoxSeen* seen, const QElapsedTimer* sinceFault, GuiTicks* ticks, int timeoutMs)
{
    answerModal(
        "Warining OK",
        [=](QWidget* box) {
            seen->shown = true;
            seen->afterMs = sinceFault->elapsed();
            const HardwareQueue::Ticket last = HardwareQueue::Instance().Last();
            seen->offPendingAtShow = !HardwareQueue::Instance().Done(last);
            ticks->restart();
            EXPECT_EQ(box->windowTitle().toStdString(), HWFAULT_Caption);
            // The switch-off and its done, which may add a line to the box.
            EXPECT_TRUE(QTest::qWaitFor([&] { return HardwareQueue::Instance().Done(last); }, 40000));
            QTest::qWait(100);
            seen->text = labelText(box);
            seen->longestGuiGapMs = ticks->longestGapMs();
            clickButton(box, "btn_OK");
        },
        timeoutMs);
}

std::string state(const HwSim& sim, const std::string& key)
{
    std::string reply = sim.exchange("get:" + key + "\n");
    return reply.substr(0, reply.find('\n'));
}

}  // namespace

// The live PIM screen with its tones on, against each kind of fault of its
// reading; then the fault is cleared, the receiver is tuned away behind the
// screen's back (as a restarted server forgets its settings), and On measures
// what the undisturbed run measured.
TEST_F(LivePim, AFailedReadingStopsAtOnceAndTheNextOnSendsTheSetUpAgain)
{
    const int limitMs = 500;
    HwTimeout limit(limitMs);
    const struct Case {
        const char* name;
        std::string fault;  // on the reading's key
        int failsAfterMs;   // the request's own failure comes this late
    } cases[] = {
        {"error reply", "ERROR 1", 0},
        {"unreadable reply", "reply xyz\\n", 0},
        {"server gone", "refuse 1500", 0},
        {"no reply", "silent", limitMs},
        {"late reply", "delay 800", limitMs},
    };
    open();
    settle();
    on(3);
    const double undisturbed = screen->LastReading;
    screen->btn_Off_Clicked();
    settle();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(2);
        GuiTicks ticks(10);
        BoxSeen seen;
        QElapsedTimer sinceFault;
        answerFaultBox(&seen, &sinceFault, &ticks, c.failsAfterMs + 3000);
        sinceFault.start();
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev " + c.fault), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown && !seen.text.empty(); }, c.failsAfterMs + 45000));
        const auto readingsAtBox = screen->PIMTrace->count();

        EXPECT_LT(seen.afterMs, c.failsAfterMs + 1000 + 350);
        EXPECT_LT(seen.longestGuiGapMs, 500);
        EXPECT_EQ(screen->TxOn, 0);
        QTest::qWait(1600);  // the refused connections' time is over
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        const bool mayBeOn = seen.text == std::string(HWFAULT_NoReplyText) + "\n" + HWFAULT_MayBeOnLine;
        EXPECT_TRUE(mayBeOn || seen.text == HWFAULT_NoReplyText) << seen.text;
        if (!mayBeOn) {
            EXPECT_EQ(state(sim, "txonoff[1]"), "OK 0");
            EXPECT_EQ(state(sim, "txonoff[2]"), "OK 0");
        }
        EXPECT_EQ(screen->PIMTrace->count(), readingsAtBox);

        // The set-up goes out again before the tones, and the reading is
        // that of the undisturbed run.
        sim.exchange("set:rxfreq 710000\n");
        const size_t from = mark();
        on(2);
        const auto sent = sim.requests(from);
        const auto at = [&](const std::string& r) { return std::find(sent.begin(), sent.end(), r) - sent.begin(); };
        EXPECT_LT(at("get:rxfreq\n"), at("set:txonoff[1] 1\n"));
        EXPECT_LT(at("set:txlevel[1] 43000\n"), at("set:txonoff[1] 1\n"));
        EXPECT_NEAR(screen->LastReading, undisturbed, 1.0);
        screen->btn_Off_Clicked();
        settle();
    }
}

// A switch-off that fails every try adds its line to the open box; once it
// goes out again, a later failure's box has no such line.
TEST_F(LivePim, AnUnconfirmedSwitchOffSaysTheTransmitterMayStillBeOn)
{
    open();
    settle();
    for (const bool offFails : {true, false}) {
        SCOPED_TRACE(offFails ? "switch-off fails" : "switch-off goes out");
        on(2);
        GuiTicks ticks(10);
        BoxSeen seen;
        QElapsedTimer sinceFault;
        answerFaultBox(&seen, &sinceFault, &ticks, 3000);
        sinceFault.start();
        if (offFails) {
            ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
        }
        const size_t from = mark();
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 ERROR 1"), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown && !seen.text.empty(); }, 10000));
        // Three tries 200 ms apart: the box was up before they ended.
        if (offFails) {
            EXPECT_TRUE(seen.offPendingAtShow);
        }
        const std::string expected =
            offFails ? std::string(HWFAULT_NoReplyText) + "\n" + HWFAULT_MayBeOnLine : HWFAULT_NoReplyText;
        EXPECT_EQ(seen.text, expected);
        // The switch-off's two requests, tried three times when they fail.
        const auto sent = sim.requests(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "set:txonoff[2] 0\n"), offFails ? HWFAULT_OffTries : 1);
        sim.send("sim.clear");
        screen->btn_Off_Clicked();
        settle();
    }
}

// The screen opened on a link whose first reading fails: the box comes, and
// until a reading succeeds the large reading is empty on black (no value, no
// verdict colour), the meter draws no reading line and min/max stay "---".
TEST_F(LivePim, NothingIsShownAsAReadingBeforeAReadingSucceeds)
{
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev ERROR 1"), "OK");
    bool answered = false;
    answerModal("Warining OK", [&](QWidget* box) {
        EXPECT_EQ(box->windowTitle().toStdString(), HWFAULT_Caption);
        answered = true;
        clickButton(box, "btn_OK");
    });
    screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    settle();
    QTest::qWait(50);  // the meter's repaint hands its text to the label

    const auto blank = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xffffff) != 0)
                    return false;
        return true;
    };
    EXPECT_STREQ(screen->BigReading->ReadingText, "");
    EXPECT_TRUE(blank(screen->BigReading->MakeImage()));
    EXPECT_EQ(screen->lbl_MinIM->text(), "Min=--- dBm");
    EXPECT_EQ(screen->lbl_MaxIM->text(), "Max=--- dBm");
    EXPECT_EQ(screen->PIMTrace->count(), 0);

    // With the link back, On's first reading is shown with its verdict.
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    on(1);
    QTest::qWait(50);
    EXPECT_STRNE(screen->BigReading->ReadingText, "");
    EXPECT_EQ(screen->BigReading->ColourIndex, screen->Meter->ColourOf(screen->Meter->Reading));
    EXPECT_FALSE(blank(screen->BigReading->MakeImage()));
}

// The PIM-vs-time test running, against an error reply, no reply and the
// server gone: the box at once while the GUI thread goes on, the tones end
// off (or the box says they may not be), no point plotted after the failure;
// then, with the receiver tuned away behind the screen's back, Start sends
// the set-up again and plots what the undisturbed run plotted.
TEST_F(PIMvsTimeScreen, AFailedReadingStopsTheTestAndTheNextStartSendsTheSetUpAgain)
{
    const int limitMs = 500;
    HwTimeout limit(limitMs);
    const struct Case {
        const char* name;
        std::string fault;  // on the reading's key
        int failsAfterMs;
    } cases[] = {
        {"error reply", "ERROR 1", 0},
        {"no reply", "silent", limitMs},
        {"server gone", "refuse 1500", 0},
    };
    form->CTestTime = 60;
    form->show();
    firstPoint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 2; }, 3000));
    const double undisturbed = pim().at(1)->Y;
    form->Stop();
    DrainHardwareQueue();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firstPoint();
        GuiTicks ticks(10);
        BoxSeen seen;
        QElapsedTimer sinceFault;
        answerFaultBox(&seen, &sinceFault, &ticks, c.failsAfterMs + 3000);
        sinceFault.start();
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev " + c.fault), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown && !seen.text.empty(); }, c.failsAfterMs + 45000));
        const int pointsAtBox = pim().count();

        EXPECT_LT(seen.afterMs, c.failsAfterMs + 1000 + 350);
        EXPECT_LT(seen.longestGuiGapMs, 500);
        EXPECT_EQ(form->Running.load(), 0);
        QTest::qWait(1600);  // the refused connections' time is over
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        const bool mayBeOn = seen.text == std::string(HWFAULT_NoReplyText) + "\n" + HWFAULT_MayBeOnLine;
        EXPECT_TRUE(mayBeOn || seen.text == HWFAULT_NoReplyText) << seen.text;
        if (!mayBeOn) {
            EXPECT_EQ(state(sim, "txonoff[1]"), "OK 0");
            EXPECT_EQ(state(sim, "txonoff[2]"), "OK 0");
        }
        EXPECT_EQ(pim().count(), pointsAtBox);

        sim.exchange("set:rxfreq 830000\n");
        firstPoint();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 2; }, 3000));
        EXPECT_NEAR(pim().at(1)->Y, undisturbed, 0.5);
        form->Stop();
        DrainHardwareQueue();
    }
    form->Exit();
}
