// The older distance-to-fault screen, driven by calling show(): calibration
// (open, short, load) and measurement on the simulated feed line with the
// fault at its distance, a repaired bad point, the Sweep button and its bar,
// the distance arithmetic, the buttons, the set-up section and its
// calibration file, failed readings and refusals, and the graph.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "OlderDistanceScreens.h"
#include "ModalAnswer.h"
#include "SweepBoxAnswerer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"
#include "TonesOff.h"

#include "core/Global.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/IconBar.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/RLossVsDistanceGraph.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using olddist::RLossVsDistanceRig;
constexpr double RigReflectorM = RLossVsDistanceRig::ReflectorM, RigReflectorRL = RLossVsDistanceRig::ReflectorRL,
                 RigLossPer100m = RLossVsDistanceRig::LossPer100m;

class OldDistanceToFault : public ::testing::Test, protected RLossVsDistanceRig {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        answers = std::make_unique<SweepBoxAnswerer>(sim);
    }
    void TearDown() override { answers.reset(); }
    void line() { ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK"); }
    void calibrate()
    {
        screen->Calibrate();
        ASSERT_FALSE(screen->NeedsCalibration);
        line();
    }
    size_t mark() const { return sim.requests().size(); }
    int count(size_t from, const std::string& key) const { return countRequests(sim, from, key); }
    // Position and level of the highest point of the plotted trace.
    std::pair<double, double> peak() const
    {
        D3RangeTrace* t = screen->Graph->Trace;
        int lo = 0, hi = 0;
        t->GetMinMaxYPoint(&lo, &hi);
        return {t->at(hi)->X, t->at(hi)->Y};
    }

    std::unique_ptr<SweepBoxAnswerer> answers;
};

}  // namespace

// Calibrated on the standards in the order open, short, load, the measurement
// plots the fault at its distance with its return loss, the cable loss added
// back; the unit toggle shows the same fault in feet.
TEST_F(OldDistanceToFault, CalibratesAndPlotsTheFaultAtItsDistance)
{
    screen->DistanceUnits = 1;
    screen->AntennaDistance = 400.0;
    screen->show();
    calibrate();
    ASSERT_EQ(answers->boxes.size(), 3u);
    const char* prompts[] = {"Connect Open Std.", "Connect Short Std.", "Connect Load Std."};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answers->boxes[i].caption, "Calibrating");
        EXPECT_EQ(answers->boxes[i].text, prompts[i]);
    }
    EXPECT_EQ(answers->progressBoxes, 3);

    screen->Start__(1, true, true);
    ASSERT_TRUE(screen->HaveResult);
    ASSERT_EQ(screen->Graph->Trace->count(), 500);
    auto [where, level] = peak();
    EXPECT_NEAR(where, RigReflectorM, 1.0);
    EXPECT_NEAR(level, -RigReflectorRL, 0.15);
    // The window reaches 1 / (2 x 0.2 MHz) = 2.5 us, 329.8 m of this cable.
    EXPECT_NEAR(screen->MaxDistance, 329.8, 0.1);
    EXPECT_NEAR(screen->Graph->XMax, 329.8, 0.1);

    screen->Graph->ConfigXScale();  // to feet
    EXPECT_EQ(screen->DistanceUnits, 0);
    EXPECT_EQ(screen->Graph->XTitle, "Return Loss vs. Distance (feet)");
    std::tie(where, level) = peak();
    EXPECT_NEAR(where, RigReflectorM * 3.280839895, 3.3);
    EXPECT_NEAR(level, -RigReflectorRL, 0.15);
    EXPECT_NEAR(screen->MaxDistance, 329.8, 0.1);
}

// One reading with a wild phase is flagged in the measurement's list (not in
// the calibration's) and repaired, so the result matches a clean one.
TEST_F(OldDistanceToFault, MeasurementRepairsOneBadPoint)
{
    screen->DistanceUnits = 1;
    screen->AntennaDistance = 400.0;
    screen->show();
    calibrate();
    screen->Start__(1, true, true);
    const auto clean = peak();
    ASSERT_EQ(sim.send(R"(sim.fault s11dbdeg#61 reply OK\x20-9000\x20170000\n)"), "OK");
    screen->Start__(1, true, true);
    EXPECT_EQ(screen->MeasBadPoints[60], 1);
    EXPECT_EQ(std::count(screen->CalBadPoints, screen->CalBadPoints + 121, 1), 0);
    EXPECT_EQ(std::count(screen->MeasBadPoints, screen->MeasBadPoints + 121, 1), 1);
    const auto repaired = peak();
    EXPECT_NEAR(repaired.first, clean.first, 0.7);
    EXPECT_NEAR(repaired.second, clean.second, 0.2);
}

