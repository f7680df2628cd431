// The transmitter's state on the screens of the sweep library that switch it
// on (the PIM sweep, DAS transmit), against the simulated hardware server.
// One table over the two screens, each paired with a receive-only screen
// (the interference sweep, DAS receive). A switch-on the server refuses
// fails the run: the hardware box, both tones read off, no result. A run
// whose switch-off the server refuses every time (tone 1's switch, set and
// read, answered "ERROR 1": the simulator keeps it on) leaves the
// transmitter "may still be on", whatever comes next:
// (a) a run that switches nothing first switches off, confirmed: refused,
//     it ends before its first reading with the warning and can start again;
//     answered, it measures, and the transmitting screen reads off;
// (b) a new Start switches off first and goes on only once the tones read
//     off: refused, the warning, no switch-on, RF ON and Stop;
// (c) Exit switches off first: refused, the warning shows over what comes
//     next and the screen, opened again, shows RF ON and Stop, which retries;
// (d) a remote request to change screens is refused on these screens and
//     changes nothing;
// (e) Stop retries the switch-off only: a finished sweep kept through it is
//     recordable once the tones read off, and not before.
// Each case checks what the screen shows (RF ON, Start, Stop, Record), what
// the simulator reads and whether a result is offered.
#include "GuiThreadRequests.h"
#include "ModalAnswer.h"
#include "ScreenReport.h"
#include "SweepEnds.h"

#include "core/ActiveWindow.h"
#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "instrument/HardwareFault.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reportui/RecordFlow.h"
#include "shell/RemoteEventLoop.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sweeptx {

const std::string kWarning = std::string(HWFAULT_NoReplyText) + "\n" + HWFAULT_MayBeOnLine;

// What a screen shows of the transmitter and its result.
struct Shows {
    bool rfOn = false;
    bool start = false;
    bool stop = false;
    bool record = false;
};

std::string describe(const Shows& s)
{
    return std::string(s.rfOn ? "RF ON" : "-") + (s.start ? " Start" : "") + (s.stop ? " Stop" : "") +
           (s.record ? " Record" : "");
}

const Shows kIdle{false, true, false, false};
const Shows kMayBeOn{true, false, true, false};

bool shown(const QWidget* w) { return !w->isHidden(); }

// A screen that switches the transmitter on, as the table drives it.
class TxScreen {
public:
    virtual ~TxScreen() = default;
    // Starts and returns once the tones are on and a reply of the run is
    // held back by the simulator (faults armed now meet the run's end).
    virtual void runUntilOn() = 0;
    // Ends that run its way: it runs out, or Stop.
    virtual void endRun() = 0;
    // The screen's Start, as its slot (while the transmitter may still be
    // on, the screen offers Stop in its place).
    virtual void start() = 0;
    // No run, start or switch-off of the screen is under way.
    virtual bool idle() const = 0;
    // The run started last measures (the sweep has ended; the tone is on).
    virtual bool measured() const = 0;
    virtual void tapStop() = 0;
    virtual void exit() = 0;
    virtual void reenter() = 0;
    virtual QWidget* widget() = 0;
    virtual Shows shows() const = 0;
    // The points of the result shown (none for a screen without a result).
    virtual int points() const { return 0; }
    // A finished run's result is kept through the retry.
    virtual bool keepsResult() const { return false; }
    // Records the result shown: the rows of the report afterwards.
    virtual std::vector<std::string> record() { return {}; }
    // The switches the screen's runs switch on.
    virtual std::vector<std::string> switchKeys() const = 0;
    // Shown, the screen switches the transmitter off (not while another
    // measurement holds the slot).
    virtual bool offWhenShown() const { return false; }
    // The tone whose switch the server refuses.
    std::string refusedKey() const { return "txonoff[1]"; }
};

