// The PIM sweep screen against the simulated hardware server and the real
// model plans: the request streams of a table of models and axes read from
// the request log (counts, first and last frequencies, tones switched on only
// after tuning), the refusals (PA alarm, a plan without a point), the VSWR
// stop after one more reading, Stop in the middle of a sweep, a failed
// reading, the peak message and its tap on a hot spot, recording, and the
// set-up section. The screen's own requests go out through the hardware
// queue: none from the GUI thread, none that makes it wait.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "ModalAnswer.h"
#include "ScreenReport.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "shell/ModelSpecific_V3.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// No noise: a reading is the PIM of the product the receiver sits on.
const char* const kQuietScenario = R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": 20})";

std::string requestKey(const std::string& request)
{
    return request.substr(0, request.find_first_of(" \n"));
}

// The value of a "set:KEY VALUE" request (kHz for frequencies).
long value(const std::string& request)
{
    const size_t space = request.find(' ');
    return space == std::string::npos ? 0 : std::stol(request.substr(space + 1));
}

// A run's end: both tones off, then read back.
const std::vector<std::string> kScreenTonesOffConfirmed{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                                 "get:txonoff[2]\n"};

// The last n requests (all of them when fewer).
std::vector<std::string> screenLastRequests(const std::vector<std::string>& rs, size_t n)
{
    return std::vector<std::string>(rs.end() - long(std::min(n, rs.size())), rs.end());
}

class PIMSweepScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        buzzerObject = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzerObject.get();
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        STATUS_PAsTempShutDown_Alarm = false;
        PIMSweep2_Form::ConfigSweepFreqHook = MODSPC_PIMSweep2_ConfigSweepFreq;
    }
    void TearDown() override
    {
        PIMSweep2_Form::ConfigSweepFreqHook = {};
        RPTUI_RecordLabelHook = {};
        STATUS_PAsTempShutDown_Alarm = false;
        Gp_Buzzer = nullptr;
    }
    PIMSweep2_Form& form() { return *o.sweep; }
    PimTestPoint& tp() { return *o.testPoint; }
    void load(int id)
    {
        ASSERT_EQ(o.Load(id), 0);
        form().show();
    }
    // Runs Start, waits for the run's end on the screen and returns the
    // requests it sent.
    std::vector<std::string> run()
    {
        // The switch-off handed in by show() and the like goes out first.
        DrainHardwareQueue();
        const size_t mark = sim.requests().size();
        QSignalSpy finished(&form(), &PIMSweep2_Form::RunFinished);
        form().Start();
        if (form().Running) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
        }
        // A switch-off handed in when the screen was left follows the run.
        DrainHardwareQueue();
        return sim.requests(mark);
    }
    // Answers the next warning box and returns its caption and text.
    std::shared_ptr<QString> expectBox()
    {
        auto seen = std::make_shared<QString>();
        answerModal("Warining OK", [seen](QWidget* box) {
            *seen = box->windowTitle();
            clickButton(box, "btn_OK");
        });
        return seen;
    }
    static int count(const std::vector<std::string>& rs, const std::string& k)
    {
        int n = 0;
        for (const std::string& r : rs)
            n += requestKey(r) == k;
        return n;
    }
    bool shown(QWidget* w) const { return !w->isHidden(); }
    int plotted()
    {
        int n = 0;
        for (int t = 1; t <= 4; ++t)
            n += form().SweepGraph->TraceOf(t)->count();
        return n;
    }

    TestRoot root;
    HwSim sim{kQuietScenario};
    std::unique_ptr<Buzzer> buzzerObject;
    InstrumentObjects o;
};

}  // namespace

