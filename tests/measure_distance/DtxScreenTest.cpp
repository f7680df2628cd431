// The distance screen on the simulated feed line: first show, calibrating
// both halves through their prompts and finding both peaks where the line
// has them (metres and feet, three models), the order of a point's requests,
// the table of sweep endings, the switch-off at every end of the distance
// runs (the cable loss and the older screen's too), and the state file's
// sections.
#include "ArmAt.h"
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "SweepBoxAnswerer.h"
#include "SwitchOffRuns.h"

#include "files/ManageState_Form.h"
#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/HardwareFault.h"
#include "foundation/IniFile.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace dtxtest;

namespace {

TEST_F(Dtx, FirstShowTakesTheBarAndHidesTheRunButtons)
{
    start(P301);
    screen->show();
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::DTX);
    EXPECT_EQ(Gp_IconBar->parent(), screen.get());
    EXPECT_EQ(screen->btn_P->text(), "P: 43.0 dBm");
    EXPECT_EQ(screen->btn_IM->text(), "IM:3");
    EXPECT_FALSE(screen->btn_StartPlot->isVisible());
    EXPECT_FALSE(screen->btn_ReportPlot->isVisible());
    EXPECT_EQ(screen->Engine.Settings.Distance_Units, 1);
    EXPECT_DOUBLE_EQ(screen->DistanceGraph->XMax, 100.0);
    screen->btn_Exit_Clicked();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(Gp_IconBar->parent(), nullptr);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);
}

struct EndToEnd {
    Plan plan;
    int globalUnits;  // 2 metres, 1 feet
    friend void PrintTo(const EndToEnd& c, std::ostream* out)
    {
        *out << c.plan.id << (c.globalUnits == 2 ? "m" : "ft");
    }
};

class DtxEndToEnd : public Dtx, public ::testing::WithParamInterface<EndToEnd> {};

TEST_P(DtxEndToEnd, BothPeaksAtTheLinesDistances)
{
    start(GetParam().plan);
    SavedSettings.DistanceUnits = GetParam().globalUnits;
    screen->show();
    calibrateBoth();
    EXPECT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Connect PIM Std and PIM load to output for Cal.");
    EXPECT_EQ(boxes[1].text, "Connect Load Std.");
    EXPECT_TRUE(screen->btn_StartPlot->isVisible());
    // A calibration is no measurement: nothing to show or record yet.
    EXPECT_FALSE(screen->btn_ReportPlot->isVisible());
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), 0);

    const size_t from = mark();
    dtxflow::start(*screen);
    ASSERT_TRUE(screen->DTP_HaveValidData);
    ASSERT_TRUE(screen->DTF_HaveValidData);
    EXPECT_TRUE(screen->btn_ReportPlot->isVisible());
    EXPECT_FALSE(screen->PIC_RF_On->isVisible());
    EXPECT_EQ(lastOnOff(from, 1), "set:txonoff[1] 0\n");

    const auto [pimAt, pimLevel] = peak(screen->DTP_DistanceData);
    EXPECT_NEAR(pimAt, SourceM, 0.5);
    EXPECT_NEAR(pimLevel, SourceDBm, 0.5);
    // Return loss: the reflector with the cable loss up to it added back.
    Vector_Distance rl = screen->DTF_DistanceData;
    const auto [rlAt, rlLevel] = peak(rl);
    EXPECT_NEAR(rlAt, ReflectorM, 0.5);
    EXPECT_NEAR(rlLevel, -ReflectorRL, 0.3);

    // The graph in the shown units.
    const double scale = GetParam().globalUnits == 2 ? 1.0 : 3.280839895;
    double minY, minX, maxY, maxX;
    screen->DistanceGraph->PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
    EXPECT_NEAR(maxX, SourceM * scale, 0.5 * scale);
    screen->DistanceGraph->RLossTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
    EXPECT_NEAR(minX, ReflectorM * scale, 0.5 * scale);
    EXPECT_NEAR(screen->DistanceGraph->XMax, 100.0 * scale, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Models, DtxEndToEnd,
                         ::testing::Values(EndToEnd{P301, 2}, EndToEnd{P302, 1}, EndToEnd{P308, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.plan.id) + (info.param.globalUnits == 2 ? "m" : "ft");
                         });