// The PIM sweep screen on one sweep of three points (tone 1 at 864.0 MHz,
// tone 2 881.6 to 882.0): a run runs out.
class PimSweepTx : public TxScreen {
public:
    explicit PimSweepTx(SweepRig& rig) : rig_(rig)
    {
        form_ = std::make_unique<PIMSweep2_Form>(nullptr, "PIM Sweep", Qt::Window);
        PIMSweep2_Form* f = form_.get();
        useOneSweepOfThreePoints(f);
        rig_.generator.NoCalTx = true;
        form_->show();
        DrainHardwareQueue();
    }
    ~PimSweepTx() override
    {
        if (form_->isVisible())
            form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); }, 20000));
        DrainHardwareQueue();
        form_.reset();
        PIMSweep2_Form::ConfigSweepFreqHook = {};
    }
    void runUntilOn() override
    {
        const size_t mark = rig_.sim.requests().size();
        ASSERT_EQ(rig_.sim.send("sim.fault rxmagangfwdrev#1 delay 1500"), "OK");
        form_->btn_StartPlot->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<std::string> r = rig_.sim.requests(mark);
                return std::find(r.begin(), r.end(), "get:rxmagangfwdrev\n") != r.end();
            },
            5000));
    }
    void endRun() override {}
    void start() override { form_->Start(); }
    bool idle() const override
    {
        return !form_->Running && !form_->Engine->Running() && !form_->Engine->StartQueued() &&
               !MeasurementSlot::Held();
    }
    bool measured() const override { return idle(); }
    void tapStop() override
    {
        ASSERT_TRUE(shown(form_->btn_StopPlot));
        QTest::mouseClick(form_->btn_StopPlot, Qt::LeftButton);
    }
    void exit() override { form_->Exit(); }
    void reenter() override { form_->show(); }
    QWidget* widget() override { return form_.get(); }
    Shows shows() const override
    {
        return {shown(form_->PIC_RF_On), shown(form_->btn_StartPlot), shown(form_->btn_StopPlot),
                shown(form_->btn_ReportPlot)};
    }
    int points() const override { return form_->SweepGraph->Trace1->count(); }
    bool keepsResult() const override { return true; }
    bool offWhenShown() const override { return true; }
    // The peak label goes with Record.
    std::string peak() const { return shown(form_->PeakMessage) ? form_->PeakMessage->text().toStdString() : ""; }
    std::vector<std::string> record() override
    {
        RPTUI_RecordLabelHook = [](std::string* label, std::string* comment) {
            *label = "Port 1";
            *comment = "";
            return 1;
        };
        form_->btn_ReportPlot->click();
        RPTUI_RecordLabelHook = {};
        return reportRows(rig_.root.host("/pim/reports/Active.report"), "SELECT TestPoint, PIMMaxF1 FROM PIMvsFreq");
    }
    std::vector<std::string> switchKeys() const override { return {"txonoff[1]", "txonoff[2]"}; }
    PIMSweep2_Form& form() { return *form_; }

private:
    SweepRig& rig_;
    std::unique_ptr<PIMSweep2_Form> form_;
};

// DAS transmit on tone 1 (760 MHz, 20 dBm): a run ends by Stop.
class DasTx : public TxScreen {
public:
    explicit DasTx(SweepRig& rig) : rig_(rig)
    {
        form_ = openDasTx(rig_, 1, 760.0, 745.6, 769.4);
    }
    ~DasTx() override
    {
        if (form_->isVisible())
            form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); }, 20000));
        DrainHardwareQueue();
        form_.reset();
    }
    void runUntilOn() override
    {
        form_->btn_StartTest->click();
        DrainHardwareQueue();
        ASSERT_TRUE(form_->TxOn);
        // The watch's next read of the tone's switch held back.
        const size_t mark = rig_.sim.requests().size();
        ASSERT_EQ(rig_.sim.send("sim.fault txonoff[1]#1 delay 1500"), "OK");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<std::string> r = rig_.sim.requests(mark);
                return std::find(r.begin(), r.end(), "get:txonoff[1]\n") != r.end();
            },
            3000));
    }
    void endRun() override { form_->btn_StopTest->click(); }
    void start() override { form_->Start(); }
    bool idle() const override
    {
        return !form_->Tone->Running() && !form_->Tone->StartQueued() && !MeasurementSlot::Held();
    }
    bool measured() const override { return form_->TxOn; }
    void tapStop() override
    {
        ASSERT_TRUE(shown(form_->btn_StopTest));
        QTest::mouseClick(form_->btn_StopTest, Qt::LeftButton);
    }
    void exit() override { form_->Exit(); }
    void reenter() override { form_->show(); }
    QWidget* widget() override { return form_.get(); }
    Shows shows() const override
    {
        return {shown(form_->PIC_RF_On), shown(form_->btn_StartTest), shown(form_->btn_StopTest), false};
    }
    std::vector<std::string> switchKeys() const override { return {"txonoff[1]", "txcwonoff[1]"}; }

private:
    SweepRig& rig_;
    std::unique_ptr<DAS_Tx_Form> form_;
};