TEST_F(PIMSweepScreen, RequestStreamsOfModelsAndAxes)
{
    const struct Case {
        int id;
        int im;
        double minRx, maxRx;  // 0: the model's axis
        int sweeps;
        int readings;
        long firstRx, lastRx;  // kHz
    } cases[] = {
        {302, 3, 0, 0, 1, 10, 833000, 851000},
        {302, 5, 0, 0, 1, 4, 851000, 860000},
        {301, 3, 0, 0, 2, 32, 720400, 796200},
        {301, 3, 780.0, 798.0, 1, 9, 781000, 797000},
        {303, 3, 0, 0, 1, 63, 846400, 834000},
        {305, 3, 0, 0, 2, 46, 1730000, 1955000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " IM" + std::to_string(c.im) + " " + std::to_string(c.minRx));
        load(c.id);
        tp().IM = c.im;
        if (c.minRx != 0) {
            form().MinRxFreq = c.minRx;
            form().MaxRxFreq = c.maxRx;
            form().show();
        }
        const std::vector<std::string> rs = run();
        EXPECT_EQ(count(rs, "get:rxmagangfwdrev"), c.readings);
        EXPECT_EQ(plotted(), c.readings);
        std::vector<long> rxs;
        for (const std::string& r : rs)
            if (requestKey(r) == "set:rxfreq")
                rxs.push_back(value(r));
        ASSERT_FALSE(rxs.empty());
        EXPECT_EQ(rxs.front(), c.firstRx);
        EXPECT_EQ(rxs.back(), c.lastRx);
        EXPECT_EQ(int(rxs.size()), c.readings);  // one tuning per point

        // Per sweep: both tones and the receiver set before the tones go
        // on, and off again after the last reading.
        int switchOns = 0, toneSets = 0;
        bool receiverSet = false;
        for (const std::string& r : rs) {
            const std::string k = requestKey(r);
            if (k == "set:txfreq[1]" || k == "set:txfreq[2]")
                ++toneSets;
            if (k == "set:rxfreq")
                receiverSet = true;
            if (k == "set:txonoff[1]" && value(r) == 1) {
                EXPECT_TRUE(toneSets >= 2 && receiverSet) << "switched on before tuning";
                ++switchOns;
            }
            if (k == "set:txonoff[2]" && value(r) == 0) {
                toneSets = 0;
                receiverSet = false;
            }
        }
        EXPECT_EQ(switchOns, c.sweeps);
        EXPECT_EQ(screenLastRequests(rs, 4), kScreenTonesOffConfirmed);
        EXPECT_EQ(count(rs, "set:txlevel[1]"), 1);
        EXPECT_TRUE(shown(form().btn_ReportPlot));
        EXPECT_TRUE(shown(form().btn_StartPlot));
        EXPECT_FALSE(shown(form().btn_StopPlot));
        EXPECT_FALSE(form().Running);
        form().Exit();
    }
}

TEST_F(PIMSweepScreen, StartRefusedByHeatOrAPlanWithoutPoints)
{
    load(302);
    STATUS_PAsTempShutDown_Alarm = true;
    auto box = expectBox();
    std::vector<std::string> rs = run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isEmpty(); }, 5000));
    EXPECT_EQ(*box, "PAs Too Hot");
    EXPECT_EQ(count(rs, "set:txonoff[1]"), 0);
    STATUS_PAsTempShutDown_Alarm = false;

    // Model 999 has no plan; an axis of 301 between its bands has none either.
    for (const int id : {999, 301}) {
        load(id);
        if (id == 301) {
            form().MinRxFreq = 730.0;
            form().MaxRxFreq = 798.0;
            form().show();
        }
        EXPECT_EQ(form().SweepCount, 0);
        box = expectBox();
        rs = run();
        EXPECT_EQ(*box, "Frequency Error") << id;
        for (const std::string& r : rs)
            EXPECT_EQ(r.find("txonoff"), std::string::npos) << r;
        EXPECT_FALSE(shown(form().btn_ReportPlot));
        EXPECT_TRUE(shown(form().btn_StartPlot));
        form().Exit();
    }
}

TEST_F(PIMSweepScreen, VswrStopsAfterOneMoreReading)
{
    load(302);
    ASSERT_EQ(sim.send(R"(sim.scenario {"return_loss_db": -12})"), "OK");
    auto box = expectBox();
    const std::vector<std::string> rs = run();
    EXPECT_EQ(*box, "VSWR Too High !!! ");
    EXPECT_EQ(count(rs, "get:rxmagangfwdrev"), 2);
    EXPECT_EQ(plotted(), 1);
    EXPECT_FALSE(o.receiver->VSWR_Alarm);
    EXPECT_EQ(screenLastRequests(rs, 4), kScreenTonesOffConfirmed);
    EXPECT_FALSE(shown(form().btn_ReportPlot));
    EXPECT_EQ(form().PeakMessage->text(), "");
    form().Exit();
}

