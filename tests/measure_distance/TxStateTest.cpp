// The transmitter's state on the distance and cable-loss screens. A switch-on
// the server refuses, and an off it refuses at a sweep's begin, end the run
// as a failed reading: its box, no reading, the tones read back off, no
// result. After a switch-off that could not be confirmed, whatever comes
// next (a run that switches nothing, a new Start, a remote sweep, Exit or a
// remote screen change, another screen's run) switches off first and goes no
// further while that cannot be confirmed; the distance screen shows RF ON
// with Stop (the retry) in Start's place and no result until a read-back
// says every tone is off, and then the result kept through it again. A
// calibration a way out ends leaves the calibrated flags as they were.
#include "ArmAt.h"
#include "CableLossFlows.h"
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "OlderDistanceScreens.h"
#include "SweepBoxAnswerer.h"

#include "core/RemoteBridge.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/HardwareFault.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/CableLossGraph.h"
#include "toolkit/DRangeTrace.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace txstate {

using namespace dtxtest;

const std::string kPimKey = "get:rxmagangfwdrev";
const std::string kFaultKey = "get:s11dbdeg";
const std::string kFailedText = "No answer from the hardware server.\nMeasurement Aborted!";
const std::string kStoppedText = "The switch-off was not confirmed.\nMeasurement stopped.";
const std::string kTonesRefused[2] = {"sim.fault txonoff[1] ERROR 1", "sim.fault txonoff[2] ERROR 1"};

// The boxes that are not a calibration's prompts.
std::vector<SweepBox> boxesOf(const SweepBoxAnswerer& answers)
{
    std::vector<SweepBox> out;
    for (const SweepBox& b : answers.boxes)
        if (b.caption != "Calibrating")
            out.push_back(b);
    return out;
}

std::string toneOf(const HwSim& sim, int n)
{
    const std::string reply = sim.exchange("get:txonoff[" + std::to_string(n) + "]\n");
    return reply.substr(0, reply.find('\n'));
}

// A switch of a tone on since from.
int switchOns(const HwSim& sim, size_t from)
{
    return countRequests(sim, from, "set:txonoff[1] 1") + countRequests(sim, from, "set:txonoff[2] 1");
}

// Waits for the hardware queue and for the boxes to be answered.
void settle()
{
    DrainHardwareQueue();
    EXPECT_TRUE(QTest::qWaitFor([] { return !Gp_WarningOK->isVisible(); }, 10000));
    DrainHardwareQueue();
}

// ---- A refused switch-on, a refused begin-off -----------------------------------------

enum class Flow { DtxStart, DtxCalibration, RemoteSweep, CableLossCalibration, CableLossStart };

struct RefusedRow {
    const char* name;
    Flow flow;
    // The distance-to-PIM half, whose switch-on is refused; else a
    // reflection sweep, whose off at its begin is refused.
    bool pim;
};

void PrintTo(const RefusedRow& row, std::ostream* out) { *out << row.name; }

const RefusedRow kRefusedRows[] = {
    {"DtxStart_SwitchOn", Flow::DtxStart, true},
    {"DtxStart_BeginOff", Flow::DtxStart, false},
    {"DtxCalibration_ReferenceSwitchOn", Flow::DtxCalibration, true},
    {"DtxCalibration_LoadBeginOff", Flow::DtxCalibration, false},
    {"RemoteSweep_SwitchOn", Flow::RemoteSweep, true},
    {"RemoteSweep_BeginOff", Flow::RemoteSweep, false},
    {"CableLossCalibration_BeginOff", Flow::CableLossCalibration, false},
    {"CableLossStart_BeginOff", Flow::CableLossStart, false},
};

class RefusedSwitch : public Dtx, public ::testing::WithParamInterface<RefusedRow> {
protected:
    void TearDown() override
    {
        closs.reset();
        Dtx::TearDown();
    }
    std::unique_ptr<olddist::CableLossRig> closs;
};

