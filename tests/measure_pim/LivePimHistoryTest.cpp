// The live PIM screen's history view on the PIM-vs-time screen's graph: the
// Graph button, Start and Stop forwarded to the live transmitter, the
// transmit-on limit, Back, and Exit of the view (button and remote leave).
#include "LivePimFixture.h"

#include "core/RemoteBridge.h"
#include "foundation/HardwareQueue.h"
#include "measure/pim/PIMvsTimeEngine.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "toolkit/DRangeTrace.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LivePimHistory : public LivePim {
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
        // The view's own test (stopped, its worker perhaps still in a
        // reading) and the switch-off it handed to the hardware queue end
        // before the devices they use are taken away below.
        if (view->Engine().Running())
            view->Engine().Stop();
        view->Engine().Wait();
        HardwareQueue::Instance().WaitForAll();
        LivePim::TearDown();
        Gp_PIMvsTime_Form = nullptr;
        view.reset();
    }
    PIMvsTimeGraph& graph() { return *view->Graph; }
    bool shown(QWidget* w) const { return !w->isHidden(); }
    // The buttons of the view's right column that are shown, top to bottom
    // by table order.
    std::string buttons() const
    {
        std::string out;
        const std::pair<QWidget*, const char*> all[] = {
            {view->btn_StartPlot, "Start "}, {view->btn_StopPlot, "Stop "},    {view->btn_ReportPlot, "Record "},
            {view->btn_Report, "Report "},   {view->btn_LoadState, "Load "}, {view->btn_Back, "Back "},
            {view->btn_Local, "Local "},     {view->btn_Exit, "Exit "}};
        for (const auto& [w, name] : all)
            if (!w->isHidden())
                out += name;
        return out;
    }

    std::unique_ptr<PIMvsTime_Form> view;
};

TEST_F(LivePimHistory, GraphCopiesTheReadingsInDbcAndKeepsAppending)
{
    tp().TargetTxPower = 43.2;
    tp().Units = 0;
    open();
    on(2);
    EXPECT_EQ(screen->PvTGraph, view->Graph);
    screen->btn_DisplayPIMvsTime_Clicked();
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->LiveScreenMode);
    EXPECT_EQ(view->LiveScreen, screen.get());
    EXPECT_EQ(view->Mode, 10);
    EXPECT_TRUE(view->HaveData);
    EXPECT_EQ(Gp_IconBar->parentWidget(), view.get());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "PIM and Return Loss");
    EXPECT_EQ(Gp_IconBar->PrtScrIcon->FileNamePrefix, "PIM_RL_Graph");
    EXPECT_TRUE(screen->isVisible());  // covered, not hidden

    // The copied points and the limits are shifted by the rounded power.
    ASSERT_GE(graph().PIMTrace->count(), 2);
    EXPECT_DOUBLE_EQ(graph().PIMTrace->at(0)->Y, screen->PIMTrace->at(0)->Y - 43.0);
    EXPECT_EQ(graph().RLossTrace->count(), graph().PIMTrace->count());
    EXPECT_DOUBLE_EQ(graph().PIMTrace->Limit2, -140.0);
    EXPECT_DOUBLE_EQ(graph().PIMTrace->Limit1, -120.0);
    EXPECT_DOUBLE_EQ(graph().Y1Min, -183.0);
    EXPECT_DOUBLE_EQ(graph().Y1Max, -103.0);
    EXPECT_EQ(graph().PIMInDBm, 0);
    EXPECT_EQ(graph().Y2Title, "Return Loss (dB)");
    EXPECT_EQ(view->btn_P->text(), "P: 43.2 dBm");
    EXPECT_EQ(view->btn_F1->text(), "F1: 760.0 MHz");
    EXPECT_EQ(view->btn_IM->text(), "IM:3");
    EXPECT_EQ(buttons(), "Stop Back ");

    // Every live reading adds a point; the time axis ends at the last one
    // and the RF-on picture blinks.
    const int points = graph().PIMTrace->count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph().PIMTrace->count() >= points + 2; }, 3000));
    EXPECT_DOUBLE_EQ(graph().XMax, graph().PIMTrace->last()->X);
    EXPECT_DOUBLE_EQ(graph().PIMTrace->last()->Y, screen->PIMTrace->last()->Y - 43.0);
    const bool picture = shown(view->PIC_RF_On);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(view->PIC_RF_On) != picture; }, 2000));

    // The setting buttons and the axis taps do nothing in this mode: no
    // keypad, no dialog.
    const size_t from = mark();
    view->SetF1();
    view->SetP();
    view->ConfigPIM();
    view->ConfigPlot();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(sent(from, "set:txonoff[1] 0\n"));
    EXPECT_EQ(screen->TxOn, 1);
}

TEST_F(LivePimHistory, StartAndStopSwitchTheLiveTransmitter)
{
    open();
    screen->btn_DisplayPIMvsTime_Clicked();
    EXPECT_EQ(buttons(), "Start Back ");
    EXPECT_FALSE(shown(view->PIC_RF_On));
    EXPECT_EQ(graph().PIMTrace->count(), 0);

    const size_t from = mark();
    view->Start();
    EXPECT_EQ(screen->TxOn, 1);
    // On goes to the engine's worker: the request follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent(from, "set:txonoff[1] 1\n"); }, 2000));
    EXPECT_EQ(buttons(), "Stop Back ");
    EXPECT_EQ(view->Running.load(), 0);  // no PIM-vs-time test runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph().PIMTrace->count() >= 2; }, 3000));

    view->Stop();
    EXPECT_EQ(screen->TxOn, 0);
    EXPECT_EQ(buttons(), "Start Back ");
    // RF on until the live screen's switch-off is confirmed.
    EXPECT_TRUE(shown(view->PIC_RF_On));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(view->PIC_RF_On); }, 3000));
    // The history stays; with the transmitter off no point is added.
    const int points = graph().PIMTrace->count();
    EXPECT_GE(points, 2);
    const int phase = screen->BlinkPhase;
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->BlinkPhase != phase; }, 2000));
    EXPECT_EQ(graph().PIMTrace->count(), points);

    // On starts a new history.
    view->Start();
    EXPECT_LE(graph().PIMTrace->count(), 1);

    // A refused On leaves Start offered.
    view->Stop();
    tp().IMFrequency = 740.0;
    answerModalClick("Warining OK", "btn_OK");
    view->Start();
    EXPECT_EQ(screen->TxOn, 0);
    EXPECT_EQ(buttons(), "Start Back ");
}