TEST_F(PIMSweepScreen, StopInTheMiddleOfTheFirstSweep)
{
    load(301);  // two sweeps: the second never starts
    // Slow readings, so that the tap lands within the first sweep.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 30"), "OK");
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (plotted() >= 3)
            form().btn_StopPlot->click();
    });
    stopper.start(0);
    const std::vector<std::string> rs = run();
    stopper.stop();
    // The run ends at its next step: a reading under way when the tap came
    // is taken but not plotted. Exactly N readings for a stop after N points
    // is the engine's test.
    EXPECT_GE(plotted(), 3);
    const int readings = count(rs, "get:rxmagangfwdrev");
    EXPECT_TRUE(readings == plotted() || readings == plotted() + 1) << readings << " " << plotted();
    int ons = 0;
    for (const std::string& r : rs)
        ons += r.find("txonoff") != std::string::npos && value(r) == 1;
    EXPECT_EQ(ons, 2);  // one sweep only
    EXPECT_EQ(screenLastRequests(rs, 4), kScreenTonesOffConfirmed);
    EXPECT_FALSE(shown(form().btn_ReportPlot));
    EXPECT_TRUE(shown(form().btn_StartPlot));
    EXPECT_EQ(form().PeakMessage->text(), "");
    EXPECT_TRUE(form().PeakMessage->isHidden());
    form().PeakMessage_Clicked(nullptr);  // no peak offered: nothing happens
    EXPECT_TRUE(form().isVisible());
    sim.send("sim.clear");
    form().Exit();
}

TEST_F(PIMSweepScreen, LeavingTheScreenStopsTheRunWithTheTonesOff)
{
    for (const bool viaExit : {true, false}) {
        SCOPED_TRACE(viaExit ? "Exit" : "hidden");
        load(302);
        // The third reading is held (within the client's reply limit) until
        // the screen is left: the sweep cannot end first however slow the
        // screen is to show the second.
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 4000"), "OK");
        QTimer leaver;
        QObject::connect(&leaver, &QTimer::timeout, [&] {
            if (plotted() >= 2 && form().isVisible()) {
                if (viaExit)
                    form().Exit();
                else
                    form().hide();
                sim.send("sim.release");
            }
        });
        leaver.start(0);
        const std::vector<std::string> rs = run();
        leaver.stop();
        EXPECT_FALSE(form().isVisible());
        EXPECT_FALSE(form().Engine->Running());
        EXPECT_EQ(form().Engine->Result(), PIMSweep2_Form::kStopped);
        EXPECT_LT(count(rs, "get:rxmagangfwdrev"), 10);
        EXPECT_EQ(screenLastRequests(rs, 4), kScreenTonesOffConfirmed);
        sim.send("sim.clear");
    }
}

TEST_F(PIMSweepScreen, FailedReadingOrRefusedTuningEndsTheRun)
{
    for (const char* fault : {"rxmagangfwdrev#3 ERROR 5", "rxfreq#2 ERROR 4", "txfreq[1]@1 Error"}) {
        SCOPED_TRACE(fault);
        load(302);
        ASSERT_EQ(sim.send(std::string("sim.fault ") + fault), "OK");
        auto text = std::make_shared<QString>();
        auto box = std::make_shared<QString>();
        answerModal("Warining OK", [box, text](QWidget* w) {
            *box = w->windowTitle();
            if (auto* l = w->findChild<QLabel*>("lbl_Message"))
                *text = l->text();
            clickButton(w, "btn_OK");
        });
        const std::vector<std::string> rs = run();
        // The box may follow the run's end by a turn of the event loop.
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isEmpty(); }, 5000));
        EXPECT_EQ(*box, "Hardware Error");
        EXPECT_EQ(*text, "No valid reply from the hardware.\nTest stopped.");
        EXPECT_FALSE(shown(form().btn_ReportPlot));
        EXPECT_FALSE(form().Running);
        EXPECT_EQ(screenLastRequests(rs, 4), kScreenTonesOffConfirmed);
        sim.send("sim.clear");
        form().Exit();
    }
}

TEST_F(PIMSweepScreen, PeakMessageAndTapOnAHotSpot)
{
    load(302);
    // IM3 above the tones: 2 x 817 - 791 = 843.0 MHz.
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 843.0, "level_dbm": -85}]})"), "OK");
    tp().Units = 1;
    run();
    const PIMSweepPeak peak = form().Engine->Peak();
    EXPECT_DOUBLE_EQ(peak.Level, -85.0);
    EXPECT_DOUBLE_EQ(peak.IMFreq, 843.0);
    EXPECT_DOUBLE_EQ(peak.F1, 817.0);
    EXPECT_DOUBLE_EQ(peak.F2, 791.0);
    EXPECT_EQ(form().PeakMessage->text(), "PEAK: -85.0 dBm @ 843.0 MHz\nF1 = 817.0 MHz, F2 = 791.0 MHz");
    // It lies over the plot, so it is shown above the graph.
    EXPECT_TRUE(form().PeakMessage->isVisible());
    EXPECT_EQ(form().childAt(form().PeakMessage->geometry().center()), form().PeakMessage);
    // Above the pass limit (-97), not above the fail limit (-77): yellow.
    EXPECT_EQ(form().PeakMessage->palette().color(QPalette::WindowText), QColor(255, 255, 0));

    PIMvsTime_Form pvt(nullptr, "Pim vs Time");
    Gp_PIMvsTime_Form = &pvt;
    tp().IM_Side = 0;
    const size_t mark = sim.requests().size();
    QTest::mouseClick(form().PeakMessage, Qt::LeftButton);
    DrainHardwareQueue();
    EXPECT_DOUBLE_EQ(tp().F1, 817.0);
    EXPECT_DOUBLE_EQ(tp().F2, 791.0);
    EXPECT_EQ(tp().IM_Side, 1);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 843.0);
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(pvt.isVisible());
    std::vector<std::string> tuned;
    for (const std::string& r : sim.requests(mark))
        if (requestKey(r) == "set:txfreq[1]" || requestKey(r) == "set:txfreq[2]" || requestKey(r) == "set:rxfreq")
            tuned.push_back(requestKey(r) + " " + std::to_string(value(r)));
    EXPECT_EQ(tuned, (std::vector<std::string>{"set:txfreq[1] 817000", "set:txfreq[2] 791000",
                                               "set:rxfreq 843000"}));
    pvt.Exit();
    Gp_PIMvsTime_Form = nullptr;
}

