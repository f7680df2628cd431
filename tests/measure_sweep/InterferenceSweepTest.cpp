// The receive-band interference sweep against the simulated hardware server:
// the request streams of one- and two-band models and of a 0.2 MHz step, the
// timing of the reading chain, Stop, clamps, pass/fail and buzzer, the dBc
// note and axis, the recorded row, the sample count given back, the set-up
// section and the scale dialog.
#include "GuiThreadRequests.h"
#include "HwTimeout.h"
#include "RemoteClient.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "ScreenReport.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "files/ManageState_Form.h"
#include "foundation/HardwareQueue.h"
#include "instrument/HardwareFault.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Receiver.h"
#include "instrument/IconBar.h"
#include "instrument/Prt_Scr_Icon.h"
#include "instrument/TextIcons.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only the interferers are heard: the noise floor lies far below the clamp.
const char* const kScenario = R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "interferers": []})";

class InterferenceSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        bar = std::make_unique<TestStatusBar>(root, 0);
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        tp().TargetTxPower = 43.0;
        tp().PassIMLevel = -97.0;
        tp().MargIMLevel = -77.0;
        tp().Units = 1;
        tp().BuzzerOn = 1;
        Gp_Generator = &gen;
        model301();
        Gp_Receiver = &rx;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        {
            // Built at start-up in the program, where its switch-off may wait.
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            form = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        // Sweeps without their settling pauses, unless a test times them.
        form->Sweep->FirstPauseMs = 0;
        form->Sweep->StepPauseMs = 0;
    }
    void TearDown() override
    {
        form.reset();
        RPTUI_RecordLabelHook = {};
        Gp_Generator = nullptr;
        Gp_Receiver = nullptr;
        Gp_Buzzer = nullptr;
    }
    // Model 301's receive bands, the upper one listed first.
    void model301()
    {
        rx.NumberOfBands = 2;
        rx.BandMinFreq[0] = 779.6;
        rx.BandMaxFreq[0] = 798.0;
        rx.BandMinFreq[1] = 698.0;
        rx.BandMaxFreq[1] = 722.0;
    }
    void oneBand(double low, double high)
    {
        rx.NumberOfBands = 1;
        rx.BandMinFreq[0] = low;
        rx.BandMaxFreq[0] = high;
        form->Initialize();
    }
    PimTestPoint& tp() { return bar->testPoint; }
    void scenario(const std::string& json) { ASSERT_EQ(sim.send("sim.scenario " + json), "OK"); }
    void interferer(double mhz, double dBm)
    {
        scenario(R"({"interferers": [{"freq_mhz": )" + std::to_string(mhz) + R"(, "level_dbm": )" +
                 std::to_string(dBm) + "}]}");
    }
    D3RangeTrace& band1() { return *form->Graph->Band1Trace; }
    D3RangeTrace& band2() { return *form->Graph->Band2Trace; }
    bool shown(QWidget* w) const { return !w->isHidden(); }
    // A whole sweep without its pauses, drawn and ended on the screen.
    // A sweep run to its end, its switch-off included.
    void sweepNow()
    {
        form->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Running && !form->Sweep->Running(); }, 20000));
    }
    // A sweep started, under way once its first reading is drawn; the next
    // comes only after pauseMs (a stop cuts the pause short), so that what
    // the test does meanwhile meets the sweep between its readings.
    void startSlowly(int pauseMs = 60000)
    {
        form->Sweep->StepPauseMs = pauseMs;
        // The last sweep's plot stays until this one's first reading.
        const std::function<void()> screens = form->Sweep->OnResultReplaced;
        bool replaced = false;
        form->Sweep->OnResultReplaced = [&] {
            screens();
            replaced = true;
        };
        form->Start();
        const bool read = QTest::qWaitFor([&] { return replaced && band1().count() >= 1; }, 10000);
        form->Sweep->OnResultReplaced = screens;
        ASSERT_TRUE(read);
    }
    // The receive frequencies (kHz) the requests since mark set.
    std::vector<long> tuned(size_t mark) const
    {
        std::vector<long> out;
        for (const std::string& r : sim.requests(mark))
            if (r.rfind("set:rxfreq ", 0) == 0)
                out.push_back(std::stol(r.substr(11)));
        return out;
    }
    size_t count(size_t mark, const std::string& request) const
    {
        size_t n = 0;
        for (const std::string& r : sim.requests(mark))
            n += r == request;
        return n;
    }

    TestRoot root;
    HwSim sim{kScenario};
    std::unique_ptr<TestStatusBar> bar;
    std::unique_ptr<Buzzer> buzzer;
    Generator gen;
    Receiver rx;
    std::unique_ptr<FreqSweep_Form> form;
};

