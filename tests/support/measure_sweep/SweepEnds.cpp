/*
 * Drives measuring screens against the simulated hardware server through one driver interface, so
 * that a test can begin a run, end it and compare the switch-off requests, the indicators and the
 * shown result. A SweepRig supplies the devices and global pointers the screens use, so it has to
 * outlive the driver built on it. begin() returns with a reply still held back by the simulator,
 * which leaves time to arm faults or watches before end() stops the run, releases the reply or
 * just lets the run go on. The test then waits for over(), and close() leaves the screen and waits
 * for its engine. WarningBoxLog and HideWatch observe from the event loop meanwhile, one answering
 * the shared warning box, the other noting whether indicators went dark too early.
 */
#include "SweepEnds.h"

#include "GuiThreadRequests.h"
#include "ModalAnswer.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Status.h"
#include "instrument/Hardware.h"
#include "instrument/HardwareFault.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweep_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

void useOneSweepOfThreePoints(PIMSweep2_Form* f)
{
    // The hook is static and keeps the raw form pointer, so it has to be cleared once that form is
    // gone. The swept tone steps 881.6, 881.8, 882.0, which gives three points. With tone 1 fixed
    // at 864.0 the third-order product 2*F1 - F2 runs from 846.4 down to 846.0, inside the 824 to
    // 849 window.
    PIMSweep2_Form::ConfigSweepFreqHook = [f] {
        f->SweepCount = 1;
        f->FixedTone[0] = 1;
        f->SweptTone[0] = 2;
        f->FixedFreq[0] = 864.0;
        f->SweepStart[0] = 881.6;
        f->SweepStop[0] = 882.0;
        f->SweepStep[0] = 0.2;
        f->LevelFreq1[0] = 864.0;
        f->LevelFreq2[0] = 882.0;
        f->RxWindowMin[0] = 824.0;
        f->RxWindowMax[0] = 849.0;
        f->TraceNumber[0] = 1;
        return 0;
    };
}

