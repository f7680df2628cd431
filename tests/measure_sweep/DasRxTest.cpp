// The DAS receive screen against the simulated hardware server: the
// requests of show and Exit, clamps, readouts, colours and meter rounding,
// Graph View and the buzzer, a frequency change during a capture, a fading
// interferer, a failed reading, the RSSI-vs-time graph, and a tone left on by
// hand that the readings switch off first.
#include "DasFixture.h"
#include "GuiThreadRequests.h"
#include "HwTimeout.h"
#include "RemoteClient.h"

#include "foundation/Client.h"
#include "foundation/TxGate.h"
#include "instrument/Meter3Range.h"
#include "measure/sweep/RxRSSIvsTimeGraph.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MyLable.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <cmath>

using Requests = std::vector<std::string>;

namespace {

bool contains(const Requests& r, const std::string& request)
{
    return std::find(r.begin(), r.end(), request) != r.end();
}

long countOf(const Requests& r, const std::string& request)
{
    return long(std::count(r.begin(), r.end(), request));
}

// The requests other than readings: a reading under way when the screen
// stops its engine is let finish, and may land after a mark.
Requests withoutReadings(Requests r)
{
    r.erase(std::remove(r.begin(), r.end(), std::string("get:rxmagangfwdrev\n")), r.end());
    return r;
}

QColor textColour(QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

}  // namespace

class DasRx : public DasTest {
protected:
    // Shows the screen and waits for its first reading.
    void open()
    {
        rx->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rx->ResetPending; }, 3000));
    }
    // The settings choose count (it is sent at once), as start-up or a remote
    // client does.
    void settingsSamples(long count)
    {
        CLIENT_BlockingAllowed allow("the test sets the receiver itself");
        ASSERT_EQ(receiver.SetSettingsSamples(count), 0);
    }
    // Sets the interferer's level and waits until the screen reads it.
    void level(double dBm, double expected)
    {
        ASSERT_EQ(sim.send("sim.scenario " + quietScenario(dBm, rx->RxFreq)), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::fabs(rx->Reading - expected) < 1e-6; }, 3000))
            << dBm << " read " << rx->Reading;
    }
};

// Shown, the screen reads with 4 samples; Exit gives the receiver the
// settings' count back, read back.
TEST_F(DasRx, ShowTunesAndExitGivesTheSampleCountBack)
{
    settingsSamples(64);
    size_t from = mark();
    QElapsedTimer clock;
    clock.start();
    rx->show();
    DrainHardwareQueue();
    EXPECT_EQ(since(from), (Requests{"set:rxnos 4\n", "set:rxfreq 706000\n", "get:rxfreq\n"}));
    EXPECT_EQ(rx->btn_RxFreq->text(), "706.0 MHz");
    EXPECT_EQ(Gp_IconBar->parentWidget(), rx.get());
    // The first reading 250 ms after showing, then every 100 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contains(since(from), "get:rxmagangfwdrev\n"); }, 2000));
    QTest::qWait(600);
    const long reads = countOf(since(from), "get:rxmagangfwdrev\n");
    // The readings keep their own pace, however late this thread looks.
    const long most = long(clock.elapsed() - 250) / 100 + 2;
    EXPECT_GE(reads, 3);
    EXPECT_LE(reads, most) << clock.elapsed();

    from = mark();
    rx->btn_Exit_Clicked();
    DrainHardwareQueue();
    const size_t after = mark();
    EXPECT_EQ(withoutReadings(since(from)), (Requests{"set:rxnos 64\n", "get:rxnos\n"}));
    EXPECT_LE(countOf(since(from), "get:rxmagangfwdrev\n"), 1);
    EXPECT_FALSE(rx->isVisible());
    EXPECT_EQ(Gp_IconBar->parentWidget(), nullptr);
    QTest::qWait(300);
    EXPECT_TRUE(since(after).empty());  // the readings have stopped
}

