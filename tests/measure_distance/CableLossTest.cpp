// The cable-loss screen end to end on the simulated feed line: the load, open
// and short calibration through the shared prompts (the simulated port is
// switched in each prompt's handler), cables of known loss ended by an open,
// the average label, the dB-per-division keypad, Cancel, failed readings, the
// refusals, and the graph's drawing.
#include "CableLossFlows.h"
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "HwTimeout.h"
#include "ModalAnswer.h"
#include "OlderDistanceScreens.h"
#include "SweepBoxAnswerer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"
#include "TonesOff.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/Receiver.h"
#include "instrument/IconBar.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/CableLossGraph.h"
#include "measure/distance/DistanceGraphTools.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct CableModel {
    int id;
    double start, stop;
    int points;
};
const CableModel k301{301, 698.0, 722.0, 25};
const CableModel k305{305, 1710.0, 1785.0, 76};

std::string cableScenario(int model, double lengthM, double lossPer100m)
{
    return R"({"cable": {"model": )" + std::to_string(model) + R"(, "loss_db_per_100m": )" +
           std::to_string(lossPer100m) + R"(, "reflectors": [{"distance_m": )" + std::to_string(lengthM) +
           R"(, "return_loss_db": 0}]}})";
}

class CableLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        bar = std::make_unique<TestStatusBar>(root, 0);
        Gp_Generator = &generator;
        Gp_Receiver = &receiver;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        screen = std::make_unique<CLoss_Form>(nullptr, "CLoss", Qt::Window);
        load(k301);
        answers = std::make_unique<SweepBoxAnswerer>(sim);
    }
    void TearDown() override
    {
        answers.reset();
        if (screen && screen->isVisible())
            screen->btn_Exit_Clicked();
        screen.reset();
        olddist::releaseDevices();
    }
    void load(const CableModel& m)
    {
        bar->hardware.HardwareID = m.id;
        screen->Tone = 2;
        screen->StartFreq = m.start;
        screen->StopFreq = m.stop;
        screen->NumberOfPoints = m.points;
        screen->Initialize();
    }
    // A cable of lengthM metres with lossPer100m dB per 100 m, ended by an open.
    void cable(int model, double lengthM, double lossPer100m)
    {
        ASSERT_EQ(sim.send("sim.scenario " + cableScenario(model, lengthM, lossPer100m)), "OK");
        ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    }
    // A complete calibration, then the cable on the port again.
    void calibrate()
    {
        ASSERT_EQ(clossflow::calibrate(*screen), 0);
        ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    }
    size_t mark() const { return sim.requests().size(); }
    int count(size_t from, const std::string& key) const { return countRequests(sim, from, key); }
    std::vector<double> losses() const
    {
        std::vector<double> out;
        for (int i = 0; i < screen->Graph->Trace->count(); ++i)
            out.push_back(screen->Graph->Trace->at(i)->Y);
        return out;
    }
    QString label() const { return screen->lbl_AverageLoss->text(); }

    TestRoot root;
    HwSim sim{cableScenario(301, 50, 8)};
    std::unique_ptr<TestStatusBar> bar;
    Generator generator;
    Receiver receiver;
    std::unique_ptr<CLoss_Form> screen;
    std::unique_ptr<SweepBoxAnswerer> answers;
};

}  // namespace

