// The distance screen's remote side, called from other threads as the
// servers call it: the SCPI parameters and arrays, the SCPI calibration steps
// through the mailbox event, the JSON remote sweep with its status sequence
// and abort, the graph document, the settings and their refusals, and a
// recording read back from the report database.
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "SweepBoxAnswerer.h"
#include "tests/reports/ReportFixture.h"

#include "core/ActiveWindow.h"
#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "foundation/DToolBox.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSlot.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "toolkit/MessageWithCancelButton_Form.h"
#include "toolkit/frm_WarningOK.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>

using namespace dtxtest;

namespace {

// Runs f on a thread of its own and returns its result.
template <class F>
auto onThread(F f)
{
    auto future = std::async(std::launch::async, f);
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

// While a flow of the screen holds the slot: a remote screen change and a
// remote step are refused, so is a JSON start and another measurement's
// start, and the status reads running.
void expectNothingElseRuns(DTX_Form& screen)
{
    ASSERT_TRUE(MeasurementSlot::Held());
    EXPECT_FALSE(MeasurementSlot::Ending());
    RemoteState state;
    state.active = GLOBAL_GetActiveWindow();
    state.measuring = MeasurementSlot::Held() && !MeasurementSlot::Ending();
    state.dtxBusy = GLOBAL_RemoteHooks.dtxBusy();
    for (const int code : {RMT_CMD_PVT_OPEN, RMT_CMD_DTP_MEAS, RMT_CMD_DTF_MEAS})
        EXPECT_EQ(RMT_Decide(code, state).action, RemoteAction::Refuse) << code;
    EXPECT_EQ(onThread([&] { return screen.Remote.DTX_RMT_StartSweep(); }), -1);
    EXPECT_EQ(MeasurementSlot::Take(MeasurementKind::PimVsTime, MeasurementOrigin::Remote), 0u);
    double stat = 0.0;
    onThread([&] { return screen.Remote.GetSCPI_Parameter(103, &stat); });
    EXPECT_EQ(stat, 1.0);
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::DTX);
}

struct ParamCase {
    const char* name;
    int units;       // Distance_Units: 1 metres, 2 feet
    int setId;
    double value;
    int rc;
    int getId;
    double expected;  // read back through getId
    friend void PrintTo(const ParamCase& c, std::ostream* out) { *out << c.name; }
};

class DtxScpiParameters : public Dtx, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(DtxScpiParameters, SetThenGet)
{
    const ParamCase& c = GetParam();
    start(P301);
    screen->Engine.Settings.Distance_Units = c.units;
    EXPECT_EQ(onThread([&] { return screen->Remote.SetSCPI_Parameter(c.setId, c.value); }), c.rc);
    double v = -1.0;
    onThread([&] { return screen->Remote.GetSCPI_Parameter(c.getId, &v); });
    EXPECT_NEAR(v, c.expected, 1e-6);
}

const ParamCase kParams[] = {
    {"EndMetres", 1, 18, 80.0, 0, 17, 80.0},
    {"EndFeetReadInMetres", 1, 19, 328.0839895, 0, 18, 100.0},
    {"EndCurrentFeet", 2, 17, 164.04199475, 0, 18, 50.0},
    {"EndReadInFeet", 1, 18, 50.0, 0, 19, 164.04199475},
    {"EndBeyond1000m", 1, 18, 1200.0, -1, 18, 100.0},
    {"LossFeetReadsBack", 1, 22, 3.05, 0, 22, 3.05},
    {"LossFeetIsPer100m", 1, 22, 3.05, 0, 21, 3.05 * 3.280839895},
    {"LossCurrentFeet", 2, 20, 3.048, 0, 21, 10.0},
    {"LossNegative", 1, 21, -1.0, -1, 21, 5.0},
    {"LossAtTheKeypadLimit", 1, 21, 100.0, 0, 21, 100.0},
    {"LossAboveTheKeypadLimit", 1, 22, 100.5, -1, 21, 5.0},
    {"LossHuge", 2, 20, 1e200, -1, 21, 5.0},
    {"PowerOutOfRange", 1, 16, 47.0, -1, 16, 43.0},
    {"PowerNotANumber", 1, 16, NAN, -1, 16, 43.0},
    {"Velocity", 1, 23, 0.85, 0, 23, 0.85},
    {"VelocityAboveC", 1, 23, 1.5, -1, 23, 0.88},
    {"AntennaOn", 1, 24, 2.0, 0, 24, 1.0},
    {"AntennaFeet", 1, 27, 100.0, 0, 26, 30.48},
    {"AntennaCurrentMetres", 1, 25, 20.0, 0, 27, 65.6167979},
    {"UnknownId", 1, 99, 1.0, 0, 99, -1.0},
};

INSTANTIATE_TEST_SUITE_P(Ids, DtxScpiParameters, ::testing::ValuesIn(kParams),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dtx, PowerAndVelocityClearOnlyOnAChange)
{
    start(P301);
    screen->DTP_HaveValidData = true;
    screen->Remote.SetSCPI_Parameter(16, 43.0);
    screen->Remote.SetSCPI_Parameter(18, 70.0);
    screen->Remote.SetSCPI_Parameter(24, 1.0);
    EXPECT_TRUE(screen->DTP_HaveValidData);
    screen->Remote.SetSCPI_Parameter(16, 40.0);
    EXPECT_FALSE(screen->DTP_HaveValidData);
    screen->DTP_HaveValidData = true;
    screen->Remote.SetSCPI_Parameter(23, 0.8);
    EXPECT_FALSE(screen->DTP_HaveValidData);
}

TEST_F(Dtx, ScpiArrays)
{
    start(P301);
    std::vector<double> values(500, 7.0);
    int count = -1;
    screen->Remote.GetSCPI_DoubleData(101, values.data(), &count);
    EXPECT_EQ(count, 0);

    // 500 points: -150, -100, -50 dBm and a point that is not a number.
    Vector_Distance& d = screen->DTP_DistanceData;
    d.NumberOfPoints = 500;
    for (int i = 0; i < 500; ++i)
        d.Points[i] = {i * 0.2, -100.0, 1};
    d.Points[0].Value = -150.0;
    d.Points[1].Value = -50.0;
    d.Points[2].Value = NAN;
    screen->DTP_HaveValidData = true;
    onThread([&] { return screen->Remote.GetSCPI_DoubleData(101, values.data(), &count); });
    ASSERT_EQ(count, 500);
    EXPECT_EQ((std::vector<double>{values[0], values[1], values[2], values[3]}),
              (std::vector<double>{-140.0, -60.0, -140.0, -100.0}));
    Gp_LastPIMTestPoint->Units = 0;  // dBc: the rounded power subtracted
    screen->Engine.Settings.DTP_TxPowerLevel = 42.5;
    screen->Remote.GetSCPI_DoubleData(101, values.data(), &count);
    EXPECT_DOUBLE_EQ(values[3], -143.0);

    screen->Remote.GetSCPI_DoubleData(102, values.data(), &count);
    EXPECT_EQ((std::vector<double>(values.begin(), values.begin() + count)), (std::vector<double>{0.0, 100.0, 500.0}));
    screen->Engine.Settings.Distance_Units = 2;
    screen->Remote.GetSCPI_DoubleData(202, values.data(), &count);
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(values[1], 328.0839895, 1e-6);
    EXPECT_EQ(values[2], 0.0);
    screen->Remote.GetSCPI_DoubleData(77, values.data(), &count);
    EXPECT_EQ(count, 0);
}

TEST_F(Dtx, ScpiCalibrationMissingAStandard)
{
    start(P301);
    screen->show();
    auto step = [&](int code) { QCoreApplication::postEvent(screen.get(), new RemoteCommandEvent(code)); };
    // Busy is seen from another thread while a standard is swept.
    std::atomic<bool> sawBusy{false}, stop{false};
    std::thread poll([&] {
        while (!stop) {
            double v = 0;
            screen->Remote.GetSCPI_Parameter(103, &v);
            if (v == 1.0)
                sawBusy = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    port("load");
    step(RMT_CMD_DTF_CAL_INIT);
    step(RMT_CMD_DTF_CAL_LOAD);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->DTF_CalState == 1 && !screen->Busy; }, 10000));
    port("open");
    step(RMT_CMD_DTF_CAL_OPEN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->DTF_CalState == 3 && !screen->Busy; }, 10000));
    answerBoxes({nullptr});
    step(RMT_CMD_DTF_CAL_FIN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, 5000));
    stop = true;
    poll.join();
    EXPECT_TRUE(sawBusy);
    EXPECT_EQ(boxes[0].caption, "Need Calibration");
    EXPECT_EQ(boxes[0].text, "DTF Calibration Missing Standard. Please calibrate.");
    EXPECT_FALSE(screen->DTF_Calibrated);
    EXPECT_FALSE(screen->Busy);

    // The short completes it.
    port("short");
    step(RMT_CMD_DTF_CAL_SHORT);
    // The mailbox forwards nothing while a step is busy: neither does the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->DTF_CalState == 7 && !screen->Busy; }, 10000));
    step(RMT_CMD_DTF_CAL_FIN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->DTF_Calibrated; }, 10000));
    EXPECT_EQ(screen->DTF_CalState, 7);
}