// Back from either DAS screen, the menu has its status bar and title again.
TEST_F(DasRx, TheMenuTakesItsStatusBarBackFromBothScreens)
{
    menu->show();
    ASSERT_EQ(Gp_IconBar->parentWidget(), menu.get());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        menu->btn_Rx_Clicked();
        EXPECT_EQ(Gp_IconBar->parentWidget(), rx.get());
        EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "RX Capture");
        rx->btn_Exit_Clicked();
        EXPECT_EQ(Gp_IconBar->parentWidget(), menu.get());
        EXPECT_TRUE(Gp_IconBar->isVisibleTo(menu.get()));
        EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "DAS Menu");

        menu->btn_Tx_Clicked();
        EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "TX Generator");
        tx->Exit();
        EXPECT_EQ(Gp_IconBar->parentWidget(), menu.get());
        EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "DAS Menu");
    }
    menu->btn_Exit_Clicked();
    EXPECT_EQ(Gp_IconBar->parentWidget(), nullptr);
}

// With no count chosen by the settings, Exit gives none back.
TEST_F(DasRx, UnchosenCountIsNotGivenBackAndOutOfBandFrequencyIsNotSent)
{
    rx->RxFreq = 760.0;  // a transmit frequency, outside the receive bands
    size_t from = mark();
    rx->show();
    DrainHardwareQueue();
    EXPECT_EQ(since(from), (Requests{"set:rxnos 4\n"}));
    from = mark();
    rx->btn_Exit_Clicked();
    DrainHardwareQueue();
    EXPECT_TRUE(withoutReadings(since(from)).empty());
}

TEST_F(DasRx, ReadingsAreClampedAndTheMeterRoundsToHalfDecibels)
{
    open();
    struct Row {
        double level, reading, meter;
        const char* text;
    } rows[] = {
        {-30.0, -60.0, -60.0, "-60.0 m"},
        {-170.0, -140.0, -140.0, "-140.0 m"},
        {-97.2, -97.2, -97.0, "-97.0 m"},
        {-97.3, -97.3, -97.5, "-97.5 m"},
    };
    // The large number shows what the meter shows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        level(row.level, row.reading);
        EXPECT_EQ(rx->Meter->Reading, row.meter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QString(rx->BigReading->ReadingText) == row.text; }, 2000))
            << rx->BigReading->ReadingText;
    }
}

TEST_F(DasRx, CaptureKeepsMinimumMaximumAndTimeInTheirColours)
{
    open();
    level(-100.0, -100.0);
    // Monitoring: minimum and maximum stay at the reading after the reset.
    level(-90.0, -90.0);
    EXPECT_EQ(rx->MinReading, -100.0);
    EXPECT_EQ(rx->Elapsed, 0.0);
    EXPECT_EQ(rx->lbl_Time->text(), "T = 0.0 sec");

    level(-100.0, -100.0);
    rx->btn_Start_Clicked();
    EXPECT_FALSE(rx->btn_Stop->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rx->ResetPending; }, 2000));
    level(-80.0, -80.0);
    EXPECT_EQ(rx->lbl_MinRxRSSI->text(), "Min= -100.0 dBm");
    EXPECT_EQ(rx->lbl_MaxRxRSSI->text(), "Max= -80.0 dBm");
    EXPECT_EQ(textColour(rx->lbl_MinRxRSSI), QColor(0, 255, 0));
    EXPECT_EQ(textColour(rx->lbl_MaxRxRSSI), QColor(255, 255, 0));
    EXPECT_EQ(rx->Meter->MinReading, -100.0);
    EXPECT_EQ(rx->Meter->MaxReading, -80.0);
    level(-70.0, -70.0);
    EXPECT_EQ(textColour(rx->lbl_MaxRxRSSI), QColor(255, 0, 0));
    EXPECT_GT(rx->Elapsed, 0.0);
    EXPECT_EQ(rx->lbl_Time->text(), "T = " + QString::number(rx->Elapsed, 'f', 1) + " sec");

    // Stop Test freezes minimum, maximum and time; readings go on.
    rx->btn_Stop_Clicked();
    const double frozen = rx->Elapsed;
    level(-110.0, -110.0);
    EXPECT_EQ(rx->MinReading, -100.0);
    EXPECT_EQ(rx->Elapsed, frozen);
}

