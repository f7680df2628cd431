// The transmitter's state on the screens that switch it here: live PIM, its
// history view on PIM vs. Time, and the PIM-vs-time test. A switch-on (or a
// switch-off before it) the server refuses is a failed run; a switch-off
// that could not be confirmed leaves the transmitter "may still be on" until
// a read-back says off, whatever runs, leaves or opens in between.
//
// One table over the screens and what follows such a switch-off: a run that
// switches nothing, a new Start with the server still refusing and then
// answering, Exit and re-entry, a remote screen change, and the retry with
// Record. Each row checks what the screen shows (RF ON, Start or Stop in
// their one place, Record offered), the boxes, what the simulator reads of
// the tones, and whether a result is reported valid or recorded.
#include "LivePimFixture.h"
#include "ScreenReport.h"

#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "foundation/GraphDocument.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/ReportNeedFlags.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "toolkit/DRangeTrace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const std::string kFailed = std::string(HWFAULT_Caption) + "|" + HWFAULT_NoReplyText;
const std::string kMayBeOn = kFailed + "\n" + HWFAULT_MayBeOnLine;
const std::string kNotRecorded =
    std::string(HWFAULT_Caption) + "|No valid reply from the hardware.\nNothing recorded.\n" + HWFAULT_MayBeOnLine;

class TxState;

// What PIM vs. Time shows of the transmitter (its own test's, or the live
// screen's in the history view) and which of its buttons are offered.
std::string pvtShown(const PIMvsTime_Form& v)
{
    std::string out = v.PIC_RF_On->isHidden() ? "RF OFF" : "RF ON";
    if (!v.btn_StopPlot->isHidden())
        out += " Stop";
    if (!v.btn_StartPlot->isHidden())
        out += " Start";
    if (!v.btn_ReportPlot->isHidden())
        out += " Record";
    return out;
}

// A screen that switches the transmitter, as the table drives it.
class Screen {
public:
    explicit Screen(TxState& t) : t_(t) {}
    virtual ~Screen() = default;
    // Opens the screen; ready() once it is up and idle with the transmitter
    // shown off.
    virtual void open() = 0;
    virtual bool ready() = 0;
    // Start (PIM vs. Time) or On (live PIM, as the UDP link or the history
    // view presses it).
    virtual void start() = 0;
    // The transmit-on readings shown.
    virtual int points() = 0;
    // Ends the transmission: live PIM's Off; the PIM-vs-time test ends by
    // itself when its time is up.
    virtual void end() = 0;
    // What the screen shows once a transmission has ended so.
    virtual std::string ended() const { return "RF OFF Start"; }
    // A started test ends by itself (its time runs out).
    virtual bool endsByItself() const { return false; }
    // Taps the button in Start's place (Stop or Off: the retry, or Start).
    virtual void tap() = 0;
    virtual void exit() = 0;
    virtual bool visible() = 0;
    // A run that switches nothing: the transmitter-off test; live PIM's
    // readings run on by themselves (nothing to start).
    virtual void runNothing() = 0;
    // That run begins after what may be on was switched off (a run of its
    // own): it tells when that cannot be confirmed.
    virtual bool nothingIsARun() const = 0;
    // RF ON or OFF, and which of Stop, Start and Record are offered.
    virtual std::string shown() = 0;
    // The screen's measurement, or its switch-off, is still under way.
    virtual bool busy() = 0;
    // What a remote client reads of the result: valid (true), none (false),
    // nothing to read on this screen.
    virtual std::optional<bool> valid() { return std::nullopt; }
    // Record; the rows recorded by it (accepted: the screen is expected to
    // take it, else to refuse it).
    virtual int record(bool accepted) = 0;

protected:
    TxState& t_;
};

class TxState : public LivePim {
protected:
    void SetUp() override
    {
        LivePim::SetUp();
        view = std::make_unique<PIMvsTime_Form>(nullptr, "frm_PIMvsTime");
        Gp_PIMvsTime_Form = view.get();
        view->RegisterRemote();
        openActiveReport();
        SQLREP_PRL_NeedNewTestInfo = 1;
        SQLREP_PRLT_NeedNewTestInfo = 1;
        RPTUI_RecordLabelHook = [](std::string* label, std::string* comment) {
            *label = "Port";
            *comment = "";
            return 1;
        };
    }
    void TearDown() override
    {
        sim.send("sim.clear");
        RPTUI_RecordLabelHook = {};
        STATE_RegisterParticipant(SETUP_PIM_VS_TIME, {}, {});
        if (view->isVisible())
            view->Exit();
        if (view->Engine().Running())
            view->Engine().Stop();
        view->Engine().Wait();
        HardwareQueue::Instance().WaitForAll();
        LivePim::TearDown();
        Gp_PIMvsTime_Form = nullptr;
        view.reset();
        SQLREP_CloseCurrentDataBase();
    }

public:
    std::string tone(int n) const
    {
        const std::string reply = sim.exchange("get:txonoff[" + std::to_string(n) + "]\n");
        return reply.substr(0, reply.find('\n'));
    }
    int rows() const
    {
        const auto r = reportRows(root.host("/pim/reports/Active.report"), "SELECT COUNT(*) FROM PIM_RLoss_Point");
        return r.empty() ? -1 : std::stoi(r[0]);
    }
    int readingsSince(size_t from) const
    {
        const auto r = sim.requests(from);
        return int(std::count(r.begin(), r.end(), "get:rxmagangfwdrev\n"));
    }
    // The read-back of a confirmed switch-off comes before any switch-on.
    bool offReadBackBeforeOn(size_t from) const
    {
        const auto r = sim.requests(from);
        const auto on = std::find(r.begin(), r.end(), "set:txonoff[1] 1\n");
        return on != r.end() && std::find(r.begin(), on, "get:txonoff[2]\n") != on;
    }
    // The levelling before On: the quick calibration, or the full one.
    void level(bool quick)
    {
        generator.NoCalTx = false;
        tp().NeedCal = !quick;
    }