TEST_F(Dtx, RemoteSweepStatusSequenceAndBusy)
{
    start(P301);
    screen->show();
    calibrateBoth();
    screen->DTP_HaveValidData = false;
    // The first reflection reading held back: the sweep still runs when the
    // second start is asked.
    ASSERT_EQ(sim->send("sim.fault s11dbdeg@1 delay 1000"), "OK");
    std::set<int> seen;
    std::atomic<bool> stop{false};
    std::thread poll([&] {
        while (!stop) {
            double v = 0;
            screen->Remote.DTX_RMT_GetParameter(1, &v);
            seen.insert(int(v));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_StartSweep(); }), 0);
    EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_StartSweep(); }), -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_Status.load() == 3; }, 20000));
    stop = true;
    poll.join();
    EXPECT_TRUE(seen.count(1));
    EXPECT_TRUE(seen.count(2));
    EXPECT_TRUE(screen->DTP_HaveValidData);
    EXPECT_TRUE(screen->DTF_HaveValidData);
    // The screen was refreshed before the final status: the graph holds the data.
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), 500);
    double v = 0;
    screen->Remote.DTX_RMT_GetParameter(19, &v);
    EXPECT_EQ(v, 112.0);
    screen->Remote.DTX_RMT_GetParameter(20, &v);
    EXPECT_EQ(v, 120.0);
    EXPECT_EQ(DTX_SweepOwner(), DistanceSweepOwner::None);
    // The peaks where the line has them.
    EXPECT_NEAR(peak(screen->DTP_DistanceData).first, SourceM, 0.5);
}

TEST_F(Dtx, RemoteSweepAbortedDuringFault)
{
    start(P301);
    calibrateBoth();
    screen->Engine.Settings.DTP_Active = false;
    ASSERT_EQ(sim->send("sim.fault s11dbdeg delay 20"), "OK");
    ASSERT_EQ(onThread([&] { return screen->Remote.DTX_RMT_StartSweep(); }), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_DTF_Point.load() >= 10; }, 10000));
    onThread([&] { return screen->Remote.DTX_RMT_AbortSweep(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_Status.load() == 4; }, 10000));
    EXPECT_FALSE(screen->DTP_HaveValidData);
    EXPECT_FALSE(screen->DTF_HaveValidData);

    // A failed reading during the fault sweep: status -8, nothing kept.
    ASSERT_EQ(sim->send("sim.clear s11dbdeg"), "OK");
    ASSERT_EQ(sim->send("sim.fault s11dbdeg#20 ERROR 5"), "OK");
    const size_t from = mark();
    ASSERT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_Status.load() == -8; }, 10000));
    EXPECT_FALSE(screen->DTF_HaveValidData);
    // The final status shows once the switch-off is done.
    EXPECT_EQ(lastOnOff(from, 2), "set:txonoff[2] 0\n");
    EXPECT_TRUE(endsWithTonesOff(from));
}