namespace {

// The newline belongs to the request as logged, so these match a whole request and not just its
// beginning.
const std::string kSweepEndOff1 = "set:txonoff[1] 0\n";
const std::string kSweepEndOff2 = "set:txonoff[2] 0\n";
const std::string kSweepEndBack1 = "get:txonoff[1]\n";
const std::string kSweepEndBack2 = "get:txonoff[2]\n";
// Both tones' offs, then both read back: the end of a run on both tones.
const std::vector<std::string> kBothTonesOff{kSweepEndOff1, kSweepEndOff2, kSweepEndBack1, kSweepEndBack2};

// Waits until a request beginning with prefix is logged from `from` on.
bool sweepEndSent(const HwSim& sim, const std::string& prefix, size_t from, int ms = 5000)
{
    // qWaitFor keeps the event loop running between checks, so the screen's timers and queued
    // results go on while this waits. The prefix test lets "set:txlevel[2]" match whatever level
    // follows it.
    return QTest::qWaitFor(
        [&] {
            for (const std::string& r : sim.requests(from))
                if (r.rfind(prefix, 0) == 0)
                    return true;
            return false;
        },
        ms);
}

// A trace's points written out, with its lowest and highest.
std::string pointsOf(DTrace& trace)
{
    std::string out;
    // %g keeps six significant digits, so two texts can be equal although the points differ beyond
    // that. A point at 881.6 with -90 is written "(881.6,-90)".
    for (int i = 0; i < trace.count(); ++i)
        out += QString::asprintf("(%g,%g)", trace.at(i)->X, trace.at(i)->Y).toStdString();
    double minY = 0, minX = 0, maxY = 0, maxX = 0;
    if (trace.GetMinMaxYPoint(&minY, &minX, &maxY, &maxX) == 0)
        out += QString::asprintf(" min %g@%g max %g@%g", minY, minX, maxY, maxX).toStdString();
    return out;
}

// Taps a button the screen offers; false when it is not offered.
bool tap(QAbstractButton* button)
{
    // isHidden() asks whether the button itself was hidden, not whether its window is on the
    // display. A true result says that the click was delivered, not that the screen acted on it.
    if (button->isHidden())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Starts a run by its button with the first reading held back by the
// simulator, and returns once that reading is asked for. The hold is long
// enough for a Stop to meet it when the run is to be stopped, and for the
// faults a test arms after this returns to meet the run's end when it is to
// run out, on a loaded machine too.
void startWithFirstReadingHeld(SweepRig& rig, QAbstractButton* start, RunEndBy by)
{
    // Taken before the start, so that a reading logged by an earlier run cannot satisfy the wait
    // below.
    const size_t mark = rig.sim.requests().size();
    const int holdMs = by == RunEndBy::Stop ? 2000 : 1500;
    // The delay has to be armed before the click, or the first reading could be answered before it
    // is held. A failed ASSERT here returns from this helper alone, which is why callers test
    // HasFatalFailure() afterwards.
    ASSERT_EQ(rig.sim.send("sim.fault rxmagangfwdrev#1 delay " + std::to_string(holdMs)), "OK");
    start->click();
    ASSERT_TRUE(sweepEndSent(rig.sim, "get:rxmagangfwdrev", mark));
}

// Covers three ends of the sweep screen: a levelling that is held and then released, a plot
// stopped by its button, and a plot that runs out. The kind chosen at construction decides how
// begin() starts, what end() does and which requests are expected.
class PimSweepEndDriver : public SweepEndDriver {
public:
    PimSweepEndDriver(SweepRig& rig, PimSweepEndKind kind) : rig_(rig), kind_(kind)
    {
        form_ = std::make_unique<PIMSweep2_Form>(nullptr, "PIM Sweep", Qt::Window);
        PIMSweep2_Form* f = form_.get();
        useOneSweepOfThreePoints(f);
        // Levelling is the one kind that needs the transmit calibration, so the other two switch
        // it off and go straight to their readings.
        rig_.generator.NoCalTx = kind != PimSweepEndKind::Levelling;
        form_->show();
        // Lets the requests made by showing the screen finish, so they do not land in the log
        // after begin() takes its mark.
        DrainHardwareQueue();
    }
    ~PimSweepEndDriver() override
    {
        // The engine has to be at rest before the form goes, and the hook is cleared last because
        // its lambda still points at that form.
        close();
        form_.reset();
        PIMSweep2_Form::ConfigSweepFreqHook = {};
    }
    void begin() override
    {
        const size_t mark = rig_.sim.requests().size();
        if (kind_ == PimSweepEndKind::Levelling) {
            // Tone 2's levelling held back until end(), so that what a test
            // arms meanwhile meets the end however long that takes; the
            // levelling switches nothing on or off before its end.
            ASSERT_EQ(rig_.sim.send("sim.fault txlevel[2]@1 delay 60000"), "OK");
            form_->Calibrate();
            // Returns while tone 2's level request is unanswered. The 60 s delay is far longer
            // than this 5 s wait, so it is end() that normally lets the levelling go on.
            ASSERT_TRUE(sweepEndSent(rig_.sim, "set:txlevel[2]", mark));
            return;
        }
        // The first reading held back: the tones are on by then.
        startWithFirstReadingHeld(rig_, form_->btn_StartPlot,
                                  kind_ == PimSweepEndKind::Stop ? RunEndBy::Stop : RunEndBy::RunningOut);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_FALSE(form_->btn_StopPlot->isHidden());
    }
    void end() override
    {
        // Running out needs no action here: the held reading is answered when its 1.5 s delay is
        // over, and the sweep goes on to its own end.
        if (kind_ == PimSweepEndKind::Stop)
            form_->btn_StopPlot->click();
        if (kind_ == PimSweepEndKind::Levelling) {
            ASSERT_EQ(rig_.sim.send("sim.release"), "OK");
        }
    }
    bool over() const override { return !form_->Engine->Running(); }
    bool stopAgain() override { return tap(form_->btn_StopPlot); }
    std::vector<std::string> endRequests() const override
    {
        // Stop and Levelling expect four requests. Running out expects eight, the same four twice
        // over, so a test that reads the tail of the log has to allow for the longer list.
        std::vector<std::string> all = kBothTonesOff;
        if (kind_ == PimSweepEndKind::RunsOut)  // the sweep's end, then the run's
            all.insert(all.end(), kBothTonesOff.begin(), kBothTonesOff.end());
        return all;
    }
    std::vector<std::string> switchKeys() const override { return {"txonoff[1]", "txonoff[2]"}; }
    std::vector<QWidget*> onIndicators() const override
    {
        // HideWatch reports a failure for a listed widget that got no hide event, so a levelling
        // lists none.
        if (kind_ == PimSweepEndKind::Levelling)
            return {};
        return {form_->PIC_RF_On, form_->btn_StopPlot};
    }
    std::string shownResult() const override { return pointsOf(*form_->SweepGraph->Trace1); }
    bool recordOffered() const override
    {
        // The report button alone is not enough: the peak message has to be showing with a text as
        // well.
        return !form_->btn_ReportPlot->isHidden() && !form_->PeakMessage->isHidden() &&
               !form_->PeakMessage->text().isEmpty();
    }
    bool finishes() const override { return kind_ == PimSweepEndKind::RunsOut; }
    void close() override
    {
        // The destructor calls close() too, so a test may already have left the screen; Exit is
        // then skipped.
        if (form_->isVisible())
            form_->Exit();
        // An EXPECT and not an ASSERT, so the queue is still drained when the engine does not come
        // to rest within 20 s.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->Engine->Running(); }, 20000));
        DrainHardwareQueue();
    }

private:
    SweepRig& rig_;
    PimSweepEndKind kind_;
    std::unique_ptr<PIMSweep2_Form> form_;
};

// Covers Stop on the DAS transmit screen, which uses one tone, here tone 2 at 890 MHz within 881
// to 894. There are no readings to hold back, so the run is caught in its periodic read of the
// tone's switch.
class DasTxEndDriver : public SweepEndDriver {
public:
    explicit DasTxEndDriver(SweepRig& rig) : rig_(rig)
    {
        form_ = openDasTx(rig_, 2, 890.0, 881.0, 894.0);
    }
    ~DasTxEndDriver() override
    {
        close();
        form_.reset();
    }
    void begin() override
    {
        form_->btn_StartTest->click();
        DrainHardwareQueue();
        // The tone has to be on before the mark is taken below; otherwise a read made by the start
        // itself could pass for the watch's.
        ASSERT_TRUE(form_->TxOn);
        // The watch's next read of the tone's switch held back.
        const size_t mark = rig_.sim.requests().size();
        ASSERT_EQ(rig_.sim.send("sim.fault txonoff[2]#1 delay 1500"), "OK");
        // The watch reads about once a second, so 3 s leaves room for its next read. That reply is
        // then held for 1.5 s, and end() presses Stop while the request is still open.
        ASSERT_TRUE(sweepEndSent(rig_.sim, kSweepEndBack2, mark, 3000));
    }
    void end() override { form_->btn_StopTest->click(); }
    bool over() const override { return !form_->Tone->Running(); }
    bool stopAgain() override { return tap(form_->btn_StopTest); }
    std::vector<std::string> endRequests() const override
    {
        // One tone means one txonoff request, followed by the txcwonoff one. Of the two switches
        // just txonoff is read back, so the list has three entries.
        return {kSweepEndOff2, "set:txcwonoff[2] 0\n", kSweepEndBack2};
    }
    std::vector<std::string> switchKeys() const override { return {"txonoff[2]", "txcwonoff[2]"}; }
    std::vector<QWidget*> onIndicators() const override { return {form_->PIC_RF_On}; }
    void close() override
    {
        if (form_->isVisible())
            form_->Exit();
        // Waits for the measurement slot as well as the tone's engine, so that the next run does
        // not find the slot still held.
        EXPECT_TRUE(QTest::qWaitFor([&] { return over() && !MeasurementSlot::Held(); }, 20000));
        DrainHardwareQueue();
    }

private:
    SweepRig& rig_;
    std::unique_ptr<DAS_Tx_Form> form_;
};

// A screen of Start Plot and Stop Plot whose run starts with its first
// reading held back and ends by running out or by Stop Plot, both tones off
// at its end. The driver below makes the screen and shows it (show()).
template <class Form>
class PlotRunEndDriver : public SweepEndDriver {
public:
    ~PlotRunEndDriver() override
    {
        // The derived part of the driver is already destroyed here, so close() and the over() it
        // calls resolve to this template's versions. A derived driver that overrides either one
        // needs its own closing in its own destructor.
        close();
        form_.reset();
    }
    void begin() override
    {
        startWithFirstReadingHeld(rig_, form_->btn_StartPlot, by_);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_FALSE(form_->btn_StopPlot->isHidden());
    }
    void end() override
    {
        // For a run that is to run out nothing is pressed; it continues once the held reading is
        // answered.
        if (by_ == RunEndBy::Stop)
            form_->btn_StopPlot->click();
    }
    bool over() const override { return !engine_->Running(); }
    bool stopAgain() override { return tap(form_->btn_StopPlot); }
    std::vector<std::string> endRequests() const override { return kBothTonesOff; }
    std::vector<std::string> switchKeys() const override { return {"txonoff[1]", "txonoff[2]"}; }
    void close() override
    {
        if (form_->isVisible())
            form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return over(); }, 20000));
        DrainHardwareQueue();
    }

