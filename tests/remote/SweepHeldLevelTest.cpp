// The sweeps that hold a level (the PIM sweep, the older PIM sweep screen and
// the interference sweep) after a finished run whose units then change. By
// touch, each screen's scale dialog: its screen erases the plot and hides
// Record, and the result goes with them. By SCPI (MEAS:UNIT:PIM): the result
// stays; the plot and the screen's level text give the level measured in the
// units of now, and a record files the level measured, graded by it. No JSON
// request sets the units (GEN-SetSettings carries none), and no remote query
// reads these screens' results. Beside it, the receiver's sample count set
// over JSON: the PIM sweeps read with it, the interference sweep with its own.
#include "ModalAnswer.h"
#include "RemoteClient.h"
#include "ScopedGlobal.h"
#include "ScreenReport.h"
#include "SweepEnds.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "measure/sweep/PIMSweep_Form.h"
#include "remote/JsonServer.h"
#include "remote/SCPIParser.h"
#include "reports/Report_rpt.h"
#include "reports/TestElements_rpt.h"
#include "reportui/RecordFlow.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace heldlevel {

// What the simulator puts on every product: -90 dBm, without noise.
const char* const kQuietIm3 = R"(sim.scenario {"pim_im3_dbm": -90, "noise_floor_dbm": -200, "noise_jitter_db": 0})";

// The queued checks of a told change, and what they queue, have run.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