TEST_F(PIMSweepScreen, DbcPlotsAgainstThePowerAndClampsReadings)
{
    load(302);
    // One product far above the ceiling, the rest below the floor.
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_im3_dbm": -150, "pim_hotspots": [{"freq_mhz": 843.0, "level_dbm": -40}]})"),
              "OK");
    tp().Units = 0;
    tp().TargetTxPower = 43.0;
    run();
    const D3RangeTrace* t = form().SweepGraph->Trace1;
    ASSERT_EQ(t->count(), 10);
    EXPECT_DOUBLE_EQ(t->at(0)->Y, -140.0 - 43.0);
    EXPECT_DOUBLE_EQ(t->at(5)->Y, -60.0 - 43.0);  // 843.0 is the sixth point
    EXPECT_DOUBLE_EQ(PIMSweepEngine::LevelIn(form().Engine->Peak().Level, form().Engine->ResultRun(), 0), -103.0);
    EXPECT_EQ(form().PeakMessage->text(), "PEAK: -103.0 dBc @ 843.0 MHz\nF1 = 817.0 MHz, F2 = 791.0 MHz");
    // The buzzer sounded for the reading above the fail limit.
    EXPECT_NE(root.read("/dev/pwm").find("1 2000"), std::string::npos);
    form().Exit();
}


TEST_F(PIMSweepScreen, RecordOneRowWithTheGraph)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    load(302);
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 843.0, "level_dbm": -85}]})"), "OK");
    run();
    int asked = 0;
    RPTUI_RecordLabelHook = [&](std::string* label, std::string* comment) {
        *label = "Port " + std::to_string(++asked);
        *comment = "it's fine";
        return asked == 2 ? 0 : 1;  // the second is cancelled
    };
    form().btn_ReportPlot->click();
    form().btn_ReportPlot->click();
    const std::string file = root.host("/pim/reports/Active.report");
    EXPECT_EQ(reportRows(file, "SELECT TestPoint, Comment, PIMMax, PIMMaxFrx, PIMMaxF1, PIMMaxF2, PassFail, MaxIMPass, "
                         "MaxIMMarg, FStart, FEnd, FStep, PowerLevel, IM FROM PIMvsFreq"),
              (std::vector<std::string>{
                  "Port 1|it's fine|-85.0|843.0|817.0|791.0|2|-97.0|-77.0|832.0|862.0|1.0|43.0|3"}));
    // The image: a PNG of the graph's size.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Graph FROM PIMvsFreq", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    QImage png;
    png.loadFromData(static_cast<const uchar*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0), "PNG");
    EXPECT_EQ(png.size(), QSize(625, 500));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_TRUE(shown(form().btn_ReportPlot));  // the same run can be recorded again

    // A report that cannot be written: the box, Record stays.
    SQLREP_CloseCurrentDataBase();
    root.write("/pim/reports/Active.report", "not a database");
    auto box = expectBox();
    form().btn_ReportPlot->click();
    EXPECT_EQ(*box, "Report Error");
    EXPECT_TRUE(shown(form().btn_ReportPlot));
    form().Exit();
}

