// A flow whose run cannot have its switch-off confirmed ends there: the
// distance screen's calibration and Start, the remote distance sweep, and the
// cable loss's calibration and Start, with the tones' offs refused from the
// middle of each of their runs in turn (a reflection sweep switches nothing
// on, and off only after a failed reading: its reading fails too). Nothing
// more is asked or measured, what the run read is not taken (the calibration
// is not marked calibrated, earlier flags stay; the Start's data is not
// valid; the remote sweep reads failed), the box says what is known, the
// slot is free, and once the server answers again the screen's Stop switches
// off and a new flow works.
#include "ArmAt.h"
#include "CableLossFlows.h"
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "OlderDistanceScreens.h"
#include "SweepBoxAnswerer.h"

#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/HardwareFault.h"
#include "measure/distance/CableLossGraph.h"
#include "toolkit/DRangeTrace.h"

#include <QTest>

#include <algorithm>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dtxtest;

enum class OffFlow { DtxCalibration, DtxStart, RemoteSweep, CableLossCalibration, CableLossStart };

struct OffFlowRow {
    const char* name;
    OffFlow flow;
    int run;                 // the run of the flow (from 1) whose switch-off is refused
    bool calibratedBefore;   // the distance calibration's halves were calibrated before it
};

void PrintTo(const OffFlowRow& row, std::ostream* out) { *out << row.name; }

const OffFlowRow kOffFlowRows[] = {
    {"DtxCalibration_Reference", OffFlow::DtxCalibration, 1, false},
    {"DtxCalibration_Load", OffFlow::DtxCalibration, 2, false},
    {"DtxCalibration_Open", OffFlow::DtxCalibration, 3, false},
    {"DtxCalibration_Short", OffFlow::DtxCalibration, 4, false},
    {"DtxCalibration_ReferenceAfterACalibration", OffFlow::DtxCalibration, 1, true},
    {"DtxCalibration_OpenAfterACalibration", OffFlow::DtxCalibration, 3, true},
    {"DtxStart_Pim", OffFlow::DtxStart, 1, true},
    {"DtxStart_Fault", OffFlow::DtxStart, 2, true},
    {"RemoteSweep_Pim", OffFlow::RemoteSweep, 1, true},
    {"RemoteSweep_Fault", OffFlow::RemoteSweep, 2, true},
    {"CableLossCalibration_Load", OffFlow::CableLossCalibration, 1, false},
    {"CableLossCalibration_Open", OffFlow::CableLossCalibration, 2, false},
    {"CableLossCalibration_Short", OffFlow::CableLossCalibration, 3, false},
    {"CableLossStart", OffFlow::CableLossStart, 1, true},
};

const std::string kPimReading = "rxmagangfwdrev";
const std::string kFaultReading = "s11dbdeg";
constexpr int kCableLossPoints = 25;  // the cable-loss rig's plan
constexpr const char* kCalStopped = "The switch-off was not confirmed.\nCalibration stopped.";
constexpr const char* kMeasureStopped = "The switch-off was not confirmed.\nMeasurement stopped.";
constexpr const char* kNoAnswer = "No answer from the hardware server.\nMeasurement Aborted!";

// Refuses both tones' on/off requests for good once the n-th reading of key
// has reached the simulator, and with failReading the readings of key from
// the next on; the simulator holds that reading meanwhile, long enough for the
// test to arm the refusal on a loaded machine, so that it meets the end of
// the run it belongs to.
std::unique_ptr<ArmAt> refuseOffFrom(const HwSim& sim, const std::string& key, int n, bool failReading)
{
    EXPECT_EQ(sim.send("sim.fault " + key + "#" + std::to_string(n) + " delay 1500"), "OK");
    std::vector<std::string> controls{"sim.fault txonoff[1] ERROR 1", "sim.fault txonoff[2] ERROR 1"};
    if (failReading)
        controls.push_back("sim.fault " + key + " ERROR 5");
    return std::make_unique<ArmAt>(sim, sim.requests().size(), "get:" + key, n, controls);
}

// The runs of each flow: the reading each one takes, how many, and whether
// it switches the tones on.
struct FlowRun {
    std::string key;
    int readings;
    bool transmits;
};

std::vector<FlowRun> runsOf(OffFlow flow)
{
    const FlowRun pim{kPimReading, P301.dtpSteps + 1, true};
    const FlowRun fault{kFaultReading, P301.dtfPoints, false};
    const FlowRun cable{kFaultReading, kCableLossPoints, false};
    switch (flow) {
    case OffFlow::DtxCalibration: return {pim, fault, fault, fault};
    case OffFlow::DtxStart:
    case OffFlow::RemoteSweep: return {pim, fault};
    case OffFlow::CableLossCalibration: return {cable, cable, cable};
    case OffFlow::CableLossStart: return {cable};
    }
    return {};
}

class OffUnconfirmedFlows : public Dtx, public ::testing::WithParamInterface<OffFlowRow> {
protected:
    bool distance() const { return GetParam().flow <= OffFlow::RemoteSweep; }
    const HwSim& theSim() const { return distance() ? *sim : closs->sim; }

