// The finished result of the PIM sweep and of the interference sweep, held by
// their engines: a start that ends before its first reading (refused, stopped
// while it waits, while what may be on goes off first, during its switch-on;
// its switch-on or first reading refused) leaves the finished sweep on the
// graph with its peak, offered and recorded once the transmitter is known
// off; a setting the sweep was measured with withdraws it from every view,
// whatever changed it (the screen's dialogs, a remote client, a set-up load),
// while a display-only change keeps it.
#include "ModalAnswer.h"
#include "ScreenReport.h"
#include "SweepEnds.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "instrument/HardwareFault.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reportui/RecordFlow.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace heldsweep {

using Plot = std::vector<std::pair<double, double>>;

Plot plotOf(const D3RangeTrace* trace)
{
    Plot out;
    for (int i = 0; i < trace->count(); ++i)
        out.emplace_back(trace->at(i)->X, trace->at(i)->Y);
    return out;
}

// A plot's levels moved by dB (dBm given in dBc against the tones' power).
Plot shifted(Plot plot, double dB)
{
    for (auto& point : plot)
        point.second += dB;
    return plot;
}

bool logged(const HwSim& sim, size_t from, const std::string& request)
{
    return QTest::qWaitFor(
        [&] {
            const std::vector<std::string> r = sim.requests(from);
            return std::find(r.begin(), r.end(), request) != r.end();
        },
        10000);
}

long timesSent(const std::vector<std::string>& r, const std::string& request)
{
    return long(std::count(r.begin(), r.end(), request));
}

// The events queued by a settings check (the engine's check, then its
// withdrawal's event) have run.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

void recordAs(const char* label)
{
    RPTUI_RecordLabelHook = [label](std::string* l, std::string* comment) {
        *l = label;
        *comment = "";
        return 1;
    };
}

// The PIM sweep screen on one sweep of three points (tone 1 at 864.0 MHz,
// tone 2 881.6 to 882.0), its hot spot at the second point's product.
class PimSweep {
public:
    explicit PimSweep(SweepRig& rig) : rig_(rig)
    {
        EXPECT_EQ(rig_.sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 846.2, "level_dbm": -85}]})"), "OK");
        form_ = std::make_unique<PIMSweep2_Form>(nullptr, "PIM Sweep", Qt::Window);
        PIMSweep2_Form* f = form_.get();
        useOneSweepOfThreePoints(f);
        form_->MinRxFreq = 824.0;
        form_->MaxRxFreq = 849.0;
        form_->FreqStep = 0.2;
        rig_.generator.NoCalTx = true;
        form_->show();
        DrainHardwareQueue();
    }
    ~PimSweep()
    {
        if (form_->isVisible())
            form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); }, 20000));
        DrainHardwareQueue();
        form_.reset();
        PIMSweep2_Form::ConfigSweepFreqHook = {};
    }
    bool idle() const
    {
        return !form_->Running && !form_->Engine->Running() && !form_->Engine->StartQueued() &&
               !MeasurementSlot::Held();
    }
    bool settled() const
    {
        const bool over = QTest::qWaitFor([&] { return idle(); }, 20000);
        DrainHardwareQueue();
        return over;
    }
    // A sweep to its end.
    void runToEnd()
    {
        form_->btn_StartPlot->click();
        ASSERT_TRUE(settled());
    }
    Plot plot() const { return plotOf(form_->SweepGraph->Trace1); }
    std::string peak() const
    {
        return form_->PeakMessage->isHidden() ? "" : form_->PeakMessage->text().toStdString();
    }
    bool recordOffered() const { return !form_->btn_ReportPlot->isHidden(); }
    // Taps Record: the report's rows afterwards.
    std::vector<std::string> record()
    {
        recordAs("Port 1");
        form_->btn_ReportPlot->click();
        RPTUI_RecordLabelHook = {};
        return reportRows(rig_.root.host("/pim/reports/Active.report"), "SELECT TestPoint, PIMMax FROM PIMvsFreq");
    }
    PIMSweep2_Form& form() { return *form_; }

private:
    SweepRig& rig_;
    std::unique_ptr<PIMSweep2_Form> form_;
};

class HeldPimSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
        MSGBOX_CreateSharedBoxes();
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        openActiveReport();
        sweep = std::make_unique<PimSweep>(rig);
    }
    void TearDown() override
    {
        sweep.reset();
        MEAS_ForgetTxState();
    }

    SweepRig rig;
    WarningBoxLog boxes;
    std::unique_ptr<PimSweep> sweep;
};

// Each way a start ends before its first reading, after a finished sweep:
// the graph, its peak and Record stay; Record records that sweep; the
// engine's result is still that sweep's. A start that reads then replaces it.
TEST_F(HeldPimSweep, AStartThatTakesNoReadingKeepsTheFinishedSweep)
{
    PIMSweep2_Form& form = sweep->form();
    sweep->runToEnd();
    ASSERT_FALSE(HasFatalFailure());
    const Plot finished = sweep->plot();
    ASSERT_EQ(finished.size(), 3u);
    const std::string peak = sweep->peak();
    ASSERT_EQ(peak.rfind("PEAK: -85.0 dBm @ 846.2 MHz", 0), 0u) << peak;
    ASSERT_TRUE(sweep->recordOffered());
    const std::vector<std::string> first = sweep->record();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("Port 1|-8", 0), 0u) << first[0];

    struct Case {
        const char* name;
        std::function<void()> notRun;
        // The box it tells ("" none); the readings it asked for.
        std::string box;
        long reads = 0;
    };
    const std::string hardwareBox = std::string(HWFAULT_Caption) + "|" + HWFAULT_NoReplyText;
    const Case cases[] = {
        {"refused: another measurement holds the slot",
         [&] {
             const MeasurementSlot::Hold hold =
                 MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
             ASSERT_NE(hold, 0u);
             form.btn_StartPlot->click();
             MeasurementSlot::GiveBack(hold);
         },
         ""},
        {"stopped during its switch-on, then a start stopped while it waits for that run's end",
         [&] {
             const size_t from = rig.sim.requests().size();
             ASSERT_EQ(rig.sim.send("sim.fault txonoff[1]@1 delay 4000"), "OK");
             form.btn_StartPlot->click();
             ASSERT_TRUE(logged(rig.sim, from, "set:txonoff[1] 1\n"));
             form.Stop();
             form.Start();
             ASSERT_TRUE(form.Engine->StartQueued());
             form.Stop();
             ASSERT_EQ(rig.sim.send("sim.release"), "OK");
             ASSERT_TRUE(sweep->settled());
             // Tone 2 never went on.
             EXPECT_EQ(timesSent(rig.sim.requests(from), "set:txonoff[2] 1\n"), 0);
         },
         ""},
        {"stopped while what may be on goes off first",
         [&] {
             MEAS_MarkMayBeOn(GEN_Tone1);
             const size_t from = rig.sim.requests().size();
             ASSERT_EQ(rig.sim.send("sim.fault txonoff[2]#1 delay 4000"), "OK");
             form.btn_StartPlot->click();
             ASSERT_TRUE(logged(rig.sim, from, "set:txonoff[2] 0\n"));
             form.btn_StopPlot->click();
             ASSERT_EQ(rig.sim.send("sim.release"), "OK");
         },
         ""},
        {"its switch-on refused",
         [&] {
             ASSERT_EQ(rig.sim.send("sim.fault txonoff[1]@1 ERROR 5"), "OK");
             form.btn_StartPlot->click();
         },
         hardwareBox},
        {"its first reading refused",
         [&] {
             ASSERT_EQ(rig.sim.send("sim.fault rxmagangfwdrev@1 ERROR 5"), "OK");
             form.btn_StartPlot->click();
         },
         hardwareBox, 1},
    };
    size_t rows = first.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        const size_t from = rig.sim.requests().size();
        c.notRun();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(sweep->settled());
        ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
        EXPECT_EQ(timesSent(rig.sim.requests(from), "get:rxmagangfwdrev\n"), c.reads);
        if (!c.box.empty()) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].caption + "|" + boxes.boxes[0].text, c.box);
        }
        EXPECT_FALSE(MEAS_TxMayBeOn());
        EXPECT_TRUE(form.Engine->HasResult());
        EXPECT_EQ(form.Engine->PointsMeasured(), 3);
        EXPECT_TRUE(sweep->plot() == finished);
        EXPECT_EQ(sweep->peak(), peak);
        ASSERT_TRUE(sweep->recordOffered());
        const std::vector<std::string> recorded = sweep->record();
        ASSERT_EQ(recorded.size(), ++rows);
        EXPECT_EQ(recorded.back(), first[0]);
    }

    // A start that reads replaces it with its own points.
    ASSERT_EQ(rig.sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 846.0, "level_dbm": -90}]})"), "OK");
    sweep->runToEnd();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(form.Engine->LastRunRead());
    EXPECT_EQ(sweep->plot().size(), 3u);
    EXPECT_FALSE(sweep->plot() == finished);
    EXPECT_EQ(sweep->peak().rfind("PEAK: -90.0 dBm @ 846.0 MHz", 0), 0u) << sweep->peak();
}

