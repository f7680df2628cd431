// A hardware server that fails a measurement while it runs, on every
// measurement screen: the box comes at once and is painted while the
// switch-off is still on its way, the GUI thread goes on, the transmitter
// ends off (or the box says it may not be), nothing is shown that no reading
// gave, and the next Start, with the fault gone, sends the set-up again and
// measures as an undisturbed run does.
//
// One table over the screens and the fault kinds: each screen has a small
// driver (open, start, what it shows, stop), each cell runs the same body.
#include "CableLossFlows.h"
#include "DasFixture.h"
#include "DtxFixture.h"
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "HwTimeout.h"
#include "InstrumentObjects.h"
#include "LivePimFixture.h"
#include "ModalAnswer.h"
#include "OlderDistanceScreens.h"
#include "PIMvsTimeFixture.h"
#include "RemoteClient.h"
#include "SweepBoxAnswerer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "foundation/MeasurementEngine.h"
#include "instrument/HardwareFault.h"
#include "instrument/Meter3Range.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/CableLossGraph.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/PIMvsDistanceGraph.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/distance/RLossVsDistanceGraph.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "measure/sweep/RxRSSIvsTimeGraph.h"
#include "shell/ModelSpecific_V3.h"
#include "toolkit/Artwork.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MyLable.h"
#include "toolkit/frm_WarningOK.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Requests = std::vector<std::string>;

// The client's limit while a cell runs: a silent server fails a request
// this late.
constexpr int kLimitMs = 500;

// What the test saw of the box raised by the fault.
struct BoxSeen {
    bool shown = false;
    qint64 afterMs = -1;           // from the fault to the box on screen
    bool offPendingAtShow = false; // the switch-off had not gone out yet
    std::string caption;
    std::string text;              // once the switch-off was done
    qint64 gapBeforeBoxMs = 0;     // longest GUI gap from the fault to the box
    qint64 longestGuiGapMs = 0;    // while the box was up
};

std::string labelText(QWidget* box) { return box->findChild<QLabel*>("lbl_Message")->text().toStdString(); }

// Answers the "Hardware Error" box once the hardware queue has run the jobs
// it had when the box came, keeping what it showed.
void answerFaultBox(BoxSeen* seen, const QElapsedTimer* sinceFault, GuiTicks* ticks, int timeoutMs)
{
    answerModal(
        "Warining OK",
        [=](QWidget* box) {
            seen->shown = true;
            seen->afterMs = sinceFault->elapsed();
            const HardwareQueue::Ticket last = HardwareQueue::Instance().Last();
            seen->offPendingAtShow = !HardwareQueue::Instance().Done(last);
            seen->gapBeforeBoxMs = ticks->longestGapMs();
            ticks->restart();
            seen->caption = box->windowTitle().toStdString();
            // The switch-off and its done, which may add a line to the box.
            EXPECT_TRUE(QTest::qWaitFor([&] { return HardwareQueue::Instance().Done(last); }, 40000));
            QTest::qWait(100);
            seen->text = labelText(box);
            seen->longestGuiGapMs = ticks->longestGapMs();
            clickButton(box, "btn_OK");
        },
        timeoutMs);
}

std::string state(const HwSim& sim, const std::string& key)
{
    std::string reply = sim.exchange("get:" + key + "\n");
    return reply.substr(0, reply.find('\n'));
}

const char* const kDistanceText = "No answer from the hardware server.\nMeasurement Aborted!";

// A measurement screen as the table drives it.
class Screen {
public:
    virtual ~Screen() = default;
    virtual const HwSim& sim() const = 0;
    // Shows the screen with its set-up drained (calibrated, if it must be).
    virtual void open() = 0;
    // Start: a running measurement returns at its first readings; a sweep
    // returns when its Start does.
    virtual void start() = 0;
    // Waits for the result an undisturbed run is compared by.
    virtual void complete() {}
    // The readings or points shown.
    virtual int shown() = 0;
    // The result compared with the undisturbed run's, and how closely.
    virtual std::vector<double> values() = 0;
    virtual double tolerance() const { return 0.5; }
    // A result text compared as it is (a label), "" when none.
    virtual std::string resultText() { return ""; }
    virtual bool running() = 0;
    virtual void stop() {}
    virtual void close() = 0;