// A screen that switches nothing on, as the table drives it.
class RxScreen {
public:
    virtual ~RxScreen() = default;
    virtual void show() = 0;
    // Its run's Start (DAS receive starts its readings when shown).
    virtual void start() = 0;
    virtual bool idle() const = 0;
    // Start is offered, the screen does not count itself as running.
    virtual bool startable() const = 0;
    // Readings shown since the last start.
    virtual int readings() const = 0;
    virtual void exit() = 0;
};

// The interference sweep over 700 to 705 MHz in 1 MHz steps, no pauses.
class InterferenceRx : public RxScreen {
public:
    explicit InterferenceRx(SweepRig& rig)
    {
        rig.receiver.NumberOfBands = 1;
        rig.receiver.BandMinFreq[0] = 700.0;
        rig.receiver.BandMaxFreq[0] = 705.0;
        {
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            form_ = std::make_unique<FreqSweep_Form>(nullptr, "Freq Sweep");
        }
        form_->Sweep->FirstPauseMs = 0;
        form_->Sweep->StepPauseMs = 0;
    }
    ~InterferenceRx() override
    {
        if (form_->isVisible())
            form_->Exit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); }, 20000));
        DrainHardwareQueue();
    }
    void show() override
    {
        form_->show();
        DrainHardwareQueue();
    }
    void start() override { form_->Start(); }
    bool idle() const override { return !form_->Sweep->Running() && !form_->Sweep->StartQueued(); }
    bool startable() const override
    {
        return !form_->Running && shown(form_->btn_StartPlot) && !shown(form_->btn_StopPlot);
    }
    int readings() const override { return form_->Graph->Band1Trace->count(); }
    void exit() override { form_->Exit(); }
    // A complete sweep is offered for recording.
    bool recordOffered() const { return shown(form_->btn_ReportPlot); }
    FreqSweep_Form& form() { return *form_; }

private:
    std::unique_ptr<FreqSweep_Form> form_;
};

// DAS receive: its readings start when it is shown; Start Test starts them
// again after they stopped.
class DasRx : public RxScreen {
public:
    explicit DasRx(SweepRig&) { form_ = std::make_unique<DAS_Rx_Form>(nullptr, "DAS Rx", Qt::Window); }
    ~DasRx() override
    {
        if (form_->isVisible())
            form_->btn_Exit_Clicked();
        EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); }, 20000));
        DrainHardwareQueue();
    }
    void show() override { form_->show(); }
    void start() override { form_->btn_Start_Clicked(); }
    bool idle() const override { return !form_->Capture->Running() && !form_->Capture->StartQueued(); }
    bool startable() const override { return !form_->ReadingOn; }
    int readings() const override { return int(form_->Capture->Count() - countAtShow_); }
    void exit() override { form_->btn_Exit_Clicked(); }
    void markReadings() { countAtShow_ = form_->Capture->Count(); }

private:
    std::unique_ptr<DAS_Rx_Form> form_;
    long countAtShow_ = 0;
};

struct Row {
    const char* name;
    std::function<std::unique_ptr<TxScreen>(SweepRig&)> tx;
    std::function<std::unique_ptr<RxScreen>(SweepRig&)> rx;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {"PimSweep", [](SweepRig& r) { return std::make_unique<PimSweepTx>(r); },
     [](SweepRig& r) { return std::make_unique<InterferenceRx>(r); }},
    {"DasTx", [](SweepRig& r) { return std::make_unique<DasTx>(r); },
     [](SweepRig& r) { return std::make_unique<DasRx>(r); }},
};

bool switchedOn(const std::vector<std::string>& requests)
{
    return std::any_of(requests.begin(), requests.end(), [](const std::string& r) {
        return r.find("onoff[") != std::string::npos && r.size() > 3 && r.compare(r.size() - 3, 3, " 1\n") == 0;
    });
}

}  // namespace sweeptx