// Two models, two cables each: the calibration prompts come in the order
// load, open, short; each point is corrected and half the return loss is
// plotted at start + k MHz; the label gives the average.
TEST_F(CableLoss, CalibratesAndMeasuresCablesOfKnownLoss)
{
    for (const CableModel& m : {k301, k305}) {
        SCOPED_TRACE(m.id);
        load(m);
        cable(m.id, 50, 8);
        screen->show();
        answers->boxes.clear();
        QTest::mouseClick(screen->btn_Cal, Qt::LeftButton);
        ASSERT_TRUE(clossflow::idle(*screen));
        ASSERT_TRUE(screen->Calibrated);
        ASSERT_EQ(answers->boxes.size(), 3u);
        const char* prompts[] = {"Connect Load Std.", "Connect Open Std.", "Connect Short Std."};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(answers->boxes[i].caption, "Calibrating");
            EXPECT_EQ(answers->boxes[i].text, prompts[i]);
        }

        const struct {
            double lengthM, lossPer100m, expected;
        } cables[] = {{50, 8, 4.0}, {30, 20, 6.0}};
        for (const auto& c : cables) {
            cable(m.id, c.lengthM, c.lossPer100m);
            ASSERT_TRUE(clossflow::start(*screen));
            const std::vector<double> y = losses();
            ASSERT_EQ(int(y.size()), m.points);
            for (int k = 0; k < m.points; ++k) {
                EXPECT_NEAR(y[k], c.expected, 0.02) << k;
                EXPECT_DOUBLE_EQ(screen->Graph->Trace->at(k)->X, m.start + k);
            }
            EXPECT_EQ(label(), "Average Loss: " + QString::number(c.expected, 'f', 1) + " dB");
        }
        EXPECT_EQ(answers->boxes.size(), 3u);
        EXPECT_EQ(screen->Graph->XMin, m.start);
        EXPECT_EQ(screen->Graph->XMax, m.stop);
        screen->btn_Exit_Clicked();
    }
}

TEST_F(CableLoss, StartBeforeCalibrationRefusesWithoutSweeping)
{
    screen->show();
    const size_t from = mark();
    QTest::mouseClick(screen->btn_StartPlot, Qt::LeftButton);
    ASSERT_EQ(answers->boxes.size(), 1u);
    EXPECT_EQ(answers->boxes[0].caption, "Need Calibration");
    EXPECT_EQ(answers->boxes[0].text, "Cable Loss not calibrated. Please calibrate.");
    EXPECT_EQ(count(from, "get:s11dbdeg"), 0);
    EXPECT_EQ(screen->Graph->Trace->count(), 0);
}

// Cancel in any of the three sweeps stops it before its next point and leaves
// the screen not calibrated, even after an earlier complete calibration. The
// first reading of the cancelled sweep is held back, so the sweep is still
// under way when its box is cancelled (once the box takes taps).
TEST_F(CableLoss, CancelAtEachStandardLeavesTheScreenNotCalibrated)
{
    screen->show();
    calibrate();
    for (const char* standard : {"load", "open", "short"}) {
        SCOPED_TRACE(standard);
        answers->cancelDuring = standard;
        answers->cancelled = false;
        const int sweeps = std::string(standard) == "load" ? 0 : std::string(standard) == "open" ? 1 : 2;
        ASSERT_EQ(sim.send("sim.fault s11dbdeg#" + std::to_string(sweeps * k301.points + 1) + " delay " + std::to_string(MSGBOX_TapGuardMs + 300)), "OK");
        const size_t from = mark();
        EXPECT_EQ(clossflow::calibrate(*screen), -2);
        EXPECT_TRUE(answers->cancelled);
        EXPECT_FALSE(screen->Calibrated);
        const int read = count(from, "get:s11dbdeg");
        EXPECT_GE(read, sweeps * k301.points);
        EXPECT_LT(read, (sweeps + 1) * k301.points);
        EXPECT_LE(read, sweeps * k301.points + 1);  // cancelled before its second point
    }
    ASSERT_EQ(sim.send("sim.clear s11dbdeg"), "OK");  // a held-back reading not reached
    answers->cancelDuring.clear();
    answers->boxes.clear();
    QTest::mouseClick(screen->btn_StartPlot, Qt::LeftButton);
    ASSERT_FALSE(answers->boxes.empty());
    EXPECT_EQ(answers->boxes.back().caption, "Need Calibration");
}