std::vector<long> steps(long from, long to, long step)
{
    std::vector<long> out;
    for (long f = from; f <= to; f += step)
        out.push_back(f);
    return out;
}

}  // namespace

TEST_F(InterferenceSweep, TwoBandModelSweepsLowerBandThenJumpsToTheUpper)
{
    EXPECT_DOUBLE_EQ(form->F1, 698.0);
    EXPECT_DOUBLE_EQ(form->F2, 722.0);
    EXPECT_DOUBLE_EQ(form->F3, 779.6);
    EXPECT_DOUBLE_EQ(form->F4, 798.0);
    form->show();
    EXPECT_DOUBLE_EQ(form->Graph->XMin, 698.0);
    EXPECT_DOUBLE_EQ(form->Graph->XMax, 798.0);
    DrainHardwareQueue();

    const size_t mark = sim.requests().size();
    sweepNow();
    std::vector<long> expected = steps(698000, 722000, 1000);
    for (long f : steps(779600, 797600, 1000))
        expected.push_back(f);
    EXPECT_EQ(tuned(mark), expected);
    const std::vector<std::string> all = sim.requests(mark);
    ASSERT_GE(all.size(), 4u);
    // Tones off before the first tuning, one reading per frequency, tones off at the end.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3),
              (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "set:rxfreq 698000\n"}));
    EXPECT_EQ(count(mark, "get:rxmagangfwdrev\n"), expected.size());
    EXPECT_EQ(std::vector<std::string>(all.end() - 4, all.end()),
              (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                        "get:txonoff[2]\n"}));

    EXPECT_EQ(band1().count(), 25);
    EXPECT_EQ(band2().count(), 19);
    EXPECT_DOUBLE_EQ(band2().at(0)->X, 779.6);
    EXPECT_NEAR(band2().at(18)->X, 797.6, 1e-9);
    EXPECT_TRUE(shown(form->btn_ReportPlot));
    EXPECT_TRUE(shown(form->btn_StartPlot));
    EXPECT_FALSE(shown(form->btn_StopPlot));
    form->Exit();
}

TEST_F(InterferenceSweep, OneBandModelAndAFineStepReachTheTopEdge)
{
    // Model 302: one band, 832 to 862 MHz.
    oneBand(832.0, 862.0);
    EXPECT_DOUBLE_EQ(form->F3, 832.0);
    EXPECT_DOUBLE_EQ(form->F4, 862.0);
    form->show();
    DrainHardwareQueue();
    size_t mark = sim.requests().size();
    sweepNow();
    EXPECT_EQ(tuned(mark), steps(832000, 862000, 1000));
    EXPECT_EQ(band1().count(), 31);
    EXPECT_EQ(band2().count(), 0);

    // 120 steps of 0.2 MHz add up to the edge only within rounding.
    oneBand(698.0, 722.0);
    form->FreqStep = 0.2;
    mark = sim.requests().size();
    sweepNow();
    const std::vector<long> f = tuned(mark);
    ASSERT_EQ(f.size(), 121u);
    EXPECT_EQ(f.back(), 722000);
    EXPECT_EQ(band1().count(), 121);
    EXPECT_TRUE(shown(form->btn_ReportPlot));
    form->Exit();
}

TEST_F(InterferenceSweep, FirstReadingAfterHalfASecondThenEveryQuarter)
{
    oneBand(700.0, 702.0);
    form->Sweep->FirstPauseMs = 500;
    form->Sweep->StepPauseMs = 250;
    form->show();
    form->Start();
    EXPECT_TRUE(shown(form->btn_StopPlot));
    EXPECT_FALSE(shown(form->btn_StartPlot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(form->btn_ReportPlot); }, 3000));
    EXPECT_EQ(band1().count(), 3);
    // The simulator's clock: the first reading half a second after the
    // tuning to F1, then a quarter of a second after each next tuning.
    std::ifstream log(sim.logPath());
    std::vector<std::pair<double, std::string>> timed;
    for (std::string line; std::getline(log, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            timed.emplace_back(std::stod(line.substr(0, space)), line.substr(space + 1));
    }
    auto at = [&](const std::string& request) {
        for (auto it = timed.rbegin(); it != timed.rend(); ++it)
            if (it->second.rfind(request, 0) == 0)
                return it->first;
        return -1.0;
    };
    std::vector<double> reads;
    for (const auto& [t, text] : timed)
        if (text.rfind("get:rxmagangfwdrev", 0) == 0)
            reads.push_back(t);
    ASSERT_GE(reads.size(), 3u);
    const double first = (reads[reads.size() - 3] - at("set:rxfreq 700000")) * 1000.0;
    const double second = (reads[reads.size() - 2] - at("set:rxfreq 701000")) * 1000.0;
    EXPECT_GE(first, 470);  // a coarse timer may fire up to 5% early
    EXPECT_GE(second, 235);
    EXPECT_LT(reads[reads.size() - 2] - reads[reads.size() - 3], 0.450);
    form->Exit();
}

