// The older PIM sweep screen, which nothing in the program builds: built
// here, its window from the receive bands, Start refused without sending a
// tone (the generator's band table is empty on every model), its own
// set-up file, a recording added to the native report, and a run that cannot
// send a lost sample count ending as at a failed reading.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "RemoteClient.h"
#include "ScopedGlobal.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "instrument/Hardware.h"
#include "instrument/HardwareFault.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "reportui/RecordFlow.h"
#include "measure/sweep/PIMSweep_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reports/Report_rpt.h"
#include "reports/TestElements_rpt.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/DLabel.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class OldSweepScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        rx.NumberOfBands = 2;
        rx.BandMinFreq[0] = 698.0;
        rx.BandMaxFreq[0] = 722.0;
        rx.BandMinFreq[1] = 779.6;
        rx.BandMaxFreq[1] = 798.0;
        gen.NoCalTx = true;
        tp.F1 = 745.6;
        tp.F2 = 733.0;
        tp.IM = 3;
        tp.TargetTxPower = 43.0;
        tp.PassIMLevel = -97.0;
        tp.MargIMLevel = -77.0;
        tp.Units = 1;
        hw.Model = "700MHz";
    }

    TestRoot root;
    HwSim sim;
    Generator gen;
    Receiver rx;
    PimTestPoint tp;
    Hardware hw;
    ScopedGlobal<Generator*> g1{Gp_Generator, &gen};
    ScopedGlobal<Receiver*> g2{Gp_Receiver, &rx};
    ScopedGlobal<PimTestPoint*> g3{Gp_LastPIMTestPoint, &tp};
    ScopedGlobal<Hardware*> g4{Gp_Hardware, &hw};
};

}  // namespace

TEST_F(OldSweepScreen, StartTransmitsNothingWithAnEmptyBandTable)
{
    PIMSweep_Form form(nullptr, "PIM Sweep Old");
    EXPECT_DOUBLE_EQ(form.WindowStart, 698.0 - 1e-9);
    EXPECT_DOUBLE_EQ(form.WindowEnd, 798.0 + 1e-9);
    EXPECT_DOUBLE_EQ(form.Step, 0.2);
    EXPECT_EQ(form.SweepGraph->geometry(), QRect(5, 5, 625, 420));
    EXPECT_EQ(form.ResetSweepPoint(0), 0);
    EXPECT_EQ(form.ResetSweepPoint(1), 0);

    form.show();
    DrainHardwareQueue();  // its switch-off
    QString caption;
    answerModal("Warining OK", [&](QWidget* box) {
        caption = box->windowTitle();
        clickButton(box, "btn_OK");
    });
    const size_t mark = sim.requests().size();
    form.btn_StartPlot->click();
    EXPECT_EQ(caption, "Frequency Error");
    for (const std::string& r : sim.requests(mark))
        ADD_FAILURE() << "sent " << r;
    EXPECT_FALSE(form.Running);
    EXPECT_TRUE(form.btn_ReportPlot->isHidden());
    EXPECT_FALSE(form.btn_StartPlot->isHidden());
    form.Exit();
}