TEST_F(PIMSweepScreen, PassFailBoundaries)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    load(302);
    RPTUI_RecordLabelHook = [](std::string* label, std::string*) {
        *label = "x";
        return 1;
    };
    const struct {
        int units;
        double peak;  // as plotted
        const char* pimMax;
        const char* passFail;
    } cases[] = {
        {1, -97.0, "-97.0", "1"}, {1, -96.0, "-96.0", "2"}, {1, -77.0, "-77.0", "2"},
        {1, -76.9, "-76.9", "3"}, {0, -140.0, "-97.0", "1"}, {0, -120.0, "-77.0", "2"},
    };
    for (const auto& c : cases) {
        // A run whose peak is plotted at c.peak: the hot spot at the sixth
        // point, 843.0 MHz, the others far below it.
        tp().Units = c.units;
        const double dBm = c.units == 0 ? c.peak + tp().TargetTxPower : c.peak;
        ASSERT_EQ(sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 843.0, "level_dbm": )" +
                           std::to_string(dBm) + "}]}"),
                  "OK");
        run();
        ASSERT_DOUBLE_EQ(form().SweepGraph->Trace1->at(5)->Y, c.peak);
        form().RecoredReading();
    }
    const std::vector<std::string> got =
        reportRows(root.host("/pim/reports/Active.report"), "SELECT PIMMax, PassFail FROM PIMvsFreq ORDER BY ID");
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], std::string(cases[i].pimMax) + "|" + cases[i].passFail) << i;
    SQLREP_CloseCurrentDataBase();
    form().Exit();
}

TEST_F(PIMSweepScreen, AxisDialogRefillsThePlanAndSetUpSection)
{
    load(301);
    ASSERT_EQ(form().SweepCount, 2);
    answerModal("Config Freq Form", [](QWidget* w) {
        auto* d = static_cast<ConfigFreqRange_Form*>(w);
        d->rbtn_HighBand->click();
        clickButton(w, "btn_OK");
    });
    form().ConfigXAxis();
    EXPECT_EQ(form().SweepCount, 1);
    EXPECT_DOUBLE_EQ(form().SweepStart[0], 745.0);
    EXPECT_DOUBLE_EQ(form().RxWindowMin[0], 779.6);
    EXPECT_DOUBLE_EQ(form().SweepGraph->XMin, form().MinRxFreq);
    EXPECT_FALSE(shown(form().btn_ReportPlot));

    // Cancel changes nothing.
    const double minRx = form().MinRxFreq;
    answerModalClick("Config Freq Form", "btn_Cancle");
    form().ConfigXAxis();
    EXPECT_DOUBLE_EQ(form().MinRxFreq, minRx);

    // The section: written in order; read with a missing key kept and a bad step refused.
    form().MinRxFreq = 700.0;
    form().MaxRxFreq = 720.0;
    form().FreqStep = 0.4;
    root.write("/pim/setups/a.set", "");
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/a.set"), 0);
    form().SaveSetUpData();
    INI_CloseWriteFile();
    EXPECT_EQ(root.read("/pim/setups/a.set"),
              "\n[PIMSweepTest]\nMinRxFreq = 700.000000\nMaxRxFreq = 720.000000\nFreqStep = 0.400000\n");

    const struct {
        const char* text;
        double minRx, maxRx, step;
    } loads[] = {
        {"[PIMSweepTest]\nMinRxFreq = 798.0\nMaxRxFreq = 780.0\n", 798.0, 780.0, 0.4},
        {"[PIMSweepTest]\nFreqStep = 0\n", 798.0, 780.0, 0.4},
        {"[PIMSweepTest]\nFreqStep = nan\n", 798.0, 780.0, 0.4},
        {"[PIMSweepTest]\nFreqStep = 0.2\n", 798.0, 780.0, 0.2},
    };
    for (const auto& l : loads) {
        root.write("/pim/setups/b.set", l.text);
        ASSERT_EQ(INI_OpenReadFile("/pim/setups/b.set"), 0);
        EXPECT_EQ(form().LoadSetUpData(), 0);
        INI_CloseReadFile();
        EXPECT_DOUBLE_EQ(form().MinRxFreq, l.minRx) << l.text;
        EXPECT_DOUBLE_EQ(form().MaxRxFreq, l.maxRx) << l.text;
        EXPECT_DOUBLE_EQ(form().FreqStep, l.step) << l.text;
    }
    EXPECT_DOUBLE_EQ(form().SweepGraph->XMin, 798.0);  // reversed as loaded
    form().Exit();
}