protected:
    // Leaves form_ and engine_ null. A derived constructor has to call show() before it ends,
    // since begin(), over(), close() and the destructor use them unchecked.
    PlotRunEndDriver(SweepRig& rig, RunEndBy by) : rig_(rig), by_(by) {}
    // The screen, shown with its set-up sent, and the engine of its runs.
    void show(std::unique_ptr<Form> form, const MeasurementEngineCore& engine)
    {
        form_ = std::move(form);
        // Not owned: the engine belongs to the form, so over() must not be called once form_ has
        // been reset. Moving the unique_ptr leaves the form where it is, so a reference taken
        // earlier stays good.
        engine_ = &engine;
        form_->show();
        DrainHardwareQueue();
    }

    SweepRig& rig_;
    const RunEndBy by_;
    std::unique_ptr<Form> form_;

private:
    const MeasurementEngineCore* engine_ = nullptr;
};

class PimVsTimeEndDriver : public PlotRunEndDriver<PIMvsTime_Form> {
public:
    PimVsTimeEndDriver(SweepRig& rig, RunEndBy by) : PlotRunEndDriver(rig, by)
    {
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        // The rig's tones give 2*864 - 882 = 846 MHz, which this single band of 824 to 849
        // contains. The receiver and test point are set before the form is built.
        rig_.receiver.NumberOfBands = 1;
        rig_.receiver.BandMinFreq[0] = 824.0;
        rig_.receiver.BandMaxFreq[0] = 849.0;
        rig_.bar->testPoint.IMFrequency = 846.0;
        auto form = std::make_unique<PIMvsTime_Form>(nullptr, "frm_PIMvsTime");
        // Taken in a statement of its own, because inside the call to show() the move of the form
        // could be evaluated first.
        const MeasurementEngineCore& engine = form->Engine();
        show(std::move(form), engine);
        // A one-second test, so that a run left to itself ends soon.
        form_->CTestTime = 1;
    }
    // Stop Plot goes at once: a Start meanwhile waits for the end. Stopped
    // on its held first reading, the RF sign is steady; run out, it blinks
    // with the readings up to the end, and its dark phase there says nothing
    // (the screen's own tests hold the switch-off to watch it).
    std::vector<QWidget*> onIndicators() const override
    {
        if (by_ == RunEndBy::RunningOut)
            return {};
        return {form_->PIC_RF_On};
    }
    std::string shownResult() const override
    {
        // Both traces and the three axis titles go into the text, so a change to any of them shows
        // up when two results are compared.
        const PIMvsTimeGraph& g = *form_->Graph;
        return pointsOf(*g.PIMTrace) + " | " + pointsOf(*g.RLossTrace) + " | " + g.XTitle.toStdString() + " " +
               g.Y1Title.toStdString() + " " + g.Y2Title.toStdString();
    }
    bool recordOffered() const override { return !form_->btn_ReportPlot->isHidden(); }
    bool finishes() const override { return by_ == RunEndBy::RunningOut; }
};