TEST_F(Dtx, RemoteSweepUncalibratedAndDistanceToPimAbort)
{
    start(P301);
    ASSERT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_Status.load() == -1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return DTX_SweepOwner() == DistanceSweepOwner::None; }, 5000));

    screen->DTP_Calibrated = true;
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    screen->DTF_Calibrated = true;
    // Slow readings: the abort lands inside the distance-to-PIM sweep.
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev delay 20"), "OK");
    ASSERT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_DTP_Point.load() >= 5; }, 10000));
    const size_t from = mark();
    screen->Remote.DTX_RMT_AbortSweep();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_Status.load() == 4; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastOnOff(from, 1) == "set:txonoff[1] 0\n"; }, 3000));
    EXPECT_FALSE(screen->RF_On);
    // Distance to fault never ran.
    for (const std::string& r : sim->requests(from))
        EXPECT_EQ(r.find("s11dbdeg"), std::string::npos);
}

TEST_F(Dtx, GraphDocument)
{
    start(P301);
    root.write("/pim/reports/temp/.keep", "");
    std::string reply;
    EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_GetGraph(&reply); }), 0);
    EXPECT_EQ(reply, "OK");
    const std::string empty = root.read("/pim/reports/temp/DTXGraph.txt");
    EXPECT_NE(empty.find("\"Name\":\"DTX\""), std::string::npos) << empty;
    json_error_t error;
    json_t* doc = json_loads(empty.c_str(), 0, &error);
    ASSERT_TRUE(doc) << empty;
    json_decref(doc);

    // Distance to fault only: one point per distance point, Y1 0.
    Vector_Distance& d = screen->DTF_DistanceData;
    d.NumberOfPoints = 500;
    for (int i = 0; i < 500; ++i)
        d.Points[i] = {i * 0.2, -20.0, 1};
    d.Points[3].Value = -INFINITY;
    screen->DTF_HaveValidData = true;
    screen->Remote.DTX_RMT_GetGraph(&reply);
    const std::string text = root.read("/pim/reports/temp/DTXGraph.txt");
    doc = json_loads(text.c_str(), 0, &error);
    ASSERT_TRUE(doc) << text.substr(0, 200);
    EXPECT_EQ(json_integer_value(json_object_get(doc, "NumberOfPoints")), 500);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    json_decref(doc);
}

// The graph holds what it draws to its range, not the engine's data: the
// SCPI data query and the graph document read the same values before and
// after a refresh of the screen, values below the plot's range included.
TEST_F(Dtx, RemoteDataAreTheSameBeforeAndAfterARefresh)
{
    start(P301);
    root.write("/pim/reports/temp/.keep", "");
    screen->show();
    const std::vector<double> measured = {-3.0, -40.0, -40.25, -55.5, -80.0};
    Vector_Distance& d = screen->DTF_DistanceData;
    d.NumberOfPoints = int(measured.size());
    for (size_t i = 0; i < measured.size(); ++i)
        d.Points[i] = {double(i) * 2.0, measured[i], 1};
    screen->DTF_HaveValidData = true;
    struct Read {
        std::vector<double> data;
        std::string graph;
    };
    const auto read = [&] {
        Read r;
        r.data.resize(500);
        int count = 0;
        onThread([&] { return screen->Remote.GetSCPI_DoubleData(201, r.data.data(), &count); });
        r.data.resize(size_t(std::max(count, 0)));
        std::string reply;
        onThread([&] { return screen->Remote.DTX_RMT_GetGraph(&reply); });
        r.graph = root.read("/pim/reports/temp/DTXGraph.txt");
        return r;
    };
    const Read before = read();
    EXPECT_EQ(before.data, measured);
    EXPECT_NE(before.graph.find("\"Y2\":80.00"), std::string::npos) << before.graph;

    screen->UpdateGraph();
    const Read after = read();
    EXPECT_EQ(after.data, before.data);
    EXPECT_EQ(after.graph, before.graph);
    // What the plot draws is held to its range (40 dB and a quarter below).
    std::vector<double> drawn;
    for (int i = 0; i < screen->DistanceGraph->RLossTrace->count(); ++i)
        drawn.push_back(screen->DistanceGraph->RLossTrace->at(i)->Y);
    EXPECT_EQ(drawn, (std::vector<double>{3.0, 40.0, 40.25, 40.25, 40.25}));
}