// A start over the finished sweep keeps it on the graph, without Record and
// its peak, until its first reading, which empties the graph for its own.
TEST_F(HeldPimSweep, TheFirstReadingReplacesTheGraph)
{
    PIMSweep2_Form& form = sweep->form();
    sweep->runToEnd();
    ASSERT_FALSE(HasFatalFailure());
    const Plot finished = sweep->plot();
    ASSERT_EQ(finished.size(), 3u);
    const size_t from = rig.sim.requests().size();
    ASSERT_EQ(rig.sim.send("sim.fault rxmagangfwdrev#1 delay 4000"), "OK");
    form.btn_StartPlot->click();
    ASSERT_TRUE(logged(rig.sim, from, "get:rxmagangfwdrev\n"));
    EXPECT_TRUE(sweep->plot() == finished);
    EXPECT_FALSE(sweep->recordOffered());
    EXPECT_EQ(sweep->peak(), "");
    // The second reading held in its turn, the first answered.
    ASSERT_EQ(rig.sim.send("sim.fault rxmagangfwdrev#1 delay 4000"), "OK");
    ASSERT_EQ(rig.sim.send("sim.release"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sweep->plot().size() == 1; }, 5000));
    EXPECT_TRUE(form.Engine->LastRunRead());
    form.btn_StopPlot->click();
    ASSERT_EQ(rig.sim.send("sim.release"), "OK");
    ASSERT_TRUE(sweep->settled());
    // Stopped after its first point: that is the result, not offered.
    EXPECT_EQ(sweep->plot().size(), 1u);
    EXPECT_EQ(form.Engine->PointsMeasured(), 1);
    EXPECT_FALSE(sweep->recordOffered());
}

// The settings a sweep is measured with (its axis and plan, the IM order, the
// tones' power), changed from the screen, by a remote client or a set-up
// load, withdraw it from every view; the screen's dialogs erase it as they
// always did; units and limits changed remotely keep it, plotted in the
// units of now.
TEST_F(HeldPimSweep, ASettingItWasMeasuredWithWithdrawsItEverywhere)
{
    PIMSweep2_Form& form = sweep->form();
    PimTestPoint& tp = rig.bar->testPoint;
    const auto remotely = [](const std::function<void()>& change) {
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            change();
        }
        MEAS_SettingsChanged();
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool kept;
        double shift = 0.0;  // dB the kept plot moves by
    };
    const Case cases[] = {
        {"remote: the tones' power", [&] { remotely([&] { tp.TargetTxPower = 40.0; }); }, false},
        {"remote: the IM order", [&] { remotely([&] { tp.IM = 5; }); }, false},
        {"set-up load: the axis step",
         [&] {
             rig.root.write("/pim/setups/held.set", "[PIMSweepTest]\nFreqStep = 0.4\n");
             ASSERT_EQ(INI_OpenReadFile("/pim/setups/held.set"), 0);
             form.LoadSetUpData();
             INI_CloseReadFile();
             MEAS_SettingsChanged();
         },
         false},
        {"touch: the axis dialog",
         [&] {
             answerModal("Config Freq Form", [](QWidget* w) {
                 auto* d = static_cast<ConfigFreqRange_Form*>(w);
                 d->FreqStep = 0.4;
                 clickButton(w, "btn_OK");
             });
             form.ConfigXAxis();
         },
         false},
        {"touch: the power keypad, cancelled",
         [&] {
             answerModalClick("dlg_EnterNumber", "btn_Esc");
             form.btn_P->click();
         },
         false},
        {"touch: the axis dialog, cancelled",
         [&] {
             answerModalClick("Config Freq Form", "btn_Cancle");
             form.ConfigXAxis();
         },
         true},
        {"remote: units and limits", [&] { remotely([&] {
             tp.Units = 0;
             tp.PassIMLevel = -100.0;
             tp.MargIMLevel = -80.0;
         }); },
         true, -43.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from the same settings.
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            tp.TargetTxPower = 43.0;
            tp.IM = 3;
            tp.Units = 1;
            tp.PassIMLevel = -97.0;
            tp.MargIMLevel = -77.0;
            form.FreqStep = 0.2;
        }
        sweep->runToEnd();
        ASSERT_FALSE(HasFatalFailure());
        const Plot finished = sweep->plot();
        ASSERT_EQ(finished.size(), 3u);
        ASSERT_TRUE(sweep->recordOffered());

        c.change();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(sweep->settled());
        settle();
        EXPECT_EQ(form.Engine->CheckSettings(), c.kept);
        EXPECT_EQ(form.Engine->HasResult(), c.kept);
        EXPECT_EQ(form.Engine->PointsMeasured(), c.kept ? 3 : 0);
        EXPECT_EQ(sweep->plot() == shifted(finished, c.shift), c.kept);
        EXPECT_EQ(sweep->plot().empty(), !c.kept);
        EXPECT_EQ(sweep->recordOffered(), c.kept);
        EXPECT_EQ(sweep->peak().empty(), !c.kept);
    }
}