// One measurement's requests: generator off, the stimulus tone at 40 dBm, 64
// samples, then per point the tone, the receiver and the reading.
TEST_F(CableLoss, RequestLogOfOneSweep)
{
    screen->NumberOfPoints = 3;
    screen->show();
    calibrate();
    const size_t from = mark();
    ASSERT_TRUE(clossflow::start(*screen));
    const std::vector<std::string> expected = {
        "set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "set:txlevel[2] 40000\n", "set:rxnos 64\n",
        "set:txfreq[2] 698000\n", "set:rxfreq 698000\n", "get:s11dbdeg\n",
        "set:txfreq[2] 699000\n", "set:rxfreq 699000\n", "get:s11dbdeg\n",
        "set:txfreq[2] 700000\n", "set:rxfreq 700000\n", "get:s11dbdeg\n",
    };
    EXPECT_EQ(sim.requests(from), expected);
    EXPECT_EQ(screen->Graph->Trace->count(), 3);
}

// The keypad rescales the points already measured without a sweep; the label
// keeps the average of the stored values. Values outside the limits are
// refused by the keypad; Esc changes nothing.
TEST_F(CableLoss, YAxisKeypadRescalesWithoutMeasuring)
{
    screen->show();
    calibrate();
    ASSERT_TRUE(clossflow::start(*screen));
    ASSERT_EQ(label(), "Average Loss: 4.0 dB");
    const size_t from = mark();
    QString shown;
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        KeyPad* kp = Gp_NumericKeyPad;
        shown = kp->windowTitle() + "|" + kp->lbl_Prompt->text() + "|" + kp->lbl_Units->text();
        kp->lbl_Value->setText("6");
        clickButton(pad, "btn_Ent");  // refused: the pad stays open
        kp->lbl_Value->setText("5");
        clickButton(pad, "btn_Ent");
    });
    screen->Graph->ConfigY1Scale();
    EXPECT_EQ(shown, "Set dB per Division|dB per division|dB");
    EXPECT_EQ(screen->dBPerDivision, 5.0);
    EXPECT_EQ(screen->Graph->Y1Min, 0.0);
    EXPECT_EQ(screen->Graph->Y1Max, 30.0);
    EXPECT_EQ(screen->Graph->Trace->count(), k301.points);
    EXPECT_EQ(label(), "Average Loss: 4.0 dB");
    EXPECT_TRUE(sim.requests(from).empty());

    answerModalClick("dlg_EnterNumber", "btn_Esc");
    screen->Graph->ConfigY1Scale();
    EXPECT_EQ(screen->YMax, 30.0);
    screen->Graph->ConfigXScale();  // the X axis always spans the plan
    EXPECT_EQ(screen->Graph->XMax, k301.stop);
}

// A loss beyond the scale is stored and averaged as the top of the scale.
TEST_F(CableLoss, LossAboveTheScaleIsClampedToItsTop)
{
    screen->show();
    calibrate();
    cable(301, 100, 15);
    ASSERT_TRUE(clossflow::start(*screen));
    for (double y : losses())
        EXPECT_EQ(y, 12.0);
    EXPECT_EQ(label(), "Average Loss: 12.0 dB");
}