TEST_F(Dtx, SettingsDocumentAndRefusals)
{
    start(P301);
    std::string reply;
    onThread([&] { return screen->Remote.DTX_RMT_GetSetting(&reply); });
    EXPECT_EQ(reply,
              "{\"DTX_StartDist\":0.0,\"DTX_EndDist\":100.0,\"DTX_AntActive\":false,\"DTX_AntDist\":50.0,"
              "\"DTP_Active\":true,\"DTP_Calibrated\":false,\"DTP_HaveValidData\":false,\"DTP_TxPowerLevel\":43.0,"
              "\"DTP_IM\":3,\"DTF_Active\":true,\"DTF_Calibrated\":false,\"DTF_HaveValidData\":false,"
              "\"DTP_PIMUnits\":1,\"DTF_RLossUnits\":4,\"DTX_DistUnits\":6}");

    auto set = [&](const char* text) {
        json_error_t error;
        json_t* s = json_loads(text, 0, &error);
        const int rc = onThread([&] { return screen->Remote.DTX_RMT_SetSetting(s, &reply); });
        json_decref(s);
        return rc;
    };
    // Each refusal changes nothing, whatever else the request holds.
    for (const char* refused : {R"({"DTX_EndDist": 80, "DTP_TxPowerLevel": 50})",
                                R"({"DTX_EndDist": 80, "DTX_AntDist": -1})",
                                R"({"DTX_EndDist": 80, "DTX_StartDist": 1e300})",
                                R"({"DTX_EndDist": 80, "DTP_IM": 3.5})",
                                // IM orders the IM choice does not offer.
                                R"({"DTX_EndDist": 80, "DTP_IM": 6})",
                                R"({"DTX_EndDist": 80, "DTP_IM": -3})",
                                R"({"DTX_EndDist": 80, "DTP_IM": 4294967299})",
                                R"({"DTX_EndDist": "80"})"}) {
        EXPECT_EQ(set(refused), -1) << refused;
        EXPECT_DOUBLE_EQ(screen->Engine.Settings.Graph_EndDistance, 100.0) << refused;
        EXPECT_EQ(screen->Engine.Settings.DTP_PIM, 3) << refused;
    }
    // Missing members stay; the calibrated and valid members are not taken.
    EXPECT_EQ(set(R"({"DTX_EndDist": 80, "DTP_TxPowerLevel": 40, "DTP_Calibrated": true, "DTF_HaveValidData": true,
                     "DTX_DistUnits": 7, "DTP_PIMUnits": 2})"),
              0);
    EXPECT_TRUE(reply.empty());
    EXPECT_DOUBLE_EQ(screen->Engine.Settings.Graph_EndDistance, 80.0);
    EXPECT_DOUBLE_EQ(screen->Engine.Settings.DTP_TxPowerLevel, 40.0);
    EXPECT_DOUBLE_EQ(screen->Engine.Settings.AntennaDistance, 50.0);
    EXPECT_FALSE(screen->DTP_Calibrated);
    EXPECT_FALSE(screen->DTF_HaveValidData);
    EXPECT_EQ(screen->Engine.Settings.Distance_Units, 2);
    EXPECT_EQ(screen->Engine.Settings.PIM_Units, 0);
    EXPECT_EQ(screen->Engine.Settings.VSWR_Units, 0);
    // Every order the IM choice offers is taken.
    for (int order : {9, 5, 7, 3}) {
        EXPECT_EQ(set(("{\"DTP_IM\": " + std::to_string(order) + "}").c_str()), 0) << order;
        EXPECT_EQ(screen->Engine.Settings.DTP_PIM, order);
    }
}

// An SCPI step that sweeps starts its run and returns: while the run goes on
// behind its progress box (which keeps the touch screen), the step reads as
// under way and the distance queries answer; the step's rest follows the
// run's end.
TEST_F(Dtx, ScpiStepReturnsWhileItsRunGoesOn)
{
    start(P301);
    screen->show();
    screen->DTP_Calibrated = true;
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#4 delay 1000"), "OK");
    EXPECT_EQ(screen->Remote.SCPI_DoCMD(RMT_CMD_DTP_MEAS), 0);
    EXPECT_TRUE(screen->Engine.Running());
    EXPECT_TRUE(screen->SweepRunning());
    const auto progressBox = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<MessageWithCancelButton_Form*>(w); box && box->isVisible())
                return box;
        return static_cast<MessageWithCancelButton_Form*>(nullptr);
    };
    ASSERT_NE(progressBox(), nullptr);
    EXPECT_TRUE(progressBox()->isModal());
    double status = -1.0;
    onThread([&] { return screen->Remote.GetSCPI_Parameter(103, &status); });
    EXPECT_EQ(status, 1.0);
    std::vector<double> values(500, 0.0);
    int count = -1;
    onThread([&] { return screen->Remote.GetSCPI_DoubleData(102, values.data(), &count); });
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(screen->Engine.Running());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->Busy; }, 15000));
    EXPECT_TRUE(screen->DTP_HaveValidData);
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), 500);
    EXPECT_EQ(progressBox(), nullptr);
    EXPECT_FALSE(screen->SweepRunning());
    screen->Remote.GetSCPI_Parameter(204, &status);
    EXPECT_EQ(status, 0.0);
}

// A JSON settings change racing a touch Start, in each order the held
// reading forces: refused while the run is under way, otherwise wholly the
// next run's. Both halves' data are processed with one set, never a mix.
TEST_F(Dtx, SettingsRacingATouchStartAreWhollyInOneRun)
{
    start(P301);
    screen->show();
    calibrateBoth();
    struct Window {
        double from, to;
    };
    const Window before{0.0, 100.0}, after{10.0, 50.0};
    enum class When { BeforeTheStart, WhileItRuns, AfterItEnded };
    const struct {
        const char* name;
        When when;
        int rc;
        Window processed;
    } cases[] = {
        {"BeforeTheStart", When::BeforeTheStart, 0, after},
        {"WhileItRuns", When::WhileItRuns, -1, before},
        {"AfterItEnded", When::AfterItEnded, 0, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->Engine.Settings.Graph_StartDistance = before.from;
        screen->Engine.Settings.Graph_EndDistance = before.to;
        int rc = 99;
        const auto set = [&] {
            rc = std::async(std::launch::async, [&] {
                     json_error_t error;
                     json_t* s = json_loads(R"({"DTX_StartDist": 10, "DTX_EndDist": 50})", 0, &error);
                     std::string reply;
                     const int r = screen->Remote.DTX_RMT_SetSetting(s, &reply);
                     json_decref(s);
                     return r;
                 }).get();
        };
        if (c.when == When::BeforeTheStart)
            set();
        // The fourth reading is held: once the box counts it, the run is
        // certainly under way.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<MessageWithCancelButton_Form*>(w);
                if (box && box->isVisible() && box->lbl_Message->text().startsWith("Taking Data: Point 4 of")) {
                    watch.stop();
                    set();
                    return;
                }
            }
        });
        if (c.when == When::WhileItRuns) {
            ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#4 delay 300"), "OK");
            watch.start();
        }
        dtxflow::start(*screen);
        if (c.when == When::AfterItEnded)
            set();
        EXPECT_EQ(rc, c.rc);
        ASSERT_TRUE(screen->DTP_HaveValidData);
        ASSERT_TRUE(screen->DTF_HaveValidData);
        DTX_SweepParams p;
        p.velocity = 0.88;
        for (const auto* half : {&screen->DTP_DistanceData, &screen->DTF_DistanceData}) {
            EXPECT_NEAR(half->Points[0].Distance, c.processed.from, 1e-3);
            EXPECT_NEAR(half->Points[half->NumberOfPoints - 1].Distance, c.processed.to, 1e-3);
        }
        for (const auto* half : {&screen->DTP_TimeData, &screen->DTF_TimeData})
            EXPECT_NEAR(half->Points[half->NumberOfPoints - 1].Time / DTX_TimeOfDistance(c.processed.to, p), 1.0, 1e-6);
    }
}