// Sweep takes no progress box and cannot be cancelled; the bar under the
// graph shows the points done. Without calibration it is refused.
TEST_F(OldDistanceToFault, SweepButtonWithoutProgressBox)
{
    screen->show();
    QTest::mouseClick(screen->btn_Sweep, Qt::LeftButton);
    ASSERT_EQ(answers->boxes.size(), 1u);
    EXPECT_EQ(answers->boxes[0].caption, "Needs Calibration");
    EXPECT_EQ(answers->boxes[0].text, "Unit not calibrated! Please Calibrate.");

    calibrate();
    answers->progressBoxes = 0;
    const size_t from = mark();
    QTest::mouseClick(screen->btn_Sweep, Qt::LeftButton);
    EXPECT_EQ(answers->progressBoxes, 0);
    EXPECT_TRUE(screen->HaveResult);
    EXPECT_EQ(count(from, "get:s11dbdeg"), 121);
    EXPECT_EQ(screen->ProgressDone, 121);

    screen->UpdateProgress(60, 121);  // 60 x 620 / 121 = 307 pixels white
    const QImage shot = screen->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 432), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(5 + 306, 430), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(5 + 307, 434), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(624, 430), QColor(Qt::black));
}

// The sweep's requests: tone 1 and the stimulus levels, generator off, 64
// samples, then per point the stimulus tone, the receiver and the reading.
TEST_F(OldDistanceToFault, RequestLogOfOneSweep)
{
    screen->NumberOfFreqPoints = 2;
    float points[2][2];
    const size_t from = mark();
    ASSERT_EQ(screen->GetFreqReadingsMagRad(points, 64, false), 0);
    const std::vector<std::string> expected = {
        "set:txlevel[1] 40000\n", "set:txlevel[2] 40000\n", "set:txonoff[1] 0\n", "set:txonoff[2] 0\n",
        "set:rxnos 64\n",         "set:txfreq[2] 703000\n",  "set:rxfreq 703000\n", "get:s11dbdeg\n",
        "set:txfreq[2] 703200\n", "set:rxfreq 703200\n",    "get:s11dbdeg\n",
    };
    EXPECT_EQ(sim.requests(from), expected);
    EXPECT_DOUBLE_EQ(screen->SweepFreqs[1], 703.2);
}

// Cancel in a calibration sweep or in a measurement's leaves the screen
// needing calibration; a failed reading ends the sweep with the generator off
// and the hardware-error box.
TEST_F(OldDistanceToFault, CancelAndFailedReadings)
{
    screen->show();
    // The first reading of each cancelled sweep is held back, so the sweep
    // is still under way when its box is cancelled (once the box takes taps).
    answers->cancelDuring = "*";
    ASSERT_EQ(sim.send("sim.fault s11dbdeg#1 delay " + std::to_string(MSGBOX_TapGuardMs + 300)), "OK");
    size_t from = mark();
    screen->Calibrate();
    EXPECT_TRUE(screen->NeedsCalibration);
    EXPECT_LE(count(from, "get:s11dbdeg"), 1);
    ASSERT_EQ(sim.send("sim.clear s11dbdeg"), "OK");  // a held-back reading not reached
    answers->cancelDuring.clear();
    calibrate();
    answers->cancelDuring = "*";
    ASSERT_EQ(sim.send("sim.fault s11dbdeg#1 delay " + std::to_string(MSGBOX_TapGuardMs + 300)), "OK");
    from = mark();
    screen->Start__(1, true, true);
    EXPECT_LE(count(from, "get:s11dbdeg"), 1);
    EXPECT_TRUE(screen->NeedsCalibration);
    EXPECT_FALSE(screen->HaveResult);
    ASSERT_EQ(sim.send("sim.clear s11dbdeg"), "OK");
    answers->cancelDuring.clear();

    calibrate();
    for (const char* fault : {"ERROR 3", "Error", "few", "empty"}) {
        SCOPED_TRACE(fault);
        ASSERT_EQ(sim.send(std::string("sim.fault s11dbdeg#5 ") + fault), "OK");
        answers->boxes.clear();
        from = mark();
        screen->Start__(1, true, true);
        EXPECT_FALSE(screen->HaveResult);
        EXPECT_EQ(screen->Graph->Trace->count(), 0);
        ASSERT_EQ(answers->boxes.size(), 1u);
        EXPECT_EQ(answers->boxes[0].caption, "Hardware Error");
        EXPECT_EQ(answers->boxes[0].text, "No answer from the hardware server.\nMeasurement Aborted!");
        EXPECT_EQ(count(from, "get:s11dbdeg"), 5);
        // The box came while the tones went off; the sweep ended after them.
        EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim.requests(from)));
        calibrate();
    }
    ASSERT_EQ(sim.send("sim.fault s11dbdeg#200 ERROR 3"), "OK");
    screen->Calibrate();
    EXPECT_TRUE(screen->NeedsCalibration);
}