// The run reads nothing, its failure's box comes (a remote sweep reads
// failed), its end switches both tones off and reads them back, and nothing
// of it is a result: the transmitter is known off afterwards.
TEST_P(RefusedSwitch, EndsTheRunAsAFailedReading)
{
    const RefusedRow& row = GetParam();
    const bool cableLoss = row.flow == Flow::CableLossCalibration || row.flow == Flow::CableLossStart;
    if (cableLoss) {
        closs = std::make_unique<olddist::CableLossRig>();
        ASSERT_TRUE(closs->sim.ok()) << closs->sim.why();
        closs->screen->show();
    } else {
        start(P301);
        screen->show();
        // The row's half alone, calibrated where its flow needs it.
        screen->chk_DTP_Active->setChecked(row.pim);
        screen->chk_DTF_Active->setChecked(!row.pim);
        screen->DTP_Calibrated = true;
        screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
        screen->DTF_Calibrated = true;
        screen->UpdateScreen();
    }
    const HwSim& s = cableLoss ? closs->sim : *sim;
    SweepBoxAnswerer answers(s);
    answers.onPrompt = [&] {
        if (answers.boxes.back().text.rfind("Connect PIM Std", 0) == 0) {
            EXPECT_EQ(s.send(R"(sim.scenario {"cable": {"port": "pimstd"}})"), "OK");
        }
    };
    if (row.flow == Flow::CableLossStart) {
        ASSERT_EQ(clossflow::calibrate(*closs->screen), 0);
        ASSERT_EQ(s.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
        answers.boxes.clear();
    }

    // Tone 1's first on/off request of the run: the distance-to-PIM half's
    // switch-on, a reflection sweep's off at its begin.
    ASSERT_EQ(s.send("sim.fault txonoff[1]#1 ERROR 1"), "OK");
    const size_t from = s.requests().size();
    int code = 0;
    switch (row.flow) {
    case Flow::DtxStart:
        dtxflow::start(*screen);
        break;
    case Flow::DtxCalibration:
        screen->DTP_CalRequested = row.pim;
        screen->DTF_CalRequested = !row.pim;
        code = dtxflow::wait([&](auto done) { screen->Calibrate(done); });
        break;
    case Flow::RemoteSweep:
        ASSERT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->Engine.Running(); }, 60000));
        DrainHardwareQueue();
        QCoreApplication::processEvents();
        code = screen->RMT_Status.load();
        break;
    case Flow::CableLossCalibration:
        code = clossflow::calibrate(*closs->screen);
        break;
    case Flow::CableLossStart:
        ASSERT_TRUE(clossflow::start(*closs->screen));
        break;
    }
    settle();

    EXPECT_EQ(countRequests(s, from, row.pim ? kPimKey : kFaultKey), 0) << "a reading after the refusal";
    const std::vector<SweepBox> shown = boxesOf(answers);
    if (row.flow == Flow::RemoteSweep) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, HWFAULT_Caption);
        EXPECT_EQ(shown[0].text, kFailedText);
    }
    EXPECT_TRUE(tonesoff::endsOffAndReadBack(s.requests(from)));
    EXPECT_EQ(toneOf(s, 1), "OK 0");
    EXPECT_EQ(toneOf(s, 2), "OK 0");
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_FALSE(MeasurementSlot::Held());
    switch (row.flow) {
    case Flow::DtxStart:
        EXPECT_FALSE(screen->DTP_HaveValidData);
        EXPECT_FALSE(screen->DTF_HaveValidData);
        break;
    case Flow::DtxCalibration:
        EXPECT_EQ(code, row.pim ? -1 : -4);
        EXPECT_FALSE(row.pim ? screen->DTP_Calibrated : screen->DTF_Calibrated);
        break;
    case Flow::RemoteSweep:
        EXPECT_EQ(code, -8);
        EXPECT_FALSE(screen->DTP_HaveValidData);
        EXPECT_FALSE(screen->DTF_HaveValidData);
        break;
    case Flow::CableLossCalibration:
        EXPECT_EQ(code, -1);
        EXPECT_FALSE(closs->screen->Calibrated);
        break;
    case Flow::CableLossStart:
        EXPECT_TRUE(closs->screen->Engine.Losses.empty());
        EXPECT_EQ(closs->screen->Graph->Trace->count(), 0);
        break;
    }
    if (!cableLoss) {
        EXPECT_FALSE(screen->PIC_RF_On->isVisible());
        EXPECT_FALSE(screen->btn_ReportPlot->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Flows, RefusedSwitch, ::testing::ValuesIn(kRefusedRows),
                         [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

// ---- After a switch-off that could not be confirmed ---------------------------------

enum class Then { FaultOnlyStart, Start, RemoteSweep, Exit, RemoteLeave };

struct AfterRow {
    const char* name;
    Then then;
    bool answering;  // the server takes the tones' offs again by then
};

void PrintTo(const AfterRow& row, std::ostream* out) { *out << row.name; }

const AfterRow kAfterRows[] = {
    {"FaultOnlyStart_StillRefused", Then::FaultOnlyStart, false},
    {"FaultOnlyStart_Answered", Then::FaultOnlyStart, true},
    {"Start_StillRefused", Then::Start, false},
    {"Start_Answered", Then::Start, true},
    {"RemoteSweep_StillRefused", Then::RemoteSweep, false},
    {"RemoteSweep_Answered", Then::RemoteSweep, true},
    {"ExitAndBack_StillRefused", Then::Exit, false},
    {"ExitAndBack_Answered", Then::Exit, true},
    {"RemoteScreenChangeAndBack_StillRefused", Then::RemoteLeave, false},
    {"RemoteScreenChangeAndBack_Answered", Then::RemoteLeave, true},
};

class AfterAnUnconfirmedOff : public Dtx, public ::testing::WithParamInterface<AfterRow> {
protected:
    // Both halves calibrated as a remote client marks them (a reference of
    // the plan's length, the reflection's terms left at zero).
    void calibrated()
    {
        screen->DTP_Calibrated = true;
        screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
        screen->DTF_Calibrated = true;
        screen->UpdateScreen();
    }
    // A Start whose distance-to-PIM switch-off the server refuses: both
    // tones' on/off requests refused for good from its second reading on.
    // The Start ends there, the transmitter may still be on.
    void startLeftMayBeOn()
    {
        ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#2 delay 60000"), "OK");
        ArmAt refuse(*sim, mark(), kPimKey, 2, {kTonesRefused[0], kTonesRefused[1]});
        dtxflow::start(*screen);
        settle();
        ASSERT_TRUE(refuse.armed());
        ASSERT_TRUE(MEAS_TxMayBeOn());
    }
    // What the screen shows of the transmitter: RF ON with Stop Plot (the
    // retry) in Start Plot's place and no Record Plot; or RF ON hidden and
    // Start Plot offered.
    void expectShownOn(bool on)
    {
        EXPECT_EQ(screen->PIC_RF_On->isVisible(), on);
        EXPECT_EQ(screen->btn_StartPlot->isVisible(), !on);
        if (on) {
            EXPECT_TRUE(screen->btn_StopPlot->isVisible());
            EXPECT_FALSE(screen->btn_ReportPlot->isVisible());
        }
    }
};

TEST_P(AfterAnUnconfirmedOff, NothingGoesOnUntilTheOffIsReadBack)
{
    const AfterRow& row = GetParam();
    start(P301);
    screen->show();
    screen->RegisterRemote();
    calibrated();
    SweepBoxAnswerer answers(*sim);
    // A box's screen: whether the distance screen was shown under it.
    std::vector<bool> screenShownAtBox;
    answers.onPrompt = [&] { screenShownAtBox.push_back(screen->isVisible()); };
    startLeftMayBeOn();
    ASSERT_FALSE(HasFatalFailure());
    expectShownOn(true);
    answers.boxes.clear();
    screenShownAtBox.clear();

    if (row.answering) {
        ASSERT_EQ(sim->send("sim.clear"), "OK");
    }
    const size_t from = mark();
    int status = 0;
    switch (row.then) {
    case Then::FaultOnlyStart:
        // Unticked, distance to PIM switches nothing on: the Start's only
        // run is a reflection sweep's. Start Plot is not offered: the slot.
        screen->chk_DTP_Active->setChecked(false);
        screen->btn_Start_Clicked();
        ASSERT_TRUE(dtxflow::idle(*screen));
        break;
    case Then::Start:
        screen->btn_Start_Clicked();
        ASSERT_TRUE(dtxflow::idle(*screen));
        break;
    case Then::RemoteSweep:
        ASSERT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->Engine.Running(); }, 60000));
        DrainHardwareQueue();
        QCoreApplication::processEvents();
        status = screen->RMT_Status.load();
        break;
    case Then::Exit:
        screen->btn_Exit_Clicked();
        break;
    case Then::RemoteLeave:
        // What a remote screen change (CONF:PIM:SET) asks of the screen.
        EXPECT_EQ(screen->Remote.SCPI_DoCMD(RMT_CMD_LEAVE), 0);
        break;
    }
    settle();
    const bool wayOut = row.then == Then::Exit || row.then == Then::RemoteLeave;
    if (wayOut) {
        EXPECT_FALSE(screen->isVisible());
        EXPECT_FALSE(MeasurementSlot::Held());
    }

    // Nothing switched on before a read-back said off, and nothing read.
    const std::vector<std::string> sent = sim->requests(from);
    const auto firstOn = std::find_if(sent.begin(), sent.end(), [](const std::string& r) {
        return r == "set:txonoff[1] 1\n" || r == "set:txonoff[2] 1\n";
    });
    const auto readBack = std::find(sent.begin(), sent.end(), "get:txonoff[2]\n");
    EXPECT_LT(readBack - sent.begin(), firstOn - sent.begin()) << "a switch-on before the read-back";
    const bool measures = row.answering && !wayOut;
    if (!measures) {
        EXPECT_EQ(switchOns(*sim, from), 0);
        EXPECT_EQ(countRequests(*sim, from, kPimKey) + countRequests(*sim, from, kFaultKey), 0);
    }

    const std::vector<SweepBox> shown = boxesOf(answers);
    if (row.answering) {
        EXPECT_TRUE(shown.empty()) << shown.front().text;
        EXPECT_FALSE(MEAS_TxMayBeOn());
        EXPECT_EQ(toneOf(*sim, 1), "OK 0");
        EXPECT_EQ(toneOf(*sim, 2), "OK 0");
    } else {
        // The warning, over whatever comes next.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, HWFAULT_Caption);
        EXPECT_EQ(shown[0].text, kStoppedText + "\n" + HWFAULT_MayBeOnLine);
        ASSERT_EQ(screenShownAtBox.size(), 1u);
        EXPECT_EQ(screenShownAtBox[0], !wayOut);
        EXPECT_TRUE(MEAS_TxMayBeOn());
    }
    switch (row.then) {
    case Then::FaultOnlyStart:
        EXPECT_EQ(screen->DTF_HaveValidData, row.answering);
        EXPECT_EQ(countRequests(*sim, from, kFaultKey) > 0, row.answering);
        EXPECT_EQ(switchOns(*sim, from), 0);
        break;
    case Then::Start:
        EXPECT_EQ(screen->DTP_HaveValidData, row.answering);
        EXPECT_EQ(screen->DTF_HaveValidData, row.answering);
        break;
    case Then::RemoteSweep:
        EXPECT_EQ(status, row.answering ? 3 : -8);
        EXPECT_EQ(screen->DTP_HaveValidData, row.answering);
        EXPECT_EQ(screen->DTF_HaveValidData, row.answering);
        break;
    case Then::Exit:
    case Then::RemoteLeave:
        // Opened again, the screen shows what the transmitter may be.
        screen->show();
        break;
    }
    // A result shows and may be recorded only with the transmitter known off.
    EXPECT_EQ(screen->btn_ReportPlot->isVisible(), measures);
    expectShownOn(!row.answering);
    if (row.answering)
        return;

    // The server answers again: the tones are still on until Stop, in
    // Start's place, switches them off, confirmed, and switches nothing on.
    ASSERT_EQ(sim->send("sim.clear"), "OK");
    EXPECT_EQ(toneOf(*sim, 1), "OK 1");
    const size_t stop = mark();
    QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MEAS_TxMayBeOn(); }, 10000));
    DrainHardwareQueue();
    QCoreApplication::processEvents();
    EXPECT_TRUE(endsWithTonesOff(stop));
    EXPECT_EQ(switchOns(*sim, stop), 0);
    EXPECT_EQ(toneOf(*sim, 1), "OK 0");
    EXPECT_EQ(toneOf(*sim, 2), "OK 0");
    expectShownOn(false);
    EXPECT_TRUE(boxesOf(answers).size() == 1u);
}