// Exit while a remote sweep runs (no box keeps the screen then) stops the
// sweep first: the generator goes off after its last reading, the slot is
// free after that, and the screen is left. Start pressed while that
// switch-off is still out waits for it.
TEST_F(Dtx, ExitDuringARemoteSweepStopsItFirst)
{
    start(P301);
    screen->show();
    screen->DTP_Calibrated = true;
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    screen->Engine.Settings.DTF_Active = false;
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev delay 10"), "OK");
    ASSERT_EQ(onThread([&] { return screen->Remote.DTX_RMT_StartSweep(); }), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_DTP_Point.load() >= 3; }, 10000));
    const size_t from = mark();
    QTest::mouseClick(screen->btn_Exit, Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::MainMenu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_Status.load() == 4; }, 10000));
    HardwareQueue::Instance().WaitForAll();
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_FALSE(screen->RF_On);
    EXPECT_FALSE(screen->DTP_HaveValidData);
    const std::vector<std::string> r = sim->requests(from);
    const auto off = std::find(r.begin(), r.end(), "set:txonoff[1] 0\n");
    ASSERT_NE(off, r.end());
    EXPECT_EQ(std::find(off, r.end(), "get:rxmagangfwdrev\n"), r.end());
    EXPECT_EQ(lastOnOff(from, 2), "set:txonoff[2] 0\n");
    EXPECT_NE(std::search(off, r.end(), tonesoff::OffAndReadBack.begin(), tonesoff::OffAndReadBack.end()), r.end());

    // Again, and back at once with Start while the stop's last off is held.
    ASSERT_EQ(sim->send("sim.fault txonoff[2]#2 delay 2000"), "OK");
    screen->show();
    ASSERT_EQ(onThread([&] { return screen->Remote.DTX_RMT_StartSweep(); }), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_DTP_Point.load() >= 3; }, 10000));
    const size_t again = mark();
    QTest::mouseClick(screen->btn_Exit, Qt::LeftButton);
    screen->show();
    QTest::mouseClick(screen->btn_StartPlot, Qt::LeftButton);
    EXPECT_FALSE(screen->DTP_HaveValidData);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->DTP_HaveValidData; }, 15000));
    EXPECT_TRUE(boxes.empty());
    const std::vector<std::string> log = sim->requests(again);
    const auto stopped = std::find(log.begin(), log.end(), "set:txonoff[2] 0\n");
    EXPECT_LT(stopped - log.begin(), std::find(log.begin(), log.end(), "set:txlevel[1] 43000\n") - log.begin());
}

// A remote start while a failed run's switch-off is still out (the reply to
// its end's tone-2 off held): until the slot is free the distance status
// reads running and the remote bridge busy; an SCPI step is refused with the
// remote commands' busy box (by the mailbox's decision, and by the screen
// should one reach it), nothing sent; the JSON start answers "Busy". Once the
// slot is free both start and run.
TEST_F(Dtx, RemoteStartsWhileAFailedRunsSwitchOffIsOut)
{
    start(P301);
    screen->show();
    screen->RegisterRemote();
    screen->DTP_Calibrated = true;
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    screen->DTF_Calibrated = true;
    screen->Engine.Settings.DTF_Active = false;
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#5 ERROR 5"), "OK");
    // Tone 2's off held until the refusals below are checked, however long
    // they take.
    ASSERT_EQ(sim->send("sim.fault txonoff[2]#2 delay 60000"), "OK");
    answerBoxes({nullptr});
    const size_t from = mark();
    ASSERT_EQ(screen->Remote.SCPI_DoCMD(RMT_CMD_DTP_MEAS), 0);

    // From another thread, as the servers ask: never idle while the slot is held.
    std::atomic<bool> stop{false};
    std::atomic<int> idleWhileHeld{0}, samples{0};
    std::thread poll([&] {
        while (!stop) {
            double stat = -1.0;
            screen->Remote.GetSCPI_Parameter(103, &stat);
            const bool busy = GLOBAL_RemoteHooks.dtxBusy();
            if (MeasurementSlot::Held() && (stat != 1.0 || !busy))
                ++idleWhileHeld;
            ++samples;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The failure's box answered, tone 2's off held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1 && lastOnOff(from, 2) == "set:txonoff[2] 0\n"; },
                                10000));
    EXPECT_EQ(boxes[0].caption, "Hardware Error");
    EXPECT_TRUE(MeasurementSlot::Held());
    RemoteState state;
    state.active = GLOBAL_GetActiveWindow();
    state.dtxBusy = GLOBAL_RemoteHooks.dtxBusy();
    const RemoteDecision busy{RemoteAction::Refuse, RMT_TEXT_BUSY, RMT_CAPTION_REFUSED};
    const size_t held = mark();
    for (const int code : {RMT_CMD_DTF_MEAS, RMT_CMD_DTP_MEAS, RMT_CMD_DTF_CAL_LOAD, RMT_CMD_DTP_CAL_LOAD}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(RMT_Decide(code, state), busy);
        EXPECT_EQ(screen->Remote.SCPI_DoCMD(code), -1);
        ASSERT_TRUE(QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 2000));
        EXPECT_EQ(Gp_WarningOK->windowTitle().toStdString(), RMT_CAPTION_REFUSED);
        EXPECT_EQ(Gp_WarningOK->lbl_Message->text().toStdString(), RMT_TEXT_BUSY);
        Gp_WarningOK->hide();
    }
    EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_StartSweep(); }), -1);
    EXPECT_EQ(onThread([&] { return screen->Engine.StartRemote(&generator, &receiver); }), -1);
    for (const std::string& r : sim->requests(held))
        EXPECT_TRUE(r.rfind("set:txonoff[", 0) == 0 || r.rfind("get:txonoff[", 0) == 0) << r;
    ASSERT_EQ(sim->send("sim.release"), "OK");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !MeasurementSlot::Held() && !screen->Busy; }, 10000));
    stop = true;
    poll.join();
    EXPECT_EQ(idleWhileHeld.load(), 0);
    EXPECT_GT(samples.load(), 100);
    EXPECT_TRUE(endsWithTonesOff(from));
    double stat = -1.0;
    screen->Remote.GetSCPI_Parameter(103, &stat);
    EXPECT_EQ(stat, 0.0);

    // Free: the SCPI measurement runs, then the JSON sweep.
    ASSERT_EQ(sim->send("sim.clear"), "OK");
    state.dtxBusy = GLOBAL_RemoteHooks.dtxBusy();
    EXPECT_EQ(RMT_Decide(RMT_CMD_DTP_MEAS, state).action, RemoteAction::PostToDTX);
    EXPECT_EQ(screen->Remote.SCPI_DoCMD(RMT_CMD_DTP_MEAS), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->SweepRunning(); }, 15000));
    EXPECT_TRUE(screen->DTP_HaveValidData);
    EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_StartSweep(); }), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_Status.load() == 3; }, 15000));
    EXPECT_EQ(boxes.size(), 1u);
    STATE_RegisterParticipant(SETUP_DTX, {}, {});
}