    // The request the fault is put on.
    virtual std::string readingKey() const { return "rxmagangfwdrev"; }
    // True: the fault comes while the measurement runs; false: it is armed
    // before Start and meets the sweep's first reading.
    virtual bool faultWhileRunning() const { return false; }
    // When the first reading is due after Start (armed faults).
    virtual int firstReadingMs() const { return 0; }
    virtual std::string boxText() const { return HWFAULT_NoReplyText; }
    // A receive frequency (kHz) set behind the screen's back before the next
    // Start, as a restarted server forgets its settings; 0 none.
    virtual long tuneAway() const { return 0; }
    // The screen's own checks once the box is answered.
    virtual void afterFault() {}
    // The screen's own checks of the next Start's requests.
    virtual void checkStart(const Requests&) {}
};

// Runs a gtest fixture's SetUp and TearDown around a driver's life.
template <typename Fixture>
class Rig : public Fixture {
public:
    Rig() { this->SetUp(); }
    ~Rig() override { this->TearDown(); }
    void TestBody() override {}
};

// The live PIM screen with its tones on.
class LivePimScreen : public Screen, public Rig<LivePim> {
public:
    const HwSim& sim() const override { return LivePim::sim; }
    void open() override
    {
        LivePim::open();
        settle();
    }
    void start() override { on(2); }
    int shown() override { return LivePim::screen->PIMTrace->count(); }
    std::vector<double> values() override { return {LivePim::screen->LastReading}; }
    double tolerance() const override { return 1.0; }
    bool running() override { return LivePim::screen->TxOn != 0; }
    void stop() override
    {
        LivePim::screen->btn_Off_Clicked();
        settle();
    }
    void close() override { LivePim::screen->btn_Exit_Clicked(); }
    bool faultWhileRunning() const override { return true; }
    long tuneAway() const override { return 710000; }
    void afterFault() override { EXPECT_EQ(LivePim::screen->TxOn, 0); }
    // The set-up goes out again before the tones.
    void checkStart(const Requests& sent) override
    {
        const auto at = [&](const std::string& r) { return std::find(sent.begin(), sent.end(), r) - sent.begin(); };
        EXPECT_LT(at("get:rxfreq\n"), at("set:txonoff[1] 1\n"));
        EXPECT_LT(at("set:txlevel[1] 43000\n"), at("set:txonoff[1] 1\n"));
    }
};

// The PIM-vs-time test running.
class PimVsTimeScreen : public Screen, public Rig<PIMvsTimeScreen> {
public:
    const HwSim& sim() const override { return PIMvsTimeScreen::sim; }
    void open() override
    {
        form->CTestTime = 60;
        form->show();
    }
    void start() override { firstPoint(); }
    void complete() override { ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 2; }, 3000)); }
    int shown() override { return pim().count(); }
    std::vector<double> values() override { return {pim().at(1)->Y}; }
    bool running() override { return form->Running.load() != 0; }
    void stop() override
    {
        form->Stop();
        DrainHardwareQueue();
    }
    void close() override { form->Exit(); }
    bool faultWhileRunning() const override { return true; }
    long tuneAway() const override { return 830000; }
    void afterFault() override { EXPECT_EQ(form->Running.load(), 0); }
};

// The DAS receive screen reading a -70 dBm uplink, its capture running.
class DasRxScreen : public Screen, public Rig<DasTest> {
public:
    const HwSim& sim() const override { return DasTest::sim; }
    void open() override
    {
        rx->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rx->ResetPending; }, 3000));
    }
    void start() override
    {
        rx->btn_Start_Clicked();
        ASSERT_TRUE(rx->ReadingOn);
        // A reading of this start's own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rx->ResetPending; }, 3000));
        ASSERT_EQ(DasTest::sim.send("sim.scenario " + quietScenario(-70.0, rx->RxFreq)), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return rx->Reading == -70.0; }, 3000)) << rx->Reading;
        ASSERT_TRUE(QTest::qWaitFor([&] { return lastBuzz() == "1 2000"; }, 2000));
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            pointsAtFault = rx->Graph->RssiTrace->count();
        }
    }
    int shown() override
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        return rx->Graph->RssiTrace->count();
    }
    std::vector<double> values() override { return {rx->Reading}; }
    double tolerance() const override { return 0.0; }
    bool running() override { return rx->ReadingOn; }
    void stop() override { rx->btn_Stop_Clicked(); }
    void close() override { rx->btn_Exit_Clicked(); }
    bool faultWhileRunning() const override { return true; }
    long tuneAway() const override { return 720000; }
    void afterFault() override
    {
        EXPECT_FALSE(rx->ReadingOn);
        EXPECT_FALSE(rx->Recording);
        EXPECT_FALSE(rx->btn_Start->isHidden());
        EXPECT_EQ(lastBuzz(), "0");
        // The receiver's made-up value is nowhere: not the reading, not the capture.
        EXPECT_EQ(rx->Reading, -70.0);
        EXPECT_EQ(rx->MaxReading, -70.0);
        const size_t from = mark();
        QTest::qWait(300);
        EXPECT_TRUE(since(from).empty());
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        D3RangeTrace& t = *rx->Graph->RssiTrace;
        EXPECT_GE(t.count(), pointsAtFault);
        for (int i = pointsAtFault; i < t.count(); ++i)
            EXPECT_EQ(t.at(i)->Y, -70.0) << i;
    }

    int pointsAtFault = 0;
};

