// What each sweep's result was measured with is the text of its run's own
// copy of its inputs: a run's result carries the text a start makes then,
// and the screen's settings text (the engine's MeasuredWith) is that of the
// copy a start would make now. Each input a run sends to the hardware or
// uses changes it; what only shapes a view of the result does not.
#include "ModalAnswer.h"
#include "SweepEnds.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweep_Form.h"
#include "toolkit/MessageBoxes.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace measuredwith {

// One row of a table: a change to a setting and whether the settings text must follow it.
struct Input {
    const char* name;
    std::function<void()> change;
    bool measuredWith;  // false: it only shapes a view
};

// Changes each input in turn (the changes add up, each one to a field of its
// own) and checks whether the settings text followed it.
void expectEachInput(MeasurementEngineCore& engine, const std::vector<Input>& inputs)
{
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        // Taken anew for each row, so a row is compared with the state the rows before it left,
        // not with the start. A row expected to show must therefore set a value that differs from
        // the current one.
        const std::string before = engine.MeasuredWith();
        input.change();
        // Checks both ways: an input missing from the text fails, and so does a view setting that
        // has crept into it.
        EXPECT_EQ(engine.MeasuredWith() != before, input.measuredWith) << before;
    }
}

// Used before a run and again in the tables, where 64 becoming 128 is the change. The blocking
// allowance lasts until this function returns.
void setSamples(Receiver& rx, long count)
{
    CLIENT_BlockingAllowed allow("the settings choose the count, as a remote client does");
    ASSERT_EQ(rx.SetSettingsSamples(count), 0);
}

}  // namespace measuredwith

// Runs a real sweep first, to show that the result's text equals the one a start would make, then
// changes the inputs one by one without measuring again.
TEST(SweepMeasuredWith, ThePimSweepsTextFollowsEachInputOfItsRun)
{
    // Declared before the screen, so it is destroyed after it and the screen's references into the
    // rig stay valid.
    SweepRig rig;
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
    MSGBOX_CreateSharedBoxes();
    measuredwith::setSamples(rig.receiver, 64);
    auto form = std::make_unique<PIMSweep2_Form>(nullptr, "PIM Sweep", Qt::Window);
    PIMSweep2_Form& f = *form;
    useOneSweepOfThreePoints(&f);
    // The axis is fixed here so that the rows below (826, 848 and 0.4) are sure to be changes.
    f.MinRxFreq = 824.0;
    f.MaxRxFreq = 849.0;
    f.FreqStep = 0.2;
    // The run goes without levelling; a later row turns this back to false and expects the text to
    // change.
    rig.generator.NoCalTx = true;
    f.show();
    DrainHardwareQueue();
    f.btn_StartPlot->click();
    // Waits for the slot as well as the screen's flag, since the run is over for the next user
    // only when both are released.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Running && !MeasurementSlot::Held(); }, 20000));
    DrainHardwareQueue();
    ASSERT_TRUE(f.Engine->HasResult());
    // The baseline for the table: with nothing changed since the start, both texts must agree.
    EXPECT_EQ(f.Engine->ResultSettings(), f.Engine->MeasuredWith());
    EXPECT_EQ(f.Engine->ResultSettings(), f.Engine->ResultRun().MeasuredText());

    PimTestPoint& tp = rig.bar->testPoint;
    Receiver& rx = rig.receiver;
    // The order of rows matters. Entry 9 of the plan is changed while one sweep is planned and
    // must not show, whereas entry 0 must; the sweep count comes last, so that no row before it
    // works on a longer plan.
    measuredwith::expectEachInput(*f.Engine, {
        {"units", [&] { tp.Units = 0; }, false},
        {"pass limit", [&] { tp.PassIMLevel = -100.0; }, false},
        {"fail limit, the buzzer's", [&] { tp.MargIMLevel = -80.0; }, false},
        {"levelling asked for", [&] { tp.NeedCal = true; }, false},
        {"buzzer", [&] { tp.BuzzerOn = 0; }, false},
        {"a plan entry past the planned sweeps", [&] { f.FixedFreq[9] = 900.0; }, false},
        {"axis start", [&] { f.MinRxFreq = 826.0; }, true},
        {"axis end", [&] { f.MaxRxFreq = 848.0; }, true},
        {"axis step", [&] { f.FreqStep = 0.4; }, true},
        {"IM order", [&] { tp.IM = 5; }, true},
        {"tones' power", [&] { tp.TargetTxPower = 40.0; }, true},
        {"the generator levels its tones", [&] { rig.generator.NoCalTx = false; }, true},
        {"receiver's sample count", [&] { measuredwith::setSamples(rx, 128); }, true},
        {"fixed tone", [&] { f.FixedTone[0] = 2; }, true},
        {"swept tone", [&] { f.SweptTone[0] = 1; }, true},
        {"fixed frequency", [&] { f.FixedFreq[0] = 865.0; }, true},
        {"sweep start", [&] { f.SweepStart[0] = 881.0; }, true},
        {"sweep stop", [&] { f.SweepStop[0] = 883.0; }, true},
        {"sweep step", [&] { f.SweepStep[0] = 0.4; }, true},
        {"levelling tone 1", [&] { f.LevelFreq1[0] = 865.0; }, true},
        {"levelling tone 2", [&] { f.LevelFreq2[0] = 883.0; }, true},
        {"window low", [&] { f.RxWindowMin[0] = 825.0; }, true},
        {"window high", [&] { f.RxWindowMax[0] = 848.0; }, true},
        {"trace", [&] { f.TraceNumber[0] = 2; }, true},
        {"sweeps", [&] { f.SweepCount = 2; }, true},
    });
    // The settings a start would measure with changed: the result goes.
    EXPECT_FALSE(f.Engine->CheckSettings());
    // The screen is closed and its queued hardware work drained before it is destroyed at the end
    // of the test.
    f.Exit();
    DrainHardwareQueue();
    // The hook is static and outlives this screen, so it is emptied for the tests that follow.
    PIMSweep2_Form::ConfigSweepFreqHook = {};
}