TEST_F(Dtx, PointRequestsInOrder)
{
    start(P301);
    screen->DTP_Calibrated = true;
    screen->Engine.Settings.DTF_Active = false;
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    const size_t from = mark();
    dtxflow::start(*screen);
    ASSERT_TRUE(screen->DTP_HaveValidData);
    const std::vector<std::string> r = sim->requests(from);
    // Set-up: levels, the fixed tone, on; then per point stepped tone,
    // receiver, one reading; the first point at 698.0 MHz with the tone at
    // 2 x 733.0 - 698.0 MHz; 113 readings for 112 steps; off at the end,
    // read back.
    ASSERT_GE(r.size(), 8u);
    EXPECT_EQ(r[0], "set:txlevel[1] 43000\n");
    EXPECT_EQ(r[1], "set:txlevel[2] 43000\n");
    EXPECT_EQ(r[2], "set:txfreq[2] 733000\n");
    EXPECT_EQ(r[3], "set:txonoff[1] 1\n");
    EXPECT_EQ(r[4], "set:txonoff[2] 1\n");
    EXPECT_EQ(r[5], "set:txfreq[1] 768000\n");
    EXPECT_EQ(r[6], "set:rxfreq 698000\n");
    EXPECT_EQ(r[7], "get:rxmagangfwdrev\n");
    EXPECT_EQ(std::count(r.begin(), r.end(), std::string("get:rxmagangfwdrev\n")), 113);
    EXPECT_TRUE(endsWithTonesOff(from));
}

// The settings own the receiver's sample count: distance to fault reads with
// 64 samples and each of its runs gives the settings' count back at its end,
// so distance to PIM reads with the settings' count, and the screen leaves
// the receiver with it.
TEST_F(Dtx, FaultRunsGiveTheSettingsSampleCountBack)
{
    start(P301);
    {
        CLIENT_BlockingAllowed allow("the settings choose the count, as at start-up");
        ASSERT_EQ(receiver.SetSettingsSamples(16), 0);
    }
    screen->show();
    const size_t from = mark();
    calibrateBoth();
    dtxflow::start(*screen);
    ASSERT_TRUE(screen->DTP_HaveValidData);
    ASSERT_TRUE(screen->DTF_HaveValidData);
    screen->btn_Exit_Clicked();
    DrainHardwareQueue();
    // The count in force at each reading, as the requests set it.
    long inForce = 16;
    int pimReadings = 0, faultReadings = 0, pimOff = 0, faultOff = 0;
    for (const std::string& r : sim->requests(from)) {
        if (r.rfind("set:rxnos ", 0) == 0) {
            inForce = std::stol(r.substr(10));
        } else if (r == "get:rxmagangfwdrev\n") {
            ++pimReadings;
            pimOff += inForce != 16;
        } else if (r == "get:s11dbdeg\n") {
            ++faultReadings;
            faultOff += inForce != 64;
        }
    }
    // The reference, the three standards and both halves of Start.
    EXPECT_EQ(countRequests(*sim, from, "set:rxnos 64\n"), 4);
    EXPECT_GT(pimReadings, 0);
    EXPECT_GT(faultReadings, 0);
    EXPECT_EQ(pimOff, 0) << "distance-to-PIM readings with another count";
    EXPECT_EQ(faultOff, 0) << "distance-to-fault readings with another count";
    EXPECT_EQ(inForce, 16);
    EXPECT_EQ(sim->exchange("get:rxnos\n"), "OK 16\n");
}

// How a distance-to-PIM sweep ends: the code, the box, the flags and the
// transmitter off.
struct Ending {
    const char* name;
    std::function<void(Dtx&, DTX_Form&, HwSim&)> arrange;
    int code;
    const char* caption;  // nullptr: no box
    const char* text;
    friend void PrintTo(const Ending& c, std::ostream* out) { *out << c.name; }
};

class DtxEndings : public Dtx, public ::testing::WithParamInterface<Ending> {};

