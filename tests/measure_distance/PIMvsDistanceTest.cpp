// The older distance-to-PIM screen driven by show() and its buttons against
// the simulated feed line: calibration on the PIM standard and a measurement
// that finds the PIM source at its distance, the request order of a sweep, a
// failed reading, refusals (no plan, busy, not calibrated), the distance and
// antenna conversions, the set-up section with its ".DTPCal" file, and the
// graph rendered with the report scheme.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "OlderDistanceScreens.h"
#include "TonesOff.h"
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "instrument/Hardware.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/PIMvsDistanceGraph.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "reports/Report_rpt.h"
#include "reports/TestElements_rpt.h"
#include "reportui/LabelSelect_Form.h"
#include "toolkit/Artwork.h"
#include "toolkit/DGraphColorScheme.h"
#include "toolkit/DListBox.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QImage>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

class OldDistancePim : public ::testing::Test, protected olddist::PimVsDistanceRig {
protected:
    void SetUp() override { ASSERT_TRUE(sim.ok()) << sim.why(); }

    // Start, answered in the set-up dialog with the button (btn_Cal or
    // btn_StartPlot); a calibration's prompt is answered with OK.
    void start(const char* button)
    {
        answerModal("ConfigPIMvsDistance", [button](QWidget* d) {
            if (std::string(button) == "btn_Cal")
                answerModalClick("Warining OK", "btn_OK");
            clickButton(d, button);
        });
        clickButton(f.get(), "btn_StartPlot");
    }

    // The warning box's caption and text after the next action.
    void expectBox(const char* caption, const char* text)
    {
        answerModal("Warining OK", [=](QWidget* box) {
            EXPECT_EQ(box->windowTitle(), caption);
            EXPECT_EQ(box->findChild<QLabel*>("lbl_Message")->text(), text);
            clickButton(box, "btn_OK");
        });
    }

    std::vector<std::string> since(size_t mark) const { return sim.requests(mark); }

};

// Distance of the graph's highest point.
double peakDistance(PIMvsDistanceGraph* g)
{
    double minY = 0, minX = 0, maxY = 0, maxX = 0;
    g->PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
    return maxX;
}

}  // namespace

TEST_F(OldDistancePim, CalibrateThenMeasureFindsTheSource)
{
    f->show();
    EXPECT_FALSE(f->btn_ReportPlot->isVisible());
    EXPECT_TRUE(f->btn_Cal->isHidden());
    EXPECT_EQ(f->btn_F1->text(), "Antenna: 100 meters");

    // Not yet calibrated: the set-up dialog's Start is disabled, so calibrate.
    const size_t mark = sim.requests().size();
    start("btn_Cal");
    EXPECT_FALSE(f->NeedsCalibration);
    EXPECT_EQ(f->NumberOfPoints, 113);
    const std::vector<std::string> log = since(mark);
    ASSERT_GE(log.size(), 5u + 3 * 113);
    // The tones' levels, the fixed tone and both tones on, then three requests per point.
    size_t first = 0;
    while (first < log.size() && log[first] != "set:txlevel[1] 43000\n")
        ++first;
    ASSERT_LT(first + 5 + 3 * 113 + 2, log.size() + 1);
    EXPECT_EQ(std::vector<std::string>(log.begin() + first, log.begin() + first + 8),
              (std::vector<std::string>{"set:txlevel[1] 43000\n", "set:txlevel[2] 43000\n",
                                        "set:txfreq[2] 733000\n", "set:txonoff[1] 1\n", "set:txonoff[2] 1\n",
                                        "set:txfreq[1] 768000\n", "set:rxfreq 698000\n", "get:rxmagangfwdrev\n"}));
    EXPECT_EQ(log[first + 5 + 3 * 112 + 1], "set:rxfreq 720400\n");
    EXPECT_EQ(tonesoff::last(log, 4), tonesoff::OffAndReadBack);
    // The calibration plots its own reference: every corrected phase is 0.
    for (int i = 0; i < 113; ++i)
        ASSERT_EQ(f->CorrectedData[i][1], 0.0f) << i;
    EXPECT_TRUE(f->HaveResult);

    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    start("btn_StartPlot");
    EXPECT_TRUE(f->HaveResult);
    EXPECT_TRUE(f->btn_ReportPlot->isVisible());
    ASSERT_EQ(f->Graph->PIMTrace->count(), 500);
    EXPECT_NEAR(peakDistance(f->Graph), 40.0, 3.0);
    // Levels are clamped to -130 .. -70 dB and the axis ends at the last distance.
    double lo = 0, hi = 0;
    f->Graph->PIMTrace->GetYRange(&lo, &hi);
    EXPECT_GE(lo, -130.0);
    EXPECT_LE(hi, -70.0);
    EXPECT_NEAR(f->Graph->XMax, 100.0 + (2.5e-6 * 299792448.0 * 0.88 * 0.5 - 100.0) / 0.88, 0.01);

    // The X-axis tap shows the same result in feet without a new sweep.
    const size_t before = sim.requests().size();
    f->ConfigPlot();
    EXPECT_EQ(f->Metric, 0);
    EXPECT_EQ(f->btn_F1->text(), "Antenna: 328 feet");
    EXPECT_NEAR(peakDistance(f->Graph), 40.0 * 3.280839895, 10.0);
    EXPECT_EQ(sim.requests().size(), before);
}