TEST_F(PIMSweepScreen, PowerOrderAndScaleGoThroughTheTestPoint)
{
    load(302);
    form().btn_ReportPlot->show();
    // Power keypad cancelled: the power stays, levelling is still asked for.
    QString caption;
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        caption = pad->windowTitle();
        clickButton(pad, "btn_Esc");
    });
    form().btn_P->click();
    EXPECT_EQ(caption, "Set Tx Power Per Channel");
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 43.0);
    EXPECT_TRUE(tp().NeedCal);
    EXPECT_FALSE(shown(form().btn_ReportPlot));

    // IM order 5: the test point's setter moves its IM frequency; the plan is refilled.
    form().SweepCount = 0;
    answerModal("SelectIM", [](QWidget* w) {
        w->findChild<QWidget*>("rb_IM5")->setProperty("checked", true);
        clickButton(w, "btn_OK");
    });
    form().btn_IM->click();
    EXPECT_EQ(tp().IM, 5);
    EXPECT_EQ(form().btn_IM->text(), "IM:5");
    EXPECT_EQ(form().SweepCount, 1);
    const double f1 = tp().F1, f2 = tp().F2;
    const double k = 2.0;
    const double expectIM = tp().IM_Side == 1 ? std::max(f1, f2) + k * std::fabs(f2 - f1)
                                              : std::min(f1, f2) - k * std::fabs(f2 - f1);
    EXPECT_NEAR(tp().IMFrequency, expectIM, 1e-6);

    // dBc with 43.4 dBm: reference 43, scale -183..-103, limits -140 and -120.
    tp().Units = 0;
    tp().TargetTxPower = 43.4;
    form().UpdateScreen();
    EXPECT_DOUBLE_EQ(form().RoundedPower, 43.0);
    EXPECT_DOUBLE_EQ(form().SweepGraph->Y1Min, -183.0);
    EXPECT_DOUBLE_EQ(form().SweepGraph->Y1Max, -103.0);
    EXPECT_DOUBLE_EQ(form().SweepGraph->Trace4->Limit2, -140.0);
    EXPECT_DOUBLE_EQ(form().SweepGraph->Trace4->Limit1, -120.0);
    tp().TargetTxPower = 43.5;
    form().UpdateScreen();
    EXPECT_DOUBLE_EQ(form().RoundedPower, 44.0);
    // Other units leave scale and limits.
    tp().Units = 7;
    tp().TargetTxPower = 20.0;
    form().UpdateScreen();
    EXPECT_DOUBLE_EQ(form().SweepGraph->Y1Min, -184.0);
    EXPECT_DOUBLE_EQ(form().SweepGraph->Trace1->Limit2, -141.0);
    tp().Units = 1;

    // The scale dialog: limits through the setter, units and the buzzer's mute flag.
    answerModal("ConfigPimSCale", [](QWidget* w) {
        auto* d = static_cast<ConfigScale3Range_Form*>(w);
        d->PassLimit = -100.0;
        d->FailLimit = -80.0;
        d->rbtn_dBc->click();
        d->rbtn_BuzzerOff->click();
        clickButton(w, "btn_OK");
    });
    form().SweepGraph->ConfigY1Scale();
    EXPECT_DOUBLE_EQ(tp().PassIMLevel, -100.0);
    EXPECT_DOUBLE_EQ(tp().MargIMLevel, -80.0);
    EXPECT_EQ(tp().Units, 0);
    EXPECT_EQ(tp().BuzzerOn, 0);
    EXPECT_TRUE(buzzerObject->Mute);
    EXPECT_DOUBLE_EQ(form().SweepGraph->Trace1->Limit2, -100.0 - 20.0);
    form().Exit();
}

TEST_F(PIMSweepScreen, StateFileCarriesTheAxis)
{
    load(303);
    form().RegisterSetUp();
    form().MinRxFreq = 830.0;
    form().MaxRxFreq = 840.0;
    form().FreqStep = 0.4;
    ASSERT_TRUE(STATE_WriteFile("/pim/setups/axis.set"));
    EXPECT_NE(root.read("/pim/setups/axis.set")
                  .find("[PIMSweepTest]\nMinRxFreq = 830.000000\nMaxRxFreq = 840.000000\nFreqStep = 0.400000\n"),
              std::string::npos);
    form().MinRxFreq = 824.0;
    form().FreqStep = 1.0;
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/axis.set"));
    EXPECT_DOUBLE_EQ(form().MinRxFreq, 830.0);
    EXPECT_DOUBLE_EQ(form().FreqStep, 0.4);
    // The next show plans on the loaded axis.
    form().show();
    EXPECT_DOUBLE_EQ(form().RxWindowMin[0], 830.0);
    EXPECT_DOUBLE_EQ(form().SweepStep[0], 0.4);
    STATE_RegisterParticipant(SETUP_PIM_SWEEP, {}, {});
    form().Exit();
}