class SweepTxState : public ::testing::TestWithParam<sweeptx::Row> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
        MSGBOX_CreateSharedBoxes();
        // The receive-only screen is built first, as at start-up.
        rx = GetParam().rx(rig);
        tx = GetParam().tx(rig);
    }
    void TearDown() override
    {
        rig.sim.send("sim.clear");
        tx.reset();
        rx.reset();
    }

    // The simulator's switch, "OK 0" off, "OK 1" on. While the server
    // refuses the tone's switch, it is read with the refusal lifted.
    std::string reads(const std::string& key)
    {
        if (refusing_) {
            EXPECT_EQ(rig.sim.send("sim.clear"), "OK");
        }
        const std::string reply = rig.sim.exchange("get:" + key + "\n");
        if (refusing_) {
            EXPECT_EQ(rig.sim.send("sim.fault " + tx->refusedKey() + " ERROR 1"), "OK");
        }
        return reply.substr(0, reply.find('\n'));
    }
    // Every switch of the screen reads off.
    void expectAllOff()
    {
        for (const std::string& key : tx->switchKeys())
            EXPECT_EQ(reads(key), "OK 0") << key;
    }
    void refuse()
    {
        ASSERT_EQ(rig.sim.send("sim.fault " + tx->refusedKey() + " ERROR 1"), "OK");
        refusing_ = true;
    }
    void answer()
    {
        ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
        refusing_ = false;
    }
    void expectShows(const sweeptx::Shows& expected)
    {
        EXPECT_EQ(sweeptx::describe(tx->shows()), sweeptx::describe(expected));
    }
    // Waits until the screen is idle and n boxes were answered.
    bool settled(size_t n, int ms = 20000)
    {
        const bool ok = QTest::qWaitFor([&] { return tx->idle() && boxes.boxes.size() >= n; }, ms);
        DrainHardwareQueue();
        return ok;
    }
    // The box as it was answered: "caption|text".
    std::string box(size_t i) const
    {
        if (i >= boxes.boxes.size())
            return "(none)";
        return boxes.boxes[i].caption + "|" + boxes.boxes[i].text;
    }
    static std::string warning() { return std::string(HWFAULT_Caption) + "|" + sweeptx::kWarning; }

    // A run whose switch-off the server refuses every try: the warning, RF
    // ON and Stop, tone 1 still on.
    void leaveMayBeOn()
    {
        const size_t before = boxes.boxes.size();
        tx->runUntilOn();
        ASSERT_FALSE(HasFatalFailure());
        refuse();
        ASSERT_FALSE(HasFatalFailure());
        tx->endRun();
        ASSERT_TRUE(settled(before + 1));
        ASSERT_EQ(boxes.boxes.size(), before + 1);
        EXPECT_EQ(box(before), warning());
        EXPECT_TRUE(MEAS_TxMayBeOn());
        expectShows(sweeptx::kMayBeOn);
        EXPECT_EQ(reads("txonoff[1]"), "OK 1");
    }

    SweepRig rig;
    // Boxes are answered once no measurement holds the slot: a failure's
    // box has its line by then.
    WarningBoxLog boxes{[] { return !MeasurementSlot::Held(); }};
    std::unique_ptr<sweeptx::RxScreen> rx;
    std::unique_ptr<sweeptx::TxScreen> tx;

private:
    bool refusing_ = false;
};

INSTANTIATE_TEST_SUITE_P(Screens, SweepTxState, ::testing::ValuesIn(sweeptx::kRows),
                         [](const ::testing::TestParamInfo<sweeptx::Row>& info) {
                             return std::string(info.param.name);
                         });