INSTANTIATE_TEST_SUITE_P(Next, AfterAnUnconfirmedOff, ::testing::ValuesIn(kAfterRows),
                         [](const ::testing::TestParamInfo<AfterRow>& info) { return std::string(info.param.name); });

// A stop given while a calibration's run switches off what may be on first
// (tone 1's off held by the simulator meanwhile) is final: Cancel in the
// run's "Taking Data" box, or Exit. The switch-off is finished and read
// back, but no tone goes on and nothing is read; the calibration ends with
// the half not calibrated, the transmitter known off and the slot free.
TEST_F(Dtx, AStopDuringTheSwitchOffFirstSwitchesNoToneOn)
{
    start(P301);
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "Exit" : "Cancel in Taking Data");
        screen->show();
        DrainHardwareQueue();
        ASSERT_EQ(sim->send("sim.clear"), "OK");
        MEAS_MarkMayBeOn(GEN_Tones);
        screen->DTP_CalRequested = true;
        screen->DTF_CalRequested = false;
        SweepBoxAnswerer answers(*sim);
        // The run follows the prompt for the PIM standard: its first request
        // of tone 1, the off of what may be on, is held.
        bool prompted = false;
        size_t from = 0;
        answers.onPrompt = [&] {
            EXPECT_EQ(sim->send(R"(sim.scenario {"cable": {"port": "pimstd"}})"), "OK");
            EXPECT_EQ(sim->send("sim.fault txonoff[1]#1 delay 60000"), "OK");
            from = mark();
            prompted = true;
        };
        bool ended = false;
        screen->Calibrate([&](int) { ended = true; });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return prompted && countRequests(*sim, from, "set:txonoff[1] 0") >= 1; }, 10000));
        const size_t stop = mark();
        if (exit) {
            screen->btn_Exit_Clicked();
        } else {
            QWidget* progress = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "DTX Progress" && w->isVisible())
                    progress = w;
            ASSERT_NE(progress, nullptr);
            clickButton(progress, "btn_Cancel");
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen->Engine.CancelAsked(); }, 5000));
        }
        ASSERT_EQ(sim->send("sim.release"), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
        settle();

        EXPECT_EQ(switchOns(*sim, stop), 0) << "a tone switched on after the stop";
        EXPECT_EQ(countRequests(*sim, from, kPimKey), 0);
        EXPECT_TRUE(endsWithTonesOff(stop));
        EXPECT_EQ(toneOf(*sim, 1), "OK 0");
        EXPECT_EQ(toneOf(*sim, 2), "OK 0");
        EXPECT_FALSE(MEAS_TxMayBeOn());
        EXPECT_FALSE(MeasurementSlot::Held());
        EXPECT_FALSE(screen->SweepRunning());
        EXPECT_FALSE(screen->DTP_Calibrated);
        EXPECT_TRUE(boxesOf(answers).empty()) << boxesOf(answers).front().text;
        EXPECT_EQ(screen->isVisible(), !exit);
    }
}