// A span or step the range dialog would refuse is skipped like a missing key,
// the span's two ends together; the next showing plans on the axis kept.
TEST_F(PIMSweepScreen, SetUpValuesTheRangeDialogRefusesAreSkipped)
{
    load(303);  // one receive band, 824 to 849 MHz
    form().RegisterSetUp();
    const char* const sections[] = {
        "MinRxFreq = nan\nMaxRxFreq = 1e308\n",
        "MinRxFreq = 826.0\nMaxRxFreq = 1e308\n",  // a good end is not taken alone
        "MinRxFreq = 800.0\n",                     // outside the band
        "MaxRxFreq = -inf\n",
        "MinRxFreq = 826.0 MHz\nMaxRxFreq = 848.0\n",
        "FreqStep = 1.5\n",
        "FreqStep = 0.1\n",
    };
    for (const char* section : sections) {
        SCOPED_TRACE(section);
        form().MinRxFreq = 830.0;
        form().MaxRxFreq = 840.0;
        form().FreqStep = 0.4;
        root.write("/pim/setups/bad.set", std::string("\n[GLOBAL]\nRev = 302\n\n[PIMSweepTest]\n") + section);
        ASSERT_TRUE(STATE_ReadFile("/pim/setups/bad.set"));
        EXPECT_DOUBLE_EQ(form().MinRxFreq, 830.0);
        EXPECT_DOUBLE_EQ(form().MaxRxFreq, 840.0);
        EXPECT_DOUBLE_EQ(form().FreqStep, 0.4);
    }
    // The band's edges and the largest step are taken.
    root.write("/pim/setups/good.set", "\n[PIMSweepTest]\nMinRxFreq = 824.0\nMaxRxFreq = 849.0\nFreqStep = 1.0\n");
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/good.set"));
    EXPECT_DOUBLE_EQ(form().MinRxFreq, 824.0);
    EXPECT_DOUBLE_EQ(form().MaxRxFreq, 849.0);
    EXPECT_DOUBLE_EQ(form().FreqStep, 1.0);
    form().MinRxFreq = 830.0;
    root.write("/pim/setups/bad.set", "\n[PIMSweepTest]\nMinRxFreq = nan\n");
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/bad.set"));
    form().show();
    EXPECT_DOUBLE_EQ(form().RxWindowMin[0], 830.0);
    EXPECT_DOUBLE_EQ(form().SweepStep[0], 1.0);
    STATE_RegisterParticipant(SETUP_PIM_SWEEP, {}, {});
    form().Exit();
}