TEST_F(OldDistancePim, FailedReadingsAndRefusals)
{
    f->show();
    // A failed reading ends the calibration with the tones off and the box.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#5 ERROR 5"), "OK");
    answerModal("ConfigPIMvsDistance", [this](QWidget* d) {
        // The prompt to connect the standard, then the hardware box.
        answerModal("Warining OK", [this](QWidget* box) {
            clickButton(box, "btn_OK");
            expectBox("Hardware Error", "No answer from the hardware server.\nMeasurement Aborted!");
        });
        clickButton(d, "btn_Cal");
    });
    clickButton(f.get(), "btn_StartPlot");
    EXPECT_TRUE(f->NeedsCalibration);
    // The box came while the tones went off; the flow ended after them.
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim.requests()));

    // Not calibrated: the measurement itself refuses.
    expectBox("Needs Calibration", "Unit not calibrated! Please Calibrate.");
    f->Start__();

    // A remote sweep holds the slot: Start and Calibrate are refused, nothing is sent.
    ASSERT_TRUE(DTX_ClaimSweep(DistanceSweepOwner::Remote));
    size_t mark = sim.requests().size();
    expectBox("Busy", "A remote sweep is running.");
    clickButton(f.get(), "btn_StartPlot");
    expectBox("Busy", "A remote sweep is running.");
    f->Calibrate();
    EXPECT_EQ(sim.requests().size(), mark);
    DTX_ReleaseSweep();

    // No plan: Start refuses before anything is sent.
    f->RxFreqStep = 0.0;
    mark = sim.requests().size();
    expectBox("Need Calibration", "No sweep plan for this model.");
    clickButton(f.get(), "btn_StartPlot");
    EXPECT_EQ(sim.requests().size(), mark);
}