    std::unique_ptr<PIMvsTime_Form> view;
    using LivePim::noSwitchOn;
    using LivePim::mark;
    using LivePim::screen;
    using LivePim::sim;
};

class LiveScreen : public Screen {
public:
    using Screen::Screen;
    void open() override { s().show(); }
    bool ready() override { return liveShown() == "RF OFF Start" && !s().RequestsPending(); }
    void start() override { s().btn_On_Clicked(); }
    int points() override { return s().PIMTrace->count(); }
    void end() override { s().btn_Off_Clicked(); }
    void tap() override { QTest::mouseClick(s().btn_On->isHidden() ? s().btn_Off : s().btn_On, Qt::LeftButton); }
    void exit() override { s().btn_Exit_Clicked(); }
    bool visible() override { return s().isVisible(); }
    void runNothing() override {}
    bool nothingIsARun() const override { return false; }
    std::string shown() override { return liveShown(); }
    // What live PIM itself shows.
    std::string liveShown()
    {
        // The label blinks while the tones are on; "TX ON" steady while
        // their switch-off is not confirmed.
        const QString rf = s().lbl_RF_Sate->text();
        std::string out = rf.contains("TX OFF") ? "RF OFF" : rf.isEmpty() || rf == "TX ON" ? "RF ON" : rf.toStdString();
        if (!s().btn_Off->isHidden())
            out += " Stop";
        if (!s().btn_On->isHidden())
            out += " Start";
        return out;
    }
    bool busy() override { return s().TxOn != 0 || s().RequestsPending(); }
    int record(bool accepted) override
    {
        const int before = t_.rows();
        if (accepted) {
            answerModalClick("frm_PIMRLOSSRecored", "btn_RecoredTxOn");
            s().RecoredReading();
            return t_.rows() - before;
        }
        // Refused before the reading is chosen.
        bool asked = false;
        QTimer choice;
        QObject::connect(&choice, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "frm_PIMRLOSSRecored" && modal->isVisible()) {
                asked = true;
                clickButton(modal, "btn_RecoredTxOn");
            }
        });
        choice.start(5);
        s().RecoredReading();
        choice.stop();
        EXPECT_FALSE(asked) << "the reading was offered for recording";
        return t_.rows() - before;
    }

protected:
    PIM_RLOSS_From& s();
};

// Live PIM with its levelling before On: the quick calibration switches
// each tone on alone (the other off) before both go on; the full one
// switches the generator off before it levels the tones.
template <bool Quick>
class LevellingScreen : public LiveScreen {
public:
    using LiveScreen::LiveScreen;
    void open() override;
};

// The history view of live PIM: its Start and Stop switch the live
// transmitter.
class HistoryScreen : public LiveScreen {
public:
    using LiveScreen::LiveScreen;
    void open() override;
    bool ready() override;
    void start() override;
    int points() override;
    void end() override;
    void tap() override;
    void exit() override;
    bool visible() override;
    std::string shown() override;
};

class PvtScreen : public Screen {
public:
    using Screen::Screen;
    void open() override
    {
        v().InRemote = 0;
        v().show();
    }
    bool ready() override { return shown() == "RF OFF Start" && !v().Engine().Running(); }
    void start() override
    {
        v().CTestTime = 2;
        v().Start();
    }
    int points() override { return v().Graph->PIMTrace->count(); }
    void end() override {}
    std::string ended() const override { return "RF OFF Start Record"; }
    bool endsByItself() const override { return true; }
    void tap() override
    {
        QTest::mouseClick(v().btn_StartPlot->isHidden() ? v().btn_StopPlot : v().btn_StartPlot, Qt::LeftButton);
    }
    void exit() override { v().Exit(); }
    bool visible() override { return v().isVisible(); }
    void runNothing() override
    {
        v().CTestTime = 2;
        v().StartTxOff();
    }
    bool nothingIsARun() const override { return true; }
    std::string shown() override { return pvtShown(v()); }
    bool busy() override { return v().Running.load() != 0 || v().Engine().Running(); }
    std::optional<bool> valid() override
    {
        double peak = 0;
        return v().RMT_Get(10, &peak) == 0;
    }
    int record(bool) override
    {
        const int before = t_.rows();
        v().RecoredReading();
        return t_.rows() - before;
    }

private:
    PIMvsTime_Form& v();
};

// What follows a switch-off that could not be confirmed.
enum class Then { RefusedSwitchOn, NothingSwitched, NewStart, ExitAndReentry, RemoteChange, RetryAndRecord };

const char* thenName(Then t)
{
    switch (t) {
    case Then::RefusedSwitchOn: return "RefusedSwitchOn";
    case Then::NothingSwitched: return "NothingSwitched";
    case Then::NewStart: return "NewStart";
    case Then::ExitAndReentry: return "ExitAndReentry";
    case Then::RemoteChange: return "RemoteChange";
    case Then::RetryAndRecord: return "RetryAndRecord";
    }
    return "?";
}

struct Row {
    const char* screen;
    std::function<std::unique_ptr<Screen>(TxState&)> make;
    Then then;
    const char* fault = "txonoff[1]@1 ERROR 1";  // RefusedSwitchOn: the switch request refused
    const char* faultName = "";
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.screen << " / " << thenName(row.then); }

template <typename S>
std::unique_ptr<Screen> make(TxState& t)
{
    return std::make_unique<S>(t);
}