TEST_F(InterferenceSweep, StopMidSweepOffersNoRecordAndSchedulesNothing)
{
    form->show();
    size_t mark = sim.requests().size();
    startSlowly();
    EXPECT_TRUE(form->Sweep->Running());
    form->Stop();
    EXPECT_FALSE(form->Running);
    EXPECT_TRUE(shown(form->btn_StartPlot));
    EXPECT_FALSE(shown(form->btn_StopPlot));
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    // The engine ends at once, the tones off, with the one reading taken.
    form->Sweep->Wait();
    EXPECT_FALSE(form->Sweep->Running());
    EXPECT_EQ(count(mark, "get:rxmagangfwdrev\n"), 1u);
    const std::vector<std::string> sent = sim.requests(mark);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()),
              (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                        "get:txonoff[2]\n"}));

    // A reading that was already due finds the sweep stopped.
    mark = sim.requests().size();
    form->ReadPoint();
    QTest::qWait(50);
    EXPECT_TRUE(sim.requests(mark).empty());
    EXPECT_EQ(band1().count(), 1);
    int asked = 0;
    RPTUI_RecordLabelHook = [&](std::string*, std::string*) { return ++asked, 0; };
    form->RecoredReading();
    EXPECT_EQ(asked, 0);
    form->Exit();
}

TEST_F(InterferenceSweep, ClampsPassFailAndBuzzer)
{
    // One reading per case at 710 MHz, between two quiet ones.
    oneBand(709.0, 711.0);
    struct Case {
        double level;    // dBm the receiver hears at 710 MHz
        double plotted;  // the peak after the clamp
        int passFail;
        bool buzzer;
    } cases[] = {
        {-40.0, -60.0, 3, true},    {-170.0, -150.0, 1, false}, {-97.0, -97.0, 1, false},
        {-96.5, -96.5, 2, false},   {-77.0, -77.0, 2, false},   {-76.5, -76.5, 3, true},
    };
    form->show();
    for (const Case& c : cases) {
        interferer(710.0, c.level);
        root.write("/dev/pwm", "");
        sweepNow();
        ASSERT_EQ(band1().count(), 3) << c.level;
        EXPECT_DOUBLE_EQ(band1().at(1)->Y, c.plotted) << c.level;
        EXPECT_DOUBLE_EQ(band1().at(0)->Y, -150.0) << c.level;
        EXPECT_DOUBLE_EQ(form->Sweep->PeakLevel(), c.plotted) << c.level;
        EXPECT_DOUBLE_EQ(form->Sweep->PeakFreq(), c.level > -150.0 ? 710.0 : 709.0) << c.level;
        EXPECT_EQ(tp().ClassifyReading(form->Sweep->PeakLevel()), c.passFail) << c.level;
        const std::string pwm = root.read("/dev/pwm");
        EXPECT_EQ(pwm.find("1 2000\n") != std::string::npos, c.buzzer) << c.level << ": " << pwm;
        // Silenced at the end of the sweep.
        EXPECT_EQ(pwm.substr(pwm.size() - 2), "0\n") << c.level;
    }
    form->Exit();
}

TEST_F(InterferenceSweep, DbcNoteAxisAndPlottedLevels)
{
    oneBand(709.0, 711.0);
    interferer(710.0, -100.0);
    tp().Units = 0;
    tp().TargetTxPower = 43.4;
    form->show();
    EXPECT_EQ(form->lbl_dBcNote->text(), "Note: dBc values are relative to two 43.4 dBm tones");
    // The axis and limits use the power rounded to a whole dB ...
    EXPECT_DOUBLE_EQ(form->Graph->Y1Min, -193.0);
    EXPECT_DOUBLE_EQ(form->Graph->Y1Max, -103.0);
    EXPECT_EQ(form->Graph->YDivisions, 9);
    EXPECT_DOUBLE_EQ(band2().Limit2, -140.0);
    EXPECT_DOUBLE_EQ(band2().Limit1, -120.0);
    EXPECT_EQ(band1().YUnits, "dBc");
    EXPECT_EQ(form->Graph->DisplayUnits, 0);
    // ... the plotted reading the power as stored; the peak stays in dBm.
    sweepNow();
    EXPECT_NEAR(band1().at(1)->Y, -143.4, 1e-9);
    EXPECT_DOUBLE_EQ(form->Sweep->PeakLevel(), -100.0);

    tp().Units = 1;
    form->UpdateScreen();
    EXPECT_EQ(form->lbl_dBcNote->text(), "");
    EXPECT_DOUBLE_EQ(form->Graph->Y1Min, -150.0);
    EXPECT_DOUBLE_EQ(form->Graph->Y1Max, -60.0);
    EXPECT_DOUBLE_EQ(band1().Limit2, -97.0);
    EXPECT_EQ(band1().YUnits, "dBm");
    EXPECT_EQ(band1().count(), 0);
    form->Exit();
}