// No plan, a running remote sweep or a hot PA: refused, nothing sent.
TEST_F(OldDistanceToFault, RefusalsSendNothing)
{
    screen->show();
    const size_t from = mark();
    screen->NumberOfFreqPoints = 0;
    screen->Calibrate();
    screen->NeedsCalibration = false;
    QTest::mouseClick(screen->btn_Sweep, Qt::LeftButton);
    screen->NumberOfFreqPoints = 121;
    ASSERT_TRUE(DTX_ClaimSweep(DistanceSweepOwner::Remote));
    screen->Calibrate();
    QTest::mouseClick(screen->btn_Sweep, Qt::LeftButton);
    DTX_ReleaseSweep();
    STATUS_PAsTempShutDown_Alarm = true;
    screen->Calibrate();
    STATUS_PAsTempShutDown_Alarm = false;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Need Calibration", "No sweep plan for this model."},
        {"Need Calibration", "No sweep plan for this model."},
        {"Busy", "A remote sweep is running."},
        {"Busy", "A remote sweep is running."},
        {"PAs Too Hot", "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down!!"},
    };
    ASSERT_EQ(answers->boxes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answers->boxes[i].caption, expected[i].first) << i;
        EXPECT_EQ(answers->boxes[i].text, expected[i].second) << i;
    }
    EXPECT_TRUE(sim.requests(from).empty());
}