TEST_P(DtxEndings, TransmitterOffAndNoData)
{
    const Ending& e = GetParam();
    start(P301);
    screen->show();
    screen->DTP_Calibrated = true;
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    e.arrange(*this, *screen, *sim);
    if (e.caption)
        answerBoxes({nullptr});
    const size_t from = mark();
    // The take returns once the run's switch-off is done (a box came while
    // it went out).
    EXPECT_EQ(dtxflow::wait([&](auto done) { screen->DTP_TakeData(&screen->DTP_RawData, done); }), e.code);
    EXPECT_FALSE(screen->RF_On);
    EXPECT_FALSE(screen->PIC_RF_On->isVisible());
    EXPECT_EQ(lastOnOff(from, 1), "set:txonoff[1] 0\n");
    EXPECT_EQ(lastOnOff(from, 2), "set:txonoff[2] 0\n");
    EXPECT_TRUE(endsWithTonesOff(from));
    if (e.caption) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, e.caption);
        EXPECT_EQ(boxes[0].text, e.text);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_FALSE(screen->DTP_HaveValidData);
    EXPECT_FALSE(receiver.VSWR_Alarm);
}

const Ending kEndings[] = {
    {"Alarm", [](Dtx&, DTX_Form&, HwSim&) { STATUS_PAsTempShutDown_Alarm = true; }, -1, "PAs Too Hot",
     "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down!!"},
    {"PaHot",
     [](Dtx&, DTX_Form& f, HwSim&) {
         Gp_IconBar->PATempIcon->HotPowerCheck = true;
         STATUS_PAsTemp = 55.0;
         f.Engine.Settings.DTP_TxPowerLevel = 44.0;
         // The test point's own power does not decide it.
         Gp_LastPIMTestPoint->TargetTxPower = 30.0;
     },
     -1, nullptr, nullptr},
    {"Vswr",
     [](Dtx&, DTX_Form&, HwSim& sim) { ASSERT_EQ(sim.send(R"(sim.scenario {"return_loss_db": 1})"), "OK"); }, -4,
     "VSWR Too High !!! ", "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!"},
    {"HighPimAtOnePoint",
     [](Dtx&, DTX_Form&, HwSim& sim) { ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#5 reply OK -50000 0 43000 20000\\n"), "OK"); },
     -3, "HIGH PIM DETECTED!",
     "HIGH PIM DETECTED!  Measurement Aborted!\nTry lowering TX Power to measure distance to PIM."},
    {"FailedReading",
     [](Dtx&, DTX_Form&, HwSim& sim) { ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 ERROR 5"), "OK"); }, -1,
     "Hardware Error", "No answer from the hardware server.\nMeasurement Aborted!"},
    {"Cancel",
     [](Dtx&, DTX_Form&, HwSim& sim) {
         // The third reading is held back until the progress box has been
         // cancelled, so the sweep is still under way when it is.
         ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#3 delay 60000"), "OK");
         const size_t from = sim.requests().size();
         auto* poll = new QTimer;
         poll->setInterval(2);
         QObject::connect(poll, &QTimer::timeout, [poll, &sim, from] {
             if (countRequests(sim, from, "get:rxmagangfwdrev") < 3)
                 return;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* box = qobject_cast<MessageWithCancelButton_Form*>(w); box && box->isVisible()) {
                     box->Cancel();
                     EXPECT_EQ(sim.send("sim.release"), "OK");
                     poll->stop();
                     poll->deleteLater();
                     return;
                 }
         });
         poll->start();
     },
     -2, nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, DtxEndings, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// A switch-off that cannot be confirmed adds its line to the box of the
// run's own end (the box again with it, once answered), whatever box that is.
TEST_F(Dtx, AnUnconfirmedSwitchOffSaysSoOnTheEndsOwnBox)
{
    start(P301);
    screen->show();
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    const struct {
        const char* name;
        const char* arrange;  // a simulator request that ends the sweep
        const char* caption;
        const char* text;
    } cases[] = {
        {"HighPim", "sim.fault rxmagangfwdrev#5 reply OK -50000 0 43000 20000\\n", "HIGH PIM DETECTED!",
         "HIGH PIM DETECTED!  Measurement Aborted!\nTry lowering TX Power to measure distance to PIM."},
        {"Vswr", R"(sim.scenario {"return_loss_db": 1})", "VSWR Too High !!! ",
         "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SweepBoxAnswerer answers(*sim);
        // Tone 1's on/off requests refused once the tones are on (a refused
        // switch-on fails the run): the first point's tuning is held while
        // that is armed.
        ASSERT_EQ(sim->send("sim.fault rxfreq#1 delay 60000"), "OK");
        ASSERT_EQ(sim->send(c.arrange), "OK");
        const size_t from = mark();
        ArmAt refuse(*sim, from, "set:rxfreq", 1, {"sim.fault txonoff[1] ERROR 1"});
        EXPECT_NE(dtxflow::wait([&](auto done) { screen->DTP_TakeData(&screen->DTP_RawData, done); }), 0);
        EXPECT_TRUE(refuse.armed());
        EXPECT_FALSE(MeasurementSlot::Held());
        const std::string line = std::string(c.text) + "\n" + HWFAULT_MayBeOnLine;
        const auto shown = [&](const std::string& text) {
            return std::count_if(answers.boxes.begin(), answers.boxes.end(),
                                 [&](const SweepBox& b) { return b.caption == c.caption && b.text == text; });
        };
        EXPECT_EQ(shown(line), 1);
        EXPECT_EQ(answers.boxes.size(), size_t(shown(line) + shown(c.text)));
        EXPECT_EQ(countRequests(*sim, from, "set:txonoff[1] 0"), MEAS_OffTries);
        ASSERT_EQ(sim->send("sim.clear"), "OK");
        ASSERT_EQ(sim->send(R"(sim.scenario {"return_loss_db": 20})"), "OK");
        // Answered again: Stop switches off what may still be on, so that the
        // next case's run begins with the transmitter known off.
        screen->btn_Stop_Clicked();
        ASSERT_TRUE(QTest::qWaitFor([] { return !MEAS_TxMayBeOn(); }, 10000));
        DrainHardwareQueue();
    }
}

// A switch-off that cannot be confirmed leaves RF ON shown and Stop offered;
// Stop runs the confirmed switch-off again (never a switch-on), and once the
// server answers, the screen shows the transmitter off.
TEST_F(Dtx, RfOnStaysUntilTheSwitchOffIsConfirmedAndStopTriesAgain)
{
    start(P301);
    screen->show();
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    SweepBoxAnswerer answers(*sim);
    // Tone 1's on/off requests refused once the tones are on (a refused
    // switch-on fails the run): the first point's tuning is held while that
    // is armed.
    ASSERT_EQ(sim->send("sim.fault rxfreq#1 delay 60000"), "OK");
    ArmAt refuse(*sim, mark(), "set:rxfreq", 1, {"sim.fault txonoff[1] ERROR 1"});
    // Read through, but its switch-off not confirmed: the flow says so.
    EXPECT_EQ(dtxflow::wait([&](auto done) { screen->DTP_TakeData(&screen->DTP_RawData, done); }),
              MEAS_OffUnconfirmed);
    DrainHardwareQueue();
    EXPECT_TRUE(screen->RF_On);
    EXPECT_TRUE(screen->PIC_RF_On->isVisible());
    ASSERT_TRUE(screen->btn_StopPlot->isVisible());
    const auto lines = [&] {
        return std::count_if(answers.boxes.begin(), answers.boxes.end(), [](const SweepBox& b) {
            return b.text.find(HWFAULT_MayBeOnLine) != std::string::npos;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() == 1; }, 10000));

    size_t from = mark();
    QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() == 2; }, 10000));
    DrainHardwareQueue();
    EXPECT_EQ(countRequests(*sim, from, "set:txonoff[1] 0"), MEAS_OffTries);
    EXPECT_EQ(countRequests(*sim, from, "set:txonoff[1] 1") + countRequests(*sim, from, "set:txonoff[2] 1"), 0);
    EXPECT_TRUE(screen->RF_On);
    EXPECT_TRUE(screen->PIC_RF_On->isVisible());

    ASSERT_EQ(sim->send("sim.clear"), "OK");
    from = mark();
    QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->RF_On; }, 10000));
    EXPECT_TRUE(endsWithTonesOff(from));
    EXPECT_FALSE(screen->PIC_RF_On->isVisible());
    EXPECT_EQ(lines(), 2);
}