TEST_F(InterferenceSweep, RecordPlotStoresThePeakOfTheUpperBand)
{
    openActiveReport();
    if (HasFatalFailure())
        return;

    interferer(789.6, -85.0);
    int asked = 0;
    RPTUI_RecordLabelHook = [&](std::string* label, std::string* comment) {
        *label = "Sector A " + std::to_string(++asked);
        *comment = "uplink";
        return asked == 2 ? 0 : 1;  // the second recording is cancelled
    };
    form->show();
    sweepNow();
    EXPECT_EQ(form->Graph->Band2Trace->ShowSpecialPoints, 1);
    EXPECT_EQ(form->Graph->Band1Trace->ShowSpecialPoints, 0);
    form->RecoredReading();
    form->RecoredReading();
    const std::string file = root.host("/pim/reports/Active.report");
    EXPECT_EQ(reportRows(file, "SELECT TestPoint, Comment, FStart, FEnd, FStep, MaxRSSIPass, MaxRSSIMarg, MaxRSSI, "
                         "MaxRSSIFreq, PassFail, PowerLevel, hex(substr(Graph, 1, 4)) FROM RSSIvsFreq"),
              (std::vector<std::string>{"Sector A 1|uplink|698.0|798.0|1.0|-97.0|-77.0|-85.0|789.6|2|43.0|89504E47"}));
    // A graph picture that cannot be written refuses the record.
    const std::string temp = root.host("/pim/reports/temp");
    std::filesystem::remove_all(temp);
    root.write("/pim/reports/temp", "a file, not a folder");
    QString refused;
    answerModal("Warining OK", [&](QWidget* w) {
        refused = w->windowTitle();
        clickButton(w, "btn_OK");
    });
    form->RecoredReading();
    EXPECT_EQ(refused, "Report Error");
    EXPECT_EQ(reportRows(file, "SELECT count(*) FROM RSSIvsFreq"), (std::vector<std::string>{"1"}));
    std::filesystem::remove(temp);
    std::filesystem::create_directories(temp);
    // A failed write says so and keeps the offer.
    SQLREP_CloseCurrentDataBase();
    root.write("/pim/reports/Active.report", "not a database");
    QString box;
    answerModal("Warining OK", [&](QWidget* w) {
        box = w->windowTitle();
        clickButton(w, "btn_OK");
    });
    form->RecoredReading();
    EXPECT_EQ(box, "Report Error");
    EXPECT_TRUE(shown(form->btn_ReportPlot));
    EXPECT_EQ(asked, 4);
    form->Exit();
}

TEST_F(InterferenceSweep, FailedReadingEndsTheSweepWithoutRecord)
{
    oneBand(700.0, 705.0);
    form->show();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev ERROR 5"), "OK");
    QString box;
    answerModal("Warining OK", [&](QWidget* w) {
        box = w->windowTitle() + "|" + w->findChild<QLabel*>("lbl_Message")->text();
        clickButton(w, "btn_OK");
    });
    sweepNow();
    EXPECT_EQ(box, "Hardware Error|No valid reply from the hardware.\nTest stopped.");
    EXPECT_FALSE(form->Running);
    EXPECT_EQ(band1().count(), 0);
    EXPECT_TRUE(shown(form->btn_StartPlot));
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    form->Exit();
}