// Unlike the newer sweep, this one is set by a receive window, a step and a tone range, and its
// relevelling tolerance is part of the text.
TEST(SweepMeasuredWith, TheOlderPimSweepsTextFollowsEachInputOfItsRun)
{
    SweepRig rig;
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
    MSGBOX_CreateSharedBoxes();
    measuredwith::setSamples(rig.receiver, 64);
    // A walk of one point.
    rig.bar->hardware.Model = "PCS/AWS";
    // Bands are set before the screen is built, so its window and tone range can start from them.
    // The table later moves each edge inwards, such as 709.9 to 709.95, which keeps start below
    // end.
    rig.generator.NumberOfBands = 1;
    rig.generator.BandMinFreq[0] = 727.0;
    rig.generator.BandMaxFreq[0] = 746.0;
    rig.generator.NoCalTx = true;
    rig.receiver.NumberOfBands = 1;
    rig.receiver.BandMinFreq[0] = 709.9;
    rig.receiver.BandMaxFreq[0] = 710.1;
    auto form = std::make_unique<PIMSweep_Form>(nullptr, "PIM Sweep Old");
    PIMSweep_Form& f = *form;
    f.show();
    DrainHardwareQueue();
    f.btn_StartPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Running && !MeasurementSlot::Held(); }, 20000));
    DrainHardwareQueue();
    // A run that was stopped or failed would not do here: the text is compared for one that
    // measured to its end.
    ASSERT_TRUE(f.Engine->Complete());
    EXPECT_EQ(f.Engine->ResultSettings(), f.Engine->MeasuredWith());
    EXPECT_EQ(f.Engine->ResultSettings(), f.Engine->Settings().MeasuredText());

    PimTestPoint& tp = rig.bar->testPoint;
    measuredwith::expectEachInput(*f.Engine, {
        {"units", [&] { tp.Units = 0; }, false},
        {"pass limit", [&] { tp.PassIMLevel = -100.0; }, false},
        {"fail limit", [&] { tp.MargIMLevel = -80.0; }, false},
        {"window start", [&] { f.WindowStart = 709.95; }, true},
        {"window end", [&] { f.WindowEnd = 710.05; }, true},
        {"step", [&] { f.Step = 0.4; }, true},
        {"tone range low", [&] { f.ToneMin = 728.0; }, true},
        {"tone range high", [&] { f.ToneMax = 745.0; }, true},
        {"IM order", [&] { tp.IM = 5; }, true},
        {"tones' power", [&] { tp.TargetTxPower = 40.0; }, true},
        {"relevelling tolerance", [&] { tp.LevelTolerance = 0.5; }, true},
        {"receiver's sample count", [&] { measuredwith::setSamples(rig.receiver, 128); }, true},
    });
    f.Exit();
    DrainHardwareQueue();
}