// Tone 1's switch-on refused: the hardware box without the line, the tones
// and the unmodulated tone read off, nothing on and no result; the next
// Start transmits.
TEST_P(SweepTxState, ARefusedSwitchOnFailsTheRun)
{
    ASSERT_EQ(rig.sim.send("sim.fault txonoff[1]@1 ERROR 1"), "OK");
    const size_t mark = rig.sim.requests().size();
    tx->start();
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(box(0), std::string(HWFAULT_Caption) + "|" + HWFAULT_NoReplyText);
    EXPECT_FALSE(MEAS_TxMayBeOn());
    expectShows(sweeptx::kIdle);
    EXPECT_EQ(tx->points(), 0);
    expectAllOff();
    EXPECT_EQ(reads("txonoff[2]"), "OK 0");
    // The switch-on went out and was refused; the end read the tone back.
    const std::vector<std::string> sent = rig.sim.requests(mark);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "set:txonoff[1] 1\n"), sent.end());
    EXPECT_EQ(sent.back().rfind("get:txonoff[", 0), 0u) << sent.back();

    tx->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tx->measured(); }, 20000));
    DrainHardwareQueue();
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// (a) A run that switches nothing, on the receive-only screen: refused, it
// ends before its first reading with the warning, and can start again;
// answered, it measures and the transmitter reads off, and the transmitting
// screen, shown again, shows it off.
TEST_P(SweepTxState, ThenARunThatSwitchesNothing)
{
    leaveMayBeOn();
    ASSERT_FALSE(HasFatalFailure());
    tx->exit();
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(box(1), warning());

    auto* das = dynamic_cast<sweeptx::DasRx*>(rx.get());
    if (das)
        das->markReadings();
    rx->show();
    rx->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->idle() && boxes.boxes.size() >= 3; }, 20000));
    DrainHardwareQueue();
    EXPECT_EQ(box(2), warning());
    EXPECT_TRUE(rx->startable());
    EXPECT_EQ(rx->readings(), 0);
    EXPECT_TRUE(MEAS_TxMayBeOn());
    EXPECT_EQ(reads("txonoff[1]"), "OK 1");

    answer();
    if (das)
        das->markReadings();
    rx->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->readings() >= 2; }, 20000));
    EXPECT_FALSE(MEAS_TxMayBeOn());
    expectAllOff();
    if (auto* sweep = dynamic_cast<sweeptx::InterferenceRx*>(rx.get())) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return rx->idle(); }, 20000));
        DrainHardwareQueue();
        EXPECT_EQ(rx->readings(), 6);
        EXPECT_TRUE(sweep->recordOffered());
    }
    rx->exit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx->idle(); }, 20000));
    DrainHardwareQueue();
    EXPECT_EQ(boxes.boxes.size(), 3u);

    tx->reenter();
    DrainHardwareQueue();
    expectShows(sweeptx::kIdle);
}

// (b) A new Start switches off first: refused, the warning, no switch-on,
// RF ON and Stop, no result offered (the finished sweep stays on the graph:
// the start did not run); answered, the run goes on from a read-back off.
TEST_P(SweepTxState, ThenANewStart)
{
    leaveMayBeOn();
    ASSERT_FALSE(HasFatalFailure());
    const int points = tx->points();

    size_t mark = rig.sim.requests().size();
    tx->start();
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(box(1), warning());
    EXPECT_FALSE(sweeptx::switchedOn(rig.sim.requests(mark)));
    expectShows(sweeptx::kMayBeOn);
    EXPECT_EQ(tx->points(), points);
    EXPECT_TRUE(MEAS_TxMayBeOn());
    EXPECT_EQ(reads("txonoff[1]"), "OK 1");

    answer();
    mark = rig.sim.requests().size();
    tx->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tx->measured(); }, 20000));
    DrainHardwareQueue();
    // Tone 1's off, read back, before any switch-on.
    const std::vector<std::string> sent = rig.sim.requests(mark);
    const auto on = std::find_if(sent.begin(), sent.end(), [](const std::string& r) {
        return sweeptx::switchedOn({r});
    });
    ASSERT_NE(on, sent.end());
    EXPECT_NE(std::find(sent.begin(), on, "set:txonoff[1] 0\n"), on);
    EXPECT_NE(std::find(sent.begin(), on, "get:txonoff[1]\n"), on);
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_EQ(boxes.boxes.size(), 2u);
    if (tx->keepsResult()) {
        expectShows({false, true, false, true});
        EXPECT_EQ(tx->points(), 3);
        expectAllOff();
    } else {
        EXPECT_EQ(reads("txonoff[1]"), "OK 1");
    }
}

// (c) Exit switches off first. Refused: the warning comes over what follows
// (the screen is gone), tone 1 stays on, and the screen opened again shows
// RF ON and Stop (the PIM sweep's tries the switch-off again as it opens:
// refused, the warning again), whose retry, answered, switches off.
// Answered at Exit: no box, the tones read off, and the screen opens idle.
TEST_P(SweepTxState, ThenExitAndReentry)
{
    leaveMayBeOn();
    ASSERT_FALSE(HasFatalFailure());

    tx->exit();
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(box(1), warning());
    EXPECT_FALSE(tx->widget()->isVisible());
    EXPECT_EQ(reads("txonoff[1]"), "OK 1");

    tx->reenter();
    expectShows(sweeptx::kMayBeOn);
    const size_t opened = tx->offWhenShown() ? 3 : 2;
    ASSERT_TRUE(settled(opened));
    EXPECT_EQ(boxes.boxes.size(), opened);
    for (size_t i = 2; i < opened; ++i)
        EXPECT_EQ(box(i), warning());
    expectShows(sweeptx::kMayBeOn);
    tx->tapStop();
    ASSERT_TRUE(settled(opened + 1));
    EXPECT_EQ(box(opened), warning());
    expectShows(sweeptx::kMayBeOn);
    EXPECT_EQ(reads("txonoff[1]"), "OK 1");
    answer();
    tx->tapStop();
    ASSERT_TRUE(settled(opened + 1));
    expectShows(sweeptx::kIdle);
    expectAllOff();

    // Once more, answered at Exit.
    leaveMayBeOn();
    ASSERT_FALSE(HasFatalFailure());
    const size_t left = boxes.boxes.size();
    answer();
    tx->exit();
    ASSERT_TRUE(settled(left));
    EXPECT_FALSE(MEAS_TxMayBeOn());
    expectAllOff();
    tx->reenter();
    ASSERT_TRUE(settled(left));
    expectShows(sweeptx::kIdle);
    EXPECT_EQ(boxes.boxes.size(), left);
}