// Covers the interference sweep, which receives without transmitting. The template's endRequests()
// still applies, so both tones are expected to be switched off and read back at its end.
class InterferenceEndDriver : public PlotRunEndDriver<FreqSweep_Form> {
public:
    InterferenceEndDriver(SweepRig& rig, RunEndBy by) : PlotRunEndDriver(rig, by)
    {
        rig_.receiver.NumberOfBands = 1;
        // A band of just 5 MHz keeps the sweep short.
        rig_.receiver.BandMinFreq[0] = 700.0;
        rig_.receiver.BandMaxFreq[0] = 705.0;
        std::unique_ptr<FreqSweep_Form> form;
        {
            // Built at start-up in the program, where its switch-off may wait.
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            form = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        // With both pauses at zero the sweep's length depends on the replies, including the one
        // held back, and not on waiting between steps.
        form->Sweep->FirstPauseMs = 0;
        form->Sweep->StepPauseMs = 0;
        const MeasurementEngineCore& engine = *form->Sweep;
        show(std::move(form), engine);
    }
    // Nothing shows a transmitter on.
    std::vector<QWidget*> onIndicators() const override { return {}; }
    bool transmits() const override { return false; }
};

// Covers the older sweep screen, ended by Stop Plot alone, so its first reading is held for the
// longer 2 s.
class OldSweepEndDriver : public PlotRunEndDriver<PIMSweep_Form> {
public:
    explicit OldSweepEndDriver(SweepRig& rig) : PlotRunEndDriver(rig, RunEndBy::Stop)
    {
        rig_.generator.NumberOfBands = 1;
        rig_.generator.BandMinFreq[0] = 728.0;
        rig_.generator.BandMaxFreq[0] = 757.0;
        rig_.generator.NoCalTx = true;
        rig_.receiver.NumberOfBands = 2;
        rig_.receiver.BandMinFreq[0] = 698.0;
        rig_.receiver.BandMaxFreq[0] = 722.0;
        rig_.receiver.BandMinFreq[1] = 779.6;
        rig_.receiver.BandMaxFreq[1] = 798.0;
        rig_.bar->hardware.Model = "700MHz";
        auto form = std::make_unique<PIMSweep_Form>(nullptr, "PIM Sweep Old");
        const MeasurementEngineCore& engine = *form->Engine;
        show(std::move(form), engine);
    }
    void begin() override
    {
        // A failed ASSERT in the base begin() returns from that function only, so the failure has
        // to be looked for before going on.
        PlotRunEndDriver::begin();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(form_->Running);
    }
    std::vector<QWidget*> onIndicators() const override { return {form_->PIC_RF_On, form_->btn_StopPlot}; }
    std::string shownResult() const override { return pointsOf(*form_->SweepGraph->Trace1); }
    bool recordOffered() const override { return !form_->btn_ReportPlot->isHidden(); }
};

}  // namespace