// Another screen's switch-off that could not be confirmed (the cable loss's,
// on the same line): the distance screen, opened, shows RF ON with Stop in
// Start's place, and its last result is no result, on the screen and to
// remote clients (the heads count no points); once Stop has the tones read
// back off, the result kept through it is shown and recordable again.
TEST_F(Dtx, AnotherScreensUnconfirmedOffHoldsTheResultUntilStopReadsItOff)
{
    start(P301);
    screen->show();
    calibrateBoth();
    ASSERT_FALSE(HasFatalFailure());
    dtxflow::start(*screen);
    ASSERT_TRUE(screen->DTP_HaveValidData);
    ASSERT_TRUE(screen->DTF_HaveValidData);
    ASSERT_TRUE(screen->btn_ReportPlot->isVisible());
    const int pimPoints = screen->DistanceGraph->PIMTrace->count();
    const int faultPoints = screen->DistanceGraph->RLossTrace->count();
    ASSERT_GT(pimPoints, 0);
    screen->btn_Exit_Clicked();
    DrainHardwareQueue();

    // The cable loss on the same line: its load standard's third reading
    // fails, and from its second on both tones' offs are refused.
    CLoss_Form closs(nullptr, "CLoss", Qt::Window);
    closs.Tone = 2;
    closs.StartFreq = 698.0;
    closs.StopFreq = 722.0;
    closs.NumberOfPoints = 25;
    closs.Initialize();
    closs.show();
    {
        SweepBoxAnswerer answers(*sim);
        ASSERT_EQ(sim->send("sim.fault s11dbdeg#2 delay 60000"), "OK");
        ArmAt refuse(*sim, mark(), kFaultKey, 2,
                     {kTonesRefused[0], kTonesRefused[1], "sim.fault s11dbdeg ERROR 5"});
        EXPECT_EQ(clossflow::calibrate(closs), MEAS_OffUnconfirmed);
        settle();
        EXPECT_TRUE(refuse.armed());
        closs.btn_Exit_Clicked();
        settle();
    }
    ASSERT_TRUE(MEAS_TxMayBeOn());
    port("line");

    screen->show();
    EXPECT_TRUE(screen->PIC_RF_On->isVisible());
    EXPECT_TRUE(screen->btn_StopPlot->isVisible());
    EXPECT_FALSE(screen->btn_StartPlot->isVisible());
    EXPECT_FALSE(screen->btn_ReportPlot->isVisible());
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), 0);
    EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), 0);
    const auto remoteValid = [&] {
        std::vector<double> out;
        for (int id : {15, 16}) {
            double v = -1;
            EXPECT_EQ(screen->Remote.DTX_RMT_GetParameter(id, &v), 0);
            out.push_back(v);
        }
        for (int id : {101, 201}) {
            std::vector<double> values(500);
            int n = -1;
            EXPECT_EQ(screen->Remote.GetSCPI_DoubleData(id, values.data(), &n), 0);
            out.push_back(n > 0 ? 1.0 : 0.0);
        }
        return out;
    };
    EXPECT_EQ(remoteValid(), (std::vector<double>{0, 0, 0, 0}));
    // The heads (DTP:MEAS:HEAD?, DTF:MEAS:HEAD?): their point counts.
    const auto headPoints = [&] {
        std::vector<double> out;
        for (int id : {102, 202}) {
            std::vector<double> values(500);
            int n = -1;
            EXPECT_EQ(screen->Remote.GetSCPI_DoubleData(id, values.data(), &n), 0);
            EXPECT_EQ(n, 3);
            out.push_back(values[2]);
        }
        return out;
    };
    EXPECT_EQ(headPoints(), (std::vector<double>{0, 0}));

    ASSERT_EQ(sim->send("sim.clear"), "OK");
    SweepBoxAnswerer answers(*sim);
    const size_t stop = mark();
    QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MEAS_TxMayBeOn(); }, 10000));
    DrainHardwareQueue();
    QCoreApplication::processEvents();
    EXPECT_TRUE(endsWithTonesOff(stop));
    EXPECT_EQ(switchOns(*sim, stop), 0);
    EXPECT_FALSE(screen->PIC_RF_On->isVisible());
    EXPECT_TRUE(screen->btn_StartPlot->isVisible());
    EXPECT_TRUE(screen->btn_ReportPlot->isVisible());
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), pimPoints);
    EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), faultPoints);
    EXPECT_EQ(remoteValid(), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(headPoints(), (std::vector<double>{double(screen->DTP_DistanceData.NumberOfPoints),
                                                 double(screen->DTF_DistanceData.NumberOfPoints)}));
    EXPECT_GT(screen->DTP_DistanceData.NumberOfPoints, 0);
    EXPECT_TRUE(answers.boxes.empty());
}