// This sweep transmits nothing, so the tones' power, an input of both PIM sweeps, must not show in
// its text; neither must the settings' sample count.
TEST(SweepMeasuredWith, TheInterferenceSweepsTextFollowsEachInputOfItsRun)
{
    SweepRig rig;
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
    MSGBOX_CreateSharedBoxes();
    rig.receiver.NumberOfBands = 1;
    rig.receiver.BandMinFreq[0] = 700.0;
    rig.receiver.BandMaxFreq[0] = 705.0;
    // Declared outside the block, so the screen outlives the blocking allowance, which covers its
    // construction alone. The run below has to do without it.
    std::unique_ptr<FreqSweep_Form> form;
    {
        CLIENT_BlockingAllowed allow("the screen is built as at start-up");
        form = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
    }
    FreqSweep_Form& f = *form;
    // No settling pauses are needed against the simulator; both are set before the start.
    f.Sweep->FirstPauseMs = 0;
    f.Sweep->StepPauseMs = 0;
    f.show();
    DrainHardwareQueue();
    f.btn_StartPlot->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Running && !MeasurementSlot::Held(); }, 20000));
    DrainHardwareQueue();
    ASSERT_TRUE(f.Sweep->Complete());
    EXPECT_EQ(f.Sweep->ResultSettings(), f.Sweep->MeasuredWith());
    // The run keeps its own plan; its text must be the one stored with the result.
    EXPECT_EQ(f.Sweep->ResultSettings(), f.Sweep->Plan().MeasuredText());

    PimTestPoint& tp = rig.bar->testPoint;
    Receiver& rx = rig.receiver;
    // The order of rows matters. The second band's edges move to 790 while one band is swept and
    // must not show; once the receiver has two bands, moving the same edges to 780 and 795 must.
    measuredwith::expectEachInput(*f.Sweep, {
        {"units", [&] { tp.Units = 0; }, false},
        {"pass limit", [&] { tp.PassIMLevel = -100.0; }, false},
        {"fail limit, the alarm's", [&] { tp.MargIMLevel = -80.0; }, false},
        {"tones' power, the dBc reference", [&] { tp.TargetTxPower = 40.0; }, false},
        {"the settings' sample count (it reads with its own)", [&] { measuredwith::setSamples(rx, 128); }, false},
        {"second band's edges, one band swept", [&] { f.F3 = f.F4 = 790.0; }, false},
        {"start", [&] { f.F1 = 701.0; }, true},
        {"end", [&] { f.F2 = 704.0; }, true},
        {"step", [&] { f.FreqStep = 0.5; }, true},
        {"two bands", [&] { rx.NumberOfBands = 2; }, true},
        {"second band's start", [&] { f.F3 = 780.0; }, true},
        {"second band's end", [&] { f.F4 = 795.0; }, true},
    });
    f.Exit();
    DrainHardwareQueue();
}