// A sweep reads with 64 samples and its end gives the settings' count
// back, read back; leaving sends nothing and gives the bar up; coming back
// shows an empty graph and label, and the calibration is still there.
TEST_F(CableLoss, ExitAndShowKeepOnlyTheCalibration)
{
    {
        CLIENT_BlockingAllowed allow("the settings choose the count, as at start-up");
        ASSERT_EQ(receiver.SetSettingsSamples(16), 0);
    }
    screen->show();
    EXPECT_EQ(Gp_IconBar->parent(), screen.get());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "Cable Loss");
    calibrate();
    const size_t started = mark();
    ASSERT_TRUE(clossflow::start(*screen));
    ASSERT_EQ(screen->Graph->Trace->count(), k301.points);
    const std::vector<std::string> sweep = sim.requests(started);
    EXPECT_EQ(count(started, "set:rxnos"), 2);
    EXPECT_EQ(sweep.at(3), "set:rxnos 64\n");
    EXPECT_EQ(std::vector<std::string>(sweep.end() - 2, sweep.end()),
              (std::vector<std::string>{"set:rxnos 16\n", "get:rxnos\n"}));
    const size_t from = mark();
    QTest::mouseClick(screen->btn_Exit, Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(Gp_IconBar->parent(), nullptr);
    HardwareQueue::Instance().WaitForAll();
    EXPECT_TRUE(sim.requests(from).empty());
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 16\n");

    screen->show();
    EXPECT_EQ(screen->Graph->Trace->count(), 0);
    EXPECT_EQ(label(), "");
    EXPECT_TRUE(screen->Calibrated);
    for (const char* hidden : {"PIC_RF_On", "btn_StopPlot", "btn_ReportPlot", "btn_Report", "btn_LoadState"})
        EXPECT_FALSE(screen->findChild<QWidget*>(hidden)->isVisible()) << hidden;
    ASSERT_TRUE(clossflow::start(*screen));
    EXPECT_EQ(screen->Graph->Trace->count(), k301.points);
}

// A failed reading ends the sweep at once with the generator off: the
// calibration ends not calibrated, a measurement plots nothing and shows no
// average (the one measured before it is gone with its graph).
TEST_F(CableLoss, FailedReadingAbortsTheSweep)
{
    screen->show();
    calibrate();
    for (const char* fault : {"ERROR 5", "Error", "few", "empty", "silent"}) {
        SCOPED_TRACE(fault);
        ASSERT_TRUE(clossflow::start(*screen));
        ASSERT_EQ(label(), "Average Loss: 4.0 dB");
        // A silent server costs the client's limit, here a short one.
        std::optional<HwTimeout> limit;
        if (std::string(fault) == "silent")
            limit.emplace(1000);
        ASSERT_EQ(sim.send(std::string("sim.fault s11dbdeg#3 ") + fault), "OK");
        answers->boxes.clear();
        size_t from = mark();
        ASSERT_TRUE(clossflow::start(*screen));
        EXPECT_EQ(screen->Graph->Trace->count(), 0);
        EXPECT_EQ(label(), "");
        ASSERT_EQ(answers->boxes.size(), 1u);
        EXPECT_EQ(answers->boxes[0].caption, "Hardware Error");
        EXPECT_EQ(answers->boxes[0].text, "No answer from the hardware server.\nMeasurement Aborted!");
        // The box came while the tones went off; the sweep ended after them.
        EXPECT_EQ(count(from, "get:s11dbdeg"), 3);
        EXPECT_TRUE(tonesoff::endsOffAndReadBack(sim.requests(from)));
    }
    ASSERT_EQ(sim.send("sim.fault s11dbdeg#30 ERROR 5"), "OK");
    EXPECT_EQ(clossflow::calibrate(*screen), -1);
    EXPECT_FALSE(screen->Calibrated);
}

// A reading the calibration cannot correct is a failed reading: the
// measurement ends with a failed reading's box, plots nothing and shows no
// average (the one measured before it is gone with its graph).
TEST_F(CableLoss, ReadingTheCalibrationCannotCorrectAbortsTheMeasurement)
{
    screen->show();
    calibrate();
    ASSERT_TRUE(clossflow::start(*screen));
    ASSERT_EQ(label(), "Average Loss: 4.0 dB");
    // Terms that leave point 7 no finite correction, whatever it reads.
    S11_3TermCalPoint& point = screen->CalTrace.Points[7];
    point.C12 = 0.0;
    point.C22 = 0.0;
    answers->boxes.clear();
    const size_t from = mark();
    ASSERT_TRUE(clossflow::start(*screen));
    EXPECT_EQ(count(from, "get:s11dbdeg"), k301.points);
    EXPECT_TRUE(screen->Engine.Losses.empty());
    EXPECT_EQ(screen->Graph->Trace->count(), 0);
    EXPECT_EQ(label(), "");
    ASSERT_EQ(answers->boxes.size(), 1u);
    EXPECT_EQ(answers->boxes[0].caption, "Hardware Error");
    EXPECT_EQ(answers->boxes[0].text, "No answer from the hardware server.\nMeasurement Aborted!");

    // Calibrated again, the screen measures as before.
    calibrate();
    ASSERT_TRUE(clossflow::start(*screen));
    EXPECT_EQ(label(), "Average Loss: 4.0 dB");
}