// The receive-band interference sweep over 700-705 MHz, one interferer.
class InterferenceScreen : public Screen {
public:
    InterferenceScreen()
    {
        EXPECT_TRUE(sim_.ok()) << sim_.why();
        root_.write("/dev/pwm", "");
        bar_ = std::make_unique<TestStatusBar>(root_, 0);
        buzzer_ = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer_.get();
        PimTestPoint& tp = bar_->testPoint;
        tp.TargetTxPower = 43.0;
        tp.PassIMLevel = -97.0;
        tp.MargIMLevel = -77.0;
        tp.Units = 1;
        tp.BuzzerOn = 1;
        Gp_Generator = &gen_;
        Gp_Receiver = &rx_;
        rx_.NumberOfBands = 1;
        rx_.BandMinFreq[0] = 700.0;
        rx_.BandMaxFreq[0] = 705.0;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        {
            // Built at start-up in the program, where its switch-off may wait.
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            form_ = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        form_->Sweep->FirstPauseMs = 0;
        form_->Sweep->StepPauseMs = 0;
        form_->Initialize();
    }
    ~InterferenceScreen() override
    {
        form_.reset();
        Gp_Generator = nullptr;
        Gp_Receiver = nullptr;
        Gp_Buzzer = nullptr;
    }
    const HwSim& sim() const override { return sim_; }
    void open() override { form_->show(); }
    void start() override { form_->Start(); }
    void complete() override
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Running; }, 20000));
        if (finished_ < 0)
            finished_ = shown();
    }
    int shown() override { return form_->Graph->Band1Trace->count(); }
    std::vector<double> values() override
    {
        std::vector<double> out;
        for (int i = 0; i < shown(); ++i)
            out.push_back(form_->Graph->Band1Trace->at(i)->Y);
        return out;
    }
    bool running() override { return form_->Running; }
    void close() override { form_->Exit(); }
    // The first reading is due half a second after the start.
    int firstReadingMs() const override { return 500; }
    long tuneAway() const override { return 830000; }
    // The failed sweep took no reading: the finished one stays on the plot.
    void afterFault() override { EXPECT_EQ(shown(), finished_); }

private:
    TestRoot root_;
    HwSim sim_{R"({"noise_floor_dbm": -200, "noise_jitter_db": 0,
                   "interferers": [{"freq_mhz": 702.0, "level_dbm": -80}]})"};
    std::unique_ptr<TestStatusBar> bar_;
    std::unique_ptr<Buzzer> buzzer_;
    Generator gen_;
    Receiver rx_;
    std::unique_ptr<FreqSweep_Form> form_;
    int finished_ = -1;  // the points of the first finished sweep
};

// The PIM sweep screen with the model table's plan of hardware ID 302.
class PimSweepScreen : public Screen {
public:
    PimSweepScreen()
    {
        EXPECT_TRUE(sim_.ok()) << sim_.why();
        root_.write("/dev/pwm", "");
        buzzer_ = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer_.get();
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        STATUS_PAsTempShutDown_Alarm = false;
        PIMSweep2_Form::ConfigSweepFreqHook = MODSPC_PIMSweep2_ConfigSweepFreq;
        EXPECT_EQ(o_.Load(302), 0);
    }
    ~PimSweepScreen() override
    {
        PIMSweep2_Form::ConfigSweepFreqHook = {};
        Gp_Buzzer = nullptr;
    }
    const HwSim& sim() const override { return sim_; }
    void open() override
    {
        o_.sweep->show();
        DrainHardwareQueue();
    }
    void start() override
    {
        finished_ = std::make_unique<QSignalSpy>(o_.sweep.get(), &PIMSweep2_Form::RunFinished);
        o_.sweep->Start();
    }
    void complete() override
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished_->count() > 0; }, 30000));
        DrainHardwareQueue();
        if (kept_ < 0)
            kept_ = shown();
    }
    int shown() override
    {
        int n = 0;
        for (int t = 1; t <= 4; ++t)
            n += o_.sweep->SweepGraph->TraceOf(t)->count();
        return n;
    }
    std::vector<double> values() override
    {
        std::vector<double> out;
        for (int t = 1; t <= 4; ++t) {
            D3RangeTrace* trace = o_.sweep->SweepGraph->TraceOf(t);
            for (int i = 0; i < trace->count(); ++i)
                out.push_back(trace->at(i)->Y);
        }
        return out;
    }
    bool running() override { return o_.sweep->Running; }
    void close() override { o_.sweep->Exit(); }
    long tuneAway() const override { return 700000; }
    // The failed run took no reading: the finished sweep stays, offered for
    // recording while the transmitter is known off.
    void afterFault() override
    {
        EXPECT_EQ(shown(), kept_);
        EXPECT_EQ(o_.sweep->btn_ReportPlot->isHidden(), MEAS_TxMayBeOn());
    }