class TxStateTable : public TxState, public ::testing::WithParamInterface<Row> {
protected:
    // Waits until the screen shows expected with boxes answered so far.
    ::testing::AssertionResult reaches(Screen& d, const LiveEndWatch& watch, size_t boxes, const std::string& expected,
                                       int ms = 10000)
    {
        if (QTest::qWaitFor([&] { return watch.boxes.size() >= boxes && d.shown() == expected && !d.busy(); }, ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows \"" << d.shown() << "\" with " << watch.boxes.size()
                                             << " boxes, busy " << d.busy() << "; expected \"" << expected << "\" with "
                                             << boxes;
    }
    // The screen transmitting: transmit-on readings shown.
    void transmits(Screen& d, int points = 1)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.points() >= points; }, 5000)) << d.shown();
    }
    // Opens the screen, starts it, and has its switch-off refused for good
    // (the test time's end, or Off): the may-be-on box, RF ON and Stop, no
    // result.
    void leaveOn(Screen& d, LiveEndWatch& watch)
    {
        d.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.ready(); }, 5000)) << d.shown();
        // A timed test's second reading is held (within the client's reply
        // limit) until the switch-off's fault is in place: the test cannot
        // end before it while the screen is slow to show the first.
        if (d.endsByItself()) {
            ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#2 delay 4000"), "OK");
        }
        d.start();
        transmits(d);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
        if (d.endsByItself()) {
            ASSERT_EQ(sim.send("sim.release"), "OK");
        }
        d.end();
        ASSERT_TRUE(reaches(d, watch, 1, "RF ON Stop"));
        EXPECT_EQ(watch.boxes, std::vector<std::string>{kMayBeOn});
        EXPECT_TRUE(MEAS_TxMayBeOn());
        if (d.valid()) {
            EXPECT_FALSE(*d.valid());
        }
    }
};

}  // namespace

PIM_RLOSS_From& LiveScreen::s() { return *t_.screen; }
PIMvsTime_Form& PvtScreen::v() { return *t_.view; }

template <bool Quick>
void LevellingScreen<Quick>::open()
{
    t_.level(Quick);
    LiveScreen::open();
}

void HistoryScreen::open()
{
    LiveScreen::open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return LiveScreen::ready(); }, 5000)) << liveShown();
    s().btn_DisplayPIMvsTime_Clicked();
}
bool HistoryScreen::ready() { return t_.view->isVisible() && shown() == "RF OFF Start"; }
void HistoryScreen::start() { t_.view->Start(); }
int HistoryScreen::points() { return t_.view->Graph->PIMTrace->count(); }
void HistoryScreen::end() { t_.view->Stop(); }
void HistoryScreen::tap()
{
    QTest::mouseClick(t_.view->btn_StartPlot->isHidden() ? t_.view->btn_StopPlot : t_.view->btn_StartPlot,
                      Qt::LeftButton);
}
void HistoryScreen::exit() { t_.view->Exit(); }
bool HistoryScreen::visible() { return t_.view->isVisible(); }
std::string HistoryScreen::shown() { return pvtShown(*t_.view); }