// A finished result and a start that does not run: refused (its half not
// calibrated), or ended before its first step because its switch-off first
// of a transmitter that may still be on could not be confirmed (the state
// set, tone 1's off refused). The touch Start leaves the result: shown, read
// and recordable as before, once the retry has the tones read back off. A
// remote start the instrument takes (the SCPI measurements, the JSON sweep;
// the SCPI distance-to-PIM measurement before it looks for its calibration)
// took the data of the halves it measures from every view as it was taken;
// the rest stays. A start that runs then replaces it.
struct KeptRow {
    const char* name;
    // The start, on the GUI thread, the screen idle again afterwards.
    std::function<void(DTX_Form&)> start;
    // Refused outright (nothing sent); else its switch-off first fails.
    bool refused;
    // The halves whose data the start takes (a remote start's).
    bool clearsPim = false;
    bool clearsFault = false;
};

TEST_F(Dtx, AStartThatDoesNotRunLeavesTheFinishedResult)
{
    start(P301);
    screen->show();
    screen->RegisterRemote();
    calibrateBoth();
    ASSERT_FALSE(HasFatalFailure());
    dtxflow::start(*screen);
    ASSERT_TRUE(screen->btn_ReportPlot->isVisible());
    const int pimPoints = screen->DistanceGraph->PIMTrace->count();
    const int faultPoints = screen->DistanceGraph->RLossTrace->count();
    ASSERT_GT(pimPoints, 0);
    ASSERT_GT(faultPoints, 0);
    // The result as remote clients read it: both valid flags, and both
    // halves' data and heads.
    const auto remote = [&] {
        std::vector<double> out;
        for (int id : {15, 16}) {
            double v = -1;
            EXPECT_EQ(screen->Remote.DTX_RMT_GetParameter(id, &v), 0);
            out.push_back(v);
        }
        for (int id : {101, 102, 201, 202}) {
            std::vector<double> values(500);
            int n = -1;
            EXPECT_EQ(screen->Remote.GetSCPI_DoubleData(id, values.data(), &n), 0);
            out.insert(out.end(), values.begin(), values.begin() + std::max(n, 0));
        }
        return out;
    };
    std::vector<double> finished = remote();
    const auto scpi = [](int code) {
        return [code](DTX_Form& s) {
            s.Remote.SCPI_DoCMD(code);
            (void)dtxflow::idle(s);
        };
    };
    const KeptRow rows[] = {
        {"touch Start", [](DTX_Form& s) { dtxflow::start(s); }, false},
        {"DTP:MEAS", scpi(RMT_CMD_DTP_MEAS), false, true, false},
        {"DTF:MEAS", scpi(RMT_CMD_DTF_MEAS), false, false, true},
        {"JSON StartSweep",
         [](DTX_Form& s) {
             EXPECT_EQ(s.Remote.DTX_RMT_StartSweep(), 0);
             (void)dtxflow::idle(s);
             QCoreApplication::processEvents();
         },
         false, true, true},
        {"DTP:MEAS not calibrated",
         [&](DTX_Form& s) {
             s.DTP_Calibrated = false;
             EXPECT_EQ(s.Remote.SCPI_DoCMD(RMT_CMD_DTP_MEAS), -1);
             s.DTP_Calibrated = true;
         },
         true, true, false},
    };
    for (const KeptRow& row : rows) {
        SCOPED_TRACE(row.name);
        SweepBoxAnswerer answers(*sim);
        if (!row.refused) {
            MEAS_MarkMayBeOn(GEN_Tone1);
            ASSERT_EQ(sim->send(kTonesRefused[0]), "OK");
        }
        const size_t from = mark();
        row.start(*screen);
        settle();
        EXPECT_EQ(switchOns(*sim, from), 0);
        EXPECT_EQ(countRequests(*sim, from, kPimKey) + countRequests(*sim, from, kFaultKey), 0);
        EXPECT_EQ(boxesOf(answers).size(), 1u);
        EXPECT_EQ(screen->DTP_HaveValidData, !row.clearsPim);
        EXPECT_EQ(screen->DTF_HaveValidData, !row.clearsFault);
        if (!row.refused) {
            // No result while the transmitter may still be on; the retry.
            EXPECT_FALSE(screen->btn_ReportPlot->isVisible());
            EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), 0);
            ASSERT_EQ(sim->send("sim.clear"), "OK");
            QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([] { return !MEAS_TxMayBeOn(); }, 10000));
            DrainHardwareQueue();
            QCoreApplication::processEvents();
            EXPECT_EQ(switchOns(*sim, from), 0);
        }
        if (!row.clearsPim && !row.clearsFault) {
            EXPECT_TRUE(screen->btn_ReportPlot->isVisible());
            EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), pimPoints);
            EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), faultPoints);
            EXPECT_TRUE(remote() == finished);
            continue;
        }
        // The halves the remote start measures are gone from every view,
        // the other stays; measured again for the next row.
        EXPECT_EQ(screen->btn_ReportPlot->isVisible(), !(row.clearsPim && row.clearsFault));
        EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), row.clearsPim ? 0 : pimPoints);
        EXPECT_EQ(screen->DistanceGraph->RLossTrace->count(), row.clearsFault ? 0 : faultPoints);
        const std::vector<double> left = remote();
        EXPECT_EQ(std::vector<double>(left.begin(), left.begin() + 2),
                  (std::vector<double>{row.clearsPim ? 0.0 : 1.0, row.clearsFault ? 0.0 : 1.0}));
        dtxflow::start(*screen);
        ASSERT_TRUE(screen->DTP_HaveValidData && screen->DTF_HaveValidData);
        finished = remote();
    }

    // A start that runs replaces it: the flags are down while its run goes
    // on, and its own reading is the result.
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev#2 delay 1500"), "OK");
    const size_t from = mark();
    screen->Remote.SCPI_DoCMD(RMT_CMD_DTP_MEAS);
    ASSERT_TRUE(QTest::qWaitFor([&] { return countRequests(*sim, from, kPimKey) >= 2; }, 10000));
    EXPECT_FALSE(screen->DTP_HaveValidData);
    // The graph hears of it on its own thread, while the second reading is
    // held.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->DistanceGraph->PIMTrace->count() == 0; }, 1000));
    ASSERT_TRUE(dtxflow::idle(*screen));
    settle();
    EXPECT_TRUE(screen->DTP_HaveValidData);
    EXPECT_EQ(screen->DistanceGraph->PIMTrace->count(), pimPoints);
}