// One SCPI command as the server carries it out: on a thread of its own,
// then every engine told that a setting may have changed.
void scpi(const std::string& line)
{
    _RX_Message_ m;
    m.received = line;
    std::atomic<bool> done{false};
    std::thread server([&] {
        SCPI_Process(&m);
        MEAS_SettingsChanged();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    server.join();
    settle();
}

std::vector<double> levelsOf(const D3RangeTrace* trace)
{
    std::vector<double> out;
    for (int i = 0; i < trace->count(); ++i)
        out.push_back(trace->at(i)->Y);
    return out;
}

std::string firstLine(const DLabel* label)
{
    if (label->isHidden())
        return "";
    const std::string text = label->text().toStdString();
    return text.substr(0, text.find('\n'));
}

// The scale dialog's next run answered with units and OK.
void answerUnits(int units)
{
    answerModal("ConfigPimSCale", [units](QWidget* w) {
        static_cast<ConfigScale3Range_Form*>(w)->DisplayUnits = units;
        clickButton(w, "btn_OK");
    });
}

// A screen that holds a level, driven after a run to its end.
class HeldLevel {
public:
    virtual ~HeldLevel() = default;
    virtual void run() = 0;
    // The screen's own units control: its scale dialog, OK with units.
    virtual void touchUnits(int units) = 0;
    virtual bool held() const = 0;
    // The levels plotted, and the screen's text of the highest.
    virtual std::vector<double> levels() const = 0;
    virtual std::string shown() const = 0;
    virtual bool offered() const = 0;
    // Record Plot: the level filed and its grade ("" when nothing was filed).
    virtual std::string record() = 0;
};

class PimSweepLevel : public HeldLevel {
public:
    explicit PimSweepLevel(SweepRig& rig) : rig_(rig)
    {
        form_ = std::make_unique<PIMSweep2_Form>(nullptr, "PIM Sweep", Qt::Window);
        useOneSweepOfThreePoints(form_.get());
        form_->MinRxFreq = 824.0;
        form_->MaxRxFreq = 849.0;
        form_->FreqStep = 0.2;
        form_->show();
        DrainHardwareQueue();
    }
    ~PimSweepLevel() override
    {
        form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->Engine->Running() && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
        form_.reset();
        PIMSweep2_Form::ConfigSweepFreqHook = {};
    }
    void run() override
    {
        form_->btn_StartPlot->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Running && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
    }
    void touchUnits(int units) override
    {
        answerUnits(units);
        form_->ConfigPIM();
    }
    bool held() const override { return form_->Engine->HasResult(); }
    std::vector<double> levels() const override { return levelsOf(form_->SweepGraph->Trace1); }
    std::string shown() const override { return firstLine(form_->PeakMessage); }
    bool offered() const override { return !form_->btn_ReportPlot->isHidden(); }
    std::string record() override
    {
        const char* const sql = "SELECT PIMMax, PassFail FROM PIMvsFreq";
        const std::string file = rig_.root.host("/pim/reports/Active.report");
        const size_t before = reportRows(file, sql).size();
        RPTUI_RecordLabelHook = [](std::string* label, std::string*) { return *label = "A", 1; };
        form_->RecoredReading();
        RPTUI_RecordLabelHook = {};
        const std::vector<std::string> rows = reportRows(file, sql);
        return rows.size() > before ? rows.back() : "";
    }

private:
    SweepRig& rig_;
    std::unique_ptr<PIMSweep2_Form> form_;
};

// On a band table whose walk finds one point, the product of tones 728.0
// and 746.0 MHz, 710.0 MHz (a model whose second sweep holds tone 1 at
// 1935.0 MHz, and finds none).
class OldPimSweepLevel : public HeldLevel {
public:
    explicit OldPimSweepLevel(SweepRig& rig)
    {
        rig.bar->hardware.Model = "PCS/AWS";
        rig.generator.NumberOfBands = 1;
        rig.generator.BandMinFreq[0] = 727.0;
        rig.generator.BandMaxFreq[0] = 746.0;
        rig.receiver.NumberOfBands = 1;
        rig.receiver.BandMinFreq[0] = 709.9;
        rig.receiver.BandMaxFreq[0] = 710.1;
        form_ = std::make_unique<PIMSweep_Form>(nullptr, "PIM Sweep Old");
        form_->show();
        DrainHardwareQueue();
    }
    ~OldPimSweepLevel() override
    {
        form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->Engine->Running() && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
        form_.reset();
    }
    void run() override
    {
        form_->btn_StartPlot->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Running && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
    }
    void touchUnits(int units) override
    {
        answerUnits(units);
        form_->ConfigPIM();
    }
    bool held() const override { return form_->Engine->HasResult(); }
    std::vector<double> levels() const override
    {
        std::vector<double> out = levelsOf(form_->SweepGraph->Trace1);
        for (double level : levelsOf(form_->SweepGraph->Trace3))
            out.push_back(level);
        return out;
    }
    std::string shown() const override { return firstLine(form_->PeakMessage); }
    bool offered() const override { return !form_->btn_ReportPlot->isHidden(); }
    std::string record() override
    {
        const int before = report_.Elements.size();
        RPTUI_RecordLabelHook = [](std::string* label, std::string*) { return *label = "A", 1; };
        form_->RecoredReading();
        RPTUI_RecordLabelHook = {};
        if (report_.Elements.size() == before)
            return "";
        auto* element = dynamic_cast<PIMSweep_rpt*>(report_.Elements.last());
        if (!element)
            return "not a sweep";
        // The element as it is stored: its native maximum, and its grade.
        QString native, html;
        element->GetNative(&native);
        element->GetHTML(&html);
        const int at = native.indexOf("MaxIM=");
        return native.mid(at, native.indexOf('\n', at) - at).toStdString() + "|" + std::to_string(element->State);
    }

private:
    Report_rpt report_;
    ScopedGlobal<Report_rpt*> reportGlobal_{Gp_Report, &report_};
    std::unique_ptr<PIMSweep_Form> form_;
};

// One band of 700 to 705 MHz in 1 MHz steps, an interferer at 702 MHz at
// -80 dBm, the rest below the plot.
class InterferenceLevel : public HeldLevel {
public:
    explicit InterferenceLevel(SweepRig& rig) : rig_(rig)
    {
        EXPECT_EQ(rig.sim.send(R"(sim.scenario {"interferers": [{"freq_mhz": 702.0, "level_dbm": -80, )"
                               R"("width_khz": 400}]})"),
                  "OK");
        rig.receiver.NumberOfBands = 1;
        rig.receiver.BandMinFreq[0] = 700.0;
        rig.receiver.BandMaxFreq[0] = 705.0;
        {
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            form_ = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        form_->Sweep->FirstPauseMs = 0;
        form_->Sweep->StepPauseMs = 0;
        form_->show();
        DrainHardwareQueue();
    }
    ~InterferenceLevel() override
    {
        form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->Sweep->Running() && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
        form_.reset();
    }
    void run() override
    {
        form_->btn_StartPlot->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Running && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
    }
    void touchUnits(int units) override
    {
        answerUnits(units);
        form_->ConfigPIM();
    }
    bool held() const override { return form_->Sweep->HasResult(); }
    std::vector<double> levels() const override { return levelsOf(form_->Graph->Band1Trace); }
    std::string shown() const override
    {
        return form_->Graph->Band1Trace->count() == 0 ? "" : form_->Graph->MaxText().toStdString();
    }
    bool offered() const override { return !form_->btn_ReportPlot->isHidden(); }
    std::string record() override
    {
        const char* const sql = "SELECT MaxRSSI, PassFail FROM RSSIvsFreq";
        const std::string file = rig_.root.host("/pim/reports/Active.report");
        const size_t before = reportRows(file, sql).size();
        RPTUI_RecordLabelHook = [](std::string* label, std::string*) { return *label = "A", 1; };
        form_->RecoredReading();
        RPTUI_RecordLabelHook = {};
        const std::vector<std::string> rows = reportRows(file, sql);
        return rows.size() > before ? rows.back() : "";
    }

private:
    SweepRig& rig_;
    std::unique_ptr<FreqSweep_Form> form_;
};

std::vector<double> shifted(std::vector<double> levels, double dB)
{
    for (double& level : levels)
        level += dB;
    return levels;
}

struct LevelScreen {
    const char* name;
    std::function<std::unique_ptr<HeldLevel>(SweepRig&)> make;
    // As measured, in dBm: the levels plotted; the screen's text of the
    // highest in dBm and in dBc (at 43 dBm tones); what a record files.
    std::vector<double> dBm;
    std::string shownDBm, shownDBc;
    std::string filed;
};

const LevelScreen kLevelScreens[] = {
    {"PIM sweep", [](SweepRig& rig) { return std::make_unique<PimSweepLevel>(rig); },
     {-90.0, -90.0, -90.0}, "PEAK: -90.0 dBm @ 846.4 MHz", "PEAK: -133.0 dBc @ 846.4 MHz", "-90.0|2"},
    {"older PIM sweep", [](SweepRig& rig) { return std::make_unique<OldPimSweepLevel>(rig); },
     {-90.0}, "PEAK: -90.0 dBm @ 710.0 MHz", "PEAK: -133.0 dBc @ 710.0 MHz", "MaxIM=-90.0|2"},
    {"interference sweep", [](SweepRig& rig) { return std::make_unique<InterferenceLevel>(rig); },
     {-150.0, -150.0, -80.0, -150.0, -150.0, -150.0}, "Max: -80.0dBm @ 702.0 MHz", "Max: -123.0dBc @ 702.0 MHz",
     "-80.0|2"},
};

}  // namespace heldlevel

// Each screen, each way its units change, each way round: the run, then the
// change. By touch the result goes with the erased plot; by SCPI it stays,
// given in the units of now, and recorded as measured.
TEST(SweepHeldLevel, AUnitsChangeGivesTheMeasuredLevelInTheUnitsOfNow)
{
    struct Path {
        const char* name;
        std::function<void(heldlevel::HeldLevel&, int units)> change;
        bool kept;
    };
    const Path paths[] = {
        {"touch", [](heldlevel::HeldLevel& s, int units) { s.touchUnits(units); }, false},
        {"SCPI", [](heldlevel::HeldLevel&, int units) { heldlevel::scpi(units == 0 ? "MEAS:UNIT:PIM DBC" : "MEAS:UNIT:PIM DBM"); }, true},
    };
    for (const heldlevel::LevelScreen& screen : heldlevel::kLevelScreens) {
        for (const Path& path : paths) {
            for (const int from : {0, 1}) {
                const int to = 1 - from;
                SCOPED_TRACE(std::string(screen.name) + ", " + path.name + ", to " + (to == 0 ? "dBc" : "dBm"));
                SweepRig rig;
                ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
                MSGBOX_CreateSharedBoxes();
                openActiveReport();
                ASSERT_EQ(rig.sim.send(heldlevel::kQuietIm3), "OK");
                rig.bar->testPoint.Units = from;
                std::unique_ptr<heldlevel::HeldLevel> s = screen.make(rig);
                s->run();
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
                const double toDBc = -rig.bar->testPoint.TargetTxPower;
                ASSERT_TRUE(s->held());
                EXPECT_EQ(s->levels(), heldlevel::shifted(screen.dBm, from == 0 ? toDBc : 0.0));
                EXPECT_EQ(s->shown(), from == 0 ? screen.shownDBc : screen.shownDBm);
                ASSERT_TRUE(s->offered());
                EXPECT_EQ(s->record(), screen.filed);

                path.change(*s, to);
                ASSERT_EQ(rig.bar->testPoint.Units, to);
                EXPECT_EQ(s->held(), path.kept);
                EXPECT_EQ(s->offered(), path.kept);
                if (path.kept) {
                    EXPECT_EQ(s->levels(), heldlevel::shifted(screen.dBm, to == 0 ? toDBc : 0.0));
                    EXPECT_EQ(s->shown(), to == 0 ? screen.shownDBc : screen.shownDBm);
                    EXPECT_EQ(s->record(), screen.filed);
                } else {
                    EXPECT_TRUE(s->levels().empty());
                    EXPECT_EQ(s->shown(), "");
                    EXPECT_EQ(s->record(), "");
                }
            }
        }
    }
}

// The receiver's sample count set over JSON: the PIM sweeps read with the
// settings' count, so their result goes from every view; the interference
// sweep reads with a count of its own and keeps its sweep.
TEST(SweepHeldLevel, ASampleCountSetOverJsonWithdrawsWhatReadWithIt)
{
    const bool kept[] = {false, false, true};
    for (size_t i = 0; i < std::size(heldlevel::kLevelScreens); ++i) {
        const heldlevel::LevelScreen& screen = heldlevel::kLevelScreens[i];
        SCOPED_TRACE(screen.name);
        SweepRig rig;
        ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
        MSGBOX_CreateSharedBoxes();
        openActiveReport();
        ASSERT_EQ(rig.sim.send(heldlevel::kQuietIm3), "OK");
        {
            CLIENT_BlockingAllowed allow("the settings choose the count, as at start-up");
            ASSERT_EQ(rig.receiver.SetSettingsSamples(64), 0);
        }
        rig.bar->testPoint.Units = 1;
        std::unique_ptr<heldlevel::HeldLevel> s = screen.make(rig);
        s->run();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(s->held());
        ASSERT_EQ(REPSERV_Initialize(0), 0);
        EXPECT_EQ(jsonRequestPumping(REPSERV_Port(), R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":128}})"), "");
        REPSERV_Shutdown();
        heldlevel::settle();
        EXPECT_EQ(rig.receiver.SettingsSamples(), 128);
        EXPECT_EQ(s->held(), kept[i]);
        EXPECT_EQ(s->offered(), kept[i]);
        EXPECT_EQ(s->levels().empty(), !kept[i]);
        EXPECT_EQ(s->record(), kept[i] ? screen.filed : "");
    }
}