TEST_P(TxStateTable, Row)
{
    const Row& row = GetParam();
    std::unique_ptr<Screen> screenOf = row.make(*this);
    Screen& d = *screenOf;
    LiveEndWatch watch(screen->lbl_RF_Sate);
    PvtScreen pvt(*this);

    if (row.then == Then::RefusedSwitchOn) {
        // The request that switches a tone on (or the other off before it)
        // is refused: the failure's box, both tones end off, no reading of
        // the period, Start offered.
        d.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.ready(); }, 5000)) << d.shown();
        ASSERT_EQ(sim.send(std::string("sim.fault ") + row.fault), "OK");
        const size_t from = mark();
        d.start();
        ASSERT_TRUE(reaches(d, watch, 1, "RF OFF Start"));
        EXPECT_EQ(watch.boxes, std::vector<std::string>{kFailed});
        EXPECT_EQ(d.points(), 0);
        EXPECT_TRUE(sent(from, "get:txonoff[2]\n")) << "the switch-off was not read back";
        EXPECT_EQ(tone(1), "OK 0");
        EXPECT_EQ(tone(2), "OK 0");
        EXPECT_FALSE(MEAS_TxMayBeOn());
        if (d.valid()) {
            EXPECT_FALSE(*d.valid());
        }
        // The next Start transmits.
        d.start();
        transmits(d);
        d.end();
        ASSERT_TRUE(reaches(d, watch, 1, d.ended()));
        EXPECT_EQ(watch.boxes.size(), 1u);
        EXPECT_EQ(tone(1), "OK 0");
        return;
    }

    leaveOn(d, watch);
    ASSERT_FALSE(HasFatalFailure());
    const bool pvtRow = dynamic_cast<PvtScreen*>(&d) != nullptr;

    switch (row.then) {
    case Then::NothingSwitched: {
        // A run that switches nothing leaves the state as it was: RF ON,
        // Stop, nothing switched on, no result.
        size_t from = mark();
        d.runNothing();
        if (d.nothingIsARun()) {
            // It switches off what may be on before its first reading, and
            // ends there when that is not confirmed.
            ASSERT_TRUE(reaches(d, watch, 2, "RF ON Stop"));
            EXPECT_EQ(watch.boxes.back(), kMayBeOn);
            EXPECT_EQ(readingsSince(from), 0);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return readingsSince(from) >= 2; }, 5000));
            EXPECT_EQ(d.shown(), "RF ON Stop");
            EXPECT_EQ(watch.boxes.size(), 1u);
        }
        EXPECT_TRUE(noSwitchOn(from));
        EXPECT_TRUE(MEAS_TxMayBeOn());
        if (d.valid()) {
            EXPECT_FALSE(*d.valid());
        }
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        EXPECT_EQ(tone(1), "OK 1");
        // With the server answering: the transmitter-off test reads back
        // what may be on as off before its readings, and its result is
        // valid; live PIM's readings leave the state to the retry.
        from = mark();
        d.runNothing();
        if (d.nothingIsARun()) {
            ASSERT_TRUE(reaches(d, watch, 2, "RF OFF Start Record"));
            EXPECT_TRUE(*d.valid());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return readingsSince(from) >= 2; }, 5000));
            EXPECT_EQ(d.shown(), "RF ON Stop");
            EXPECT_EQ(tone(1), "OK 1");
            d.tap();
            ASSERT_TRUE(reaches(d, watch, 1, "RF OFF Start"));
        }
        EXPECT_TRUE(noSwitchOn(from));
        EXPECT_EQ(tone(1), "OK 0");
        EXPECT_EQ(tone(2), "OK 0");
        break;
    }
    case Then::NewStart: {
        // Still refused: the switch-off before it is not confirmed, nothing
        // goes on, the box again; no running screen is left behind.
        size_t from = mark();
        d.start();
        ASSERT_TRUE(reaches(d, watch, 2, "RF ON Stop"));
        EXPECT_EQ(watch.boxes.back(), kMayBeOn);
        EXPECT_TRUE(noSwitchOn(from));
        if (d.valid()) {
            EXPECT_FALSE(*d.valid());
        }
        // Answered: what may be on is read back off, then the tones go on.
        // (PIM vs. Time's plot is the finished test's, kept through the
        // start that did not run, until the new run replaces it.)
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        const int before = pvtRow ? 0 : d.points();
        from = mark();
        d.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return readingsSince(from) > 0 && d.points() > before; }, 5000))
            << d.shown();
        EXPECT_TRUE(offReadBackBeforeOn(from));
        d.end();
        ASSERT_TRUE(reaches(d, watch, 2, d.ended()));
        if (d.valid()) {
            EXPECT_TRUE(*d.valid());
        }
        if (pvtRow) {
            EXPECT_EQ(view->Graph->PIMTrace->count(), view->Engine().ReadingCount());
        }
        EXPECT_EQ(watch.boxes.size(), 2u);
        EXPECT_EQ(tone(1), "OK 0");
        break;
    }
    case Then::ExitAndReentry: {
        // Exit switches off first; not confirmed, the warning shows over
        // what comes next.
        d.exit();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == 2 && !d.visible(); }, 10000));
        EXPECT_EQ(watch.boxes.back(), kMayBeOn);
        ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 10000));
        // Opened again with the server still refusing: RF ON and Stop (live
        // PIM's readings try the switch-off first and tell).
        d.open();
        ASSERT_TRUE(reaches(d, watch, pvtRow ? 2 : 3, "RF ON Stop"));
        EXPECT_TRUE(MEAS_TxMayBeOn());
        d.exit();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == (pvtRow ? 3u : 4u) && !d.visible(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 10000));
        // Opened again with the server answering: live PIM's readings switch
        // off first and it shows the transmitter off; PIM vs. Time shows RF
        // ON until its Stop does.
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        EXPECT_EQ(tone(1), "OK 1");
        const size_t boxes = watch.boxes.size();
        d.open();
        if (pvtRow) {
            ASSERT_TRUE(reaches(d, watch, boxes, "RF ON Stop"));
            EXPECT_EQ(tone(1), "OK 1");
            d.tap();
        }
        ASSERT_TRUE(reaches(d, watch, boxes, "RF OFF Start"));
        EXPECT_EQ(tone(1), "OK 0");
        EXPECT_EQ(tone(2), "OK 0");
        // And it starts.
        const size_t from = mark();
        d.start();
        transmits(d);
        EXPECT_TRUE(sent(from, "set:txonoff[1] 1\n"));
        EXPECT_EQ(watch.boxes.size(), boxes);
        break;
    }
    case Then::RemoteChange: {
        // PIM vs. Time is left for another screen by a remote client (live
        // PIM by Exit): the switch-off first, the warning; PIM vs. Time
        // opened remotely then shows RF ON, reports no result, and its Stop,
        // once handed back to the operator, retries.
        if (pvtRow) {
            QCoreApplication::postEvent(view.get(), new RemoteCommandEvent(RMT_CMD_LEAVE));
            QCoreApplication::sendPostedEvents(view.get(), RMT_EVENT_TYPE);
        } else {
            d.exit();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == 2 && !d.visible(); }, 10000));
        EXPECT_EQ(watch.boxes.back(), kMayBeOn);
        ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 10000));
        GLOBAL_RemoteHooks.pvtShowRemote();
        ASSERT_TRUE(view->isVisible());
        EXPECT_FALSE(view->PIC_RF_On->isHidden());
        EXPECT_FALSE(GLOBAL_RemoteHooks.pvtRunning());
        EXPECT_FALSE(*pvt.valid());
        view->Local();
        ASSERT_TRUE(reaches(pvt, watch, 2, "RF ON Stop"));
        pvt.tap();
        ASSERT_TRUE(reaches(pvt, watch, 3, "RF ON Stop"));
        EXPECT_EQ(watch.boxes.back(), kMayBeOn);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        pvt.tap();
        ASSERT_TRUE(reaches(pvt, watch, 3, "RF OFF Start"));
        EXPECT_EQ(tone(1), "OK 0");
        EXPECT_EQ(tone(2), "OK 0");
        pvt.exit();
        // The screen left first opens with the transmitter off.
        d.open();
        ASSERT_TRUE(reaches(d, watch, 3, "RF OFF Start"));
        break;
    }
    case Then::RetryAndRecord: {
        // No result while the transmitter may still be on: Record is not
        // offered, and refused (live PIM's with its box); the retry, still
        // refused, changes nothing.
        const auto refusedRecord = [&] {
            const size_t before = watch.boxes.size();
            EXPECT_EQ(d.record(false), 0);
            if (!pvtRow) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == before + 1; }, 5000));
                EXPECT_EQ(watch.boxes.back(), kNotRecorded);
            }
        };
        refusedRecord();
        size_t boxes = watch.boxes.size();
        size_t from = mark();
        d.tap();
        ASSERT_TRUE(reaches(d, watch, boxes + 1, "RF ON Stop"));
        EXPECT_EQ(watch.boxes.back(), kMayBeOn);
        EXPECT_TRUE(noSwitchOn(from));
        refusedRecord();
        // Answered: the retry confirms the switch-off, and the result kept
        // through it is offered and recorded.
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        boxes = watch.boxes.size();
        from = mark();
        d.tap();
        ASSERT_TRUE(reaches(d, watch, boxes, pvtRow ? "RF OFF Start Record" : "RF OFF Start"));
        EXPECT_TRUE(noSwitchOn(from));
        EXPECT_EQ(tone(1), "OK 0");
        EXPECT_EQ(tone(2), "OK 0");
        if (d.valid()) {
            EXPECT_TRUE(*d.valid());
        }
        EXPECT_EQ(d.record(true), 1);
        EXPECT_EQ(watch.boxes.size(), boxes);
        break;
    }
    case Then::RefusedSwitchOn:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TxStateTable,
    ::testing::Values(Row{"LivePim", make<LiveScreen>, Then::RefusedSwitchOn},
                      Row{"LivePim", make<LiveScreen>, Then::NothingSwitched},
                      Row{"LivePim", make<LiveScreen>, Then::NewStart},
                      Row{"LivePim", make<LiveScreen>, Then::ExitAndReentry},
                      Row{"LivePim", make<LiveScreen>, Then::RemoteChange},
                      Row{"LivePim", make<LiveScreen>, Then::RetryAndRecord},
                      Row{"LivePimQuickCal", make<LevellingScreen<true>>, Then::RefusedSwitchOn},
                      Row{"LivePimQuickCal", make<LevellingScreen<true>>, Then::RefusedSwitchOn,
                          "txonoff[2]@1 ERROR 1", "BeginOff"},
                      Row{"LivePimCalibration", make<LevellingScreen<false>>, Then::RefusedSwitchOn,
                          "txonoff[1]@1 ERROR 1", "BeginOff"},
                      Row{"History", make<HistoryScreen>, Then::RefusedSwitchOn},
                      Row{"History", make<HistoryScreen>, Then::NewStart},
                      Row{"PimVsTime", make<PvtScreen>, Then::RefusedSwitchOn},
                      Row{"PimVsTime", make<PvtScreen>, Then::NothingSwitched},
                      Row{"PimVsTime", make<PvtScreen>, Then::NewStart},
                      Row{"PimVsTime", make<PvtScreen>, Then::ExitAndReentry},
                      Row{"PimVsTime", make<PvtScreen>, Then::RemoteChange},
                      Row{"PimVsTime", make<PvtScreen>, Then::RetryAndRecord}),
    [](const ::testing::TestParamInfo<Row>& info) {
        return std::string(info.param.screen) + "_" + thenName(info.param.then) + info.param.faultName;
    });