// (d) No remote request changes screens from these screens: opening the
// PIM-vs-time screen is refused with its box, and the screen, the
// transmitter's state and the simulator stay as they were; the retry then
// switches off (and the finished sweep is offered).
TEST_P(SweepTxState, ThenARemoteScreenChange)
{
    RemoteEventLoop loop;
    GLOBAL_SetActiveWindow(ActiveWindow::Other, tx->widget());
    leaveMayBeOn();
    ASSERT_FALSE(HasFatalFailure());
    answer();

    const size_t mark = rig.sim.requests().size();
    GLOBAL_RemoteMailbox.ExecuteCommand(RMT_CMD_PVT_OPEN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() >= 2 && GLOBAL_RemoteMailbox.Pending() == 0; },
                                5000));
    DrainHardwareQueue();
    EXPECT_EQ(box(1), std::string(RMT_CAPTION_REFUSED) + "|" + RMT_TEXT_NOT_MENU_PVT);
    EXPECT_TRUE(tx->widget()->isVisible());
    expectShows(sweeptx::kMayBeOn);
    EXPECT_TRUE(rig.sim.requests(mark).empty());
    EXPECT_TRUE(MEAS_TxMayBeOn());
    EXPECT_EQ(reads("txonoff[1]"), "OK 1");

    tx->tapStop();
    ASSERT_TRUE(settled(2));
    expectShows({false, true, false, tx->keepsResult()});
    expectAllOff();
    EXPECT_EQ(boxes.boxes.size(), 2u);
    GLOBAL_LeaveActiveWindow(ActiveWindow::Other, tx->widget());
}