SweepRig::SweepRig()
{
    // A constructor cannot use ASSERT, so a simulator that did not start is reported here and
    // construction goes on.
    EXPECT_TRUE(sim.ok()) << sim.why();
    root.write("/dev/pwm", "");
    bar = std::make_unique<TestStatusBar>(root, 0);
    Gp_Generator = &generator;
    Gp_Receiver = &receiver;
    Gp_Buzzer = &buzzer;
    STATUS_PAsTempShutDown_Alarm = false;
    // The slot is shared by the whole process, so one left held by an earlier test would otherwise
    // carry over into this one.
    MeasurementSlot::Clear();
    receiver.MinRSSI = -140.0;
    receiver.MaxRSSI = -60.0;
    receiver.HasFwdRevPower = 1;
    receiver.RevPowerAlarmLevel = 100.0;
    generator.MinTxPower = 20.0;
    generator.MaxTxPower = 46.0;
    PimTestPoint& tp = bar->testPoint;
    // These tones put the third-order product 2*F1 - F2 at 846 MHz, the value the drivers' receive
    // bands and windows are chosen around where they use this test point.
    tp.F1 = 864.0;
    tp.F2 = 882.0;
    tp.IM = 3;
    tp.Units = 1;
    tp.TargetTxPower = 43.0;
    tp.PassIMLevel = -97.0;
    tp.MargIMLevel = -77.0;
    tp.LevelTolerance = 0.2;
    tp.NeedCal = false;
}

SweepRig::~SweepRig()
{
    // Queued hardware work has to finish first: the global pointers are cleared next, and the
    // members they point to are destroyed after this body.
    HardwareQueue::Instance().WaitForAll();
    Gp_Buzzer = nullptr;
    Gp_Receiver = nullptr;
    Gp_Generator = nullptr;
    MeasurementSlot::Clear();
}

std::unique_ptr<DAS_Tx_Form> openDasTx(SweepRig& rig, int tone, double freqMHz, double lowMHz, double highMHz)
{
    // Created once and left in place for later tests, so nothing here deletes it.
    if (!Gp_NumericKeyPad)
        Gp_NumericKeyPad = new KeyPad;
    rig.generator.NoCalTx = true;
    auto form = std::make_unique<DAS_Tx_Form>(nullptr, "DAS Tx", Qt::Window);
    // One band is filled in, matching the BandCount of 1. The values are written before show(),
    // and TestMinutes stays as the form set it. The screen is returned without draining the queue,
    // so a caller that marks the log has to drain first.
    form->ToneNumber = tone;
    form->ToneFreq = freqMHz;
    form->FreqMin[0] = lowMHz;
    form->FreqMax[0] = highMHz;
    form->BandCount = 1;
    form->TonePower = 20.0;
    form->PowerMin = 20.0;
    form->PowerMax = 30.0;
    form->MinutesMin = 5;
    form->MinutesMax = 120;
    form->MinutesStep = 5;
    form->show();
    return form;
}