TEST_F(DasRx, BuzzerSoundsAboveTheFailLimitAndGraphViewSilencesIt)
{
    open();
    level(-70.0, -70.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastBuzz() == "1 2000"; }, 2000));
    level(-90.0, -90.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastBuzz() == "0"; }, 2000));
    level(-70.0, -70.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastBuzz() == "1 2000"; }, 2000));

    rx->btn_Graph_Clicked();
    EXPECT_EQ(lastBuzz(), "0");
    EXPECT_FALSE(rx->Graph->isHidden());
    EXPECT_TRUE(rx->Meter->isHidden());
    EXPECT_TRUE(rx->BigReading->isHidden());
    EXPECT_FALSE(rx->btn_Display->isHidden());
    QTest::qWait(400);
    EXPECT_EQ(lastBuzz(), "0");
    // No capture, no points.
    EXPECT_EQ(rx->Graph->RssiTrace->count(), 0);

    rx->btn_Display_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastBuzz() == "1 2000"; }, 2000));
}

TEST_F(DasRx, GraphViewPlotsTheCaptureAgainstElapsedTime)
{
    open();
    rx->btn_Graph_Clicked();
    rx->btn_Start_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->Graph->RssiTrace->count() >= 5; }, 3000));
    RxRSSIvsTimeGraph* g = rx->Graph;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const DPoint* first = g->RssiTrace->at(0);
    const DPoint* last = g->RssiTrace->last();
    EXPECT_EQ(first->X, 0.0);
    EXPECT_EQ(first->Y, -100.0);
    EXPECT_EQ(g->XMin, 0.0);
    EXPECT_EQ(g->XMax, last->X);
    EXPECT_EQ(last->X, rx->Elapsed);
    EXPECT_EQ(g->Y1Min, -150.0);
    EXPECT_EQ(g->Y1Max, -60.0);
    EXPECT_EQ(g->YDivisions, 9);
    for (int i = 1; i < g->RssiTrace->count(); ++i)
        EXPECT_GT(g->RssiTrace->at(i)->X, g->RssiTrace->at(i - 1)->X);
}

TEST_F(DasRx, NewFrequencyDuringACaptureRestartsIt)
{
    open();
    rx->btn_Start_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->Graph->RssiTrace->count() >= 4; }, 3000));
    ASSERT_EQ(sim.send("sim.scenario " + quietScenario(-85.0, 710.0)), "OK");

    KeyPad* pad = Gp_NumericKeyPad;
    answerModal("dlg_EnterNumber", [&](QWidget* w) {
        EXPECT_EQ(pad->windowTitle(), "Rx Frequency");
        EXPECT_EQ(pad->Prompt, "Rx Frequency");
        EXPECT_EQ(pad->LimitMode, 1);  // one tone band: the first receive band
        EXPECT_EQ(pad->LowLimit1, 698.0);
        EXPECT_EQ(pad->HighLimit1, 722.0);
        pad->lbl_Value->setText("710");
        clickButton(w, "btn_Ent");
    });
    const size_t from = mark();
    rx->btn_RxFreq_Clicked();
    EXPECT_EQ(rx->btn_RxFreq->text(), "710.0 MHz");
    // The engine tunes before its first reading (one under way at the click may come first).
    ASSERT_TRUE(QTest::qWaitFor([&] { return withoutReadings(since(from)).size() >= 2; }, 2000));
    Requests sent = since(from);
    if (!sent.empty() && sent.front() == "get:rxmagangfwdrev\n")
        sent.erase(sent.begin());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(Requests(sent.begin(), sent.begin() + 2), (Requests{"set:rxfreq 710000\n", "get:rxfreq\n"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rx->ResetPending; }, 2000));
    EXPECT_TRUE(rx->Recording);
    EXPECT_EQ(rx->MinReading, -85.0);
    EXPECT_EQ(rx->MaxReading, -85.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->Graph->RssiTrace->count() >= 2; }, 2000));
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    EXPECT_EQ(rx->Graph->RssiTrace->at(0)->X, 0.0);
    EXPECT_EQ(rx->Graph->RssiTrace->at(0)->Y, -85.0);
}