TEST_F(OldDistancePim, HighPimAbortsAndCancel)
{
    f->show();
    f->NumberOfPoints = 113;
    f->StartRxFreq = 698.0;
    f->NeedsCalibration = false;
    // No receiver noise: the standard reads exactly its level, so the limit
    // itself can be tested (noise of random phase would move -65.0 either way).
    ASSERT_EQ(sim.send(R"(sim.scenario {"noise_floor_dbm": -400, "noise_jitter_db": 0, )"
                       R"("cable": {"port": "pimstd", "pim_standard_dbm": -64.9}})"),
              "OK");
    expectBox("HIGH PIM DETECTED!",
              "HIGH PIM DETECTED!  Measurement Aborted!\nTry lowering TX Power to measure distance to PIM.");
    f->Start__();
    EXPECT_EQ(f->Graph->PIMTrace->count(), 0);
    std::vector<std::string> log = sim.requests();
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(log));

    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"pim_standard_dbm": -65.0}})"), "OK");
    // The first reading is held back, so the sweep is still under way when
    // its box is cancelled (once the box takes taps).
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#1 delay " + std::to_string(MSGBOX_TapGuardMs + 300)), "OK");
    answerModal("DTP_Progress", [](QWidget* box) { clickButton(box, "btn_Cancel"); });
    f->Start__();  // -65.0 is read on; Cancel ends the sweep quietly
    log = sim.requests();
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(log));
    EXPECT_LT(std::count(log.begin(), log.end(), std::string("get:rxmagangfwdrev\n")), 113 + 5);
}

TEST_F(OldDistancePim, DistanceConversionAndAntennaEntry)
{
    float in[2][2] = {{0.0f, -90.0f}, {2.5e-6f, -80.0f}};
    float out[2][2];
    struct Case {
        int metric;
        double antenna, expect;
    };
    for (const Case& c : {Case{1, 400.0, 329.77}, Case{1, 100.0, 100.0 + 229.77 / 0.88}, Case{0, 400.0, 1081.9}}) {
        f->Metric = c.metric;
        f->AntennaDistance = c.antenna;
        f->ConvertTimeToDistance(2, in, out);
        EXPECT_EQ(out[0][0], 0.0f);
        EXPECT_NEAR(out[1][0], c.expect, 0.1);
        EXPECT_EQ(out[1][1], -80.0f);
    }

    struct Entry {
        int metric;
        const char* typed;
        double metres;
        const char* button;
    };
    for (const Entry& e : {Entry{1, "123.7", 123.0, "Antenna: 123 meters"},
                           Entry{0, "100.9", 30.48, "Antenna: 100 feet"}}) {
        f->Metric = e.metric;
        answerModal("dlg_EnterNumber", [e](QWidget* pad) {
            EXPECT_EQ(pad->windowTitle(), "Set Antenna Distance");
            Gp_NumericKeyPad->lbl_Value->setText(e.typed);
            clickButton(pad, "btn_Ent");
        });
        clickButton(f.get(), "btn_F1");
        EXPECT_NEAR(f->AntennaDistance, e.metres, 1e-9);
        EXPECT_EQ(f->btn_F1->text(), e.button);
    }
}