class DtxRecord : public Dtx {
protected:
    void openReport() { Dtx::openReport(kActive); }
    // Both halves' data flat along 100 m in 0.2 m steps: PIM at -120 dBm,
    // return loss 30 dB. Neither is marked valid.
    void flatData()
    {
        Vector_Distance& p = screen->DTP_DistanceData;
        Vector_Distance& f = screen->DTF_DistanceData;
        p.NumberOfPoints = f.NumberOfPoints = 500;
        for (int i = 0; i < 500; ++i) {
            p.Points[i] = {i * 0.2, -120.0, 1};
            f.Points[i] = {i * 0.2, -30.0, 1};
        }
    }
    std::vector<std::string> rows()
    {
        Look look(root.host(kActive));
        return look.rows(
            "SELECT TestPoint, Comment, DTP_Active, DTF_Active, printf('%.1f', PIM_Max), printf('%.1f', PIM_MaxLocation), "
            "printf('%.1f', RLoss_Max), printf('%.1f', RLoss_MaxLocation), PassFail, printf('%.1f', CablePropVol) FROM DTX");
    }
};

TEST_F(DtxRecord, RecordReadBackFromTheReport)
{
    start(P301);
    openReport();
    // A PIM peak of -70 dBm at 40 m and the lowest return loss 6 dB at 25 m,
    // shown in dBc and feet: the record holds dBm and metres.
    flatData();
    screen->DTP_DistanceData.Points[200].Value = -70.0;
    screen->DTF_DistanceData.Points[125].Value = -6.0;
    screen->DTP_HaveValidData = screen->DTF_HaveValidData = true;
    Gp_LastPIMTestPoint->Units = 0;
    SavedSettings.DistanceUnits = 1;
    screen->show();
    EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_RecoredReading("Ant 1", "note"); }), 0);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], "Ant 1|note|1|1|-70.0|40.0|6.0|25.0|3|88.0");

    // Without distance-to-PIM data the record is not judged.
    screen->DTP_HaveValidData = false;
    screen->UpdateGraph();
    RPTUI_RecordLabelHook = [](std::string* l, std::string* c) {
        *l = "B";
        *c = "";
        return 1;
    };
    screen->btn_RecoredReading_Clicked();
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[1], "B||0|1|43.0|0.0|6.0|25.0|0|88.0");
}

TEST_F(DtxRecord, PictureThatCannotBeWrittenRecordsNothing)
{
    start(P301);
    openReport();
    screen->DTP_HaveValidData = screen->DTF_HaveValidData = true;
    screen->show();
    // The scratch folder is a plain file: no picture can be written there.
    std::filesystem::remove_all(root.host("/pim/reports/temp"));
    root.write("/pim/reports/temp", "not a folder");
    int asked = 0;
    RPTUI_RecordLabelHook = [&](std::string* l, std::string* c) {
        ++asked;
        *l = "A";
        *c = "";
        return 1;
    };
    answerBoxes({{}});
    screen->btn_RecoredReading_Clicked();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Report Error");
    EXPECT_EQ(boxes[0].text, "Could not record into the report.");
    EXPECT_NE(onThread([&] { return screen->Remote.DTX_RMT_RecoredReading("B", "c"); }), 0);
    EXPECT_TRUE(rows().empty());
}