namespace {

// PIM vs. Time's finished test while the transmitter may still be on: what
// clients read and record of it, and a start that cannot run over it.
class PvtResult : public TxStateTable {
protected:
    // A 2 s test whose end cannot switch tone 1 off: RF ON and Stop, the
    // may-be-on box, the test's plot kept.
    void finishLeavingToneOneOn(PvtScreen& pvt, LiveEndWatch& watch)
    {
        leaveOn(pvt, watch);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(view->Graph->PIMTrace->count(), 0);
        EXPECT_TRUE(view->HaveData);
    }
    // A client's graph file for Record-PVT.
    std::string clientGraph()
    {
        Graph doc;
        EXPECT_EQ(doc.Initialize(), 0);
        doc.Data->NumberOfYs = 2;
        doc.Data->AppendDataPoint2(0.0, -100.0, 15.0);
        doc.Data->AppendDataPoint2(1.0, -98.0, 15.0);
        doc.Setup->PRL_TestTime = 2.0;
        std::string text;
        EXPECT_EQ(doc.ToJSON_String(&text), 0);
        root.write("/pim/reports/temp/pvt.json", text + "\n");
        return "/pim/reports/temp/pvt.json";
    }
    // Record-PVT of a client's file: its reply, and the rows it added.
    std::pair<std::string, int> recordRemote(const std::string& file)
    {
        const int before = rows();
        json_t* r = json_pack("{s:s, s:s, s:s, s:s, s:s}", "CMD", "PRL-Do", "Do", "Record-PVT", "Label", "Remote",
                              "Comment", "", "GraphFile", file.c_str());
        std::string reply = "stale";
        EXPECT_EQ(view->RMT_RecordPoint(r, &reply), 0);
        json_decref(r);
        return {reply, rows() - before};
    }
};

// Each trace query, as the screen answers it to the SCPI server: the values
// of an array, or a value query's code and value.
struct PvtQuery {
    const char* name;
    std::function<std::string(PIMvsTime_Form&)> ask;
};

std::string arrayAnswer(PIMvsTime_Form& v, int id)
{
    std::vector<double> values(5050, -1.0);
    int count = -1;
    const int rc = v.GetSCPI_DoubleData(id, values.data(), &count);
    std::string out = std::to_string(rc) + ":";
    for (int i = 0; i < count; ++i)
        out += QString::number(values[size_t(i)], 'f', 3).toStdString() + ",";
    return out;
}

std::string valueAnswer(PIMvsTime_Form& v, int id)
{
    double value = -1.0;
    const int rc = v.RMT_Get(id, &value);
    return std::to_string(rc) + ":" + QString::number(value, 'f', 3).toStdString();
}

const PvtQuery kPvtQueries[] = {
    {"PIM:MEAS:HEAD?", [](PIMvsTime_Form& v) { return arrayAnswer(v, 503); }},
    {"PIM:MEAS:DATA:PIM?", [](PIMvsTime_Form& v) { return arrayAnswer(v, 501); }},
    {"PIM:MEAS:DATA:VSWR?", [](PIMvsTime_Form& v) { return arrayAnswer(v, 502); }},
    {"PIM:MEAS:VAL? (dBc)", [](PIMvsTime_Form& v) { return valueAnswer(v, 11); }},
    {"PIM:MEAS:VAL? (dBm)", [](PIMvsTime_Form& v) { return valueAnswer(v, 10); }},
};

// What the plot holds, as the queries give it.
std::vector<std::string> plotAnswers(PIMvsTime_Form& v)
{
    auto ys = [](DTrace* t) {
        std::string out = "0:";
        for (int i = 0; i < t->count(); ++i)
            out += QString::number(t->at(i)->Y, 'f', 3).toStdString() + ",";
        return out;
    };
    double first = 0, last = 0, lo = 0, hi = 0;
    v.Graph->PIMTrace->GetXRange(&first, &last);
    v.Graph->PIMTrace->GetYRange(&lo, &hi);
    const double power = v.Engine().Settings().TxPower;
    auto f = [](double x) { return QString::number(x, 'f', 3).toStdString(); };
    return {"0:" + f(first) + "," + f(last) + "," + f(v.Graph->PIMTrace->count()) + ",", ys(v.Graph->PIMTrace),
            ys(v.Graph->RLossTrace), "0:" + f(hi - power), "0:" + f(hi)};
}

}  // namespace