TEST_F(DasRx, TwoToneBandsOfferBothReceiveBandsLowerFirst)
{
    generator.NumberOfBands = 2;
    receiver.BandMinFreq[0] = 779.6;
    receiver.BandMaxFreq[0] = 798.0;
    receiver.BandMinFreq[1] = 698.0;
    receiver.BandMaxFreq[1] = 722.0;
    open();
    KeyPad* pad = Gp_NumericKeyPad;
    answerModal("dlg_EnterNumber", [&](QWidget* w) {
        EXPECT_EQ(pad->LimitMode, 2);
        EXPECT_EQ(pad->LowLimit1, 698.0);
        EXPECT_EQ(pad->HighLimit1, 722.0);
        EXPECT_EQ(pad->LowLimit2, 779.6);
        EXPECT_EQ(pad->HighLimit2, 798.0);
        clickButton(w, "btn_Esc");
    });
    const size_t from = mark();
    rx->btn_RxFreq_Clicked();
    EXPECT_FALSE(contains(since(from), "set:rxfreq 706000\n"));
    EXPECT_TRUE(rx->ReadingOn);
}

TEST_F(DasRx, FadingInterfererMovesTheGraph)
{
    ASSERT_EQ(sim.send(R"(sim.scenario {"interferers": [{"freq_mhz": 706, "level_dbm": -100, "period_s": 1, "depth_db": 30}]})"),
              "OK");
    open();
    rx->btn_Graph_Clicked();
    rx->btn_Start_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->Elapsed > 1.2; }, 5000));
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    double lo = 0, hi = 0;
    rx->Graph->RssiTrace->GetYRange(&lo, &hi);
    EXPECT_GT(hi - lo, 20.0);
    EXPECT_LE(hi, -85.0 + 0.01);
    EXPECT_GE(lo, -115.0 - 0.01);
}

TEST_F(DasRx, TuningFaultsLeaveTheScreenReading)
{
    for (const char* fault : {"rxfreq ERROR 5", "rxfreq empty", "rxfreq few", "rxnos Error busy", "rxnos empty"}) {
        SCOPED_TRACE(fault);
        ASSERT_EQ(sim.send(std::string("sim.fault ") + fault), "OK");
        open();
        EXPECT_EQ(rx->RxFreq, 706.0);
        EXPECT_EQ(rx->btn_RxFreq->text(), "706.0 MHz");
        const size_t from = mark();
        ASSERT_TRUE(QTest::qWaitFor([&] { return countOf(since(from), "get:rxmagangfwdrev\n") >= 2; }, 3000));
        rx->btn_Exit_Clicked();
        EXPECT_FALSE(rx->isVisible());
        ASSERT_EQ(sim.send("sim.clear"), "OK");
    }
}