// Every end of a distance run switches off what the run may have left on and
// confirms it before the flow goes on: the distance screen's halves and
// calibrations, the cable loss and the older distance-to-PIM screen (see
// SwitchOffRuns.h).
class DistanceSwitchOff : public ::testing::TestWithParam<switchoff::Row> {};

TEST_P(DistanceSwitchOff, EndsWithTheTonesOffConfirmed)
{
    switchoff::check(*GetParam().make(), GetParam().end);
}

std::vector<switchoff::Row> distanceRuns()
{
    std::vector<switchoff::Row> out;
    for (auto rows : {switchoff::rows("DtxMeasure", switchoff::dtxMeasure, true),
                      switchoff::rows("DtxReference", switchoff::dtxReference, true),
                      switchoff::rows("DtxStandards", switchoff::dtxStandards, false),
                      switchoff::rows("CableLoss", switchoff::cableLoss, false),
                      switchoff::rows("PimVsDistance", switchoff::pimVsDistance, true)})
        out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Runs, DistanceSwitchOff, ::testing::ValuesIn(distanceRuns()),
                         [](const auto& info) { return info.param.name; });

TEST_F(Dtx, StartRefusalsAndModelsWithoutAPlan)
{
    start(P301);
    screen->DTF_Calibrated = true;
    answerBoxes({nullptr});
    screen->btn_Start_Clicked();
    ASSERT_TRUE(boxesAnswered());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Need Calibration");
    EXPECT_EQ(boxes[0].text, "DTP not calibrated. Please calibrate.");

    // A remote sweep holds the slot: local sweeps are refused.
    ASSERT_TRUE(DTX_ClaimSweep(DistanceSweepOwner::Remote));
    screen->DTP_Calibrated = true;
    const size_t from = mark();
    answerBoxes({nullptr});
    screen->btn_Start_Clicked();
    ASSERT_TRUE(boxesAnswered());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Busy");
    EXPECT_EQ(boxes[1].text, "A remote sweep is running.");
    DTX_ReleaseSweep();

    // No plan: never calibrated, the generator never on.
    screen->Engine.Settings.DTP_NumberOfSteps = 0;
    screen->DTP_CalRequested = true;
    screen->DTF_CalRequested = false;
    answerBoxes({nullptr});
    EXPECT_NE(dtxflow::wait([&](auto done) { screen->Calibrate(done); }), 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, "No sweep plan for this model.");
    EXPECT_FALSE(screen->DTP_Calibrated);
    EXPECT_EQ(lastOnOff(from, 1), "");
}