TEST_F(OldDistanceToFault, TimeToDistanceAndLossAddedBack)
{
    const struct {
        int units;
        double antennaM, seconds, expected;
    } cases[] = {
        {1, 400.0, 2.5e-6, 329.8},            // metres, all inside the cable
        {1, 100.0, 2.5e-6, 100 + 229.8 / 0.88},  // free space beyond the antenna
        {0, 400.0, 2.5e-6, 329.8 * 3.280839895},
        {1, 400.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        screen->DistanceUnits = c.units;
        screen->AntennaDistance = c.antennaM;
        float in[1][2] = {{float(c.seconds), -7.0f}}, out[1][2];
        screen->ConvertTimeToDistance(1, in, out);
        EXPECT_NEAR(out[0][0], c.expected, 0.1 * (c.units == 0 ? 3.3 : 1)) << c.units << " " << c.antennaM;
        EXPECT_EQ(out[0][1], -7.0f);
    }

    // Feet, 5 dB per 100 ft: -30 dB at 100 ft shows -20 dB; the sum is held
    // within the scale +- 0.5 dB.
    screen->DistanceUnits = 0;
    screen->CableLoss = 5.0;
    float points[3][2] = {{100.0f, -30.0f}, {400.0f, -5.0f}, {10.0f, -60.0f}};
    screen->PlotRLossVsDistance(3, points);
    D3RangeTrace* t = screen->Graph->Trace;
    ASSERT_EQ(t->count(), 3);
    EXPECT_NEAR(t->at(0)->Y, -20.0, 1e-4);
    EXPECT_EQ(t->at(1)->Y, 0.5);
    EXPECT_EQ(t->at(2)->Y, -40.5);
    EXPECT_NEAR(screen->MaxDistance, 10.0 * 0.3048, 1e-6);

    float levels[2][2] = {{0.0f, 3.0f}, {0.0f, -80.0f}};
    RLOSS_DVector_LimitMagComplexVector(2, levels, -50.0, -0.0);
    EXPECT_EQ(levels[0][1], 0.0f);
    EXPECT_TRUE(std::signbit(levels[0][1]));
    EXPECT_EQ(levels[1][1], -50.0f);
}

// The buttons by state, the status bar in its corner, the receive range on
// the first visit and on the "K-850MHz" model.
TEST_F(OldDistanceToFault, ShowButtonsStatusBarAndReceiveRange)
{
    screen->show();
    EXPECT_EQ(Gp_IconBar->parent(), screen.get());
    EXPECT_EQ(Gp_IconBar->geometry(), QRect(640, 5, 155, 20));
    EXPECT_EQ(screen->StartRxFreq, 703.0);
    EXPECT_EQ(screen->EndRxFreq, 748.0);
    auto visible = [&](const char* name) { return screen->findChild<QWidget*>(name)->isVisible(); };
    for (const char* shown : {"btn_StartPlot", "btn_LoadState", "btn_Exit", "btn_Report", "btn_Sweep"})
        EXPECT_TRUE(visible(shown)) << shown;
    for (const char* hidden : {"btn_StopPlot", "btn_ReportPlot", "btn_Local", "btn_Cal", "rbtn_DTF", "rbtn_RLoss",
                               "PIC_RF_On"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    screen->ToRemote();
    EXPECT_TRUE(visible("btn_Local"));
    for (const char* hidden : {"btn_StartPlot", "btn_LoadState", "btn_Exit", "btn_ReportPlot"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    QTest::mouseClick(screen->btn_Local, Qt::LeftButton);
    EXPECT_EQ(screen->Remote, 0);
    EXPECT_TRUE(visible("btn_StartPlot"));
    screen->SetOnIndicator(3);
    EXPECT_TRUE(visible("PIC_RF_On"));
    screen->SetOnIndicator(3);
    EXPECT_FALSE(visible("PIC_RF_On"));
    screen->Exit();
    EXPECT_EQ(Gp_IconBar->parent(), nullptr);

    screen->StartRxFreq = 710.0;
    bar->hardware.Model = "K-850MHz";
    screen->show();
    EXPECT_EQ(screen->StartRxFreq, 844.0);
    EXPECT_EQ(screen->EndRxFreq, 849.0);
}

// The set-up section round trip, a missing key leaving its member, and the
// calibration file beside the set-up: read only inside the set-up folder.
TEST_F(OldDistanceToFault, SetUpSectionAndCalibrationFile)
{
    RLossVsDistance_Form& s = *screen;
    s.DistanceUnits = 1;
    s.StartRxFreq = 704.0;
    s.EndRxFreq = 747.0;
    s.CablePartNumber = "LDF4-50A";
    s.CableVelocity = 0.81;
    s.AntennaDistance = 55.0;
    s.NeedsCalibration = false;
    for (int k = 0; k < 121; ++k) {
        s.CalFileData[k][0] = 0.5f + k * 0.001f;
        s.CalFileData[k][1] = -1.0f + k * 0.01f;
    }
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/site.stp"), 0);
    ASSERT_EQ(s.SaveSetUpAndCalData("/pim/setups/site"), 0);
    ASSERT_EQ(INI_CloseWriteFile(), 0);
    EXPECT_TRUE(root.exists("/pim/setups/site.DTPCal"));

    RLossVsDistance_Form other(nullptr, "Other");
    other.NeedsCalibration = true;
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/site.stp"), 0);
    other.LoadSetUpAndCalData("ignored");
    INI_CloseReadFile();
    EXPECT_EQ(other.DistanceUnits, 1);
    EXPECT_EQ(other.StartRxFreq, 704.0);
    EXPECT_EQ(other.EndRxFreq, 747.0);
    EXPECT_EQ(other.NumberOfFreqPoints, 121);
    EXPECT_EQ(other.CablePartNumber, "LDF4-50A");
    EXPECT_DOUBLE_EQ(other.CableVelocity, 0.81);
    EXPECT_EQ(other.AntennaDistance, 55.0);
    EXPECT_FALSE(other.NeedsCalibration);
    EXPECT_FLOAT_EQ(other.CalFileData[120][1], s.CalFileData[120][1]);
    EXPECT_EQ(other.Graph->XTitle, "Return Loss vs. Distance (meters)");

    // Missing keys leave members; counts out of range and files outside the
    // set-up folder are not taken (the screen then needs calibration).
    const struct {
        const char* text;
        int points;
        bool needsCal;
    } files[] = {
        {"[RLossVsDistance]\nCableRelVelocity = 0.7\n", 121, false},
        {"[RLossVsDistance]\nNumberOfFreqPoints = 5000\nCalibrated = 1\nCalDataAvailable = 1\n"
         "CalDataFileName = /pim/reports/x.DTPCal\n", 121, true},
        {"[RLossVsDistance]\nNumberOfFreqPoints = 0\nCalibrated = 1\nCalDataAvailable = 1\n"
         "CalDataFileName = /pim/setups/../../etc/passwd\n", 121, true},
        {"[RLossVsDistance]\nNumberOfFreqPoints = 40\nCalibrated = 1\nCalDataAvailable = 1\n"
         "CalDataFileName = /pim/setups/missing.DTPCal\n", 40, true},
        {"[RLossVsDistance]\nMetric = 7\nCalibrated = 1\nCalDataAvailable = 0\n", 40, false},
    };
    root.write("/pim/reports/x.DTPCal", root.read("/pim/setups/site.DTPCal"));
    for (const auto& f : files) {
        SCOPED_TRACE(f.text);
        other.NeedsCalibration = false;
        root.write("/pim/setups/bad.stp", f.text);
        ASSERT_EQ(INI_OpenReadFile("/pim/setups/bad.stp"), 0);
        other.LoadSetUpAndCalData("ignored");
        INI_CloseReadFile();
        EXPECT_EQ(other.NumberOfFreqPoints, f.points);
        EXPECT_EQ(other.NeedsCalibration, f.needsCal);
        EXPECT_EQ(other.DistanceUnits, 1);
        EXPECT_EQ(other.StartRxFreq, 704.0);
    }

    // The plain section, not calibrated.
    s.NeedsCalibration = true;
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/plain.stp"), 0);
    s.SaveSetUpData();
    ASSERT_EQ(s.SaveSetUpAndCalData("/pim/setups/plain"), 0);
    ASSERT_EQ(INI_CloseWriteFile(), 0);
    const std::string text = root.read("/pim/setups/plain.stp");
    EXPECT_NE(text.find("CalDataFileName = NONE"), std::string::npos) << text;
    EXPECT_NE(text.find("Metric = 1"), std::string::npos) << text;
    RLossVsDistance_Form third(nullptr, "Third");
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/plain.stp"), 0);
    third.LoadSetUpData();
    INI_CloseReadFile();
    EXPECT_EQ(third.CablePartNumber, "LDF4-50A");
    EXPECT_EQ(third.AntennaDistance, 55.0);
    EXPECT_EQ(third.DistanceUnits, 1);

    // A part number the section could not hold again (read from a line
    // without the blanks the writer puts around "=") is refused, and the
    // save that follows still works; the writer's longest loads and saves
    // back as it was.
    const std::string longest(181, 'P');
    for (const std::string& line : {"CablePartNumber = " + longest, "CablePartNumber=" + longest + "P"}) {
        SCOPED_TRACE(line.size());
        third.CablePartNumber = "kept";
        root.write("/pim/setups/long.stp", "[RLossVsDistance]\n" + line + "\nAntennaDistance = 56\n");
        ASSERT_EQ(INI_OpenReadFile("/pim/setups/long.stp"), 0);
        third.LoadSetUpData();
        INI_CloseReadFile();
        const bool taken = line.size() == 199;
        EXPECT_EQ(third.CablePartNumber.toStdString(), taken ? longest : "kept");
        EXPECT_EQ(third.AntennaDistance, 56.0);
        ASSERT_EQ(INI_OpenWriteFile("/pim/setups/long.stp"), 0);
        third.SaveSetUpData();
        ASSERT_EQ(INI_CloseWriteFile(), 0);
        EXPECT_NE(root.read("/pim/setups/long.stp").find("\nCablePartNumber = " + (taken ? longest : "kept") + "\n"),
                  std::string::npos);
    }
}

// The graph in the report scheme: the colour bar by the -10 and -15 dB
// limits, the title picture; units and their titles.
TEST_F(OldDistanceToFault, GraphBarTitlesAndUnits)
{
    RLossVsDistanceGraph graph(nullptr, "G");
    graph.resize(625, 420);
    EXPECT_EQ(graph.XTitle, "PIM vs.Distance (feet)");
    EXPECT_EQ(graph.SetDistanceUnits(1), 0);
    EXPECT_EQ(graph.XTitle, "Return Loss vs. Distance (meters)");
    EXPECT_EQ(graph.SetDistanceUnits(2), -1);
    EXPECT_EQ(graph.XTitle, "Error");
    EXPECT_EQ(graph.DistanceUnits, 1);
    graph.SetYScale(1, -40.0, 0.0);
    graph.SetXScale(0.0, 100.0);
    for (int k = 0; k <= 100; ++k)
        graph.Trace->append(new DPoint(k, k == 40 ? -8.0 : -30.0));
    ASSERT_EQ(graph.Paint("/pim/reports/temp/rl.png", 1, 0, 1), 0);
    const QImage img(QString::fromStdString(root.host("/pim/reports/temp/rl.png")));
    ASSERT_FALSE(img.isNull());
    const QRect g = graph.GraphAria;
    auto rowOf = [&](double v) { return int(g.bottom() - (v + 40.0) * (g.bottom() - g.top() + 1) / 40.0); };
    EXPECT_EQ(img.pixelColor(31, rowOf(-5.0)), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(31, rowOf(-12.5)), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(31, rowOf(-30.0)), QColor(0, 255, 0));
    EXPECT_EQ(graph.Trace->XUnits, " m");
}

// Start opens the set-up dialog with the model's plan (N = 121 on ID 301's
// range, 226 on ID 308's); Exit takes nothing back, Calibrate takes the plan
// and calibrates, Start (enabled once calibrated) measures. The loss keypad
// of the dialog takes 0 to 1000 dB per 100 ft.
TEST_F(OldDistanceToFault, SetUpDialogPlanAndResults)
{
    screen->NumberOfFreqPoints = 0;
    screen->show();
    struct Seen {
        QString points, loss, stop;
        bool cableShown = true, lossShown = false, startEnabled = true;
    };
    auto openDialog = [&](const char* button, Seen* seen, std::function<void(QWidget*)> more = {}) {
        answerModal("ConfigRLossvsDistance", [=](QWidget* d) {
            seen->points = d->findChild<QLabel*>("lbl_Reselution")->text();
            seen->stop = d->findChild<QLabel*>("lbl_StopFreq")->text();
            seen->loss = d->findChild<QPushButton*>("btn_Loss")->text();
            seen->cableShown = d->findChild<QWidget*>("btn_Cable")->isVisible();
            seen->lossShown = d->findChild<QWidget*>("btn_Loss")->isVisible();
            seen->startEnabled = d->findChild<QWidget*>("btn_StartPlot")->isEnabled();
            if (more)
                more(d);
            clickButton(d, button);
        });
        QTest::mouseClick(screen->btn_StartPlot, Qt::LeftButton);
    };

    screen->RxBandMinFreq = 698.0;
    screen->RxBandMaxFreq = 722.0;
    Seen seen301;
    openDialog("btn_Exit", &seen301);
    EXPECT_EQ(seen301.points, "Number Of Points :121");
    EXPECT_EQ(seen301.stop, "Stop Rx Frequency: 722.0 MHz");
    EXPECT_EQ(seen301.loss, "1.5 dB");
    EXPECT_FALSE(seen301.cableShown);
    EXPECT_TRUE(seen301.lossShown);
    EXPECT_FALSE(seen301.startEnabled);
    EXPECT_EQ(screen->NumberOfFreqPoints, 0);  // Exit takes nothing back

    screen->RxBandMinFreq = 703.0;
    screen->RxBandMaxFreq = 748.0;
    Seen seen308;
    QString keypad;
    openDialog("btn_Cal", &seen308, [&](QWidget* d) {
        answerModal("dlg_EnterNumber", [&](QWidget* pad) {
            keypad = Gp_NumericKeyPad->windowTitle() + "|" + Gp_NumericKeyPad->lbl_Units->text();
            Gp_NumericKeyPad->lbl_Value->setText("1001");
            clickButton(pad, "btn_Ent");  // refused
            Gp_NumericKeyPad->lbl_Value->setText(QString::number(RigLossPer100m * 0.3048));
            clickButton(pad, "btn_Ent");
        });
        clickButton(d, "btn_Loss");
    });
    EXPECT_EQ(seen308.points, "Number Of Points :226");
    EXPECT_EQ(keypad, "Cable Loss Per 100 ft (dB)|dB");
    EXPECT_EQ(screen->NumberOfFreqPoints, 226);
    EXPECT_EQ(screen->EndRxFreq, 748.0);
    EXPECT_NEAR(screen->CableLoss, RigLossPer100m * 0.3048, 1e-9);
    ASSERT_FALSE(screen->NeedsCalibration);
    line();

    screen->DistanceUnits = 1;
    screen->AntennaDistance = 400.0;
    Seen again;
    openDialog("btn_StartPlot", &again);
    EXPECT_TRUE(again.startEnabled);
    ASSERT_TRUE(screen->HaveResult);
    EXPECT_NEAR(peak().first, RigReflectorM, 1.0);
    EXPECT_NEAR(peak().second, -RigReflectorRL, 0.15);
}