// The hardware server restarts with its own defaults (16 samples, another
// frequency): between two sweeps, unseen by the screen, or under a sweep,
// whose box is answered. The next Start sets the receiver up again, its
// sample count included, and the sweep reads what it read before (a sweep
// at the server's 16 samples reads its noise 6 dB lower).
TEST_F(InterferenceSweep, SweepAfterAServerRestartReadsAsBefore)
{
    const std::string heard = R"({"noise_floor_dbm": -125, "noise_jitter_db": 0,
                                  "interferers": [{"freq_mhz": 702.0, "level_dbm": -100}]})";
    auto levels = [&] {
        std::vector<double> out;
        for (int i = 0; i < band1().count(); ++i)
            out.push_back(band1().at(i)->Y);
        return out;
    };
    oneBand(700.0, 705.0);
    for (const bool underASweep : {false, true}) {
        SCOPED_TRACE(underASweep ? "restart under a sweep" : "restart between two sweeps");
        auto before = std::make_unique<HwSim>(heard);
        ASSERT_TRUE(before->ok()) << before->why();
        form->show();
        sweepNow();
        const std::vector<double> undisturbed = levels();
        ASSERT_EQ(undisturbed.size(), 6u);
        ASSERT_NE(undisturbed[0], undisturbed[2]);  // the noise and the interferer

        if (underASweep) {
            // The sweep switches no tone on: its box has no line that the
            // transmitter may still be on, even once the switch-off's tries
            // at the stopped server have failed.
            bool answered = false;
            answerModal(
                "Warining OK",
                [&](QWidget* box) {
                    const QLabel* text = box->findChild<QLabel*>("lbl_Message");
                    EXPECT_FALSE(text->text().contains(HWFAULT_MayBeOnLine)) << text->text().toStdString();
                    answered = true;
                    clickButton(box, "btn_OK");
                },
                30000);
            startSlowly(1000);
            before->stop();
            ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !form->Running; }, 30000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Sweep->Running(); }, 30000));
            EXPECT_FALSE(shown(form->btn_ReportPlot));
            form->Sweep->StepPauseMs = 0;
        } else {
            before->stop();
        }
        HwSim restarted(heard);
        ASSERT_TRUE(restarted.ok()) << restarted.why();
        sweepNow();
        const std::vector<double> again = levels();
        ASSERT_EQ(again.size(), undisturbed.size());
        for (size_t i = 0; i < again.size(); ++i)
            EXPECT_NEAR(again[i], undisturbed[i], 0.01) << i;
        EXPECT_TRUE(shown(form->btn_ReportPlot));
        const std::vector<std::string> sent = restarted.requests();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "set:rxnos 4\n"), sent.end());
        form->Exit();
        DrainHardwareQueue();
    }
}

TEST_F(InterferenceSweep, SampleCountGivenBackOnExitAlsoAfterLoadSave)
{
    // While the settings have chosen no count, none is given back.
    form->show();
    DrainHardwareQueue();
    size_t mark = sim.requests().size();
    form->Exit();
    DrainHardwareQueue();
    for (const std::string& r : sim.requests(mark))
        EXPECT_NE(r.rfind("set:rxnos", 0), 0u) << r;

    // Exit gives the receiver the settings' count back.
    {
        CLIENT_BlockingAllowed allow("the settings choose the count, as at start-up");
        ASSERT_EQ(rx.SetSettingsSamples(64), 0);
    }
    mark = sim.requests().size();
    form->show();
    DrainHardwareQueue();
    EXPECT_EQ(count(mark, "set:rxnos 4\n"), 1u);
    EXPECT_EQ(Gp_IconBar->parent(), form.get());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "RX Interference");
    EXPECT_EQ(Gp_IconBar->PrtScrIcon->FileNamePrefix, "RxInterference");
    QWidget* managerParent = nullptr;
    answerModal("Report Maneger", [&](QWidget* d) {
        managerParent = d->parentWidget();
        static_cast<QDialog*>(d)->reject();
    });
    form->OpenReportMenu();
    EXPECT_EQ(managerParent, form.get());
    answerModalClick("ManageState_Form", "btn_Exit");
    form->LoadSaveSetting();
    EXPECT_TRUE(form->isVisible());
    DrainHardwareQueue();
    mark = sim.requests().size();
    form->Exit();
    DrainHardwareQueue();
    EXPECT_EQ(count(mark, "set:rxnos 64\n"), 1u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Gp_IconBar->parent(), nullptr);
    EXPECT_EQ(Gp_IconBar->PrtScrIcon->FileNamePrefix, "");
}