// ---- The interference sweep ---------------------------------------------------------

// The interference sweep over 700 to 705 MHz in 1 MHz steps, no pauses, an
// interferer at 702 MHz.
class HeldInterferenceSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
        ASSERT_EQ(rig.sim.send(R"(sim.scenario {"noise_floor_dbm": -200, "noise_jitter_db": 0, )"
                               R"("interferers": [{"freq_mhz": 702.0, "level_dbm": -80, "width_khz": 400}]})"),
                  "OK");
        MSGBOX_CreateSharedBoxes();
        openActiveReport();
        rig.receiver.NumberOfBands = 1;
        rig.receiver.BandMinFreq[0] = 700.0;
        rig.receiver.BandMaxFreq[0] = 705.0;
        {
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            form = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        form->Sweep->FirstPauseMs = 0;
        form->Sweep->StepPauseMs = 0;
        form->show();
        DrainHardwareQueue();
    }
    void TearDown() override
    {
        if (!form)
            return;
        if (form->isVisible())
            form->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); }, 20000));
        DrainHardwareQueue();
        form.reset();
        MEAS_ForgetTxState();
    }
    bool idle() const { return !form->Running && !form->Sweep->Running() && !form->Sweep->StartQueued(); }
    bool settled() const
    {
        const bool over = QTest::qWaitFor([&] { return idle(); }, 20000);
        DrainHardwareQueue();
        return over;
    }
    void runToEnd()
    {
        form->btn_StartPlot->click();
        ASSERT_TRUE(settled());
    }
    Plot plot() const { return plotOf(form->Graph->Band1Trace); }
    bool recordOffered() const { return !form->btn_ReportPlot->isHidden(); }
    std::vector<std::string> record()
    {
        recordAs("Port 2");
        form->btn_ReportPlot->click();
        RPTUI_RecordLabelHook = {};
        return reportRows(rig.root.host("/pim/reports/Active.report"),
                          "SELECT TestPoint, FStart, FEnd, MaxRSSI, MaxRSSIFreq FROM RSSIvsFreq");
    }

    SweepRig rig;
    WarningBoxLog boxes;
    std::unique_ptr<FreqSweep_Form> form;
};