// The graph alone: the strip and limit lines follow the meter's limits, the
// texts need two points.
TEST(RxRSSIGraph, MeterLimitsMoveTheStripAndMinMaxNeedTwoPoints)
{
    TestRoot root;
    installIconImages(root);
    RxRSSIvsTimeGraph g(nullptr, "Rx RSSI Graph");
    g.resize(625, 500);
    Meter3Range meter(nullptr, "PIM Meter 2");
    QObject::connect(&meter, &Meter3Range::signal_SetYAxis, &g,
                     qOverload<double, double, double, double>(&RxRSSIvsTimeGraph::ConfigYAxis));
    emit meter.signal_SetYAxis(-150.0, -110.0, -80.0, -60.0);
    EXPECT_EQ(g.Y1Min, -150.0);
    EXPECT_EQ(g.Y1Max, -60.0);
    EXPECT_EQ(g.RssiTrace->Limit2, -110.0);
    EXPECT_EQ(g.RssiTrace->Limit1, -80.0);
    g.YDivisions = 9;
    g.SetXScale(0, 10);
    g.Paint("", 1, 0, 1);
    const QImage img = g.GraphPixmap;
    const QRect grid = g.GraphAria;
    auto row = [&](double v) { return int(grid.bottom() - (v - -150.0) * grid.height() / 90.0); };
    EXPECT_EQ(img.pixelColor(31, row(-70.0)), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(31, row(-95.0)), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(31, row(-130.0)), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(31, row(-80.0) + 1), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(31, row(-80.0)), QColor(255, 0, 0));

    // The bottom band where the Min:/Max: texts go.
    auto textPixels = [&](const QImage& im) {
        int n = 0;
        for (int y = im.height() - 22; y < im.height() - 4; ++y)
            for (int x = 10; x < 200; ++x)
                n += im.pixelColor(x, y) == QColor(0, 255, 0);
        return n;
    };
    g.RssiTrace->append(new DPoint(1.0, -120.0));
    g.Paint("", 1, 0, 1);
    EXPECT_EQ(textPixels(g.GraphPixmap), 0);
    g.RssiTrace->append(new DPoint(2.0, -125.0));
    g.Paint("", 1, 0, 1);
    EXPECT_GT(textPixels(g.GraphPixmap), 20);
    g.Clear();
    EXPECT_EQ(g.RssiTrace->count(), 0);
}

namespace {

// The same graph drawing every point of its trace.
class FullRssiGraph : public RxRSSIvsTimeGraph {
public:
    using RxRSSIvsTimeGraph::RxRSSIvsTimeGraph;
    int DrawCurves(QPainter* p) override { return DGraph::DrawCurves(p); }
};

}  // namespace

// An hour of readings is drawn from a few points per pixel column: the
// picture, markers included, stays that of every point.
TEST(RxRSSIGraph, DenseCaptureDrawsTheSameLine)
{
    TestRoot root;
    installIconImages(root);
    RxRSSIvsTimeGraph dense(nullptr, "Rx RSSI Graph");
    FullRssiGraph full(nullptr, "Rx RSSI Graph");
    for (RxRSSIvsTimeGraph* g : {static_cast<RxRSSIvsTimeGraph*>(&dense), static_cast<RxRSSIvsTimeGraph*>(&full)}) {
        g->resize(625, 500);
        g->SetYScale(1, -150.0, -60.0);
        g->YDivisions = 9;
        g->SetXScale(0, 3600.0);
        for (int i = 0; i < 36000; ++i)
            g->RssiTrace->append(new DPoint(i * 0.1, -100.0 + 15.0 * std::sin(i / 170.0) + 4.0 * std::sin(i * 0.9)));
        g->RssiTrace->append(new DPoint(3600.0, -62.0));  // the highest point last
    }
    QImage a, b;
    ASSERT_EQ(dense.RenderImage(&a, 1, 1), 0);
    ASSERT_EQ(full.RenderImage(&b, 1, 1), 0);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_LT(differ, a.width() * a.height() / 200) << differ;
}

// What the graph keeps of its trace between paints follows every change, not
// only appends: a trace shifted in place, or emptied and refilled (its new
// points may take the old ones' addresses), draws as on a new graph.
TEST(RxRSSIGraph, ChangedTraceDrawsAsANewGraph)
{
    TestRoot root;
    installIconImages(root);
    auto fill = [](RxRSSIvsTimeGraph& g, double level) {
        for (int i = 0; i < 40; ++i)
            g.RssiTrace->append(new DPoint(i * 0.25, level + 6.0 * std::sin(i * 0.7)));
    };
    auto image = [](RxRSSIvsTimeGraph& g) {
        QImage im;
        EXPECT_EQ(g.RenderImage(&im, 1, 1), 0);
        return im;
    };
    RxRSSIvsTimeGraph kept(nullptr, "Rx RSSI Graph");
    kept.resize(625, 500);
    kept.SetXScale(0, 10);
    fill(kept, -30.0);
    image(kept);
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change);
        if (change == 0) {
            kept.RssiTrace->AddToY(-12.0);
        } else {
            kept.RssiTrace->clear();
            fill(kept, -18.0);
        }
        RxRSSIvsTimeGraph fresh(nullptr, "Rx RSSI Graph");
        fresh.resize(625, 500);
        fresh.SetXScale(0, 10);
        fill(fresh, change == 0 ? -42.0 : -18.0);
        EXPECT_EQ(image(kept), image(fresh));
    }
}