// (e) Stop retries the switch-off and nothing else: refused, the warning
// again and the screen as it was, no result offered; answered, the tones
// read off and a finished sweep is offered for recording, its peak beside
// it, and records.
TEST_P(SweepTxState, ThenTheRetryAndRecord)
{
    if (tx->keepsResult())
        openActiveReport();
    leaveMayBeOn();
    ASSERT_FALSE(HasFatalFailure());
    const int points = tx->points();
    auto* sweep = dynamic_cast<sweeptx::PimSweepTx*>(tx.get());
    if (sweep) {
        EXPECT_EQ(points, 3);
        EXPECT_EQ(sweep->peak(), "");
    }

    size_t mark = rig.sim.requests().size();
    tx->tapStop();
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(box(1), warning());
    expectShows(sweeptx::kMayBeOn);
    EXPECT_EQ(tx->points(), points);
    EXPECT_FALSE(sweeptx::switchedOn(rig.sim.requests(mark)));
    EXPECT_EQ(reads("txonoff[1]"), "OK 1");

    answer();
    mark = rig.sim.requests().size();
    tx->tapStop();
    ASSERT_TRUE(settled(2));
    EXPECT_FALSE(sweeptx::switchedOn(rig.sim.requests(mark)));
    EXPECT_FALSE(MEAS_TxMayBeOn());
    expectAllOff();
    expectShows({false, true, false, tx->keepsResult()});
    EXPECT_EQ(tx->points(), points);
    if (sweep) {
        EXPECT_EQ(sweep->peak().rfind("PEAK: ", 0), 0u) << sweep->peak();
        EXPECT_EQ(tx->record(), (std::vector<std::string>{"Port 1|864.0"}));
    }
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

// The PIM sweep screen's quick levelling switches each tone on alone: a
// switch-on refused ends it as a failure (the hardware box, no relevelling,
// the tones off, confirmed, RF ON gone).
TEST(SweepTxStateLevelling, ARefusedSwitchOnEndsTheQuickLevelling)
{
    SweepRig rig;
    MSGBOX_CreateSharedBoxes();
    WarningBoxLog boxes{[] { return !MeasurementSlot::Held(); }};
    auto screen = std::make_unique<sweeptx::PimSweepTx>(rig);
    rig.generator.NoCalTx = false;
    ASSERT_EQ(rig.sim.send("sim.fault txonoff[1]@1 ERROR 1"), "OK");
    const size_t mark = rig.sim.requests().size();
    EXPECT_EQ(screen->form().QuickCal(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->idle() && !boxes.boxes.empty(); }, 20000));
    DrainHardwareQueue();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption + "|" + boxes.boxes[0].text,
              std::string(HWFAULT_Caption) + "|" + HWFAULT_NoReplyText);
    EXPECT_EQ(rig.sim.requests(mark), (std::vector<std::string>{"set:txonoff[1] 1\n", "set:txonoff[1] 0\n",
                                                                "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                                                "get:txonoff[2]\n"}));
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_TRUE(screen->form().PIC_RF_On->isHidden());
    screen.reset();
}

// The PIM sweep's finished sweep and a start that does not run: its
// switch-off first refused, or a Stop while that switch-off is under way
// (the run ends before its first step). The sweep stays on the graph with
// its peak, offered for recording once the tones read back off, and
// records; a start that runs then replaces it with its own points.
class PimSweepKept : public SweepTxState {};

INSTANTIATE_TEST_SUITE_P(Screens, PimSweepKept, ::testing::Values(sweeptx::kRows[0]),
                         [](const ::testing::TestParamInfo<sweeptx::Row>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(PimSweepKept, AStartThatDoesNotRunLeavesTheFinishedSweep)
{
    auto& sweep = dynamic_cast<sweeptx::PimSweepTx&>(*tx);
    openActiveReport();
    struct Case {
        const char* name;
        // The start that does not run, over the finished sweep whose
        // switch-off the server refuses; true once its switch-off has been
        // answered.
        std::function<bool()> notRun;
    };
    const auto graph = [&] {
        std::vector<std::pair<double, double>> out;
        D3RangeTrace* t = sweep.form().SweepGraph->Trace1;
        for (int i = 0; i < t->count(); ++i)
            out.emplace_back(t->at(i)->X, t->at(i)->Y);
        return out;
    };
    const Case cases[] = {
        {"its switch-off first refused",
         [&] {
             tx->start();
             EXPECT_TRUE(settled(boxes.boxes.size() + 1));
             EXPECT_EQ(box(boxes.boxes.size() - 1), warning());
             expectShows(sweeptx::kMayBeOn);
             EXPECT_EQ(sweep.peak(), "");
             return false;
         }},
        {"stopped during its switch-off first",
         [&] {
             answer();
             // The switch-off's reply held until the Stop is given.
             const size_t from = rig.sim.requests().size();
             EXPECT_EQ(rig.sim.send("sim.fault txonoff[2]#1 delay 20000"), "OK");
             tx->start();
             EXPECT_TRUE(QTest::qWaitFor(
                 [&] {
                     const std::vector<std::string> r = rig.sim.requests(from);
                     return std::find(r.begin(), r.end(), "set:txonoff[2] 0\n") != r.end();
                 },
                 5000));
             tx->tapStop();
             EXPECT_EQ(rig.sim.send("sim.release"), "OK");
             EXPECT_TRUE(settled(boxes.boxes.size()));
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leaveMayBeOn();
        ASSERT_FALSE(HasFatalFailure());
        const auto finished = graph();
        ASSERT_EQ(finished.size(), 3u);
        const size_t mark = rig.sim.requests().size();
        const size_t told = boxes.boxes.size();

        if (!c.notRun()) {
            answer();
            tx->tapStop();
            ASSERT_TRUE(settled(told + 1));
        }
        EXPECT_FALSE(sweeptx::switchedOn(rig.sim.requests(mark)));
        EXPECT_FALSE(MEAS_TxMayBeOn());
        expectShows({false, true, false, true});
        EXPECT_TRUE(graph() == finished);
        EXPECT_EQ(sweep.peak().rfind("PEAK: ", 0), 0u) << sweep.peak();
        const std::vector<std::string> rows = tx->record();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), "Port 1|864.0");
    }

    // A start that runs replaces it: the graph holds this run's points.
    tx->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tx->measured(); }, 20000));
    DrainHardwareQueue();
    std::vector<std::pair<double, double>> run;
    for (const PIMSweepReading& r : sweep.form().Engine->Readings(1))
        run.emplace_back(r.IMFreq, r.Value);
    EXPECT_EQ(run.size(), 3u);
    EXPECT_TRUE(graph() == run);
    expectShows({false, true, false, true});
}

// The interference sweep's complete sweep and a start that does not run:
// refused (another measurement holds the slot), stopped while its
// switch-off first of what may still be on is under way, or ended there
// because that switch-off was refused. The sweep stays on the plot,
// offered for recording while the transmitter is known off, and records;
// a sweep that runs then replaces it.
TEST(SweepTxStateKept, AStartThatDoesNotRunLeavesTheInterferenceSweep)
{
    SweepRig rig;
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.why();
    MSGBOX_CreateSharedBoxes();
    WarningBoxLog boxes{[] { return !MeasurementSlot::Held(); }};
    openActiveReport();
    sweeptx::InterferenceRx rx(rig);
    FreqSweep_Form& form = rx.form();
    rx.show();
    const auto done = [&] { return QTest::qWaitFor([&] { return rx.idle() && !form.Running; }, 20000); };
    const auto plot = [&] {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < form.Graph->Band1Trace->count(); ++i)
            out.emplace_back(form.Graph->Band1Trace->at(i)->X, form.Graph->Band1Trace->at(i)->Y);
        return out;
    };
    rx.start();
    ASSERT_TRUE(done());
    DrainHardwareQueue();
    ASSERT_TRUE(rx.recordOffered());
    const auto finished = plot();
    ASSERT_EQ(finished.size(), 6u);

    struct Case {
        const char* name;
        std::function<void()> notRun;
        bool mayBeOnAfter;
    };
    const Case cases[] = {
        {"refused: the slot is held",
         [&] {
             const MeasurementSlot::Hold hold = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
             ASSERT_NE(hold, 0u);
             rx.start();
             MeasurementSlot::GiveBack(hold);
         },
         false},
        {"stopped during its switch-off first",
         [&] {
             MEAS_MarkMayBeOn(GEN_Tone1);
             const size_t from = rig.sim.requests().size();
             ASSERT_EQ(rig.sim.send("sim.fault txonoff[2]#1 delay 20000"), "OK");
             rx.start();
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] {
                     const std::vector<std::string> r = rig.sim.requests(from);
                     return std::find(r.begin(), r.end(), "set:txonoff[2] 0\n") != r.end();
                 },
                 5000));
             form.Stop();
             ASSERT_EQ(rig.sim.send("sim.release"), "OK");
         },
         false},
        {"its switch-off first refused",
         [&] {
             MEAS_MarkMayBeOn(GEN_Tone1);
             ASSERT_EQ(rig.sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
             rx.start();
             ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 20000));
             ASSERT_EQ(rig.sim.send("sim.clear"), "OK");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        const size_t from = rig.sim.requests().size();
        c.notRun();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(done());
        DrainHardwareQueue();
        const std::vector<std::string> sent = rig.sim.requests(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "get:rxmagangfwdrev\n"), 0);
        EXPECT_TRUE(plot() == finished);
        EXPECT_TRUE(rx.startable());
        EXPECT_EQ(MEAS_TxMayBeOn(), c.mayBeOnAfter);
        // Offered only with the transmitter known off.
        EXPECT_EQ(rx.recordOffered(), !c.mayBeOnAfter);
        if (c.mayBeOnAfter) {
            EXPECT_EQ(boxes.boxes.size(), 1u);
            continue;
        }
        RPTUI_RecordLabelHook = [](std::string* label, std::string* comment) {
            *label = "Port 1";
            *comment = "";
            return 1;
        };
        form.btn_ReportPlot->click();
        RPTUI_RecordLabelHook = {};
        const std::vector<std::string> rows =
            reportRows(rig.root.host("/pim/reports/Active.report"), "SELECT TestPoint, FStart, FEnd FROM RSSIvsFreq");
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), "Port 1|700.0|705.0");
    }

    // A sweep that runs (its switch-off first answered) replaces it.
    rx.start();
    ASSERT_TRUE(done());
    DrainHardwareQueue();
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_EQ(plot().size(), 6u);
    EXPECT_TRUE(rx.recordOffered());
}