// A measurement cancelled in its progress box (its first reading held back,
// so that it is under way) plots nothing and shows no average either.
TEST_F(CableLoss, CancelledMeasurementShowsNoAverage)
{
    screen->show();
    calibrate();
    ASSERT_TRUE(clossflow::start(*screen));
    ASSERT_EQ(label(), "Average Loss: 4.0 dB");
    ASSERT_EQ(sim.send("sim.fault s11dbdeg#1 delay " + std::to_string(MSGBOX_TapGuardMs + 300)), "OK");
    answers->cancelDuring = "*";
    const size_t from = mark();
    ASSERT_TRUE(clossflow::start(*screen));
    EXPECT_TRUE(answers->cancelled);
    EXPECT_LE(count(from, "get:s11dbdeg"), 1);
    EXPECT_EQ(screen->Graph->Trace->count(), 0);
    EXPECT_EQ(label(), "");
}

// Without a plan, or while a remote sweep holds the slot, Calibrate and Start
// are refused and send nothing (a refused Start leaves the last result); a
// calibration holds the slot while it runs.
TEST_F(CableLoss, NoPlanAndBusyRefuseWithoutSending)
{
    screen->show();
    // The screen's own read of the sample count, on the hardware queue, has
    // gone out before the mark.
    DrainHardwareQueue();
    screen->NumberOfPoints = 0;
    size_t from = mark();
    QTest::mouseClick(screen->btn_Cal, Qt::LeftButton);
    QTest::mouseClick(screen->btn_StartPlot, Qt::LeftButton);
    ASSERT_EQ(answers->boxes.size(), 2u);
    for (const SweepBox& b : answers->boxes) {
        EXPECT_EQ(b.caption, "Need Calibration");
        EXPECT_EQ(b.text, "No sweep plan for this model.");
    }
    EXPECT_TRUE(sim.requests(from).empty());

    screen->NumberOfPoints = k301.points;
    bool heldDuringPrompt = false;
    answers->onPrompt = [&] { heldDuringPrompt = DTX_SweepOwner() == DistanceSweepOwner::Local; };
    calibrate();
    EXPECT_TRUE(heldDuringPrompt);
    EXPECT_EQ(DTX_SweepOwner(), DistanceSweepOwner::None);

    ASSERT_TRUE(clossflow::start(*screen));
    ASSERT_EQ(screen->Graph->Trace->count(), k301.points);
    const QString average = label();
    ASSERT_FALSE(average.isEmpty());

    ASSERT_TRUE(DTX_ClaimSweep(DistanceSweepOwner::Remote));
    answers->boxes.clear();
    DrainHardwareQueue();
    from = mark();
    QTest::mouseClick(screen->btn_Cal, Qt::LeftButton);
    QTest::mouseClick(screen->btn_StartPlot, Qt::LeftButton);
    ASSERT_EQ(answers->boxes.size(), 2u);
    for (const SweepBox& b : answers->boxes) {
        EXPECT_EQ(b.caption, "Busy");
        EXPECT_EQ(b.text, "A remote sweep is running.");
    }
    EXPECT_TRUE(sim.requests(from).empty());
    EXPECT_TRUE(screen->Calibrated);
    // The refused Start leaves the last result on screen.
    EXPECT_EQ(screen->Graph->Trace->count(), k301.points);
    EXPECT_EQ(label(), average);
    EXPECT_EQ(DTX_SweepOwner(), DistanceSweepOwner::Remote);
}