// A switch-off the server refuses every time: the view keeps RF ON and
// Stop, its Stop tries the live screen's switch-off again (never a
// switch-on), and once the server answers the view shows the transmitter off
// with Start.
TEST_F(LivePimHistory, StopKeepsRfOnUntilTheSwitchOffIsConfirmed)
{
    open();
    screen->btn_DisplayPIMvsTime_Clicked();
    view->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph().PIMTrace->count() >= 1; }, 3000));
    LiveEndWatch watch(screen->lbl_RF_Sate);
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    view->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == 1 && offLeftOn(); }, 5000));
    EXPECT_EQ(buttons(), "Stop Back ");
    EXPECT_TRUE(shown(view->PIC_RF_On));
    // What the retries must leave: the history the view shows (the live
    // screen's own labels go on with its receive-only readings).
    const auto shownResult = [&] {
        std::string out;
        for (DTrace* trace : {static_cast<DTrace*>(graph().PIMTrace), static_cast<DTrace*>(graph().RLossTrace)})
            for (int i = 0; i < trace->count(); ++i)
                out += QString::asprintf("(%g,%g)", trace->at(i)->X, trace->at(i)->Y).toStdString();
        return out;
    };
    const std::string result = shownResult();

    size_t from = mark();
    QTest::mouseClick(view->btn_StopPlot, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == 2 && offLeftOn(); }, 5000));
    EXPECT_EQ(buttons(), "Stop Back ");
    EXPECT_TRUE(shown(view->PIC_RF_On));
    EXPECT_TRUE(sent(from, "set:txonoff[1] 0\n"));
    EXPECT_TRUE(noSwitchOn(from));
    EXPECT_EQ(shownResult(), result);

    ASSERT_EQ(sim.send("sim.clear"), "OK");
    from = mark();
    QTest::mouseClick(view->btn_StopPlot, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(view->PIC_RF_On); }, 5000));
    EXPECT_EQ(buttons(), "Start Back ");
    EXPECT_TRUE(screen->lbl_RF_Sate->text().contains("TX OFF"));
    EXPECT_TRUE(noSwitchOn(from));
    EXPECT_EQ(watch.boxes.size(), 2u);
    EXPECT_EQ(shownResult(), result);
}

TEST_F(LivePimHistory, TransmitOnLimitShowsStartAndExitAndExitLeavesBothScreens)
{
    GLOBAL_TimerInterval = 1;
    open();
    screen->btn_DisplayPIMvsTime_Clicked();
    const size_t from = mark();
    view->Start();
    ASSERT_EQ(screen->TxOn, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->TxOn == 0; }, 3000));
    EXPECT_TRUE(sent(from, "set:txonoff[1] 0\n"));
    // Back stays shown under Exit.
    EXPECT_EQ(buttons(), "Start Back Exit ");
    EXPECT_FALSE(shown(view->PIC_RF_On));

    view->btn_Exit->click();
    settle();
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->Engine->Running());
    EXPECT_FALSE(screen->Engine->TxLimitArmed());
    EXPECT_EQ(Gp_IconBar->parentWidget(), nullptr);
    EXPECT_TRUE(view->LiveScreenMode);  // until the screen is next shown
    view->show();
    EXPECT_FALSE(view->LiveScreenMode);
    EXPECT_EQ(buttons(), "Start Report Load Exit ");
}

TEST_F(LivePimHistory, BackReturnsToTheLiveScreen)
{
    open();
    on(1);
    screen->btn_DisplayPIMvsTime_Clicked();
    view->btn_Back->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->LiveScreenMode);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(Gp_IconBar->parentWidget(), screen.get());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "PIM and Return Loss");
    EXPECT_EQ(screen->TxOn, 1);
    // The live readings go on; the left view takes no more points.
    const int points = graph().PIMTrace->count();
    const int live = screen->PIMTrace->count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= live + 2; }, 3000));
    EXPECT_EQ(graph().PIMTrace->count(), points);
}

TEST_F(LivePimHistory, RemoteLeaveOfTheViewExitsTheLiveScreen)
{
    open();
    on(1);
    screen->btn_DisplayPIMvsTime_Clicked();
    const size_t from = mark();
    QApplication::postEvent(view.get(), new RemoteCommandEvent(RMT_CMD_LEAVE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, 2000));
    settle();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(screen->TxOn, 0);
    EXPECT_TRUE(sent(from, "set:txonoff[1] 0\n"));
    EXPECT_FALSE(screen->Engine->Running());
}

TEST_F(LivePimHistory, TransmitOnLimitLeavesARunningTimeTestAlone)
{
    // The PIM-vs-time screen runs a test of its own: the live screen's
    // limit and readings do not touch it.
    view->show();
    view->CTestTime = 30;
    view->Start();
    ASSERT_EQ(view->Running.load(), 1);
    screen->TimeIntervalUp();
    EXPECT_EQ(buttons(), "Stop ");
    view->Stop();
}

}  // namespace