TEST_F(InterferenceSweep, SetUpSectionRoundTripAndRefusedSteps)
{
    form->F1 = 700.2;
    form->F2 = 710.4;
    form->F3 = 780.0;
    form->F4 = 790.0;
    form->FreqStep = 0.4;
    ASSERT_TRUE(STATE_WriteFile("/pim/setups/a.stp"));
    EXPECT_NE(root.read("/pim/setups/a.stp").find("\n[FreqSweepTest]\nF1 = 700.200000\nF2 = 710.400000\n"
                                                  "F3 = 780.000000\nF4 = 790.000000\nFreqStep = 0.400000\n"),
              std::string::npos);

    form->F1 = form->F2 = form->F3 = form->F4 = 0.0;
    form->FreqStep = 1.0;
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/a.stp"));
    EXPECT_DOUBLE_EQ(form->F1, 700.2);
    EXPECT_DOUBLE_EQ(form->F4, 790.0);
    EXPECT_DOUBLE_EQ(form->FreqStep, 0.4);

    // Missing keys keep their values; a step that is not positive is refused.
    for (const char* step : {"0", "-0.2", "nan", "inf"}) {
        root.write("/pim/setups/b.stp", std::string("\n[GLOBAL]\nRev = 302\n\n[freqsweeptest]\nf2 = 715.0\nFreqStep = ") +
                                            step + "\n");
        ASSERT_TRUE(STATE_ReadFile("/pim/setups/b.stp"));
        EXPECT_DOUBLE_EQ(form->FreqStep, 0.4) << step;
        EXPECT_DOUBLE_EQ(form->F2, 715.0) << step;
        EXPECT_DOUBLE_EQ(form->F1, 700.2) << step;
    }
}