TEST_F(PIMSweepScreen, LevellingWhenTheGeneratorLevels)
{
    load(302);
    o.generator->NoCalTx = false;
    tp().NeedCal = true;
    tp().TargetTxPower = 40.4;
    tp().LevelTolerance = 0.2;
    const std::vector<std::string> rs = run();
    // The levelling frequencies of the plan, then both tones levelled to a
    // whole dBm, before the sweep tunes and switches on.
    std::vector<std::string> head;
    for (const std::string& r : rs) {
        if (r.find("txonoff") != std::string::npos)
            break;
        if (r.find("txfreq") != std::string::npos || r.find("txlevel") != std::string::npos)
            head.push_back(r);
    }
    EXPECT_EQ(head, (std::vector<std::string>{"set:txfreq[1] 815000\n", "set:txfreq[2] 791000\n",
                                              "set:txlevel[1] 40000\n", "set:txlevel[2] 40000\n",
                                              "set:txfreq[2] 791000\n", "set:txfreq[1] 812000\n"}));
    EXPECT_FALSE(tp().NeedCal);
    EXPECT_EQ(form().btn_P->text(), "P: 40.4 dBm");

    // Relevelling each tone alone, the other off.
    const size_t mark = sim.requests().size();
    EXPECT_EQ(form().QuickCal(), 0);
    // It runs on the engine's worker; the box is up until it ends.
    EXPECT_TRUE(form().Engine->Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form().Engine->Running(); }, 3000));
    // Its end switches the tones off, confirmed.
    EXPECT_EQ(sim.requests(mark),
              (std::vector<std::string>{"set:txonoff[1] 1\n", "set:txonoff[2] 0\n", "set: txrelevelp 0 40400 200\n",
                                        "set:txonoff[2] 1\n", "set:txonoff[1] 0\n", "set: txrelevelp 1 40400 200\n",
                                        "set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                        "get:txonoff[2]\n"}));
    form().Exit();
}

TEST_F(PIMSweepScreen, ReportMenuAndSetUpDialogOpenForOneUse)
{
    load(302);
    QString opened;
    answerModal("Report Maneger", [&](QWidget* d) {
        opened = d->objectName();
        static_cast<QDialog*>(d)->reject();
    });
    form().btn_Report->click();
    EXPECT_EQ(opened, "Report Maneger");

    // Load/Save Setup stops, turns the tones off and shows the screen again
    // with a refilled plan.
    form().SweepCount = 0;
    form().btn_ReportPlot->show();
    const size_t mark = sim.requests().size();
    answerModal("ManageState_Form", [](QWidget* d) { clickButton(d, "btn_Exit"); });
    form().btn_LoadState->click();
    DrainHardwareQueue();
    EXPECT_EQ(form().SweepCount, 1);
    EXPECT_FALSE(shown(form().btn_ReportPlot));
    EXPECT_TRUE(form().isVisible());
    const std::vector<std::string> rs = sim.requests(mark);
    ASSERT_FALSE(rs.empty());
    EXPECT_EQ(rs.front(), "set:txonoff[1] 0\n");
    form().Exit();
    EXPECT_FALSE(form().isVisible());
}

// Show, the set-up keypads and dialogs, a run stopped, a run to its end and
// the tap on its peak, and the screen left while running (by Exit and by
// hiding it): the GUI thread sends nothing to the hardware server, and the
// generator ends off. (The scale dialog is left out: its sample count is
// the dialog's own request. The tap goes on to the PIM-vs-time screen only
// when one exists; that screen's set-up is its own.)
TEST_F(PIMSweepScreen, NoRequestFromTheGuiThreadFromShowToExit)
{
    ASSERT_EQ(o.Load(302), 0);
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 843.0, "level_dbm": -85}]})"), "OK");
    GuiThreadRequests rec;
    form().show();

    answerModalClick("dlg_EnterNumber", "btn_Esc");
    form().btn_P->click();
    answerModalClick("SelectIM", "btn_OK");
    form().btn_IM->click();
    answerModalClick("Config Freq Form", "btn_Cancle");
    form().ConfigXAxis();
    ASSERT_EQ(form().SweepCount, 1);

    // Stopped after two points.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 30"), "OK");
    QSignalSpy finished(&form(), &PIMSweep2_Form::RunFinished);
    form().btn_StartPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return plotted() >= 2; }, 5000));
    form().btn_StopPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(finished.front().front().toInt(), PIMSweep2_Form::kStopped);
    sim.send("sim.clear");

    // To its end, then the tap on its peak leaves the screen.
    run();
    ASSERT_TRUE(shown(form().btn_ReportPlot));
    QTest::mouseClick(form().PeakMessage, Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
    EXPECT_DOUBLE_EQ(tp().F1, 817.0);

    // Left while running: within the second reading, held back.
    for (const bool viaExit : {true, false}) {
        SCOPED_TRACE(viaExit ? "Exit" : "hidden");
        form().show();
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#2 delay 1000"), "OK");
        form().btn_StartPlot->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return plotted() >= 1; }, 5000));
        if (viaExit)
            form().Exit();
        else
            form().hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form().Engine->Running(); }, 5000));
        DrainHardwareQueue();
        EXPECT_EQ(screenLastRequests(sim.requests(), 4), kScreenTonesOffConfirmed);
    }
    for (const std::string& r : rec.Taken())
        ADD_FAILURE() << "from the GUI thread: " << r;
}

// The screen left while the levelling's switch-on of a tone is held back by
// the hardware server: Exit and hiding return at once, and the levelling's
// end switches the tones off after it, confirmed.
TEST_F(PIMSweepScreen, LeftDuringALevellingReturnsAtOnceAndLeavesTheGeneratorOff)
{
    for (const bool viaExit : {true, false}) {
        SCOPED_TRACE(viaExit ? "Exit" : "hidden");
        load(302);
        o.generator->NoCalTx = false;
        DrainHardwareQueue();
        ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 1000"), "OK");
        const size_t mark = sim.requests().size();
        EXPECT_EQ(form().QuickCal(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.requests(mark).empty(); }, 3000));
        ASSERT_EQ(sim.requests(mark).front(), "set:txonoff[1] 1\n");
        QElapsedTimer clock;
        clock.start();
        if (viaExit)
            form().Exit();
        else
            form().hide();
        EXPECT_LT(clock.elapsed(), 100);
        EXPECT_TRUE(form().Engine->Running());  // still within the held request
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form().Engine->Running(); }, 3000));
        DrainHardwareQueue();
        EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:txonoff[1] 1\n", "set:txonoff[2] 0\n",
                                                                "set:txonoff[1] 0\n", "set:txonoff[2] 0\n",
                                                                "get:txonoff[1]\n", "get:txonoff[2]\n"}));
        sim.send("sim.clear");
    }
}