// A Start refused because another holder took the slot first leaves the
// last result as it was: remote clients read it valid, with the same data,
// and the graph still shows it.
TEST_F(Dtx, ARefusedStartKeepsTheLastResult)
{
    start(P301);
    screen->show();
    calibrateBoth();
    ASSERT_FALSE(HasFatalFailure());
    dtxflow::start(*screen);
    ASSERT_TRUE(screen->DTP_HaveValidData);
    ASSERT_TRUE(screen->DTF_HaveValidData);
    const auto remoteRead = [&] {
        std::vector<double> out;
        for (int id : {15, 16}) {
            double v = -1;
            EXPECT_EQ(screen->Remote.DTX_RMT_GetParameter(id, &v), 0);
            out.push_back(v);
        }
        for (int id : {101, 201}) {
            std::vector<double> values(500);
            int n = 0;
            EXPECT_EQ(screen->Remote.GetSCPI_DoubleData(id, values.data(), &n), 0);
            out.push_back(n);
            out.insert(out.end(), values.begin(), values.begin() + n);
        }
        return out;
    };
    const std::vector<double> before = remoteRead();
    ASSERT_EQ(before[0], 1.0);
    ASSERT_EQ(before[1], 1.0);
    const int pimPoints = screen->DistanceGraph->PIMTrace->count();
    const int faultPoints = screen->DistanceGraph->RLossTrace->count();
    ASSERT_GT(pimPoints, 0);

    // The slot free when Start is tapped, taken by another holder just
    // before the Start's flow would take it.
    MeasurementSlot::Hold other = 0;
    MeasurementEngineCore::FlowSeam = [&](MeasurementEngineCore&) {
        other = MeasurementSlot::Take(MeasurementKind::Settings, MeasurementOrigin::Remote);
    };
    const size_t from = mark();
    screen->btn_Start_Clicked();
    MeasurementEngineCore::FlowSeam = nullptr;
    ASSERT_NE(other, 0u);
    EXPECT_FALSE(screen->SweepRunning());
    MeasurementSlot::GiveBack(other);
    DrainHardwareQueue();

    EXPECT_EQ(countRequests(*sim, from, "get:"), 0);
    EXPECT_EQ(remoteRead(), before);
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), pimPoints);
    EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), faultPoints);
}