TEST_F(OldSweepScreen, OwnSetUpFileAndRecordingIntoTheNativeReport)
{
    // A band table whose walk finds one point in each sweep, both at the
    // product of tones 728.0 and 746.0 MHz, 710.0 MHz, where the simulator
    // puts -90 dBm.
    gen.NumberOfBands = 1;
    gen.BandMinFreq[0] = 727.8;
    gen.BandMaxFreq[0] = 746.0;
    rx.NumberOfBands = 1;
    rx.BandMinFreq[0] = 709.9;
    rx.BandMaxFreq[0] = 710.1;
    ASSERT_EQ(sim.send(R"(sim.scenario {"noise_floor_dbm": -200, "noise_jitter_db": 0, )"
                       R"("pim_hotspots": [{"freq_mhz": 710.0, "level_dbm": -90}]})"),
              "OK");
    PIMSweep_Form form(nullptr, "PIM Sweep Old");
    root.write("/pim/setups/old.set", "");
    EXPECT_EQ(form.SaveSetUpData("/pim/setups/old.set"), 0);
    const std::string text = root.read("/pim/setups/old.set");
    EXPECT_EQ(text.rfind("\n[FreqSweepTest]\nF1 = ", 0), 0u) << text;
    EXPECT_NE(text.find("PIMMargLimit = -97.000000\nPIMPassLimit = -77.000000\ndBcdBm = 1\n"), std::string::npos)
        << text;
    EXPECT_EQ(form.LoadSetUpData(), 0);

    Report_rpt report;
    ScopedGlobal<Report_rpt*> r{Gp_Report, &report};
    RPTUI_RecordLabelHook = [](std::string* label, std::string* comment) {
        *label = "Sector A";
        *comment = "old";
        return 1;
    };
    // Only a sweep measured to its end is recorded.
    form.show();
    DrainHardwareQueue();
    form.btn_StartPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Running && !form.Engine->Running(); }, 10000));
    DrainHardwareQueue();
    ASSERT_EQ(form.SweepGraph->TraceOf(1)->count() + form.SweepGraph->TraceOf(3)->count(), 2);
    ASSERT_FALSE(form.btn_ReportPlot->isHidden());
    form.RecoredReading();
    RPTUI_RecordLabelHook = {};
    ASSERT_EQ(report.Elements.size(), 1);
    auto* element = dynamic_cast<PIMSweep_rpt*>(report.Elements.first());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->TestPoint, "Sector A");
    EXPECT_DOUBLE_EQ(element->MaxIM, -90.0);
    // The walk's tones lie 1e-8 MHz inside the band table's edges.
    EXPECT_NEAR(element->MaxIMFrx, 710.0, 1e-6);
    EXPECT_FALSE(element->GraphFileName.isEmpty());
    EXPECT_TRUE(root.exists("/pim/reports/AutoSave/AutoSave.html"));
}

// With a band table filled by hand the run finds points: its requests go out
// on a worker, so a reading the hardware server holds back for 2 s keeps
// neither Start nor the GUI thread's timer waiting; Stop switches the tones
// off and no reading follows.
TEST_F(OldSweepScreen, RunReadsOnAWorkerWhileTheGuiGoesOn)
{
    gen.NumberOfBands = 1;
    gen.BandMinFreq[0] = 728.0;
    gen.BandMaxFreq[0] = 757.0;
    PIMSweep_Form form(nullptr, "PIM Sweep Old");
    ASSERT_EQ(form.ResetSweepPoint(0), 1);
    form.show();
    auto readings = [&](size_t from) {
        const auto r = sim.requests(from);
        return std::count(r.begin(), r.end(), "get:rxmagangfwdrev\n");
    };

    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 2000"), "OK");
    GuiTicks ticks(20);
    const size_t mark = sim.requests().size();
    QElapsedTimer clock;
    clock.start();
    form.btn_StartPlot->click();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(form.Running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readings(mark) >= 1; }, 3000));
    const qint64 held = clock.elapsed();
    QTest::qWait(1000);
    EXPECT_LT(clock.elapsed() - held, 1500);
    EXPECT_GE(ticks.count(), 40);
    EXPECT_EQ(form.SweepGraph->TraceOf(1)->count() + form.SweepGraph->TraceOf(2)->count(), 0);
    // The tones went on before the first reading.
    {
        const auto r = sim.requests(mark);
        const auto on = std::find(r.begin(), r.end(), "set:txonoff[1] 1\n");
        const auto read = std::find(r.begin(), r.end(), "get:rxmagangfwdrev\n");
        EXPECT_LT(on - r.begin(), read - r.begin());
    }
    // The held reading is plotted, and the next follow.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.SweepGraph->TraceOf(1)->count() + form.SweepGraph->TraceOf(2)->count() >= 2; }, 4000));

    const size_t stopped = sim.requests().size();
    form.Stop();
    EXPECT_FALSE(form.Running);
    DrainHardwareQueue();  // the run's end with its switch-off
    EXPECT_FALSE(form.btn_StartPlot->isHidden());
    auto r = sim.requests(stopped);
    EXPECT_NE(std::find(r.begin(), r.end(), "set:txonoff[1] 0\n"), r.end());
    const size_t after = sim.requests().size();
    QTest::qWait(700);
    EXPECT_EQ(readings(after), 0);
    form.Exit();
}