// While the transmitter may still be on, every trace query answers as before
// any test; once the retry confirms the switch-off, the kept test again. A
// record, by touch or remote, records nothing until then.
TEST_F(PvtResult, QueriesAndRecordsGiveNoResultUntilTheOffIsConfirmed)
{
    std::vector<std::string> none;
    for (const PvtQuery& q : kPvtQueries)
        none.push_back(q.ask(*view));
    PvtScreen pvt(*this);
    LiveEndWatch watch(screen->lbl_RF_Sate);
    finishLeavingToneOneOn(pvt, watch);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> kept = plotAnswers(*view);

    for (size_t i = 0; i < std::size(kPvtQueries); ++i)
        EXPECT_EQ(kPvtQueries[i].ask(*view), none[i]) << kPvtQueries[i].name;
    const std::string file = clientGraph();
    EXPECT_EQ(pvt.record(true), 0);
    EXPECT_EQ(recordRemote(file), std::make_pair(std::string(), 0));

    ASSERT_EQ(sim.send("sim.clear"), "OK");
    pvt.tap();
    ASSERT_TRUE(reaches(pvt, watch, 1, "RF OFF Start Record"));
    for (size_t i = 0; i < std::size(kPvtQueries); ++i)
        EXPECT_EQ(kPvtQueries[i].ask(*view), kept[i]) << kPvtQueries[i].name;
    EXPECT_NE(kept[0], none[0]);
    EXPECT_EQ(pvt.record(true), 1);
    EXPECT_EQ(recordRemote(file), std::make_pair(std::string(), 1));
}

// A remote start over that test, its own switch-off first refused, does not
// run; taken, it cleared the data all the same: the plot is gone, and the
// retry that confirms the switch-off offers nothing for recording.
TEST_F(PvtResult, ARemoteStartThatCannotRunWithdrawsTheFinishedTest)
{
    PvtScreen pvt(*this);
    LiveEndWatch watch(screen->lbl_RF_Sate);
    finishLeavingToneOneOn(pvt, watch);
    ASSERT_FALSE(HasFatalFailure());
    auto plot = [&] {
        auto points = [](DTrace* t) {
            std::vector<std::pair<double, double>> out;
            for (int i = 0; i < t->count(); ++i)
                out.emplace_back(t->at(i)->X, t->at(i)->Y);
            return out;
        };
        double lo = 0, hi = 0;
        view->Graph->PIMTrace->GetYRange(&lo, &hi);
        return std::make_tuple(points(view->Graph->PIMTrace), points(view->Graph->RLossTrace), lo, hi);
    };
    const auto finished = plot();

    const size_t from = mark();
    QCoreApplication::postEvent(view.get(), new RemoteCommandEvent(RMT_CMD_PVT_START));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == 2 && !pvt.busy(); }, 15000)) << pvt.shown();
    EXPECT_EQ(watch.boxes.back(), kMayBeOn);
    EXPECT_TRUE(noSwitchOn(from));
    EXPECT_EQ(readingsSince(from), 0);
    EXPECT_EQ(pvt.shown(), "RF ON Stop");
    EXPECT_TRUE(std::get<0>(plot()).empty());
    EXPECT_FALSE(*pvt.valid());

    ASSERT_EQ(sim.send("sim.clear"), "OK");
    pvt.tap();
    ASSERT_TRUE(reaches(pvt, watch, 2, "RF OFF Start"));
    EXPECT_TRUE(noSwitchOn(from));
    EXPECT_TRUE(std::get<0>(plot()).empty());
    EXPECT_FALSE(*pvt.valid());
    EXPECT_EQ(pvt.record(true), 0);
    EXPECT_FALSE(std::get<0>(finished).empty());

    // A start that runs replaces it with its own readings.
    pvt.start();
    ASSERT_TRUE(reaches(pvt, watch, 2, "RF OFF Start Record"));
    std::vector<double> times;
    for (const PIMvsTimePoint& p : view->Engine().Readings())
        times.push_back(p.T);
    std::vector<double> plotted;
    const auto replaced = plot();
    for (const auto& p : std::get<0>(replaced))
        plotted.push_back(p.first);
    EXPECT_FALSE(times.empty());
    EXPECT_EQ(plotted, times);
}