// The state file's text with the line of key ("key = ...") replaced by line.
std::string stateWithLine(std::string text, const std::string& key, const std::string& line)
{
    const size_t at = text.find("\n" + key + " = ");
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos)
        return text;
    return text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
}

TEST_F(Dtx, StateSectionsRoundTripAndRevisions)
{
    start(P301);
    calibrateBoth();
    screen->Engine.Settings.Graph_EndDistance = 80.0;
    screen->Engine.Settings.CablePartNumber = "LDF4-50A";
    screen->Engine.Settings.CableRelVolocity = 0.85;
    screen->Engine.Settings.DisplayAntenna = true;
    screen->Engine.Settings.DTP_TxPowerLevel = 40.0;
    const std::string file = "/pim/setups/a.state";
    root.write(file, "");
    ASSERT_EQ(INI_OpenWriteFile(file.c_str()), 0);
    INI_WriteSection("GLOBAL");
    INI_WriteKeyValueInt("Rev", 302);
    screen->Engine.SaveState();
    INI_CloseWriteFile();
    const std::string saved = root.read(file);
    EXPECT_NE(saved.find("[DTXTest]\nGraph_StartDistance = 0.000000\nGraph_EndDistance = 80.000000\n"), std::string::npos);
    EXPECT_NE(saved.find("[DTP_CalData]\nNumberOfPoints = 112\n0_Freq = 0.000000\n"), std::string::npos);
    EXPECT_NE(saved.find("[DTF_CalData]\nNumberOfPoints = 121\n"), std::string::npos);

    auto load = [&](const std::string& text) {
        root.write(file, text);
        screen = std::make_unique<DTX_Form>(nullptr, "DTX", Qt::Window);
        screen->Engine.Settings.DTP_NumberOfSteps = P301.dtpSteps;
        screen->Engine.Settings.DTF_NumberOfPoints = P301.dtfPoints;
        EXPECT_EQ(INI_OpenReadFile(file.c_str()), 0);
        screen->Engine.LoadState();
        INI_CloseReadFile();
    };
    load(saved);
    EXPECT_DOUBLE_EQ(screen->Engine.Settings.Graph_EndDistance, 80.0);
    EXPECT_EQ(screen->Engine.Settings.CablePartNumber, "LDF4-50A");
    EXPECT_TRUE(screen->Engine.Settings.DisplayAntenna);
    EXPECT_TRUE(screen->DTP_Calibrated);
    EXPECT_TRUE(screen->DTF_Calibrated);
    EXPECT_TRUE(screen->Engine.CalLoadedFromFile);
    // The saved-calibration warning once, at the next show.
    boxes.clear();
    answerBoxes({nullptr});
    screen->show();
    ASSERT_TRUE(boxesAnswered());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Saved Cal");
    screen->btn_Exit_Clicked();
    screen->show();
    EXPECT_EQ(boxes.size(), 1u);
    screen->btn_Exit_Clicked();

    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        const size_t at = s.find(from);
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // Revision 301: settings, no calibration.
    load(replace(saved, "Rev = 302", "Rev = 301"));
    EXPECT_DOUBLE_EQ(screen->Engine.Settings.CableRelVolocity, 0.85);
    EXPECT_FALSE(screen->DTP_Calibrated);
    EXPECT_FALSE(screen->DTF_Calibrated);
    // Another plan, a value that is not a number, out-of-range settings.
    load(replace(replace(saved, "NumberOfPoints = 121", "NumberOfPoints = 120"), "CableRelVolocity = 0.850000",
                 "CableRelVolocity = 1.700000"));
    EXPECT_TRUE(screen->DTP_Calibrated);
    EXPECT_FALSE(screen->DTF_Calibrated);
    EXPECT_EQ(screen->Engine.Settings.DTF_NumberOfPoints, P301.dtfPoints);
    EXPECT_DOUBLE_EQ(screen->Engine.Settings.CableRelVolocity, 0.88);
    load(replace(replace(saved, "0_RE = ", "0_RE = x"), "DTP_TxPowerLevel = 40.000000", "DTP_TxPowerLevel = nan"));
    EXPECT_FALSE(screen->DTP_Calibrated);
    EXPECT_DOUBLE_EQ(screen->Engine.Settings.DTP_TxPowerLevel, 43.0);
}