// Each way a sweep ends before its first reading, after a complete sweep:
// the plot and Record stay, and Record records that sweep.
TEST_F(HeldInterferenceSweep, ASweepThatTakesNoReadingKeepsTheCompleteOne)
{
    runToEnd();
    ASSERT_FALSE(HasFatalFailure());
    const Plot complete = plot();
    ASSERT_EQ(complete.size(), 6u);
    ASSERT_TRUE(recordOffered());

    struct Case {
        const char* name;
        std::function<void()> notRun;
        bool box;  // the hardware box
    };
    const Case cases[] = {
        {"stopped before its first reading",
         [&] {
             const size_t from = rig.sim.requests().size();
             ASSERT_EQ(rig.sim.send("sim.fault rxfreq@1 delay 4000"), "OK");
             form->btn_StartPlot->click();
             ASSERT_TRUE(logged(rig.sim, from, "set:rxfreq 700000\n"));
             form->btn_StopPlot->click();
             ASSERT_EQ(rig.sim.send("sim.release"), "OK");
         },
         false},
        {"its first reading refused",
         [&] {
             ASSERT_EQ(rig.sim.send("sim.fault rxmagangfwdrev@1 ERROR 5"), "OK");
             form->btn_StartPlot->click();
         },
         true},
    };
    size_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        c.notRun();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(settled());
        ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
        EXPECT_EQ(boxes.boxes.size(), c.box ? 1u : 0u);
        EXPECT_FALSE(form->Sweep->LastRunRead());
        EXPECT_TRUE(form->Sweep->Complete());
        EXPECT_TRUE(plot() == complete);
        ASSERT_TRUE(recordOffered());
        const std::vector<std::string> recorded = record();
        ASSERT_EQ(recorded.size(), ++rows);
        EXPECT_EQ(recorded.back(), "Port 2|700.0|705.0|-80.0|702.0");
    }
    // A sweep that reads replaces it.
    runToEnd();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(form->Sweep->LastRunRead());
    EXPECT_EQ(plot().size(), 6u);
    EXPECT_TRUE(recordOffered());
}

// The range, step and receive bands withdraw the sweep from every view,
// whatever changed them; the screen's dialogs erase it as they always did;
// the fail limit and units changed remotely keep it, plotted in the units of
// now.
TEST_F(HeldInterferenceSweep, ASettingItWasMeasuredWithWithdrawsItEverywhere)
{
    PimTestPoint& tp = rig.bar->testPoint;
    struct Case {
        const char* name;
        std::function<void()> change;
        bool kept;
        double shift = 0.0;  // dB the kept plot moves by
    };
    const Case cases[] = {
        {"set-up load: the step",
         [&] {
             rig.root.write("/pim/setups/held.set", "[FreqSweepTest]\nFreqStep = 0.5\n");
             ASSERT_EQ(INI_OpenReadFile("/pim/setups/held.set"), 0);
             form->LoadSetUpData();
             INI_CloseReadFile();
             MEAS_SettingsChanged();
         },
         false},
        {"touch: the range dialog",
         [&] {
             answerModal("Config Freq Form", [](QWidget* w) {
                 static_cast<ConfigFreqRange_Form*>(w)->FreqStep = 0.5;
                 clickButton(w, "btn_OK");
             });
             form->ConfigPlot();
         },
         false},
        {"touch: the range dialog, cancelled",
         [&] {
             answerModalClick("Config Freq Form", "btn_Cancle");
             form->ConfigPlot();
         },
         true},
        {"remote: the fail limit and units",
         [&] {
             {
                 QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                 tp.MargIMLevel = -70.0;
                 tp.Units = 0;
             }
             MEAS_SettingsChanged();
         },
         true, -43.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            form->FreqStep = 1.0;
            tp.MargIMLevel = -77.0;
            tp.Units = 1;
        }
        runToEnd();
        ASSERT_FALSE(HasFatalFailure());
        const Plot complete = plot();
        ASSERT_EQ(complete.size(), 6u);
        ASSERT_TRUE(recordOffered());

        c.change();
        ASSERT_FALSE(HasFatalFailure());
        settle();
        EXPECT_EQ(form->Sweep->CheckSettings(), c.kept);
        EXPECT_EQ(form->Sweep->Complete(), c.kept);
        EXPECT_EQ(form->Sweep->Readings().size(), c.kept ? 6u : 0u);
        EXPECT_EQ(plot() == shifted(complete, c.shift), c.kept);
        EXPECT_EQ(plot().empty(), !c.kept);
        EXPECT_EQ(recordOffered(), c.kept);
    }
}

}  // namespace heldsweep