namespace pvtkept {

using Points = std::vector<std::pair<double, double>>;

// The plot as drawn: each trace's points, and the PIM trace's extremes.
std::tuple<Points, Points, double, double> plotOf(const PIMvsTime_Form& v)
{
    auto points = [](DTrace* t) {
        Points out;
        for (int i = 0; i < t->count(); ++i)
            out.emplace_back(t->at(i)->X, t->at(i)->Y);
        return out;
    };
    double lo = 0, hi = 0;
    v.Graph->PIMTrace->GetYRange(&lo, &hi);
    return std::make_tuple(points(v.Graph->PIMTrace), points(v.Graph->RLossTrace), lo, hi);
}

// A start over a finished test that takes no reading, and how it ends.
struct NoReading {
    const char* name;
    std::vector<std::string> faults;  // given before the start (after sim.clear)
    const char* held = nullptr;       // the request the Stop waits for, released after it
    bool slotTaken = false;           // another measurement holds the slot
    bool startAgain = false;          // a second start while the first's end is held
    bool needsOn = false;             // starts with the transmitter may be on (no Start by touch then)
    bool leavesOn = false;            // ends with it may be on: offered after the retry
    size_t boxes = 0;                 // the boxes it shows
};

const NoReading kNoReading[] = {
    {"switch-on refused", {"txonoff[1]@1 ERROR 1"}, nullptr, false, false, false, false, 1},
    {"stopped during the switch-on", {"txonoff[2]@1 delay 4000"}, "set:txonoff[2] 1\n", false, false, false, false, 0},
    {"refused, the slot held", {}, nullptr, true, false, false, false, 1},
    {"stopped while waiting for the last run's end",
     {"txonoff[2]@1 ERROR 1", "txonoff[1]#2 delay 4000"}, "set:txonoff[1] 0\n", false, true, false, false, 1},
    {"switch-on refused, a tone's switch-off too", {"txonoff[2] ERROR 1"}, nullptr, false, false, false, true, 1},
    {"switch-off first refused", {"txonoff[1] ERROR 1"}, nullptr, false, false, true, true, 1},
    {"stopped while switching off first",
     {"txonoff[1]@1 delay 4000"}, "set:txonoff[1] 0\n", false, false, true, false, 0},
};

}  // namespace pvtkept

// Every way a start by touch over a finished test can end before its first
// reading: the plot, its minimum and maximum stay; once the transmitter is
// known off the test is offered again, the queries answer it and it records.
TEST_F(PvtResult, AStartThatTakesNoReadingKeepsTheFinishedTest)
{
    using namespace pvtkept;
    PvtScreen pvt(*this);
    LiveEndWatch watch(screen->lbl_RF_Sate);
    pvt.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pvt.ready(); }, 5000)) << pvt.shown();
    pvt.start();
    ASSERT_TRUE(reaches(pvt, watch, 0, "RF OFF Start Record"));
    const auto finished = plotOf(*view);
    ASSERT_FALSE(std::get<0>(finished).empty());
    const std::vector<std::string> kept = plotAnswers(*view);

    // (A start by touch needs the transmitter known off: the rows that begin
    // with it may be on are remote starts only.)
    for (const NoReading& c : kNoReading) {
        if (c.needsOn)
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(MEAS_TxMayBeOn());
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        for (const std::string& f : c.faults)
            ASSERT_EQ(sim.send("sim.fault " + f), "OK");
        MeasurementSlot::Hold other = 0;
        if (c.slotTaken)
            other = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
        const size_t boxes = watch.boxes.size();
        const size_t from = mark();
        auto start = [&] { QTest::mouseClick(view->btn_StartPlot, Qt::LeftButton); };
        start();
        if (c.held) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto r = sim.requests(from);
                    return std::find(r.begin(), r.end(), c.held) != r.end();
                },
                5000));
            if (c.startAgain) {
                // The first start's run ends (its box), its switch-off held:
                // the second start waits for it.
                ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() > boxes; }, 5000));
                start();
                ASSERT_TRUE(QTest::qWaitFor([&] { return view->Engine().StartQueued(); }, 5000));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->btn_StopPlot->isHidden(); }, 5000));
            QTest::mouseClick(view->btn_StopPlot, Qt::LeftButton);
            ASSERT_EQ(sim.send("sim.release"), "OK");
        }
        EXPECT_TRUE(reaches(pvt, watch, boxes + c.boxes, c.leavesOn ? "RF ON Stop" : "RF OFF Start Record"));
        if (other)
            MeasurementSlot::GiveBack(other);
        EXPECT_EQ(readingsSince(from), 0);
        EXPECT_TRUE(plotOf(*view) == finished);
        if (c.leavesOn) {
            EXPECT_FALSE(*pvt.valid());
            EXPECT_EQ(pvt.record(true), 0);
            // The retry confirms the switch-off: the test is offered.
            ASSERT_EQ(sim.send("sim.clear"), "OK");
            pvt.tap();
            EXPECT_TRUE(reaches(pvt, watch, boxes + c.boxes, "RF OFF Start Record"));
        }
        EXPECT_TRUE(plotOf(*view) == finished);
        EXPECT_EQ(plotAnswers(*view), kept);
        for (size_t q = 0; q < std::size(kPvtQueries); ++q)
            EXPECT_EQ(kPvtQueries[q].ask(*view), kept[q]) << kPvtQueries[q].name;
    }
    EXPECT_EQ(pvt.record(true), 1);
}