private:
    TestRoot root_;
    HwSim sim_{R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": 20})"};
    std::unique_ptr<Buzzer> buzzer_;
    InstrumentObjects o_;
    std::unique_ptr<QSignalSpy> finished_;
    int kept_ = -1;  // the points of the first finished sweep
};

// The cable-loss screen, calibrated, on 50 m of cable with 8 dB per 100 m
// ended by an open (the plan of hardware ID 301).
class CableLossScreen : public Screen {
public:
    CableLossScreen() { EXPECT_TRUE(rig_.sim.ok()) << rig_.sim.why(); }
    const HwSim& sim() const override { return rig_.sim; }
    void open() override
    {
        rig_.screen->show();
        SweepBoxAnswerer prompts(rig_.sim);
        ASSERT_EQ(clossflow::calibrate(*rig_.screen), 0);
        ASSERT_EQ(rig_.sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
        DrainHardwareQueue();
    }
    void start() override { QTest::mouseClick(rig_.screen->btn_StartPlot, Qt::LeftButton); }
    void complete() override
    {
        ASSERT_TRUE(clossflow::idle(*rig_.screen));
        DrainHardwareQueue();
    }
    int shown() override { return rig_.screen->Graph->Trace->count(); }
    std::vector<double> values() override
    {
        std::vector<double> out;
        for (int i = 0; i < shown(); ++i)
            out.push_back(rig_.screen->Graph->Trace->at(i)->Y);
        return out;
    }
    std::string resultText() override { return rig_.screen->lbl_AverageLoss->text().toStdString(); }
    bool running() override { return rig_.screen->SweepRunning(); }
    void close() override { rig_.screen->btn_Exit_Clicked(); }
    std::string readingKey() const override { return "s11dbdeg"; }
    std::string boxText() const override { return kDistanceText; }
    // Nothing plotted, and no average of the last result under the cleared graph.
    void afterFault() override
    {
        EXPECT_EQ(shown(), 0);
        EXPECT_EQ(resultText(), "");
    }

private:
    olddist::CableLossRig rig_;
};

// The return loss vs distance screen, calibrated, on a feed line with a
// 12 dB fault at 37 m (the plan of hardware ID 308, 121 points).
class RLossVsDistanceScreen : public Screen {
public:
    RLossVsDistanceScreen()
    {
        EXPECT_TRUE(rig_.sim.ok()) << rig_.sim.why();
        MSGBOX_CreateSharedBoxes();
    }
    const HwSim& sim() const override { return rig_.sim; }
    void open() override
    {
        rig_.screen->show();
        calibrate();
    }
    // The Sweep button, without a progress box.
    void start() override
    {
        if (rig_.screen->NeedsCalibration)
            calibrate();
        QTest::mouseClick(rig_.screen->btn_Sweep, Qt::LeftButton);
    }
    void complete() override
    {
        ASSERT_TRUE(rig_.screen->HaveResult);
        DrainHardwareQueue();
    }
    int shown() override { return rig_.screen->Graph->Trace->count(); }
    // Position and level of the highest point of the plotted trace.
    std::vector<double> values() override
    {
        D3RangeTrace* t = rig_.screen->Graph->Trace;
        int lo = 0, hi = 0;
        t->GetMinMaxYPoint(&lo, &hi);
        return {t->at(hi)->X, t->at(hi)->Y};
    }
    bool running() override { return false; }
    void close() override { rig_.screen->Exit(); }
    std::string readingKey() const override { return "s11dbdeg"; }
    std::string boxText() const override { return kDistanceText; }
    void afterFault() override { EXPECT_EQ(shown(), 0); }

private:
    void calibrate()
    {
        SweepBoxAnswerer prompts(rig_.sim);
        rig_.screen->Calibrate();
        ASSERT_FALSE(rig_.screen->NeedsCalibration);
        ASSERT_EQ(rig_.sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
        DrainHardwareQueue();
    }

    olddist::RLossVsDistanceRig rig_;
};

// The older distance-to-PIM screen, calibrated on the PIM standard, on a feed
// line with a PIM source at 40 m (the plan of hardware ID 301).
class PimVsDistanceScreen : public Screen {
public:
    PimVsDistanceScreen() { EXPECT_TRUE(rig_.sim.ok()) << rig_.sim.why(); }
    const HwSim& sim() const override { return rig_.sim; }
    void open() override
    {
        rig_.f->show();
        press("btn_Cal");
        ASSERT_FALSE(rig_.f->NeedsCalibration);
        ASSERT_EQ(rig_.sim.send(R"(sim.scenario {"cable": {"port": "line"}})"), "OK");
        DrainHardwareQueue();
    }
    void start() override { press("btn_StartPlot"); }
    void complete() override
    {
        ASSERT_TRUE(rig_.f->HaveResult);
        DrainHardwareQueue();
    }
    int shown() override { return rig_.f->Graph->PIMTrace->count(); }
    // Where the highest point of the plotted trace lies, and its level.
    std::vector<double> values() override
    {
        double minY = 0, minX = 0, maxY = 0, maxX = 0;
        rig_.f->Graph->PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
        return {maxX, maxY};
    }
    bool running() override { return false; }
    void close() override { rig_.f->hide(); }
    std::string boxText() const override { return kDistanceText; }

private:
    // Start, answered in the set-up dialog with the button (btn_Cal or
    // btn_StartPlot); a calibration's prompt is answered with OK.
    void press(const char* button)
    {
        answerModal("ConfigPIMvsDistance", [button](QWidget* d) {
            if (std::string(button) == "btn_Cal")
                answerModalClick("Warining OK", "btn_OK");
            clickButton(d, button);
        });
        clickButton(rig_.f.get(), "btn_StartPlot");
    }