// A calibration value whose "%f" line the state file could not hold again
// (longer than a line may be) is refused with its half, so that every later
// save of the set-up still works; the largest value that fits under its key
// loads and saves back.
TEST_F(Dtx, CalibrationValuesTheFileCannotHoldAreRefused)
{
    start(P301);
    calibrateBoth();
    const std::string file = "/pim/setups/a.state";
    auto save = [&](std::string* text) { return saveState(file, text); };
    auto load = [&](const std::string& text) { loadState(file, text); };
    auto withValue = [](const std::string& text, const std::string& key, const std::string& value) {
        return stateWithLine(text, key, key + " = " + value);
    };
    std::string saved;
    ASSERT_EQ(save(&saved), 0);
    // "0_RE = " leaves 192 characters of a line for the value, "0_C11_Re = " 188.
    const struct {
        const char* key;
        const char* value;
        double number;
        bool taken;
    } rows[] = {
        {"0_RE", "2e184", 2e184, true},  // 185 digits and 6 decimals
        {"0_RE", "2e185", 2e185, false},
        {"0_RE", "1e186", 1e186, false},
        {"0_RE", "-2e184", -2e184, false},  // the sign makes it one too many
        {"0_C11_Re", "2e180", 2e180, true},
        {"0_C11_Re", "2e181", 2e181, false},
        {"0_C11_Im", "-1.5e186", -1.5e186, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " = " + r.value);
        const bool pim = std::string(r.key) == "0_RE";
        load(withValue(saved, r.key, r.value));
        EXPECT_EQ(pim ? screen->DTP_Calibrated : screen->DTF_Calibrated, r.taken);
        EXPECT_TRUE(pim ? screen->DTF_Calibrated : screen->DTP_Calibrated);  // the other half loads
        std::string again;
        ASSERT_EQ(save(&again), 0);
        if (!r.taken)
            continue;
        load(again);
        ASSERT_EQ(pim ? screen->DTP_Calibrated : screen->DTF_Calibrated, true);
        const std::complex<double> value = pim ? screen->DTP_CalData.Points[0].Value : screen->DTF_CalTrace.Points[0].C11;
        EXPECT_EQ(value.real(), r.number);
    }
}