// The graph in the report scheme: the "_2" title picture at x = 15 and the
// average line two pixels thick from 3 pixels left of the grid; without the
// picture file nothing is drawn there.
TEST_F(CableLoss, GraphDrawsTheAverageLineAndTheTitlePicture)
{
    CableLossGraph graph(nullptr, "Graph1");
    graph.resize(625, 500);
    graph.SetXScale(698.0, 722.0);
    for (int k = 0; k < 25; ++k)
        graph.Trace->append(new DPoint(698.0 + k, k % 2 ? 3.0 : 9.0));  // average 5.76
    ASSERT_EQ(graph.Paint("/pim/reports/temp/closs.png", 1, 0, 1), 0);
    const QImage image(QString::fromStdString(root.host("/pim/reports/temp/closs.png")));
    ASSERT_FALSE(image.isNull());
    const QRect grid = DGT_GridRect(graph);
    double avg = 0, mn = 0, mx = 0;
    ASSERT_EQ(graph.Trace->GetAvgMinMax(&avg, &mn, &mx), 0);
    const int y = int(grid.bottom() - avg * (grid.bottom() + 1 - grid.top()) / 12.0);
    const QRgb line = graph.Trace->Color.rgb();
    EXPECT_EQ(image.pixel(grid.left() - 3, y), line);
    EXPECT_EQ(image.pixel(grid.left() - 3, y - 1), line);
    EXPECT_NE(image.pixel(grid.left() - 3, y - 2), line);

    auto titleColumn = [&](const QImage& img) {
        int dark = 0;
        for (int x = 15; x < 35; ++x)
            for (int yy = 150; yy < 350; ++yy)
                dark += qGray(img.pixel(x, yy)) < 128;
        return dark;
    };
    EXPECT_GT(titleColumn(image), 20);
    QFile::remove(QString::fromStdString(root.host("/pim/img/CableLossdB_2.bmp")));
    ASSERT_EQ(graph.Paint("/pim/reports/temp/closs2.png", 1, 0, 1), 0);
    EXPECT_EQ(titleColumn(QImage(QString::fromStdString(root.host("/pim/reports/temp/closs2.png")))), 0);

    graph.Trace->clear();  // no points: no line
    ASSERT_EQ(graph.Paint("/pim/reports/temp/closs3.png", 1, 0, 1), 0);
    const QImage empty(QString::fromStdString(root.host("/pim/reports/temp/closs3.png")));
    EXPECT_NE(empty.pixel(grid.left() - 3, y), line);
}

// The two-trace distance graph nothing constructs: both traces listed by
// their flags, the return-loss one always on axis 2; it renders in the report
// scheme and covers the scale of a hidden trace.
TEST_F(CableLoss, CLossGraphListsItsTracesAndRenders)
{
    CLoss_Graph graph(nullptr, "CLossGraph");
    graph.resize(625, 500);
    graph.ShowPIM = false;
    ASSERT_EQ(graph.Paint(QString("/pim/reports/temp/dist.png")), 0);
    ASSERT_EQ(graph.Traces.size(), 1);
    EXPECT_EQ(graph.Traces[0], graph.RLossTrace);
    EXPECT_EQ(graph.RLossTrace->Axis, 2);
    const QImage image(QString::fromStdString(root.host("/pim/reports/temp/dist.png")));
    ASSERT_FALSE(image.isNull());
    const QRect grid = DGT_GridRect(graph);
    for (int x = 30; x < grid.left() - 1; x += 3)
        EXPECT_EQ(image.pixel(x, grid.center().y()), graph.BackgroundColor.rgb()) << x;

    graph.ShowPIM = true;
    ASSERT_EQ(graph.Paint(QString("/pim/reports/temp/dist.png")), 0);
    ASSERT_EQ(graph.Traces.size(), 2);
    EXPECT_EQ(graph.PIMTrace->Axis, 1);
    EXPECT_EQ(graph.RLossTrace->Axis, 2);
}