// A range or step the range dialog would refuse is skipped like a missing
// key, the range's start and end together: with two bands the end is F4,
// with one F2.
TEST_F(InterferenceSweep, SetUpValuesTheRangeDialogRefusesAreSkipped)
{
    const struct {
        int bands;
        const char* section;
    } cases[] = {
        {2, "F1 = nan\n"},
        {2, "F4 = 1e308\n"},
        {2, "F1 = 750.0\n"},  // between the bands
        {2, "F1 = 700.0\nF4 = inf\n"},
        {2, "FreqStep = 2\n"},
        {1, "F2 = 1e308\n"},
        {1, "F1 = 701.0\nF2 = 730.0\n"},
        // The edges between the bands: a number no set-up file could hold again.
        {2, "F3 = 1e195\n"},
        {2, "F2 = -1e190\n"},
        {1, "F4 = 1e195\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        if (c.bands == 2)
            model301();
        else
            oneBand(700.0, 722.0);
        form->F1 = 700.2;
        form->F2 = 710.4;
        form->F3 = 780.0;
        form->F4 = 790.0;
        form->FreqStep = 0.4;
        root.write("/pim/setups/bad.stp", std::string("\n[GLOBAL]\nRev = 302\n\n[FreqSweepTest]\n") + c.section);
        ASSERT_TRUE(STATE_ReadFile("/pim/setups/bad.stp"));
        EXPECT_DOUBLE_EQ(form->F1, 700.2);
        EXPECT_DOUBLE_EQ(form->F2, 710.4);
        EXPECT_DOUBLE_EQ(form->F3, 780.0);
        EXPECT_DOUBLE_EQ(form->F4, 790.0);
        EXPECT_DOUBLE_EQ(form->FreqStep, 0.4);
        EXPECT_TRUE(STATE_WriteFile("/pim/setups/after.stp"));
    }
    // Inside the band the range is taken.
    root.write("/pim/setups/good.stp", "\n[FreqSweepTest]\nF1 = 701.0\nF2 = 721.0\nFreqStep = 0.2\n");
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/good.stp"));
    EXPECT_DOUBLE_EQ(form->F1, 701.0);
    EXPECT_DOUBLE_EQ(form->F2, 721.0);
    EXPECT_DOUBLE_EQ(form->FreqStep, 0.2);
}

TEST_F(InterferenceSweep, ScaleDialogStopsTheSweepAndFixesTheSampleCount)
{
    form->show();
    startSlowly();
    bool fixed = false;
    answerModal("ConfigPimSCale", [&](QWidget* d) {
        auto* dialog = static_cast<ConfigScale3Range_Form*>(d);
        fixed = dialog->FixedSamples && dialog->rbtn_NF_High->isChecked() && !dialog->rbtn_NF_High->isEnabled() &&
                dialog->rbtn_NF_Low->isHidden() && dialog->rbtn_NF_Med->isHidden();
        dialog->PassLimit = -100.0;
        dialog->FailLimit = -80.0;
        dialog->DisplayUnits = 0;
        dialog->BuzzerEnabled = 0;
        clickButton(d, "btn_OK");
    });
    form->ConfigPIM();
    EXPECT_TRUE(fixed);
    EXPECT_FALSE(form->Running);
    form->Sweep->Wait();
    EXPECT_FALSE(form->Sweep->Running());
    EXPECT_DOUBLE_EQ(tp().PassIMLevel, -100.0);
    EXPECT_DOUBLE_EQ(tp().MargIMLevel, -80.0);
    EXPECT_EQ(tp().Units, 0);
    EXPECT_TRUE(Gp_Buzzer->Mute);
    EXPECT_DOUBLE_EQ(band1().Limit1, -123.0);
    EXPECT_FALSE(form->lbl_dBcNote->text().isEmpty());

    answerModalClick("ConfigPimSCale", "btn_Cancle");
    tp().Units = 1;
    form->ConfigPIM();
    EXPECT_EQ(tp().Units, 1);
    EXPECT_DOUBLE_EQ(tp().PassIMLevel, -100.0);
    form->Exit();
}

TEST_F(InterferenceSweep, RangeDialogBelowThePlotStopsTheSweepAndSetsTheEdges)
{
    form->show();
    startSlowly();
    ASSERT_EQ(band1().count(), 1);
    QString filled;
    answerModal("Config Freq Form", [&](QWidget* d) {
        auto* dialog = static_cast<ConfigFreqRange_Form*>(d);
        filled = QString("%1 %2 %3").arg(dialog->StartFreq).arg(dialog->EndFreq).arg(dialog->FreqStep);
        dialog->StartFreq = 700.0;
        dialog->EndFreq = 790.0;
        dialog->FreqStep = 0.4;
        clickButton(d, "btn_OK");
    });
    form->Graph->ConfigXScale();  // a tap below the plot
    EXPECT_EQ(filled, "698 798 1");
    EXPECT_FALSE(form->Running);
    form->Sweep->Wait();
    EXPECT_FALSE(form->Sweep->Running());
    EXPECT_TRUE(shown(form->btn_StartPlot));
    EXPECT_DOUBLE_EQ(form->F1, 700.0);
    EXPECT_DOUBLE_EQ(form->F2, 722.0);
    EXPECT_DOUBLE_EQ(form->F3, 779.6);
    EXPECT_DOUBLE_EQ(form->F4, 790.0);
    EXPECT_DOUBLE_EQ(form->FreqStep, 0.4);
    EXPECT_DOUBLE_EQ(form->Graph->XMin, 700.0);
    EXPECT_DOUBLE_EQ(form->Graph->XMax, 790.0);
    EXPECT_EQ(band1().count(), 0);
    EXPECT_FALSE(shown(form->btn_ReportPlot));

    // One band: the end is F2. Cancel changes nothing.
    oneBand(832.0, 862.0);
    answerModal("Config Freq Form", [&](QWidget* d) {
        static_cast<ConfigFreqRange_Form*>(d)->EndFreq = 850.0;
        clickButton(d, "btn_OK");
    });
    form->ConfigPlot();
    EXPECT_DOUBLE_EQ(form->F2, 850.0);
    EXPECT_DOUBLE_EQ(form->F4, 862.0);
    answerModal("Config Freq Form", [&](QWidget* d) {
        static_cast<ConfigFreqRange_Form*>(d)->EndFreq = 840.0;
        clickButton(d, "btn_Cancle");
    });
    form->ConfigPlot();
    EXPECT_DOUBLE_EQ(form->F2, 850.0);
    form->Exit();
}

// A set-up load while a sweep runs (the state manager, also for a remote
// client) is refused and changes nothing, neither the sweep under way nor
// its record; loaded after the sweep, it applies to the next.
TEST_F(InterferenceSweep, SetUpLoadDuringASweepIsRefusedAndAppliesAfterIt)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    oneBand(700.0, 703.0);
    form->show();
    const size_t mark = sim.requests().size();
    // The second reading is held back: the sweep is under way at the load.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#2 delay 1500"), "OK");
    form->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return band1().count() >= 1; }, 3000));
    root.write("/pim/setups/c.stp", "\n[GLOBAL]\nRev = 302\n\n[FreqSweepTest]\nF1 = 700.5\nF2 = 702.5\nFreqStep = 0.5\n");
    EXPECT_FALSE(STATE_ReadFile("/pim/setups/c.stp"));
    EXPECT_DOUBLE_EQ(form->F1, 700.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Running; }, 5000));
    EXPECT_EQ(tuned(mark), steps(700000, 703000, 1000));
    EXPECT_EQ(band1().count(), 4);
    RPTUI_RecordLabelHook = [](std::string* label, std::string*) { return *label = "A", 1; };
    form->RecoredReading();
    EXPECT_EQ(reportRows(root.host("/pim/reports/Active.report"), "SELECT FStart, FEnd, FStep FROM RSSIvsFreq"),
              (std::vector<std::string>{"700.0|703.0|1.0"}));

    ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/c.stp"));
    EXPECT_DOUBLE_EQ(form->F1, 700.5);
    const size_t next = sim.requests().size();
    form->Sweep->StepPauseMs = 0;
    sweepNow();
    EXPECT_EQ(tuned(next), steps(700500, 702500, 500));
    form->Exit();
}