// The cable part number loads only when the state file can hold it again:
// the writer's line ("CablePartNumber = ", quotes around a value with "#")
// holds 181 characters, while the reader takes a line of 199 whole, so a
// file written without the blanks can hold two more. Up to the writer's
// limit the file saves back as it was loaded; past it the value is refused
// as a number out of range is, with the loaders' trace line, and the rest of
// the file loads and saves back unchanged.
TEST_F(Dtx, CablePartNumbersTheFileCannotHoldAreRefused)
{
    start(P301);
    calibrateBoth();
    screen->Engine.Settings.CablePartNumber = "LDF4-50A";
    screen->Engine.Settings.CableRelVolocity = 0.85;
    screen->Engine.Settings.Graph_EndDistance = 80.0;
    const std::string file = "/pim/setups/a.state";
    std::string saved;
    ASSERT_EQ(saveState(file, &saved), 0);
    ASSERT_NE(saved.find("\nCablePartNumber = LDF4-50A\n"), std::string::npos);

    const std::string hash = "LDF#" + std::string(175, 'Q');  // 179 characters, written in quotes
    const struct {
        const char* name;
        std::string line;   // the part number's line in the file
        std::string value;  // the part number it holds
        bool taken;
    } rows[] = {
        {"the writer's longest", "CablePartNumber = " + std::string(181, 'P'), std::string(181, 'P'), true},
        {"one more", "CablePartNumber=" + std::string(182, 'P'), std::string(182, 'P'), false},
        {"the reader's longest", "CablePartNumber=" + std::string(183, 'P'), std::string(183, 'P'), false},
        {"quoted, the writer's longest", "CablePartNumber = \"" + hash + "\"", hash, true},
        {"quoted, one more", "CablePartNumber=\"" + hash + "Q\"", hash + "Q", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_LE(r.line.size(), 199u);
        const std::string text = stateWithLine(saved, "CablePartNumber", r.line);
        testing::internal::CaptureStdout();
        loadState(file, text);
        const std::string trace = testing::internal::GetCapturedStdout();
        const bool refused = trace.find("DTX_Form::LoadSetUpData(): CablePartNumber refused\n") != std::string::npos;
        EXPECT_EQ(refused, !r.taken);
        EXPECT_EQ(screen->Engine.Settings.CablePartNumber, r.taken ? r.value : "Default");
        // The rest of the file loaded.
        EXPECT_DOUBLE_EQ(screen->Engine.Settings.CableRelVolocity, 0.85);
        EXPECT_DOUBLE_EQ(screen->Engine.Settings.Graph_EndDistance, 80.0);
        EXPECT_TRUE(screen->DTP_Calibrated);
        EXPECT_TRUE(screen->DTF_Calibrated);
        std::string again;
        ASSERT_EQ(saveState(file, &again), 0);
        EXPECT_EQ(again, r.taken ? text : stateWithLine(saved, "CablePartNumber", "CablePartNumber = Default"));
        if (!r.taken)
            continue;
        // Loaded again, the same file.
        loadState(file, again);
        EXPECT_EQ(screen->Engine.Settings.CablePartNumber, r.value);
        std::string third;
        ASSERT_EQ(saveState(file, &third), 0);
        EXPECT_EQ(third, text);
    }
}

}  // namespace

namespace {

TEST_F(Dtx, AxisDialogsChangeUnitsAndLimits)
{
    start(P301);
    root.write("/pim/setups/global.settings", "");
    screen->show();
    // The distance axis: feet chosen, the global units saved as feet.
    answerModal("frm_DTX_Config_X_Scale", [](QWidget* d) {
        d->findChild<QRadioButton*>("rbtn_Units_Feet")->setChecked(true);
        clickButton(d, "btn_OK");
    });
    emit screen->DistanceGraph->ConfigXAxis();
    EXPECT_EQ(screen->Engine.Settings.Distance_Units, 2);
    EXPECT_EQ(SavedSettings.DistanceUnits, 1);
    EXPECT_NE(root.read("/pim/setups/global.settings").find("DistanceUnits = 1"), std::string::npos);
    EXPECT_NEAR(screen->DistanceGraph->XMax, 328.0839895, 1e-6);

    // The PIM axis: dBc chosen; the PIM scale follows the rounded power.
    answerModal("ConfigPimSCale", [](QWidget* d) {
        d->findChild<QRadioButton*>("rbtn_dBc")->setChecked(true);
        clickButton(d, "btn_OK");
    });
    emit screen->DistanceGraph->ConfigPIMAxis();
    EXPECT_EQ(Gp_LastPIMTestPoint->Units, 0);
    EXPECT_DOUBLE_EQ(screen->DistanceGraph->Y1Min, -183.0);
    EXPECT_DOUBLE_EQ(screen->DistanceGraph->Y1Max, -103.0);
}

}  // namespace