// A result is measured at its power. A distance-to-PIM run at 43 dBm, shown
// in dBc; then the power changes by a JSON client, over SCPI or on the
// keypad: the result is withdrawn from every view, so there is no data to
// read or show and the record has no distance-to-PIM data, at the power of
// now.
TEST_F(DtxRecord, APowerChangeWithdrawsTheResultFromEveryView)
{
    start(P301);
    openReport();
    screen->show();
    Gp_LastPIMTestPoint->Units = 0;
    screen->chk_DTF_Active->setChecked(false);
    answerBoxes({[this] { port("pimstd"); }});
    ASSERT_EQ(dtxflow::wait([&](auto done) { screen->DTP_Calibrate(done); }), 0);
    port("line");

    struct Change {
        const char* name;
        std::function<void()> apply;
        const char* recorded;  // DTP_Active|PowerLevel
    };
    const Change changes[] = {
        {"json",
         [this] {
             json_t* settings = json_loads(R"({"DTP_TxPowerLevel": 30})", 0, nullptr);
             std::string reply;
             EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_SetSetting(settings, &reply); }), 0);
             json_decref(settings);
         },
         "0|30.0"},
        {"scpi", [this] { EXPECT_EQ(onThread([&] { return screen->Remote.SetSCPI_Parameter(16, 35.0); }), 0); },
         "0|35.0"},
        {"keypad",
         [this] {
             answerModal("dlg_EnterNumber", [](QWidget* pad) {
                 Gp_NumericKeyPad->lbl_Value->setText("30");
                 clickButton(pad, "btn_Ent");
             });
             screen->btn_SetP_Clicked();
             EXPECT_EQ(screen->Engine.Settings.DTP_TxPowerLevel, 30.0);
         },
         "0|30.0"},
    };
    const auto data = [this] {
        std::vector<double> values(500);
        int count = 0;
        onThread([&] { return screen->Remote.GetSCPI_DoubleData(101, values.data(), &count); });
        values.resize(size_t(count));
        return values;
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(screen->Engine.Change([this] { screen->Engine.Settings.DTP_TxPowerLevel = 43.0; }));
        screen->btn_Start_Clicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->SweepRunning(); }, 30000));
        ASSERT_TRUE(screen->DTP_HaveValidData);
        ASSERT_EQ(data().size(), 500u);

        c.apply();
        screen->UpdateGraph();
        const std::vector<double> after = data();
        double minY = 0, minX = 0, maxY = 0, maxX = 0;
        const int drawn = screen->DistanceGraph->PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
        EXPECT_TRUE(after.empty());
        EXPECT_NE(drawn, 0);
        // The screen hears of it on its own thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->btn_ReportPlot->isVisible(); }, 5000));
        EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_RecoredReading(c.name, ""); }), 0);
        Look look(root.host(kActive));
        const std::vector<std::string> row = look.rows(std::string("SELECT DTP_Active, printf('%.1f', PowerLevel), "
                                                                   "PIM_Max FROM DTX WHERE TestPoint = '") + c.name + "'");
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].substr(0, 6), c.recorded);
    }
}

// A record notes the peaks of the data as the graph draws it, whatever the
// graph holds when the record is taken: before the data was drawn, after the
// graph was cleared, and after a client changed the distance units without a
// redraw. The data's peaks lie above the PIM scale and the return-loss axis,
// each tied after the clamp with a higher point further on, and the run's
// power (40.3 dBm) is not a whole number: the dBc scale moves by the rounded
// power, the level by the run's. Each record must agree with what the graph
// showed once drawn in the case's units.
TEST_F(DtxRecord, PeaksComeFromTheDataAsTheGraphDrawsThem)
{
    start(P301);
    openReport();
    SavedSettings.DistanceUnits = 2;
    screen->show();
    const auto fill = [this] {
        flatData();
        Vector_Distance& p = screen->DTP_DistanceData;
        Vector_Distance& f = screen->DTF_DistanceData;
        p.Points[200].Value = -55.0;  // 40 m
        p.Points[300].Value = -50.0;  // 60 m
        f.Points[125].Value = 1.0;    // 25 m
        f.Points[150].Value = 3.0;    // 30 m
        screen->DTP_HaveValidData = screen->DTF_HaveValidData = true;
        // No run made this data: the views take the power of the settings.
        screen->Engine.Settings.DTP_TxPowerLevel = 40.3;
    };
    const auto recorded = [this](const std::string& label) {
        EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_RecoredReading(label.c_str(), ""); }), 0);
        Look look(root.host(kActive));
        const std::vector<std::string> row = look.rows(
            "SELECT printf('%.2f|%.2f|%.2f|%.2f', PIM_Max, PIM_MaxLocation, RLoss_Max, RLoss_MaxLocation) FROM DTX "
            "WHERE TestPoint = '" + label + "'");
        return row.size() == 1 ? row[0] : "rows: " + std::to_string(row.size());
    };
    const auto setUnits = [this](int jsonUnits) {
        json_t* settings = json_pack("{s:i}", "DTX_DistUnits", jsonUnits);
        std::string reply;
        EXPECT_EQ(onThread([&] { return screen->Remote.DTX_RMT_SetSetting(settings, &reply); }), 0);
        json_decref(settings);
    };

    const struct {
        const char* name;
        int pimUnits;       // the test point's: 0 dBc, 1 dBm
        int distanceUnits;  // 1 metres, 2 feet
        const char* shown;  // what the graph shows, in dBm and metres
    } cases[] = {
        {"dBm m", 1, DIST_Meters, "-60.00|40.00|0.00|25.00"},
        {"dBc m", 0, DIST_Meters, "-59.70|40.00|0.00|25.00"},
        {"dBm ft", 1, DIST_Feet, "-60.00|40.00|0.00|25.00"},
        {"dBc ft", 0, DIST_Feet, "-59.70|40.00|0.00|25.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        fill();
        Gp_LastPIMTestPoint->Units = c.pimUnits;
        screen->Engine.Settings.Distance_Units = c.distanceUnits;
        const std::string undrawn = recorded(name + " undrawn");

        screen->UpdateGraph();
        double minY = 0, minX = 0, maxY = 0, maxX = 0;
        ASSERT_EQ(screen->DistanceGraph->PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX), 0);
        const double toMetres = c.distanceUnits == DIST_Meters ? 1.0 : DTOOL_MetresPerFoot;
        const double pimMax = maxY + (c.pimUnits == 0 ? 40.3 : 0.0), pimAt = maxX * toMetres;
        ASSERT_EQ(screen->DistanceGraph->RLossTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX), 0);
        const std::string shown =
            QString::asprintf("%.2f|%.2f|%.2f|%.2f", pimMax, pimAt, minY, minX * toMetres).toStdString();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(undrawn, shown);

        screen->ClearGraph();
        EXPECT_EQ(recorded(name + " cleared"), shown);

        screen->UpdateGraph();
        setUnits(c.distanceUnits == DIST_Meters ? 7 : 6);
        EXPECT_EQ(recorded(name + " units changed"), shown);
    }
}