    // The readings of each key the flow asks for up to the end of run k
    // (the failing run's: up to its failed one).
    int readingsThrough(const std::string& key, int k) const
    {
        const std::vector<FlowRun> runs = runsOf(GetParam().flow);
        int n = 0;
        for (int i = 0; i < k; ++i) {
            if (runs[i].key != key)
                continue;
            const bool failed = i == k - 1 && !runs[i].transmits && k == GetParam().run;
            n += failed ? kFailedAt : runs[i].readings;
        }
        return n;
    }
    // The reading of the failing run at which the refusals come (its
    // second; a run that transmits nothing fails its third).
    static constexpr int kHeldAt = 2;
    static constexpr int kFailedAt = 3;

    // Runs the row's flow once and waits for its end: the flow's code (the
    // remote sweep's status; 0 for a Start, which tells none).
    int runFlow()
    {
        switch (GetParam().flow) {
        case OffFlow::DtxCalibration:
            screen->DTP_CalRequested = true;
            screen->DTF_CalRequested = true;
            return dtxflow::wait([&](auto done) { screen->Calibrate(done); });
        case OffFlow::DtxStart:
            screen->btn_Start_Clicked();
            EXPECT_TRUE(dtxflow::idle(*screen));
            return 0;
        case OffFlow::RemoteSweep:
            EXPECT_EQ(screen->Remote.DTX_RMT_StartSweep(), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->Engine.Running(); }, 60000));
            DrainHardwareQueue();
            QCoreApplication::processEvents();
            return screen->Engine.RMT_Status.load();
        case OffFlow::CableLossCalibration:
            return clossflow::calibrate(*closs->screen);
        case OffFlow::CableLossStart:
            EXPECT_TRUE(clossflow::start(*closs->screen));
            return 0;
        }
        return -99;
    }

    void TearDown() override
    {
        closs.reset();
        Dtx::TearDown();
    }

    std::unique_ptr<olddist::CableLossRig> closs;
};