TEST_F(OldDistancePim, SetupSectionAndCalFile)
{
    f->NumberOfPoints = 3;
    f->StartRxFreq = 698.0;
    f->EndRxFreq = 698.4;
    f->CablePartNumber = "LDF4";
    f->CableRelVelocity = 0.85;
    f->NeedsCalibration = false;
    f->CalData[0][0] = 0.5f;
    f->CalData[1][1] = 1.25f;
    f->CalData[2][0] = 0.2f;
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/a.setup"), 0);
    f->SaveSetUpAndCalData("/pim/setups/a");
    f->SaveSetUpData();
    ASSERT_EQ(INI_CloseWriteFile(), 0);
    const std::string text = root.read("/pim/setups/a.setup");
    EXPECT_NE(text.find("NumberOfFreqPoints = 3\n"), std::string::npos);
    EXPECT_NE(text.find("CalDataFileName = /pim/setups/a.DTPCal\n"), std::string::npos);
    EXPECT_TRUE(root.exists("/pim/setups/a.DTPCal"));

    struct Case {
        const char* name;
        std::string section;  // appended after the saved one, read in its place
        bool needsCal;
        int points;
    };
    auto load = [&](const std::string& body) {
        root.write("/pim/setups/b.setup", body);
        ASSERT_EQ(INI_OpenReadFile("/pim/setups/b.setup"), 0);
        f->LoadSetUpAndCalData("ignored");
        INI_CloseReadFile();
    };
    const std::string base = "\n[PIMvsDistance]\nMetric = 0\nRxFreqStep = 0.2\nCableRelVelocity = 0.8\n";
    const Case cases[] = {
        {"good", base + "NumberOfFreqPoints = 3\nCalDataAvailable = 1\nCalibrated = 1\nCalDataFileName = "
                        "/pim/setups/a.DTPCal\n", false, 3},
        {"outside the set-up folder", base + "NumberOfFreqPoints = 3\nCalDataAvailable = 1\nCalibrated = 1\n"
                                             "CalDataFileName = /pim/setups/../reports/a.DTPCal\n", true, 3},
        {"count refused", base + "NumberOfFreqPoints = 5000\nCalDataAvailable = 0\nCalibrated = 1\n", false, 3},
        {"other plan", base + "NumberOfFreqPoints = 4\nCalDataAvailable = 1\nCalibrated = 1\nCalDataFileName = "
                              "/pim/setups/a.DTPCal\n", true, 4},
        {"missing file", base + "NumberOfFreqPoints = 3\nCalDataAvailable = 1\nCalibrated = 1\nCalDataFileName = "
                                "/pim/setups/none.DTPCal\n", true, 3},
        {"not calibrated", base + "NumberOfFreqPoints = 3\nCalDataAvailable = 0\nCalibrated = 0\n", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->NumberOfPoints = 3;
        f->NeedsCalibration = false;
        std::fill(&f->CalData[0][0], &f->CalData[0][0] + 2000, 0.0f);
        load(c.section);
        EXPECT_EQ(f->NeedsCalibration, c.needsCal);
        EXPECT_EQ(f->NumberOfPoints, c.points);
        EXPECT_EQ(f->Metric, 0);
        EXPECT_DOUBLE_EQ(f->CableRelVelocity, 0.8);
        if (!c.needsCal && std::string(c.name) == "good") {
            EXPECT_EQ(f->CalData[0][0], 0.5f);
            EXPECT_EQ(f->CalData[1][1], 1.25f);
            EXPECT_EQ(f->CalData[2][0], 0.2f);
        }
    }
    // Missing keys leave the members as they were.
    f->CablePartNumber = "kept";
    load("\n[PIMvsDistance]\nAntennaDistance = 55\n");
    EXPECT_EQ(f->CablePartNumber, "kept");
    EXPECT_DOUBLE_EQ(f->AntennaDistance, 55.0);

    // A part number the section could not hold again (read from a line
    // without the blanks the writer puts around "=") is refused, and the
    // save that follows still works; the writer's longest loads and saves
    // back as it was.
    const std::string longest(181, 'P');
    for (const std::string& line : {"CablePartNumber = " + longest, "CablePartNumber=" + longest + "P"}) {
        SCOPED_TRACE(line.size());
        f->CablePartNumber = "kept";
        load("\n[PIMvsDistance]\n" + line + "\nAntennaDistance = 56\n");
        const bool taken = line.size() == 199;
        EXPECT_EQ(f->CablePartNumber.toStdString(), taken ? longest : "kept");
        EXPECT_DOUBLE_EQ(f->AntennaDistance, 56.0);
        ASSERT_EQ(INI_OpenWriteFile("/pim/setups/c.setup"), 0);
        f->SaveSetUpData();
        ASSERT_EQ(INI_CloseWriteFile(), 0);
        EXPECT_NE(root.read("/pim/setups/c.setup").find("\nCablePartNumber = " + (taken ? longest : "kept") + "\n"),
                  std::string::npos);
    }
}

TEST_F(OldDistancePim, GraphWithTheReportScheme)
{
    PIMvsDistanceGraph g(nullptr, "g");
    g.resize(625, 420);
    g.SetYScale(1, -130.0, -70.0);
    g.SetXScale(0.0, 100.0);
    g.SetDistanceUnits(1);
    g.AntennaDistance = 150.0;  // beyond the axis: no marker
    g.PIMTrace->append(new DPoint(10, -100));
    ASSERT_EQ(g.Paint("/pim/reports/temp/old.png", 1, 0, 1), 0);
    QImage img(QString::fromStdString(root.host("/pim/reports/temp/old.png")));
    ASSERT_FALSE(img.isNull());
    img = img.convertToFormat(QImage::Format_RGB32);
    // Plot (65, 50)-(560, 365), grid (68, 50)-(558, 362): -77 on row 85, -97 on row 189.
    EXPECT_EQ(img.pixelColor(40, 60), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(40, 150), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(40, 300), QColor(0, 255, 0));
    const DGraphColorScheme s(2);
    int picture = 0;
    for (int y = 110; y < 310; ++y)
        for (int x = 8; x < 28; ++x)
            picture += img.pixelColor(x, y) != s.BackgroundColor;
    EXPECT_GT(picture, 50);
    // "Max:" only with two points or more, in the colour of the peak's grade.
    auto readout = [&] {
        QImage shot(QString::fromStdString(root.host("/pim/reports/temp/old.png")));
        shot = shot.convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 396; y < 416; ++y)
            for (int x = 380; x < 615; ++x)
                n += shot.pixelColor(x, y) == s.FailColor;
        return n;
    };
    EXPECT_EQ(readout(), 0);
    g.PIMTrace->append(new DPoint(20, -75));
    ASSERT_EQ(g.Paint("/pim/reports/temp/old.png", 1, 0, 1), 0);
    EXPECT_GT(readout(), 10);
    EXPECT_EQ(g.XTitle, "PIM vs.Distance (meters)");
    EXPECT_EQ(g.SetDistanceUnits(3), -1);
    EXPECT_EQ(g.XTitle, "Error");
}

