#include "SwitchOffRuns.h"

#include "ArmAt.h"
#include "CableLossFlows.h"
#include "DtxFixture.h"
#include "HwTimeout.h"
#include "OlderDistanceScreens.h"
#include "SweepBoxAnswerer.h"
#include "TonesOff.h"

#include "core/Global.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/HardwareFault.h"
#include "toolkit/frm_WarningOK.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace switchoff {

namespace {

// The client's limit while every key is silent: above a second, so that off
// requests sent one after the other would lie more than a second apart.
constexpr int kSilentLimitMs = 1200;
constexpr const char* kHardwareErrorText = "No answer from the hardware server.\nMeasurement Aborted!";

// The distance screen on model 301's feed line.
class DtxRun : public Run, public dtxtest::Dtx {
public:
    enum class Kind { Measure, Reference, Standards };
    explicit DtxRun(Kind kind) : kind_(kind) { Dtx::start(dtxtest::P301); }
    ~DtxRun() override { Dtx::TearDown(); }
    void TestBody() override {}

    const HwSim& sim() const override { return *Dtx::sim; }
    void open() override
    {
        screen->show();
        screen->DTP_CalData.NumberOfPoints = dtxtest::P301.dtpSteps;
    }
    void run() override
    {
        switch (kind_) {
        case Kind::Measure:
            dtxflow::wait([this](auto done) { screen->DTP_GetNewReadingAndProcess(done); });
            break;
        case Kind::Reference:
            dtxflow::wait([this](auto done) { screen->DTP_Calibrate(done); });
            break;
        case Kind::Standards:
            dtxflow::wait([this](auto done) { screen->DTF_Calibrate(done); });
            break;
        }
    }
    std::string readingKey() const override { return kind_ == Kind::Standards ? "s11dbdeg" : "rxmagangfwdrev"; }
    bool transmits() const override { return kind_ != Kind::Standards; }
    // The distance screen's box names what was stopped, and claims no
    // missing answer.
    std::string offUnconfirmedText() const override
    {
        return kind_ == Kind::Measure ? "The switch-off was not confirmed.\nMeasurement stopped."
                                      : "The switch-off was not confirmed.\nCalibration stopped.";
    }

private:
    Kind kind_;
};

// The cable-loss screen, calibrated.
class CableLossRun : public Run {
public:
    const HwSim& sim() const override { return rig_.sim; }
    void open() override
    {
        rig_.screen->show();
        ASSERT_EQ(clossflow::calibrate(*rig_.screen), 0);
        ASSERT_EQ(rig_.sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    }
    void run() override
    {
        EXPECT_TRUE(clossflow::start(*rig_.screen));
    }
    std::string readingKey() const override { return "s11dbdeg"; }
    bool transmits() const override { return false; }

private:
    olddist::CableLossRig rig_;
};

// The older distance-to-PIM screen, its reference taken, measuring the line.
class PimVsDistanceRun : public Run {
public:
    const HwSim& sim() const override { return rig_.sim; }
    void open() override
    {
        rig_.f->show();
        rig_.f->NumberOfPoints = 113;
        rig_.f->StartRxFreq = 698.0;
        rig_.f->NeedsCalibration = false;
        ASSERT_EQ(rig_.sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
    }
    void run() override { rig_.f->Start__(); }
    std::string readingKey() const override { return "rxmagangfwdrev"; }
    bool transmits() const override { return true; }

private:
    olddist::PimVsDistanceRig rig_;
};

// The end requests of `tries` tries: both offs, then both read back.
std::vector<std::string> offsTried(int tries)
{
    std::vector<std::string> out;
    for (int i = 0; i < tries; ++i)
        out.insert(out.end(), tonesoff::OffAndReadBack.begin(), tonesoff::OffAndReadBack.end());
    return out;
}

std::string toneState(const HwSim& sim, int tone)
{
    const std::string reply = sim.exchange("get:txonoff[" + std::to_string(tone) + "]\n");
    return reply.substr(0, reply.find('\n'));
}

}  // namespace

std::string Run::offUnconfirmedText() const
{
    return kHardwareErrorText;
}

std::unique_ptr<Run> dtxMeasure() { return std::make_unique<DtxRun>(DtxRun::Kind::Measure); }
std::unique_ptr<Run> dtxReference() { return std::make_unique<DtxRun>(DtxRun::Kind::Reference); }
std::unique_ptr<Run> dtxStandards() { return std::make_unique<DtxRun>(DtxRun::Kind::Standards); }
std::unique_ptr<Run> cableLoss() { return std::make_unique<CableLossRun>(); }
std::unique_ptr<Run> pimVsDistance() { return std::make_unique<PimVsDistanceRun>(); }

std::vector<Row> rows(const std::string& run, const std::function<std::unique_ptr<Run>()>& make, bool transmits)
{
    const struct {
        const char* name;
        End end;
    } ends[] = {{"Normal", End::Normal},
                {"HighPim", End::HighPim},
                {"Cancel", End::Cancel},
                {"OffRefusedOnce", End::OffRefusedOnce},
                {"OffRefusedAlways", End::OffRefusedAlways},
                {"Silent", End::Silent}};
    std::vector<Row> out;
    for (const auto& e : ends)
        if (transmits || e.end != End::HighPim)
            out.push_back({run + "_" + e.name, make, e.end});
    return out;
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

void check(Run& run, End end)
{
    const HwSim& sim = run.sim();
    ASSERT_TRUE(sim.ok()) << sim.why();
    // A silent server's row shortens the client's limit once the silence is
    // armed: the readings before it keep the program's own.
    std::optional<HwTimeout> limit;
    SweepBoxAnswerer answers(sim);
    run.open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    answers.boxes.clear();

    const std::string key = run.readingKey();
    const std::string reading = "get:" + key;
    const bool transmits = run.transmits();
    const size_t from = sim.requests().size();
    const auto fault = [&](const std::string& f) { ASSERT_EQ(sim.send("sim.fault " + f), "OK") << f; };
    std::unique_ptr<ArmAt> arm;
    switch (end) {
    case End::Normal:
        break;
    case End::HighPim:
        fault(key + "#5 reply OK -50000 0 43000 20000\\n");
        break;
    case End::Cancel:
        // The third reading is held long enough for the box to be cancelled
        // however late the answerer gets to it; the run ends after it.
        fault(key + "#3 delay 1500");
        answers.cancelDuring = "*";
        break;
    case End::OffRefusedOnce:
        // Each tone's second on/off request of the run, the end's off, is
        // refused; a run that switches nothing on ends by a failed reading.
        fault("txonoff[1]#2 ERROR 1");
        fault("txonoff[2]#2 ERROR 1");
        if (!transmits)
            fault(key + "#5 ERROR 5");
        break;
    case End::OffRefusedAlways:
    case End::Silent: {
        // While the third reading is held the fault goes on for the rest of
        // the run: held long enough for the test to arm the fault on a
        // loaded machine.
        fault(key + "#3 delay 1500");
        std::vector<std::string> controls;
        std::function<void()> first;
        if (end == End::Silent) {
            controls = {"sim.fault * silent"};
            first = [&limit] { limit.emplace(kSilentLimitMs); };
        } else {
            controls = {"sim.fault txonoff[1] ERROR 1"};
            if (!transmits)
                controls.push_back("sim.fault " + key + "#2 ERROR 5");
        }
        arm = std::make_unique<ArmAt>(sim, from, reading, 3, controls, first);
        break;
    }
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    run.run();
    // The flow is over once the run's switch-off is: the slot is free.
    EXPECT_FALSE(MeasurementSlot::Held());
    // A warning the end showed without waiting in it is answered meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Gp_WarningOK->isVisible(); }, 5000));
    if (arm) {
        EXPECT_TRUE(arm->armed());
    }
    ASSERT_EQ(sim.send("sim.clear"), "OK");

    // The run's end: the offs and read-backs it sent last (a Cancel that
    // comes before the first reading follows the tones' switch-on at once;
    // one that comes before the run's opening has sent anything but offs
    // leaves offs alone in the log).
    const std::vector<HwSim::TimedRequest> log = sim.timedRequests(from);
    const auto endsTheRun = [](const std::string& r) {
        return r.find("txonoff[") != std::string::npos && r.compare(r.size() - 3, 3, " 1\n") != 0;
    };
    size_t endFrom = log.size();
    while (endFrom > 0 && endsTheRun(log[endFrom - 1].text))
        --endFrom;
    if (end != End::Cancel) {
        ASSERT_GT(endFrom, 0u);
    }
    std::vector<std::string> ending;
    for (size_t i = endFrom; i < log.size(); ++i)
        ending.push_back(log[i].text);

    // The boxes, the calibrations' prompts aside.
    std::vector<SweepBox> boxes;
    for (const SweepBox& b : answers.boxes)
        if (b.caption != "Calibrating")
            boxes.push_back(b);
    // The readings go through when only the offs are refused: the line
    // comes with the box that says the switch-off was not confirmed; a
    // failed reading's box gets it.
    const std::string endText =
        end == End::OffRefusedAlways && transmits ? run.offUnconfirmedText() : std::string(kHardwareErrorText);
    const std::string mayBeOn = endText + "\n" + HWFAULT_MayBeOnLine;

    switch (end) {
    case End::Normal:
        EXPECT_EQ(ending, transmits ? offsTried(1) : std::vector<std::string>{});
        EXPECT_TRUE(boxes.empty());
        break;
    case End::HighPim:
        EXPECT_EQ(ending, offsTried(1));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "HIGH PIM DETECTED!");
        break;
    case End::Cancel:
        EXPECT_TRUE(answers.cancelled);
        // A run that switches nothing on and was cancelled in its opening
        // sent only the opening's own offs (nothing on, nothing read).
        if (transmits || endFrom > 0) {
            EXPECT_EQ(ending, transmits ? offsTried(1) : std::vector<std::string>{});
        }
        EXPECT_TRUE(boxes.empty());
        break;
    case End::OffRefusedOnce:
        // Tried again, the tones end off, and no box says otherwise. (A run
        // that switches nothing on finds them off at the first read-back,
        // but its refused off is tried again all the same.)
        EXPECT_EQ(ending, offsTried(2));
        EXPECT_EQ(toneState(sim, 1), "OK 0");
        EXPECT_EQ(toneState(sim, 2), "OK 0");
        if (transmits) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kHardwareErrorText);
        }
        break;
    case End::OffRefusedAlways:
    case End::Silent: {
        // Three tries, then the hardware-error box with the line (added to
        // the open box, or the box again).
        EXPECT_EQ(ending, offsTried(MEAS_OffTries));
        int withLine = 0;
        for (const SweepBox& b : boxes) {
            EXPECT_EQ(b.caption, HWFAULT_Caption);
            EXPECT_TRUE(b.text == kHardwareErrorText || b.text == mayBeOn) << b.text;
            withLine += b.text == mayBeOn ? 1 : 0;
        }
        EXPECT_EQ(withLine, 1);
        if (end == End::Silent) {
            // Each try's off requests all went out before any answer.
            for (size_t i = endFrom; i + 1 < log.size(); ++i)
                if (log[i].text == "set:txonoff[1] 0\n" && log[i + 1].text == "set:txonoff[2] 0\n") {
                    EXPECT_LT(std::fabs(log[i + 1].seconds - log[i].seconds), 1.0);
                }
        }
        break;
    }
    }
}

}  // namespace switchoff