// A sample count that a give-back could not confirm is lost: Start sends the
// settings' count first, and refused again, the run ends as at a failed
// reading, with the same box, before anything is switched on or read.
TEST_F(OldSweepScreen, ALostSampleCountRefusedAgainEndsTheRunAsAFailedReading)
{
    gen.NumberOfBands = 1;
    gen.BandMinFreq[0] = 728.0;
    gen.BandMaxFreq[0] = 757.0;
    {
        CLIENT_BlockingAllowed allow("the test gives the count back as a run's end does");
        ASSERT_EQ(rx.SetSettingsSamples(128), 0);
        ASSERT_EQ(sim.exchange("set:rxnos 64\n"), "OK\n");  // a run's own count
        ASSERT_EQ(sim.send("sim.fault rxnos ERROR 5"), "OK");
        ASSERT_NE(rx.GiveSettingsSamplesBack(64), 0);
    }
    ASSERT_TRUE(rx.SettingsSamplesLost());
    PIMSweep_Form form(nullptr, "PIM Sweep Old");
    ASSERT_EQ(form.ResetSweepPoint(0), 1);
    form.show();
    DrainHardwareQueue();  // its switch-off
    QString box;
    answerModal("Warining OK", [&](QWidget* b) {
        box = b->windowTitle() + "|" + b->findChild<QLabel*>("lbl_Message")->text();
        clickButton(b, "btn_OK");
    });
    const size_t mark = sim.requests().size();
    form.btn_StartPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.isEmpty() && !form.Engine->Running(); }, 5000));
    EXPECT_EQ(box, QString(HWFAULT_Caption) + "|" + HWFAULT_NoReplyText);
    const auto r = sim.requests(mark);
    EXPECT_EQ(std::count(r.begin(), r.end(), "set:rxnos 128\n"), 3);
    EXPECT_EQ(std::count(r.begin(), r.end(), "get:rxmagangfwdrev\n"), 0);
    EXPECT_EQ(std::count(r.begin(), r.end(), "set:txonoff[1] 1\n"), 0);
    EXPECT_FALSE(form.Running);
    EXPECT_TRUE(rx.SettingsSamplesLost());
    form.Exit();
}

// Stop while the hardware server holds a reading back returns at once and
// takes effect at the run's next step: the held reading is not plotted, a
// Start meanwhile starts nothing, and the generator goes off after the
// reading, read back; RF ON and Stop stay up until then. From construction
// to Exit the GUI thread sends nothing.
TEST_F(OldSweepScreen, StopReturnsAtOnceAndTheSwitchOffFollowsTheRun)
{
    gen.NumberOfBands = 1;
    gen.BandMinFreq[0] = 728.0;
    gen.BandMaxFreq[0] = 757.0;
    GuiThreadRequests rec;
    PIMSweep_Form form(nullptr, "PIM Sweep Old");
    form.show();
    DrainHardwareQueue();
    auto readings = [&](size_t from) {
        const auto r = sim.requests(from);
        return std::count(r.begin(), r.end(), "get:rxmagangfwdrev\n");
    };
    auto plotted = [&] { return form.SweepGraph->TraceOf(1)->count() + form.SweepGraph->TraceOf(2)->count(); };

    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 2000"), "OK");
    const size_t mark = sim.requests().size();
    form.btn_StartPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readings(mark) >= 1; }, 3000));
    const size_t held = sim.requests().size();
    QElapsedTimer clock;
    clock.start();
    form.btn_StopPlot->click();
    form.btn_StartPlot->click();  // the run is still ending: nothing starts
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(form.Running);
    EXPECT_TRUE(form.btn_StartPlot->isHidden());
    EXPECT_FALSE(form.btn_StopPlot->isHidden());
    EXPECT_FALSE(form.PIC_RF_On->isHidden());
    EXPECT_TRUE(sim.requests(held).empty());  // the switch-off waits for the reading
    DrainHardwareQueue();
    EXPECT_EQ(sim.requests(held), (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n",
                                                            "get:txonoff[1]\n", "get:txonoff[2]\n"}));
    EXPECT_EQ(plotted(), 0);
    EXPECT_FALSE(form.btn_StartPlot->isHidden());
    EXPECT_TRUE(form.btn_StopPlot->isHidden());
    EXPECT_TRUE(form.PIC_RF_On->isHidden());

    // The next run starts, and Exit while it runs leaves the generator off.
    const size_t again = sim.requests().size();
    form.btn_StartPlot->click();
    EXPECT_TRUE(form.Running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plotted() >= 1; }, 3000));
    form.Exit();
    DrainHardwareQueue();
    const auto r = sim.requests(again);
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(r.end() - 4, r.end()),
              (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                        "get:txonoff[2]\n"}));
    for (const std::string& taken : rec.Taken())
        ADD_FAILURE() << "from the GUI thread: " << taken;
}