// A remote sweep that ends with its switch-off not confirmed reads failed
// (-8), not aborted, also when the client aborted it.
TEST_F(Dtx, AnAbortedRemoteSweepWhoseOffIsRefusedReadsFailed)
{
    start(P301);
    screen->show();
    screen->DTP_Calibrated = true;
    screen->DTP_CalData.NumberOfPoints = P301.dtpSteps;
    screen->Engine.Settings.DTF_Active = false;
    SweepBoxAnswerer answers(*sim);
    ASSERT_EQ(sim->send("sim.fault rxmagangfwdrev delay 20"), "OK");
    ASSERT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->RMT_DTP_Point.load() >= 3; }, 10000));
    for (const std::string& refusal : kTonesRefused)
        ASSERT_EQ(sim->send(refusal), "OK");
    screen->Remote.DTX_RMT_AbortSweep();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->Engine.Running(); }, 10000));
    settle();
    EXPECT_EQ(screen->RMT_Status.load(), -8);
    EXPECT_FALSE(screen->DTP_HaveValidData);
    EXPECT_TRUE(MEAS_TxMayBeOn());
    EXPECT_TRUE(screen->PIC_RF_On->isVisible());
    ASSERT_EQ(sim->send("sim.clear"), "OK");
    QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MEAS_TxMayBeOn(); }, 10000));
    DrainHardwareQueue();
}