    olddist::PimVsDistanceRig rig_;
};

// The distance screen, both halves calibrated on the feed line of model 301,
// measuring both halves (the fault on distance to PIM's reading) or distance
// to fault alone (the fault on its reading).
class DtxScreen : public Screen, public Rig<dtxtest::Dtx> {
public:
    explicit DtxScreen(bool pimHalf) : pimHalf_(pimHalf) { Dtx::start(dtxtest::P301); }
    const HwSim& sim() const override { return *Dtx::sim; }
    void open() override
    {
        Dtx::screen->show();
        calibrateBoth();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (!pimHalf_)
            Dtx::screen->chk_DTP_Active->setChecked(false);
        DrainHardwareQueue();
    }
    void start() override
    {
        from_ = mark();
        Dtx::screen->btn_Start_Clicked();
    }
    void complete() override
    {
        ASSERT_TRUE(dtxflow::idle(*Dtx::screen));
        DrainHardwareQueue();
    }
    int shown() override
    {
        return Dtx::screen->DistanceGraph->PIMTrace->count() + Dtx::screen->DistanceGraph->RLossTrace->count();
    }
    // Where and how high the peaks of the halves measured are.
    std::vector<double> values() override
    {
        std::vector<double> out;
        if (pimHalf_) {
            const auto [at, level] = peak(Dtx::screen->DTP_DistanceData);
            out.insert(out.end(), {at, level});
        }
        const auto [at, level] = peak(Dtx::screen->DTF_DistanceData);
        out.insert(out.end(), {at, level});
        return out;
    }
    bool running() override { return Dtx::screen->SweepRunning(); }
    void close() override { Dtx::screen->btn_Exit_Clicked(); }
    std::string readingKey() const override { return pimHalf_ ? "rxmagangfwdrev" : "s11dbdeg"; }
    std::string boxText() const override { return kDistanceText; }
    // The failed run took no reading (its first one failed): the finished
    // one's data stays; a failed distance-to-PIM half does not go on to the
    // fault half.
    void afterFault() override
    {
        EXPECT_EQ(Dtx::screen->DTP_HaveValidData, pimHalf_);
        EXPECT_TRUE(Dtx::screen->DTF_HaveValidData);
        // RF ON stays only while the switch-off could not be confirmed.
        EXPECT_EQ(Dtx::screen->PIC_RF_On->isVisible(), !Dtx::screen->Engine.OffConfirmed());
        if (pimHalf_) {
            const Requests sent = Dtx::sim->requests(from_);
            EXPECT_EQ(std::count(sent.begin(), sent.end(), "get:s11dbdeg\n"), 0);
        }
    }

private:
    bool pimHalf_;
    size_t from_ = 0;
};

template <bool PimHalf>
std::unique_ptr<Screen> makeDtx()
{
    return std::make_unique<DtxScreen>(PimHalf);
}

// A fault kind: what is put on the reading's key, and when the request
// fails by itself (the client's limit for a server that does not answer).
struct Fault {
    const char* name;
    const char* kind;
    int failsAfterMs;
};

const Fault kErrorReply{"ErrorReply", "ERROR 1", 0};
const Fault kNoReply{"NoReply", "silent", kLimitMs};
const Fault kServerGone{"ServerGone", "refuse 1500", 0};
const Fault kUnreadable{"UnreadableReply", "reply xyz\\n", 0};
const Fault kLateReply{"LateReply", "delay 800", kLimitMs};
const Fault kEmptyReply{"EmptyReply", "empty", 0};
const Fault kTooFewValues{"TooFewValues", "few", 0};

struct Row {
    const char* screen;
    std::function<std::unique_ptr<Screen>()> make;
    Fault fault;
};

template <typename S>
std::unique_ptr<Screen> make()
{
    return std::make_unique<S>();
}

std::vector<Row> table()
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<Screen>()> make;
        std::vector<Fault> extra;
    } screens[] = {
        {"LivePim", make<LivePimScreen>, {kUnreadable, kLateReply}},
        {"PimVsTime", make<PimVsTimeScreen>, {}},
        {"DasRx", make<DasRxScreen>, {kEmptyReply, kTooFewValues}},
        {"InterferenceSweep", make<InterferenceScreen>, {}},
        {"PimSweep", make<PimSweepScreen>, {}},
        {"CableLoss", make<CableLossScreen>, {kEmptyReply}},
        {"RLossVsDistance", make<RLossVsDistanceScreen>, {}},
        {"PimVsDistance", make<PimVsDistanceScreen>, {}},
        {"DistanceBothHalves", makeDtx<true>, {}},
        {"DistanceToFault", makeDtx<false>, {}},
    };
    std::vector<Row> rows;
    for (const auto& s : screens) {
        std::vector<Fault> faults{kErrorReply, kNoReply, kServerGone};
        faults.insert(faults.end(), s.extra.begin(), s.extra.end());
        for (const Fault& f : faults)
            rows.push_back({s.name, s.make, f});
    }
    return rows;
}