// The switch-off of show held back by 2 s: show and Start return at once, a
// GUI timer keeps firing, and the run's first request follows the switch-off.
TEST_F(OldSweepScreen, ShowAndStartGoOnWhileTheSwitchOffIsHeld)
{
    gen.NumberOfBands = 1;
    gen.BandMinFreq[0] = 728.0;
    gen.BandMaxFreq[0] = 757.0;
    PIMSweep_Form form(nullptr, "PIM Sweep Old");
    DrainHardwareQueue();
    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 2000"), "OK");
    GuiTicks ticks(20);
    const size_t mark = sim.requests().size();
    form.show();
    form.btn_StartPlot->click();
    // Both came back while the switch-off's reply was held: nothing after
    // its two requests (out together) has gone out yet.
    EXPECT_LE(sim.requests(mark).size(), 2u);
    EXPECT_TRUE(form.Running);
    // The GUI thread goes on while the reply is held.
    ticks.restart();
    QTest::qWait(1000);
    EXPECT_LT(ticks.longestGapMs(), 500);
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"}));  // still held
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.requests(mark).size() > 3; }, 3000));
    const auto r = sim.requests(mark);
    EXPECT_EQ(r[0], "set:txonoff[1] 0\n");
    EXPECT_EQ(r[1], "set:txonoff[2] 0\n");
    EXPECT_EQ(r[2].rfind("set:txfreq[1] ", 0), 0u) << r[2];  // the levelling frequencies
    form.Exit();
    DrainHardwareQueue();
}

// Report Menu during a run stops it first: the tones go off after the run's
// end, no reading follows, and no peak is offered for recording.
TEST_F(OldSweepScreen, ReportMenuDuringARunStopsItFirst)
{
    gen.NumberOfBands = 1;
    gen.BandMinFreq[0] = 728.0;
    gen.BandMaxFreq[0] = 757.0;
    PIMSweep_Form form(nullptr, "PIM Sweep Old");
    form.show();
    DrainHardwareQueue();
    auto plotted = [&] { return form.SweepGraph->TraceOf(1)->count() + form.SweepGraph->TraceOf(2)->count(); };
    form.btn_StartPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return plotted() >= 1; }, 3000));
    const size_t mark = sim.requests().size();
    form.btn_Report->click();
    EXPECT_FALSE(form.Running);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 3000));
    DrainHardwareQueue();  // the run's end with its switch-off
    EXPECT_TRUE(form.btn_StopPlot->isHidden());
    const auto r = sim.requests(mark);
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(r.end() - 4, r.end()),
              (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                        "get:txonoff[2]\n"}));
    const size_t after = sim.requests().size();
    QTest::qWait(700);
    EXPECT_TRUE(sim.requests(after).empty());
    EXPECT_TRUE(form.btn_ReportPlot->isHidden());
    form.Exit();
    DrainHardwareQueue();
}