std::unique_ptr<SweepEndDriver> makePimSweepEnd(SweepRig& rig, PimSweepEndKind kind)
{
    return std::make_unique<PimSweepEndDriver>(rig, kind);
}

std::unique_ptr<SweepEndDriver> makeOldSweepEnd(SweepRig& rig)
{
    return std::make_unique<OldSweepEndDriver>(rig);
}

std::unique_ptr<SweepEndDriver> makeDasTxEnd(SweepRig& rig)
{
    return std::make_unique<DasTxEndDriver>(rig);
}

std::unique_ptr<SweepEndDriver> makePimVsTimeEnd(SweepRig& rig, RunEndBy by)
{
    return std::make_unique<PimVsTimeEndDriver>(rig, by);
}

std::unique_ptr<SweepEndDriver> makeInterferenceEnd(SweepRig& rig, RunEndBy by)
{
    return std::make_unique<InterferenceEndDriver>(rig, by);
}

// ---- The warning box's log ------------------------------------------------------------

WarningBoxLog::WarningBoxLog(std::function<bool()> answerWhen, int timeoutMs)
    : answerWhen_(std::move(answerWhen)), timeoutMs_(timeoutMs)
{
    // The box is polled from a timer because a modal box runs its own event loop, and the test's
    // own code does not get control back until it is answered. The polling therefore needs a
    // running event loop on this thread.
    clock_.start();
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
}

bool WarningBoxLog::showsMayBeOn()
{
    QWidget* box = Gp_WarningOK;
    if (!box || !box->isVisible())
        return false;
    const QLabel* label = box->findChild<QLabel*>("lbl_Message");
    return label && label->text().contains(HWFAULT_MayBeOnLine);
}

void WarningBoxLog::poll()
{
    QWidget* box = Gp_WarningOK;
    // A box covered by another modal one counts as not shown, and its time starts afresh when it
    // is on top again. The value -1 means that no box is being timed.
    if (!box || !box->isVisible() || QApplication::activeModalWidget() != box) {
        shownAt_ = -1;
        return;
    }
    if (shownAt_ < 0)
        shownAt_ = clock_.elapsed();
    // Time counts from the poll that first saw the box. With a limit of 3000 ms and a box first
    // seen at 100, the first poll after 3100 answers it, whatever answerWhen_ says, and marks it
    // timedOut. Without an answerWhen_ the box is answered at the poll that finds it.
    const bool timedOut = clock_.elapsed() - shownAt_ > timeoutMs_;
    if (!timedOut && answerWhen_ && !answerWhen_())
        return;
    Box seen;
    seen.caption = box->windowTitle().toStdString();
    seen.text = box->findChild<QLabel*>("lbl_Message")->text().toStdString();
    seen.timedOut = timedOut;
    boxes.push_back(seen);
    // The record and the reset come before the click, because the click may lead straight on to
    // another box, which then has to be timed from its own start.
    shownAt_ = -1;
    clickButton(box, "btn_OK");
}

// ---- The watch on what shows the transmitter on ----------------------------------------

HideWatch::HideWatch(std::vector<QWidget*> widgets, std::function<bool()> ok)
    : widgets_(std::move(widgets)), ok_(std::move(ok)), lastHideOk_(widgets_.size(), -1)
{
    for (QWidget* w : widgets_)
        w->installEventFilter(this);
}

HideWatch::~HideWatch()
{
    // The watched widgets are used through raw pointers, so the watch has to be destroyed before
    // the screen that owns them.
    for (QWidget* w : widgets_)
        w->removeEventFilter(this);
}

bool HideWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        for (size_t i = 0; i < widgets_.size(); ++i)
            if (widgets_[i] == watched)
                lastHideOk_[i] = ok_() ? 1 : 0;
    }
    // The event is passed on, so watching does not change how the widget behaves.
    return QObject::eventFilter(watched, event);
}

bool HideWatch::hiddenWhenOk() const
{
    // Stops at the first widget that fails, so one failure is added per call. An empty list
    // passes, as for runs that name no indicator.
    for (size_t i = 0; i < widgets_.size(); ++i) {
        if (!widgets_[i]->isHidden()) {
            ADD_FAILURE() << widgets_[i]->objectName().toStdString() << " still shown";
            return false;
        }
        if (lastHideOk_[i] != 1) {
            ADD_FAILURE() << widgets_[i]->objectName().toStdString()
                          << (lastHideOk_[i] == 0 ? " hidden before the switch-off was done" : " never shown on");
            return false;
        }
    }
    return true;
}