// The same starts asked remotely: taken, a remote start clears the data at
// once, so however its run ends before its first reading every query
// answers as before any test, the plot is gone and nothing records, also
// once the transmitter is known off again. A start the screen does not take
// (another measurement holds the slot) leaves the test as it was.
TEST_F(PvtResult, ARemoteStartAnswersOnlyWhatItMeasured)
{
    using namespace pvtkept;
    std::vector<std::string> none;
    for (const PvtQuery& q : kPvtQueries)
        none.push_back(q.ask(*view));
    PvtScreen pvt(*this);
    for (const NoReading& c : kNoReading) {
        SCOPED_TRACE(c.name);
        LiveEndWatch watch(screen->lbl_RF_Sate);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        // A finished test to start over, the transmitter left may-be-on by
        // its end where the row needs it.
        if (c.needsOn) {
            finishLeavingToneOneOn(pvt, watch);
        } else {
            pvt.open();
            ASSERT_TRUE(QTest::qWaitFor([&] { return pvt.ready(); }, 5000)) << pvt.shown();
            pvt.start();
            ASSERT_TRUE(reaches(pvt, watch, 0, "RF OFF Start Record"));
        }
        ASSERT_FALSE(HasFatalFailure());
        const auto finished = plotOf(*view);
        ASSERT_FALSE(std::get<0>(finished).empty());
        const std::vector<std::string> kept = plotAnswers(*view);

        ASSERT_EQ(sim.send("sim.clear"), "OK");
        for (const std::string& f : c.faults)
            ASSERT_EQ(sim.send("sim.fault " + f), "OK");
        MeasurementSlot::Hold other = 0;
        if (c.slotTaken)
            other = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
        const size_t boxes = watch.boxes.size();
        const size_t from = mark();
        auto start = [&] { QCoreApplication::postEvent(view.get(), new RemoteCommandEvent(RMT_CMD_PVT_START)); };
        start();
        if (c.held) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto r = sim.requests(from);
                    return std::find(r.begin(), r.end(), c.held) != r.end();
                },
                5000));
            // Taken: the data went as the start was, before any reading.
            for (size_t q = 0; q < std::size(kPvtQueries); ++q)
                EXPECT_EQ(kPvtQueries[q].ask(*view), none[q]) << kPvtQueries[q].name;
            if (c.startAgain) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() > boxes; }, 5000));
                start();
                ASSERT_TRUE(QTest::qWaitFor([&] { return view->Engine().StartQueued(); }, 5000));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->btn_StopPlot->isHidden(); }, 5000));
            QCoreApplication::postEvent(view.get(), new RemoteCommandEvent(RMT_CMD_PVT_STOP));
            QCoreApplication::processEvents();
            ASSERT_EQ(sim.send("sim.release"), "OK");
        }
        const bool taken = !c.slotTaken;
        EXPECT_TRUE(reaches(pvt, watch, boxes + c.boxes,
                            c.leavesOn ? "RF ON Stop" : taken ? "RF OFF Start" : "RF OFF Start Record"));
        if (other)
            MeasurementSlot::GiveBack(other);
        EXPECT_EQ(readingsSince(from), 0);
        if (c.leavesOn) {
            // The retry confirms the switch-off: nothing is offered.
            EXPECT_FALSE(*pvt.valid());
            ASSERT_EQ(sim.send("sim.clear"), "OK");
            pvt.tap();
            EXPECT_TRUE(reaches(pvt, watch, boxes + c.boxes, "RF OFF Start"));
        }
        if (taken) {
            EXPECT_TRUE(std::get<0>(plotOf(*view)).empty());
            for (size_t q = 0; q < std::size(kPvtQueries); ++q)
                EXPECT_EQ(kPvtQueries[q].ask(*view), none[q]) << kPvtQueries[q].name;
            EXPECT_EQ(pvt.record(true), 0);
        } else {
            EXPECT_TRUE(plotOf(*view) == finished);
            for (size_t q = 0; q < std::size(kPvtQueries); ++q)
                EXPECT_EQ(kPvtQueries[q].ask(*view), kept[q]) << kPvtQueries[q].name;
        }
    }
}

// A set-up load whose test point differs from the one the finished test was
// measured with withdraws the test: the plot goes, Record Plot with it, the
// queries answer as before any test and nothing records. A load of the same
// test point keeps it as it was.
TEST_F(PvtResult, ASetUpLoadOfOtherTonesWithdrawsTheTest)
{
    PvtScreen pvt(*this);
    LiveEndWatch watch(screen->lbl_RF_Sate);
    std::vector<std::string> none;
    for (const PvtQuery& q : kPvtQueries)
        none.push_back(q.ask(*view));
    pvt.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pvt.ready(); }, 5000)) << pvt.shown();
    pvt.start();
    ASSERT_TRUE(reaches(pvt, watch, 0, "RF OFF Start Record"));
    const auto finished = pvtkept::plotOf(*view);
    std::vector<std::string> kept;
    for (const PvtQuery& q : kPvtQueries)
        kept.push_back(q.ask(*view));
    ASSERT_NE(kept, none);

    const std::string same = "/pim/setups/same.stp";
    const std::string other = "/pim/setups/other.stp";
    std::filesystem::create_directories(root.host("/pim/setups"));
    ASSERT_TRUE(STATE_WriteFile(QString::fromStdString(same)));
    const double f1 = tp().F1;
    tp().SetTones(f1 + 1.0, tp().F2);
    ASSERT_TRUE(STATE_WriteFile(QString::fromStdString(other)));
    tp().SetTones(f1, tp().F2);

    auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    ASSERT_TRUE(STATE_ReadFile(QString::fromStdString(same)));
    settle();
    EXPECT_TRUE(pvtkept::plotOf(*view) == finished);
    EXPECT_EQ(pvt.shown(), "RF OFF Start Record");
    for (size_t q = 0; q < std::size(kPvtQueries); ++q)
        EXPECT_EQ(kPvtQueries[q].ask(*view), kept[q]) << kPvtQueries[q].name;

    ASSERT_TRUE(STATE_ReadFile(QString::fromStdString(other)));
    EXPECT_DOUBLE_EQ(tp().F1, f1 + 1.0);
    // Every view at once, before the screen has heard of it.
    for (size_t q = 0; q < std::size(kPvtQueries); ++q)
        EXPECT_EQ(kPvtQueries[q].ask(*view), none[q]) << kPvtQueries[q].name;
    EXPECT_EQ(pvt.record(true), 0);
    settle();
    EXPECT_EQ(view->Graph->PIMTrace->count(), 0);
    EXPECT_EQ(pvt.shown(), "RF OFF Start");
    EXPECT_FALSE(view->HaveData);
    // Back to the tones it was measured with: withdrawn is withdrawn.
    tp().SetTones(f1, tp().F2);
    EXPECT_EQ(pvt.record(true), 0);
    EXPECT_EQ(kPvtQueries[0].ask(*view), none[0]);
}