void PrintTo(const Row& row, std::ostream* out) { *out << row.screen << " / " << row.fault.kind; }

class HardwareFault : public ::testing::TestWithParam<Row> {};

}  // namespace

// The screen measures undisturbed; then the fault meets its reading: the box
// within a second of the failure while a GUI timer keeps firing, the
// transmitter off in the simulator unless the box says it may not be, nothing
// shown after the box; with the fault cleared (and the receiver tuned away),
// the next Start measures what the undisturbed run measured.
TEST_P(HardwareFault, StopsAtOnceAndTheNextStartMeasuresAsBefore)
{
    const Row& row = GetParam();
    const Fault& c = row.fault;
    HwTimeout limit(kLimitMs);
    std::unique_ptr<Screen> screen = row.make();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const HwSim& sim = screen->sim();
    ASSERT_TRUE(sim.ok()) << sim.why();

    screen->open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    screen->start();
    screen->complete();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::vector<double> undisturbed = screen->values();
    const std::string undisturbedText = screen->resultText();
    ASSERT_FALSE(undisturbed.empty());
    screen->stop();

    GuiTicks ticks(10);
    BoxSeen seen;
    QElapsedTimer sinceFault;
    answerFaultBox(&seen, &sinceFault, &ticks, screen->firstReadingMs() + c.failsAfterMs + 5000);
    const std::string arm = "sim.fault " + screen->readingKey() + " " + c.kind;
    qint64 dueMs = c.failsAfterMs;
    if (screen->faultWhileRunning()) {
        screen->start();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ticks.restart();
        sinceFault.start();
        ASSERT_EQ(sim.send(arm), "OK");
    } else {
        ASSERT_EQ(sim.send(arm), "OK");
        ticks.restart();
        sinceFault.start();
        dueMs += screen->firstReadingMs();
        screen->start();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown && !seen.text.empty() && !screen->running(); },
                                c.failsAfterMs + 45000));
    const int shownAtBox = screen->shown();

    EXPECT_EQ(seen.caption, HWFAULT_Caption);
    EXPECT_LT(seen.afterMs, dueMs + 1000 + 350);
    EXPECT_LT(seen.gapBeforeBoxMs, 500);
    EXPECT_LT(seen.longestGuiGapMs, 500);
    screen->afterFault();
    QTest::qWait(1600);  // the refused connections' time is over
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    const std::string mayBeOn = screen->boxText() + "\n" + HWFAULT_MayBeOnLine;
    EXPECT_TRUE(seen.text == mayBeOn || seen.text == screen->boxText()) << seen.text;
    if (seen.text != mayBeOn) {
        EXPECT_EQ(state(sim, "txonoff[1]"), "OK 0");
        EXPECT_EQ(state(sim, "txonoff[2]"), "OK 0");
    }
    EXPECT_EQ(screen->shown(), shownAtBox);

    if (screen->tuneAway() != 0)
        sim.exchange("set:rxfreq " + std::to_string(screen->tuneAway()) + "\n");
    const size_t from = sim.requests().size();
    screen->start();
    screen->complete();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    screen->checkStart(sim.requests(from));
    const std::vector<double> again = screen->values();
    ASSERT_EQ(again.size(), undisturbed.size());
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_NEAR(again[i], undisturbed[i], screen->tolerance()) << i;
    EXPECT_EQ(screen->resultText(), undisturbedText);
    screen->stop();
    screen->close();
}