// Leaving the screen mid-sweep ends the engine with the tones off; no
// reading follows.
TEST_F(InterferenceSweep, ExitMidSweepStopsTheEngineWithTheTonesOff)
{
    form->show();
    startSlowly();
    const size_t mark = sim.requests().size();
    form->Exit();
    EXPECT_FALSE(form->isVisible());
    form->Sweep->Wait();
    EXPECT_FALSE(form->Sweep->Running());
    EXPECT_EQ(count(mark, "get:rxmagangfwdrev\n"), 0u);
    EXPECT_EQ(count(mark, "set:txonoff[1] 0\n"), 1u);
    EXPECT_EQ(count(mark, "set:txonoff[2] 0\n"), 1u);
    QTest::qWait(100);
    EXPECT_EQ(band1().count(), 1);
}

// Report Menu during a sweep stops it before the report manager comes up:
// the tones go off, and the sweep is not offered for recording.
TEST_F(InterferenceSweep, ReportMenuMidSweepStopsTheSweepFirst)
{
    form->show();
    startSlowly();
    const size_t mark = sim.requests().size();
    bool runningAtManager = true;
    answerModal("Report Maneger", [&](QWidget* d) {
        runningAtManager = form->Running;
        static_cast<QDialog*>(d)->reject();
    });
    form->OpenReportMenu();
    EXPECT_FALSE(runningAtManager);
    form->Sweep->Wait();
    EXPECT_EQ(count(mark, "set:txonoff[1] 0\n"), 1u);
    EXPECT_EQ(count(mark, "get:rxmagangfwdrev\n"), 0u);
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    EXPECT_TRUE(shown(form->btn_StartPlot));
    form->Exit();
}

// The screen's own requests go out from the hardware queue, never from the
// GUI thread: show, the range dialog, Start, Stop, Start again while the
// stopped sweep's reading is still held back, and Exit. The new sweep waits
// for the stopped one's end, and the sample count goes back after the tones
// are off, without the GUI thread waiting for either.
TEST_F(InterferenceSweep, ScreenRequestsLeaveTheGuiThreadAndFollowTheSweepsEnd)
{
    {
        CLIENT_BlockingAllowed allow("the settings choose the count, as at start-up");
        ASSERT_EQ(rx.SetSettingsSamples(64), 0);
    }
    oneBand(700.0, 703.0);
    GuiThreadRequests gui;
    form->show();
    answerModalClick("Config Freq Form", "btn_OK");
    form->ConfigPlot();
    DrainHardwareQueue();

    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#2 delay 1000"), "OK");
    const size_t mark = sim.requests().size();
    form->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(mark, "get:rxmagangfwdrev\n") == 2; }, 3000));
    form->Stop();
    QElapsedTimer clock;
    clock.start();
    form->Start();
    EXPECT_LT(clock.elapsed(), 500);  // not after the held reading
    EXPECT_TRUE(form->Running);
    EXPECT_TRUE(shown(form->btn_StopPlot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(form->btn_ReportPlot); }, 5000));
    EXPECT_EQ(band1().count(), 4);
    form->Exit();
    DrainHardwareQueue();

    EXPECT_TRUE(gui.Taken().empty()) << gui.Taken().front();
    const std::string off1 = "set:txonoff[1] 0\n", off2 = "set:txonoff[2] 0\n", read = "get:rxmagangfwdrev\n";
    const std::string back1 = "get:txonoff[1]\n", back2 = "get:txonoff[2]\n";
    EXPECT_EQ(sim.requests(mark),
              (std::vector<std::string>{
                  // The sweep stopped during its held second reading ...
                  off1, off2, "set:rxfreq 700000\n", "set:rxnos 4\n", read, "set:rxfreq 701000\n", read,
                  "set:rxfreq 702000\n", off1, off2, back1, back2,
                  // ... ends before the next one starts,
                  off1, off2, "set:rxfreq 700000\n", "set:rxnos 4\n", read, "set:rxfreq 701000\n", read,
                  "set:rxfreq 702000\n",
                  read, "set:rxfreq 703000\n", read, off1, off2, back1, back2,
                  // and Exit switches the tones off and gives the count back,
                  // read back.
                  off1, off2, "set:rxnos 64\n", "get:rxnos\n"}));
}