// The screen's own requests go out from the hardware queue, never from the
// GUI thread: show, a new frequency, Start, Stop and Reset Test, and Exit
// and show again while a reading is held back. Exit's count and the next
// show's set-up follow that reading, and the GUI thread waits for none.
TEST_F(DasRx, ScreenRequestsLeaveTheGuiThread)
{
    settingsSamples(64);
    GuiThreadRequests gui;
    open();
    rx->btn_Start_Clicked();
    answerKeypad("710");
    rx->btn_RxFreq_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rx->ResetPending && rx->RxFreq == 710.0; }, 3000));
    rx->btn_Stop_Clicked();
    rx->btn_Reset_Clicked();

    // Every reading held back a second: the second one since the mark was
    // asked after the fault, and is under way.
    const size_t from = mark();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 1000"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return countOf(since(from), "get:rxmagangfwdrev\n") >= 2; }, 3000));
    QElapsedTimer clock;
    clock.start();
    rx->btn_Exit_Clicked();
    rx->show();
    EXPECT_LT(clock.elapsed(), 500);  // not after the held reading
    EXPECT_TRUE(rx->ReadingOn);
    DrainHardwareQueue();
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    const Requests sent = since(from);
    const auto back = std::find(sent.begin(), sent.end(), "set:rxnos 64\n");
    ASSERT_NE(back, sent.end());
    ASSERT_EQ(sent.end() - back, 5);
    EXPECT_EQ(*(back - 1), "get:rxmagangfwdrev\n");
    EXPECT_EQ(Requests(back + 1, sent.end()),
              (Requests{"get:rxnos\n", "set:rxnos 4\n", "set:rxfreq 710000\n", "get:rxfreq\n"}));
    EXPECT_EQ(rx->btn_RxFreq->text(), "710.0 MHz");
    // The readings go on after the new set-up.
    const size_t again = mark();
    ASSERT_TRUE(QTest::qWaitFor([&] { return countOf(since(again), "get:rxmagangfwdrev\n") >= 2; }, 3000));
    rx->btn_Exit_Clicked();
    DrainHardwareQueue();
    EXPECT_TRUE(gui.Taken().empty()) << gui.Taken().front();
}

// A tone switched on by hand outside any run (the hardware service panel)
// may be on from before its request went out: the readings' start switches
// it off, and reads it back, before their first reading; the transmitter is
// then known off.
TEST_F(DasRx, AStartAfterTheIdleSwitchOnSwitchesItOffFirst)
{
    {
        CLIENT_BlockingAllowed allow("the test switches the tone on by hand");
        ASSERT_EQ(MEAS_IdleSwitchOn(&generator, GEN_Tone1), 0);
    }
    EXPECT_EQ(MEAS_TxMayBeOnSwitches(), unsigned(GEN_Tone1));
    ASSERT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 1\n");
    const size_t from = mark();
    open();
    const Requests sent = since(from);
    const auto off = std::find(sent.begin(), sent.end(), "set:txonoff[1] 0\n");
    const auto readBack = std::find(sent.begin(), sent.end(), "get:txonoff[1]\n");
    const auto reading = std::find(sent.begin(), sent.end(), "get:rxmagangfwdrev\n");
    ASSERT_NE(off, sent.end());
    ASSERT_NE(reading, sent.end());
    EXPECT_LT(off, readBack);
    EXPECT_LT(readBack, reading);
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
}