// A touch flow holds the measurement slot from its first prompt to its last
// switch-off: one hold over a whole calibration (the PIM reference, then
// load, open and short) and over a Start of both halves. At each prompt the
// flow waits for the operator; a remote screen change, a remote start and
// another measurement's start are refused, and the status reads running.
TEST_F(Dtx, ATouchFlowHoldsTheSlotFromItsFirstPromptToItsLastSwitchOff)
{
    start(P301);
    screen->show();
    screen->RegisterRemote();

    // The slot's hold numbers seen from another thread while the flows run.
    std::atomic<bool> stop{false};
    std::mutex seenLock;
    std::set<MeasurementSlot::Hold> seen;
    std::thread poll([&] {
        while (!stop) {
            if (const MeasurementSlot::Hold h = MeasurementSlot::Current()) {
                std::lock_guard<std::mutex> guard(seenLock);
                seen.insert(h);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto holds = [&] {
        std::lock_guard<std::mutex> guard(seenLock);
        std::set<MeasurementSlot::Hold> out;
        out.swap(seen);
        return out;
    };

    const auto refusedWhileHeld = [&](const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_TRUE(screen->Engine.WaitingForOperator);
        {
            std::lock_guard<std::mutex> guard(seenLock);
            seen.insert(MeasurementSlot::Current());
        }
        expectNothingElseRuns(*screen);
    };

    // The calibration: a prompt before each of its four runs.
    screen->chk_DTP_Active->setChecked(true);
    screen->chk_DTF_Active->setChecked(true);
    answerModal("frm_DTX_Config_Cal", [](QWidget* d) { clickButton(d, "btn_Cal"); });
    std::vector<std::function<void()>> prompts;
    for (const char* standard : {"pimstd", "load", "open", "short"})
        prompts.push_back([&, standard] {
            refusedWhileHeld(standard);
            port(standard);
        });
    answerBoxes(prompts);
    size_t from = mark();
    screen->btn_Calibrate_Clicked();
    ASSERT_TRUE(dtxflow::idle(*screen));
    port("line");
    ASSERT_EQ(boxes.size(), 4u);
    ASSERT_TRUE(screen->DTP_Calibrated);
    ASSERT_TRUE(screen->DTF_Calibrated);
    EXPECT_EQ(holds().size(), 1u) << "the calibration let the slot go between its runs";
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_FALSE(screen->Engine.WaitingForOperator);
    EXPECT_EQ(lastOnOff(from, 1), "set:txonoff[1] 0\n");
    EXPECT_EQ(lastOnOff(from, 2), "set:txonoff[2] 0\n");

    // A Start of both halves.
    from = mark();
    screen->btn_Start_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->SweepRunning(); }, 30000));
    EXPECT_TRUE(screen->DTP_HaveValidData);
    EXPECT_TRUE(screen->DTF_HaveValidData);
    EXPECT_EQ(holds().size(), 1u) << "the Start let the slot go between its halves";
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_EQ(lastOnOff(from, 1), "set:txonoff[1] 0\n");
    EXPECT_EQ(lastOnOff(from, 2), "set:txonoff[2] 0\n");
    stop = true;
    poll.join();
}

// Between the halves of a Start the flow keeps the slot. The distance-to-PIM
// half ends on HIGH PIM, and its box holds the flow there: both tones are
// off, nothing else may start or take the screen, and the fault half runs,
// under the same hold, only once the box is answered.
TEST_F(Dtx, BetweenTheHalvesOfAStartNothingElseRuns)
{
    start(P301);
    screen->show();
    screen->RegisterRemote();
    calibrateBoth();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#5 reply OK -50000 0 43000 20000\\n"), "OK");
    const size_t from = mark();
    int faultReadings = 1;
    MeasurementSlot::Hold hold = 0;
    answerBoxes({[&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return endsWithTonesOff(from); }, 10000));
        EXPECT_EQ(MeasurementSlot::Current(), hold);
        expectNothingElseRuns(*screen);
        EXPECT_EQ(sim->exchange("get:txonoff[1]\n"), "OK 0\n");
        EXPECT_EQ(sim->exchange("get:txonoff[2]\n"), "OK 0\n");
        faultReadings = countRequests(*sim, from, "get:s11dbdeg");
    }});
    screen->btn_Start_Clicked();
    hold = MeasurementSlot::Current();
    EXPECT_NE(hold, 0u);
    ASSERT_TRUE(dtxflow::idle(*screen));
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[4].caption, "HIGH PIM DETECTED!");
    EXPECT_EQ(faultReadings, 0) << "the fault half ran before the box was answered";
    EXPECT_FALSE(screen->DTP_HaveValidData);
    EXPECT_TRUE(screen->DTF_HaveValidData);
    EXPECT_FALSE(MeasurementSlot::Held());
}

// Cancel in the progress box of a calibration's first run ends the whole
// flow there: no further prompt, both tones off and read back, the slot free.
TEST_F(Dtx, CancelInACalibrationEndsTheFlowWithTheTonesOffAndTheSlotFree)
{
    start(P301);
    screen->show();
    screen->DTP_CalRequested = true;
    screen->DTF_CalRequested = true;
    // The third reading is held until the box has been cancelled, so the
    // reference sweep is under way when it is.
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#3 delay 60000"), "OK");
    const size_t held = mark();
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&poll, this, held] {
        if (countRequests(*sim, held, "get:rxmagangfwdrev") < 3)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<MessageWithCancelButton_Form*>(w); box && box->isVisible()) {
                box->Cancel();
                EXPECT_EQ(sim->send("sim.release"), "OK");
                poll.stop();
                return;
            }
    });
    poll.start();
    answerBoxes({[this] { port("pimstd"); }});
    const size_t from = mark();
    EXPECT_NE(dtxflow::wait([&](auto done) { screen->Calibrate(done); }), 0);
    EXPECT_EQ(boxes.size(), 1u) << "a prompt after the cancelled run";
    EXPECT_FALSE(screen->DTP_Calibrated);
    EXPECT_FALSE(screen->DTF_Calibrated);
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_FALSE(screen->SweepRunning());
    EXPECT_TRUE(endsWithTonesOff(from));
    EXPECT_EQ(countRequests(*sim, from, "get:s11dbdeg"), 0);
}

}  // namespace