INSTANTIATE_TEST_SUITE_P(Screens, HardwareFault, ::testing::ValuesIn(table()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.screen) + "_" + info.param.fault.name;
                         });

// A switch-off that fails every try adds its line to the open box; once it
// goes out again, a later failure's box has no such line.
TEST_F(LivePim, AnUnconfirmedSwitchOffSaysTheTransmitterMayStillBeOn)
{
    open();
    settle();
    for (const bool offFails : {true, false}) {
        SCOPED_TRACE(offFails ? "switch-off fails" : "switch-off goes out");
        on(2);
        GuiTicks ticks(10);
        BoxSeen seen;
        QElapsedTimer sinceFault;
        answerFaultBox(&seen, &sinceFault, &ticks, 3000);
        sinceFault.start();
        if (offFails) {
            ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
        }
        const size_t from = mark();
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 ERROR 1"), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.shown && !seen.text.empty(); }, 10000));
        EXPECT_EQ(seen.caption, HWFAULT_Caption);
        // Three tries 200 ms apart: the box was up before they ended.
        if (offFails) {
            EXPECT_TRUE(seen.offPendingAtShow);
        }
        const std::string expected =
            offFails ? std::string(HWFAULT_NoReplyText) + "\n" + HWFAULT_MayBeOnLine : HWFAULT_NoReplyText;
        EXPECT_EQ(seen.text, expected);
        // The switch-off's two requests, tried three times when they fail.
        const auto sent = sim.requests(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "set:txonoff[2] 0\n"), offFails ? MEAS_OffTries : 1);
        sim.send("sim.clear");
        screen->btn_Off_Clicked();
        settle();
    }
}

// A remote client's error box is open when live PIM's switch-off cannot be
// confirmed: the warning takes its place at once, and the client's refusals,
// meanwhile and after, neither hide it nor pile up behind it: the busy box
// follows it once.
TEST_F(LivePim, TheMayBeOnWarningTakesTheRemoteErrorBoxsPlace)
{
    open();
    settle();
    on(2);
    auto showing = [] {
        return Gp_WarningOK->isVisible()
                   ? (Gp_WarningOK->windowTitle() + "|" + Gp_WarningOK->findChild<QLabel*>("lbl_Message")->text())
                         .toStdString()
                   : std::string();
    };
    std::atomic<bool> quiet{false};
    std::thread client([&quiet] {
        MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                          "SCPI Command Error !!!\nPIM:BOGUS 1");
        while (!quiet) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, RMT_CAPTION_REFUSED, RMT_TEXT_BUSY);
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 3000));
    ASSERT_EQ(sim.send("sim.fault txonoff[2] ERROR 1"), "OK");
    screen->btn_Off_Clicked();
    const std::string warning =
        std::string(HWFAULT_Caption) + "|" + HWFAULT_NoReplyText + "\n" + HWFAULT_MayBeOnLine;
    const bool warned = QTest::qWaitFor([&] { return showing() == warning; }, 5000);
    QTest::qWait(200);  // more refusals
    quiet = true;
    client.join();
    ASSERT_TRUE(warned) << showing();
    QTest::qWait(50);
    EXPECT_EQ(showing(), warning);

    std::vector<std::string> shown;
    while (QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 300)) {
        shown.push_back(showing());
        clickButton(Gp_WarningOK, "btn_OK");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{warning, std::string(RMT_CAPTION_REFUSED) + "|" + RMT_TEXT_BUSY}));
    ASSERT_EQ(sim.send("sim.clear"), "OK");
}