TEST_F(OldDistancePim, MeasurementRepairsOneBadPoint)
{
    f->show();
    start("btn_Cal");
    ASSERT_FALSE(f->NeedsCalibration);
    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    f->Start__();
    float good[113][2];
    std::copy(&f->CorrectedData[0][0], &f->CorrectedData[0][0] + 226, &good[0][0]);
    const double mag = f->MeasuredData[60][0], rad = f->MeasuredData[60][1];

    // Point 60 read 2 rad off: the phase repair puts it back on the line of its neighbours.
    char reply[128];
    snprintf(reply, sizeof reply, "sim.fault rxmagangfwdrev#61 reply OK %ld %ld 46000 10000\\n",
             std::lround(20 * std::log10(mag) * 1000), std::lround((rad + 2.0) * 180.0 / M_PI * 1000));
    ASSERT_EQ(sim.send(reply), "OK");
    f->Start__();
    EXPECT_NEAR(std::remainder(f->MeasuredData[60][1] - rad, 2 * M_PI), 2.0, 0.01);
    EXPECT_NEAR(std::remainder(f->CorrectedData[60][1] - good[60][1], 2 * M_PI), 0.0, 0.2);
    for (int i : {30, 59, 61, 90})
        EXPECT_NEAR(std::remainder(f->CorrectedData[i][1] - good[i][1], 2 * M_PI), 0.0, 0.05) << i;
    EXPECT_NEAR(peakDistance(f->Graph), 40.0, 3.0);
}