TEST_P(OffUnconfirmedFlows, TheFlowEndsAndKeepsNothingOfTheRun)
{
    const OffFlowRow& row = GetParam();
    if (distance()) {
        start(P301);
        screen->show();
        if (row.calibratedBefore)
            calibrateBoth();
    } else {
        closs = std::make_unique<olddist::CableLossRig>();
        ASSERT_TRUE(closs->sim.ok()) << closs->sim.why();
        closs->screen->show();
    }
    ASSERT_FALSE(HasFatalFailure());
    const HwSim& s = theSim();
    SweepBoxAnswerer answers(s);
    answers.onPrompt = [&] {
        if (answers.boxes.back().text.rfind("Connect PIM Std", 0) == 0) {
            EXPECT_EQ(s.send(R"(sim.scenario {"cable": {"port": "pimstd"}})"), "OK");
        }
    };
    if (row.flow == OffFlow::CableLossStart) {
        ASSERT_EQ(clossflow::calibrate(*closs->screen), 0);
        ASSERT_EQ(s.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
        answers.boxes.clear();
    }

    // What a calibration had before: the reference and the fault terms.
    Vector_FreqComplex reference;
    std::vector<std::complex<double>> terms;
    if (distance()) {
        screen->Engine.Data.PimReference.Copy(&reference);
        for (int i = 0; i < P301.dtfPoints; ++i) {
            const S11_3TermCalPoint& p = screen->Engine.Data.FaultCal.Points[i];
            terms.insert(terms.end(), {p.C11, p.C12, p.C22});
        }
    }

    const FlowRun failing = runsOf(row.flow)[size_t(row.run) - 1];
    const size_t from = s.requests().size();
    const auto refuse =
        refuseOffFrom(s, failing.key, readingsThrough(failing.key, row.run - 1) + kHeldAt, !failing.transmits);
    const int code = runFlow();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(refuse->armed());
    DrainHardwareQueue();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Gp_WarningOK->isVisible(); }, 10000));
    EXPECT_FALSE(MeasurementSlot::Held());

    // Nothing was measured after the run, nor asked for: one prompt a run.
    EXPECT_EQ(countRequests(s, from, "get:" + kPimReading), readingsThrough(kPimReading, row.run));
    EXPECT_EQ(countRequests(s, from, "get:" + kFaultReading), readingsThrough(kFaultReading, row.run));
    const bool calibration = row.flow == OffFlow::DtxCalibration || row.flow == OffFlow::CableLossCalibration;
    const long prompts = std::count_if(answers.boxes.begin(), answers.boxes.end(),
                                       [](const SweepBox& b) { return b.caption == "Calibrating"; });
    EXPECT_EQ(prompts, calibration ? row.run : 0);
    // The box says so: a failed reading's box gets the line (added to it
    // while open, or shown again with it); after readings that went
    // through, or a remote sweep's (which shows no box of its failed
    // reading), the box claims no missing answer.
    const bool readingBox = !failing.transmits && row.flow != OffFlow::RemoteSweep;
    const std::string endText = !readingBox ? (calibration ? kCalStopped : kMeasureStopped) : kNoAnswer;
    const std::string withLine = endText + "\n" + HWFAULT_MayBeOnLine;
    int lines = 0;
    for (const SweepBox& b : answers.boxes) {
        if (b.caption == "Calibrating")
            continue;
        EXPECT_EQ(b.caption, HWFAULT_Caption);
        EXPECT_TRUE(b.text == withLine || (readingBox && b.text == endText)) << b.text;
        lines += b.text == withLine ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);

    // What the run read is not taken.
    switch (row.flow) {
    case OffFlow::DtxCalibration: {
        EXPECT_EQ(code, MEAS_OffUnconfirmed);
        // A half the flow calibrated through stays so; any other is as it
        // was before the flow, its data untouched.
        EXPECT_EQ(screen->DTP_Calibrated, row.calibratedBefore || row.run > 1);
        EXPECT_EQ(screen->DTF_Calibrated, row.calibratedBefore);
        if (row.run == 1) {
            ASSERT_EQ(screen->Engine.Data.PimReference.NumberOfPoints, reference.NumberOfPoints);
            for (int i = 0; i < reference.NumberOfPoints; ++i)
                EXPECT_EQ(screen->Engine.Data.PimReference.Points[i].Value, reference.Points[i].Value) << i;
        }
        for (int i = 0; i < P301.dtfPoints; ++i) {
            const S11_3TermCalPoint& p = screen->Engine.Data.FaultCal.Points[i];
            EXPECT_EQ((std::vector<std::complex<double>>{p.C11, p.C12, p.C22}),
                      (std::vector<std::complex<double>>(terms.begin() + 3 * i, terms.begin() + 3 * i + 3)))
                << i;
        }
        break;
    }
    case OffFlow::DtxStart:
        EXPECT_FALSE(screen->DTP_HaveValidData);
        EXPECT_FALSE(screen->DTF_HaveValidData);
        break;
    case OffFlow::RemoteSweep:
        EXPECT_EQ(code, -8);
        EXPECT_FALSE(screen->DTP_HaveValidData);
        EXPECT_FALSE(screen->DTF_HaveValidData);
        break;
    case OffFlow::CableLossCalibration:
        EXPECT_EQ(code, MEAS_OffUnconfirmed);
        EXPECT_FALSE(closs->screen->Calibrated);
        break;
    case OffFlow::CableLossStart:
        EXPECT_TRUE(closs->screen->Engine.Losses.empty());
        EXPECT_EQ(closs->screen->Graph->Trace->count(), 0);
        EXPECT_TRUE(closs->screen->lbl_AverageLoss->text().isEmpty());
        break;
    }

    // The server answers again: the distance screen still shows the
    // transmitter on, and its Stop switches off, confirmed.
    ASSERT_EQ(s.send("sim.clear"), "OK");
    if (distance()) {
        EXPECT_TRUE(screen->RF_On);
        ASSERT_TRUE(screen->btn_StopPlot->isVisible());
        const size_t stopFrom = s.requests().size();
        QTest::mouseClick(screen->btn_StopPlot, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->RF_On; }, 10000));
        EXPECT_TRUE(endsWithTonesOff(stopFrom));
        EXPECT_EQ(lastOnOff(stopFrom, 1), "set:txonoff[1] 0\n");
    }
    // And the flow works again.
    ASSERT_EQ(s.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    answers.boxes.clear();
    switch (row.flow) {
    case OffFlow::DtxCalibration:
        EXPECT_EQ(runFlow(), 0);
        EXPECT_TRUE(screen->DTP_Calibrated);
        EXPECT_TRUE(screen->DTF_Calibrated);
        break;
    case OffFlow::DtxStart:
        runFlow();
        EXPECT_TRUE(screen->DTP_HaveValidData);
        EXPECT_TRUE(screen->DTF_HaveValidData);
        break;
    case OffFlow::RemoteSweep:
        EXPECT_EQ(runFlow(), 3);
        EXPECT_TRUE(screen->DTP_HaveValidData);
        EXPECT_TRUE(screen->DTF_HaveValidData);
        break;
    case OffFlow::CableLossCalibration:
        EXPECT_EQ(runFlow(), 0);
        EXPECT_TRUE(closs->screen->Calibrated);
        break;
    case OffFlow::CableLossStart:
        runFlow();
        EXPECT_EQ(closs->screen->Engine.Losses.size(), size_t(kCableLossPoints));
        break;
    }
    EXPECT_FALSE(MeasurementSlot::Held());
    for (const SweepBox& b : answers.boxes) {
        EXPECT_EQ(b.caption, "Calibrating") << b.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Flows, OffUnconfirmedFlows, ::testing::ValuesIn(kOffFlowRows),
                         [](const ::testing::TestParamInfo<OffFlowRow>& info) { return std::string(info.param.name); });

}  // namespace