// The cable loss after a Start whose switch-off could not be confirmed: a
// new Start, the server still refusing, switches off first and reads nothing
// (the warning, no reading, no result, the calibration kept); Exit then
// warns over what comes next; once the server answers, a Start switches off,
// reads the tones back off, and measures.
TEST(CableLossTxState, NothingIsReadUntilTheOffIsReadBack)
{
    olddist::CableLossRig rig;
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
    const HwSim& s = rig.sim;
    CLoss_Form& screen = *rig.screen;
    screen.show();
    SweepBoxAnswerer answers(s);
    std::vector<bool> screenShownAtBox;
    answers.onPrompt = [&] { screenShownAtBox.push_back(screen.isVisible()); };
    ASSERT_EQ(clossflow::calibrate(screen), 0);
    ASSERT_EQ(s.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    // The Start's third reading fails, and both tones' offs are refused
    // from its second reading on.
    ASSERT_EQ(s.send("sim.fault s11dbdeg#2 delay 60000"), "OK");
    {
        ArmAt refuse(s, s.requests().size(), kFaultKey, 2,
                     {kTonesRefused[0], kTonesRefused[1], "sim.fault s11dbdeg ERROR 5"});
        ASSERT_TRUE(clossflow::start(screen));
        settle();
        ASSERT_TRUE(refuse.armed());
    }
    ASSERT_TRUE(MEAS_TxMayBeOn());
    ASSERT_EQ(s.send("sim.clear s11dbdeg"), "OK");
    answers.boxes.clear();
    screenShownAtBox.clear();

    size_t from = s.requests().size();
    ASSERT_TRUE(clossflow::start(screen));
    settle();
    EXPECT_EQ(countRequests(s, from, kFaultKey), 0);
    EXPECT_EQ(switchOns(s, from), 0);
    EXPECT_TRUE(screen.Engine.Losses.empty());
    EXPECT_EQ(screen.Graph->Trace->count(), 0);
    EXPECT_TRUE(screen.Calibrated);
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_TRUE(MEAS_TxMayBeOn());

    from = s.requests().size();
    screen.btn_Exit_Clicked();
    settle();
    EXPECT_EQ(countRequests(s, from, "set:txonoff[1] 0"), MEAS_OffTries);
    const std::vector<SweepBox> shown = boxesOf(answers);
    ASSERT_EQ(shown.size(), 2u);
    for (const SweepBox& b : shown) {
        EXPECT_EQ(b.caption, HWFAULT_Caption);
        EXPECT_EQ(b.text, kStoppedText + "\n" + HWFAULT_MayBeOnLine);
    }
    EXPECT_EQ(screenShownAtBox, (std::vector<bool>{true, false}));

    ASSERT_EQ(s.send("sim.clear"), "OK");
    answers.boxes.clear();
    screen.show();
    from = s.requests().size();
    ASSERT_TRUE(clossflow::start(screen));
    settle();
    const std::vector<std::string> sent = s.requests(from);
    const auto readBack = std::find(sent.begin(), sent.end(), "get:txonoff[2]\n");
    const auto firstReading = std::find(sent.begin(), sent.end(), kFaultKey + "\n");
    EXPECT_LT(readBack - sent.begin(), firstReading - sent.begin());
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_EQ(screen.Engine.Losses.size(), 25u);
    EXPECT_TRUE(answers.boxes.empty());
}

// ---- A calibration a way out ends -----------------------------------------------

enum class CalWay { Exit, RemoteLeave };
enum class CalMoment { DuringTheLoadRun, AtTheOpenPrompt };

struct CalWayRow {
    const char* name;
    bool cableLoss;
    CalWay way;
    CalMoment moment;
    bool calibratedBefore;
};

void PrintTo(const CalWayRow& row, std::ostream* out) { *out << row.name; }

const CalWayRow kCalWayRows[] = {
    {"Distance_ExitDuringTheLoadRun", false, CalWay::Exit, CalMoment::DuringTheLoadRun, true},
    {"Distance_ExitAtTheOpenPrompt", false, CalWay::Exit, CalMoment::AtTheOpenPrompt, true},
    {"Distance_RemoteScreenChangeDuringTheLoadRun", false, CalWay::RemoteLeave, CalMoment::DuringTheLoadRun, true},
    {"Distance_ExitDuringTheLoadRunNeverCalibrated", false, CalWay::Exit, CalMoment::DuringTheLoadRun, false},
    {"CableLoss_ExitDuringTheLoadRun", true, CalWay::Exit, CalMoment::DuringTheLoadRun, true},
    {"CableLoss_ExitAtTheOpenPrompt", true, CalWay::Exit, CalMoment::AtTheOpenPrompt, true},
};

class CalibrationWayOut : public Dtx, public ::testing::WithParamInterface<CalWayRow> {
protected:
    void TearDown() override
    {
        closs.reset();
        Dtx::TearDown();
    }
    std::unique_ptr<olddist::CableLossRig> closs;
};

// The calibrated flags are as before the calibration (a half it calibrated
// through stays so), and the error terms it had are the ones it keeps.
TEST_P(CalibrationWayOut, LeavesTheFlagsAsTheyWere)
{
    const CalWayRow& row = GetParam();
    const HwSim* s = nullptr;
    if (row.cableLoss) {
        closs = std::make_unique<olddist::CableLossRig>();
        ASSERT_TRUE(closs->sim.ok()) << closs->sim.why();
        closs->screen->show();
        s = &closs->sim;
        if (row.calibratedBefore) {
            SweepBoxAnswerer answers(*s);
            ASSERT_EQ(clossflow::calibrate(*closs->screen), 0);
        }
    } else {
        start(P301);
        screen->show();
        screen->RegisterRemote();
        s = sim.get();
        if (row.calibratedBefore)
            calibrateBoth();
        ASSERT_FALSE(HasFatalFailure());
    }
    const auto calibratedNow = [&] {
        return row.cableLoss ? std::vector<bool>{closs->screen->Calibrated}
                             : std::vector<bool>{screen->DTP_Calibrated, screen->DTF_Calibrated};
    };
    const S11_3TermCalTrace& trace = row.cableLoss ? closs->screen->CalTrace : screen->DTF_CalTrace;
    std::vector<std::complex<double>> terms;
    for (int i = 0; i < 25; ++i)
        terms.insert(terms.end(), {trace.Points[i].C11, trace.Points[i].C12, trace.Points[i].C22});

    // The prompts answered with the port on their standard, up to the open
    // standard's, which waits.
    const auto portOn = [s](const char* standard) {
        return [s, standard] {
            EXPECT_EQ(s->send(std::string(R"(sim.scenario {"cable": {"port": ")") + standard + "\"}}"), "OK");
        };
    };
    if (row.cableLoss)
        answerBoxes({portOn("load")});
    else
        answerBoxes({portOn("pimstd"), portOn("load")});
    if (row.moment == CalMoment::DuringTheLoadRun) {
        ASSERT_EQ(s->send("sim.fault s11dbdeg#3 delay 1500"), "OK");
    }
    const size_t from = s->requests().size();
    int code = -99;
    const auto done = [&code](int c) { code = c; };
    if (row.cableLoss) {
        closs->screen->Calibrate(done);
    } else {
        screen->DTP_CalRequested = true;
        screen->DTF_CalRequested = true;
        screen->Calibrate(done);
    }
    const int loadPoints = row.cableLoss ? 25 : P301.dtfPoints;
    if (row.moment == CalMoment::DuringTheLoadRun) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return countRequests(*s, from, kFaultKey) >= 3; }, 30000));
    } else {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QLabel* label = Gp_WarningOK->findChild<QLabel*>("lbl_Message");
                return pending.empty() && Gp_WarningOK->isVisible() && label->text() == "Connect Open Std.";
            },
            30000));
    }
    switch (row.way) {
    case CalWay::Exit:
        if (row.cableLoss)
            closs->screen->btn_Exit_Clicked();
        else
            screen->btn_Exit_Clicked();
        break;
    case CalWay::RemoteLeave:
        EXPECT_EQ(screen->Remote.SCPI_DoCMD(RMT_CMD_LEAVE), 0);
        break;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != -99; }, 30000));
    settle();
    EXPECT_EQ(code, MEAS_FlowEnded);
    EXPECT_FALSE(MeasurementSlot::Held());
    EXPECT_EQ(countRequests(*s, from, kFaultKey), row.moment == CalMoment::DuringTheLoadRun ? 3 : loadPoints);

    const std::vector<bool> expected = row.cableLoss ? std::vector<bool>{row.calibratedBefore}
                                                     : std::vector<bool>{true, row.calibratedBefore};
    EXPECT_EQ(calibratedNow(), expected);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ((std::vector<std::complex<double>>{trace.Points[i].C11, trace.Points[i].C12, trace.Points[i].C22}),
                  (std::vector<std::complex<double>>(terms.begin() + 3 * i, terms.begin() + 3 * i + 3)))
            << i;
}

INSTANTIATE_TEST_SUITE_P(Ways, CalibrationWayOut, ::testing::ValuesIn(kCalWayRows),
                         [](const ::testing::TestParamInfo<CalWayRow>& info) { return std::string(info.param.name); });

}  // namespace txstate