namespace {

bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

}  // namespace

// The live PIM screen opened on a link whose first reading fails: the box
// comes, and until a reading succeeds the large reading is empty on black
// (no value, no verdict colour), the meter draws no reading line and min/max
// stay "---".
TEST_F(LivePim, NothingIsShownAsAReadingBeforeAReadingSucceeds)
{
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev ERROR 1"), "OK");
    bool answered = false;
    answerModal("Warining OK", [&](QWidget* box) {
        EXPECT_EQ(box->windowTitle().toStdString(), HWFAULT_Caption);
        answered = true;
        clickButton(box, "btn_OK");
    });
    screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    settle();
    QTest::qWait(50);  // the meter's repaint hands its text to the label

    EXPECT_STREQ(screen->BigReading->ReadingText, "");
    EXPECT_TRUE(allBlack(screen->BigReading->MakeImage()));
    EXPECT_EQ(screen->lbl_MinIM->text(), "Min=--- dBm");
    EXPECT_EQ(screen->lbl_MaxIM->text(), "Max=--- dBm");
    EXPECT_EQ(screen->PIMTrace->count(), 0);

    // With the link back, On's first reading is shown with its verdict.
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    on(1);
    QTest::qWait(50);
    EXPECT_STRNE(screen->BigReading->ReadingText, "");
    EXPECT_EQ(screen->BigReading->ColourIndex, screen->Meter->ColourOf(screen->Meter->Reading));
    EXPECT_FALSE(allBlack(screen->BigReading->MakeImage()));
}

// The DAS receive screen opened on a link whose first reading fails: until a
// reading succeeds, the large reading is empty on black, no value and no
// verdict colour; the next good reading shows with its colour.
TEST_F(DasTest, RxNothingIsShownAsAReadingBeforeAReadingSucceeds)
{
    std::string seen;
    answerWarning(&seen);
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 ERROR 5"), "OK");
    rx->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 3000));
    EXPECT_EQ(seen, "Hardware Error|No valid reply from the hardware.\nTest stopped.");
    QTest::qWait(50);  // the meter's repaint hands its text to the label
    EXPECT_STREQ(rx->BigReading->ReadingText, "");
    const QImage idle = rx->BigReading->MakeImage();
    QImage black(idle.size(), idle.format());
    black.fill(Qt::black);
    EXPECT_TRUE(idle == black);

    rx->btn_Start_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->BigReading->ReadingText[0] != '\0'; }, 3000));
    EXPECT_EQ(rx->BigReading->ColourIndex, rx->Meter->ColourOf(rx->Meter->Reading));
}

// While the DAS transmit tone is on, a read of its switch that fails, or
// that finds it off, or a status poll that fails, stops the test with the
// box; the tone's switch-off follows the box.
TEST_F(DasTest, TxLinkLostWhileOnStopsWithTheBox)
{
    load(kDas303);
    tx->show();
    const struct {
        const char* name;
        const char* fault;
        const char* failed;  // the request that failed
        bool poll;           // a status poll runs meanwhile
    } cases[] = {
        // The next read of the switch (the switch-off is a set, not faulted).
        {"switch read fails", "txonoff[2]#1 ERROR 1", "get:txonoff[2]\n", false},
        {"switch reads off", "txonoff[2]#1 reply OK 0\\n", "get:txonoff[2]\n", false},
        {"status poll fails", "pastemp ERROR 1", "get:pastemp\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tx->Start();
        DrainHardwareQueue();
        ASSERT_TRUE(tx->TxOn);
        std::string seen;
        answerWarning(&seen);
        const size_t from = mark();
        ASSERT_EQ(sim.send(std::string("sim.fault ") + c.fault), "OK");
        if (c.poll) {
            ASSERT_TRUE(STATUS_PollInBackground(nullptr, {}));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 3000));
        EXPECT_EQ(seen, "Hardware Error|No valid reply from the hardware.\nTest stopped.");
        EXPECT_FALSE(tx->TxOn);
        EXPECT_FALSE(tx->OffTimer->isActive());
        STATUS_WaitForPoll();
        DrainHardwareQueue();
        const Requests r = since(from);
        ASSERT_GE(r.size(), 3u);
        if (!c.poll) {
            EXPECT_EQ(r.front(), c.failed);
        }
        EXPECT_NE(std::find(r.begin(), r.end(), c.failed), r.end());
        EXPECT_EQ(Requests(r.end() - 3, r.end()),
                  (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n", "get:txonoff[2]\n"}));
        sim.send("sim.clear");
    }
}