TEST_F(OldDistancePim, ButtonsRecordAndSettings)
{
    Hardware hw;
    hw.Model = "K-850MHz";
    Gp_Hardware = &hw;
    rx.NumberOfBands = 1;
    rx.BandMinFreq[0] = 824.0;
    rx.BandMaxFreq[0] = 849.0;
    f->show();
    EXPECT_EQ(f->StartRxFreq, 844.0);
    EXPECT_EQ(f->EndRxFreq, 849.0);
    Gp_Hardware = nullptr;

    // The button sets: local without and with a result, remote.
    auto shown = [&] {
        std::string s;
        for (QPushButton* b : {f->btn_StartPlot, f->btn_StopPlot, f->btn_ReportPlot, f->btn_LoadState, f->btn_Exit,
                               f->btn_Local})
            s += b->isHidden() ? '-' : '+';
        return s;
    };
    EXPECT_EQ(shown(), "+--++-");
    f->HaveResult = true;
    f->ShowButtons();
    EXPECT_EQ(shown(), "+-+++-");
    f->ToRemote();
    EXPECT_EQ(shown(), "-----+");
    clickButton(f.get(), "btn_Local");
    EXPECT_EQ(shown(), "+-+++-");

    // dBc: the trace's limits and axis move by the whole-dB power.
    point.Units = 0;
    point.TargetTxPower = 42.6;
    f->UpdateScreen();
    EXPECT_EQ(f->Graph->PIMTrace->Limit1, -77.0 - 43.0);
    EXPECT_EQ(f->Graph->PIMTrace->Limit2, -97.0 - 43.0);
    EXPECT_EQ(f->Graph->Y1Min, -173.0);
    EXPECT_EQ(f->Graph->Y1Max, -113.0);
    EXPECT_EQ(f->btn_P->text(), "P: 42.6 dBm");
    point.Units = 1;
    point.TargetTxPower = 43.0;

    // Power: the generator's power dialog sets both tones; the test point needs levelling.
    gen.MinTxPower = 20.0;
    gen.MaxTxPower = 46.0;
    point.NeedCal = 0;
    const size_t mark = sim.requests().size();
    answerModal("dlg_EnterNumber", [](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("40");
        clickButton(pad, "btn_Ent");
    });
    clickButton(f.get(), "btn_P");
    // The levels go out through the hardware queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return point.TargetTxPower == 40.0; }, 5000));
    EXPECT_EQ(point.TargetTxPower, 40.0);
    EXPECT_EQ(point.NeedCal, 1);
    EXPECT_EQ(f->btn_P->text(), "P: 40.0 dBm");
    EXPECT_TRUE(f->btn_ReportPlot->isHidden());
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:txlevel[1] 40000\n", "set:txlevel[2] 40000\n"}));
    point.TargetTxPower = 43.0;

    // Record: the label, then a distance-to-PIM element in the native report and its auto-saved copy.
    std::filesystem::create_directories(root.host("/pim/reports/current"));
    Report_rpt report;
    report.NeedSiteInfo = false;
    report.NeedSectorInfo = false;
    Gp_Report = &report;
    f->Graph->PIMTrace->clear();
    f->Graph->PIMTrace->append(new DPoint(12.0, -95.0));
    f->Graph->PIMTrace->append(new DPoint(30.0, -88.0));
    answerModal("frm_LabelSelect", [](QWidget* d) { clickButton(d, "btn_DeleteLabel"); });  // cancelled
    clickButton(f.get(), "btn_ReportPlot");
    EXPECT_TRUE(report.Elements.isEmpty());
    answerModal("frm_LabelSelect", [](QWidget* d) {
        static_cast<LabelSelect_Form*>(d)->lst_LabelList->setCurrentRow(0);
        clickButton(d, "btn_Exit");
    });
    clickButton(f.get(), "btn_ReportPlot");
    ASSERT_EQ(report.Elements.size(), 1);
    auto* e = dynamic_cast<DTP_rpt*>(report.Elements[0]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->MaxIM, -88.0);
    EXPECT_EQ(e->MaxIMLocation, 30.0);
    EXPECT_EQ(e->ANTLocation, 100.0);
    EXPECT_DOUBLE_EQ(e->RelPropVol, 88.0);
    EXPECT_EQ(e->MaxIMMarg, -77.0);
    EXPECT_TRUE(report.DoseAutoSaveFileExist());
    Gp_Report = nullptr;
    ReportElement_rpt::ClearEmbeddedFileList();
}
