// Recording live PIM readings into the active report: transmit on and off,
// the "Record Data Point" choices, cancelling, failed readings refused, new
// set-up rows after a tone or IM change, and the JSON server's points.
#include "LivePimFixture.h"
#include "tests/reports/ReportFixture.h"

#include "foundation/ReportNeedFlags.h"
#include "reportui/LabelSelect_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/KeyPad.h"

#include <QLabel>
#include <QLineEdit>

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <jansson.h>

#include <thread>

namespace {

// Puts an active report behind the live screen. SetUp creates a report database holding the sector
// "Alpha" and a label file for the chooser. The tests then press the screen's own record handler,
// with dialog answers arranged beforehand, and read the filed rows back through points() and
// setups().
class LivePimRecord : public LivePim {
protected:
    void SetUp() override
    {
        LivePim::SetUp();
        SavedSettings.TimeFormat = 1;
        SavedSettings.DateFormat = 1;
        SQLREP_EditorRunning = 0;
        // Row 0 is "None" and row 1 "Ant Only"; answerLabel picks row 1, so a changed order here
        // changes the label expected in every row.
        root.write("/pim/setups/Labels.list", "None\nAnt Only\n");
        ASSERT_EQ(SQLREP_CreateNewReportDB(kActive), 0);
        _Sector_ sector{};
        std::strcpy(sector.Sector, "Alpha");
        ASSERT_EQ(SQLREP_Add_NewSector(&sector, nullptr), 0);
        SQLREP_HaveSiteInfo = 1;
        SQLREP_HaveSectorInfo = 1;
        SQLREP_PRL_NeedNewTestInfo = 1;
    }
    void TearDown() override
    {
        LivePim::TearDown();
        // The current report is state outside the fixture, so it is closed and its name cleared
        // before another test starts.
        SQLREP_CloseCurrentDataBase();
        SQLREP_CurrentReportName.clear();
    }
    // Answers the label chooser with "Ant Only", or cancels it.
    void answerLabel(bool ok)
    {
        // A modal dialog blocks whoever opens it, so the answer has to be arranged before
        // RecoredReading is called. The row is selected in both cases: a cancel is thus tried with
        // a label already chosen.
        answerModal("frm_LabelSelect", [ok](QWidget* d) {
            auto* chooser = static_cast<LabelSelect_Form*>(d);
            chooser->lst_LabelList->setCurrentRow(1);
            clickButton(d, ok ? "btn_Exit" : "btn_DeleteLabel");
        });
    }
    std::vector<std::string> points()
    {
        Look look(root.host(kActive));
        // Levels are formatted to one decimal so that rows compare as text, and SweepTime is
        // reduced to 0 or 1 because its length varies from run to run. Ordering by ID gives the
        // order of recording.
        return look.rows("SELECT PIM_RLossID, TestPoint, TxOn, printf('%.1f', PIM), printf('%.1f', PeakPIM), "
                         "CAST(PassFail AS INTEGER), SweepTime > 0 "
                         "FROM PIM_RLoss_Point ORDER BY ID");
    }
    int setups()
    {
        Look look(root.host(kActive));
        return look.count("PIM_RLoss");
    }
};

TEST_F(LivePimRecord, TransmitOnReadingStoresTheLastTracedPointAndThePeak)
{
    open();
    on(2);
    // With the tones on, only the label chooser needs an answer: the reading is filed without the
    // "Record Data Point" choice.
    answerLabel(true);
    screen->RecoredReading();
    EXPECT_EQ(screen->TxOn, 0);
    ASSERT_EQ(points().size(), 1u);
    // Read after the record on purpose: the tones are off by now, so the trace has stopped growing
    // and its last point is still the one filed.
    const double last = screen->PIMTrace->last()->Y;
    char expected[200];
    // Set-up row 1, label, transmitter on, last level, peak, pass, and a sweep time above zero,
    // for example "1|Ant Only|1|-120.1|-119.8|1|1".
    std::snprintf(expected, sizeof expected, "1|Ant Only|1|%.1f|%.1f|1|1", last, screen->MaxIM);
    EXPECT_EQ(points()[0], expected);
    EXPECT_EQ(setups(), 1);
    Look look(root.host(kActive));
    // FIM is the lower third-order product of the two tones: 2 * 733 - 760 = 706 MHz.
    EXPECT_EQ(look.one("SELECT F1, F2, FIM, IM, PowerLevel, MaxIMPass, MaxIMMarg, HaveVSWR FROM PIM_RLoss"),
              "760.0|733.0|706.0|3|43.0|-97.0|-77.0|1");
    // Readings resume with the transmitter off.
    const int phase = screen->BlinkPhase;
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->BlinkPhase != phase; }, 2000));
}

TEST_F(LivePimRecord, TransmitOffChoicesAndCancels)
{
    open();
    struct Case {
        const char* name;
        bool labelOk;
        const char* button;  // in "Record Data Point"; null: not reached
        size_t rows;
    };
    // The cases share one screen and one report, so rows is the running total, and no case may
    // switch the tones on or the transmit-on button would become enabled.
    const Case cases[] = {
        {"label cancelled", false, nullptr, 0},
        {"cancel reading", true, "btn_Cancel", 0},
        {"tx off reading", true, "btn_RecoredTxOff", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerLabel(c.labelOk);
        // Starts at the value the test rejects, so a dialog that never opened fails the check
        // below.
        bool txOnEnabled = true;
        if (c.button)
            answerModal("frm_PIMRLOSSRecored", [&](QWidget* d) {
                txOnEnabled = d->findChild<QPushButton*>("btn_RecoredTxOn")->isEnabled();
                clickButton(d, c.button);
            });
        screen->RecoredReading();
        EXPECT_EQ(points().size(), c.rows);
        if (c.button) {
            EXPECT_FALSE(txOnEnabled);  // no transmit-on period yet
        }
        // A cancel at either dialog must bring the readings back just as a completed record does.
        EXPECT_EQ(screen->ReadingEnabled, 1);
        EXPECT_TRUE(screen->Engine->Running());
    }
    const auto rows = points();
    ASSERT_EQ(rows.size(), 1u);
    // The 15 characters compared end in "-1", the start of a level such as -130.5, which leaves
    // the exact reading open.
    EXPECT_EQ(rows[0].substr(0, 15), "1|Ant Only|0|-1") << rows[0];
    EXPECT_EQ(rows[0].substr(rows[0].size() - 8), "|0.0|1|0") << rows[0];  // PeakPIM 0, pass, no time

    // After a transmit-on period, the last transmit-on reading is offered.
    on(2);
    screen->btn_Off_Clicked();
    answerLabel(true);
    bool enabled = false;
    answerModal("frm_PIMRLOSSRecored", [&](QWidget* d) {
        enabled = d->findChild<QPushButton*>("btn_RecoredTxOn")->isEnabled();
        clickButton(d, "btn_RecoredTxOn");
    });
    screen->RecoredReading();
    EXPECT_TRUE(enabled);
    ASSERT_EQ(points().size(), 2u);
    // Filed as transmitter on although it is off by now: the field describes the reading chosen,
    // not the present state.
    EXPECT_EQ(points()[1].substr(0, 13), "1|Ant Only|1|");
    EXPECT_EQ(setups(), 1);
}

// A transmit-on period's readings keep the level measured: units changed
// after it (a tap on the reading, a remote client's change) show its minimum
// and maximum in the units of now, against the power they were read at,
// and a record files the levels read.
TEST_F(LivePimRecord, AUnitsChangeAfterThePeriodRecordsTheLevelsRead)
{
    open();
    struct Case {
        const char* name;
        int from;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a tap on the reading, dBm to dBc", 1, [&] { QTest::mouseClick(screen->BigReading, Qt::LeftButton); }},
        {"a remote client, dBc to dBm", 0,
         [&] {
             {
                 // Units is changed under the application lock, and the inner braces release it
                 // before the screen is told.
                 QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                 tp().Units = 1;
             }
             screen->UnitsChanged();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tp().Units = c.from;
        on(2);
        screen->btn_Off_Clicked();
        // TxOn drops as soon as Off is pressed, while the display shows the transmitter on until
        // the switch-off is confirmed; the values below are taken after both.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->TxOn == 0 && screen->RfShownOn() == false; }, 5000));
        const double last = screen->PIMTrace->last()->Y;
        const double peak = screen->MaxIM;
        const double power = screen->RoundedPower;
        c.change();
        ASSERT_NE(tp().Units, c.from);
        // MaxIM stays in dBm and is converted only for display: a peak of -119.6 dBm at 43.0 dBm
        // reads -162.6 dBc.
        const QString max = tp().Units == 1 ? QString::asprintf("Max= %.1f dBm", peak)
                                            : QString::asprintf("Max= %.1f dBc", peak - power);
        EXPECT_EQ(screen->lbl_MaxIM->text(), max);
        const size_t before = points().size();
        answerLabel(true);
        answerModalClick("frm_PIMRLOSSRecored", "btn_RecoredTxOn");
        screen->RecoredReading();
        const auto rows = points();
        ASSERT_EQ(rows.size(), before + 1);
        char expected[200];
        // The pass or fail class comes from the peak, not the last level, and both levels are
        // expected in dBm whichever units are now shown.
        std::snprintf(expected, sizeof expected, "|Ant Only|1|%.1f|%.1f|%d|1", last, peak, tp().ClassifyReading(peak));
        EXPECT_NE(rows.back().find(expected), std::string::npos) << rows.back() << " / " << expected;
    }
}

TEST_F(LivePimRecord, FailedReadingIsRefused)
{
    open();
    on(1);
    // The failed reading stops the readings and the tones with its box.
    QString stopped;
    answerModal("Warining OK", [&](QWidget* box) {
        stopped = box->windowTitle();
        clickButton(box, "btn_OK");
    });
    // The fault hits a single reading, so the server answers again by the time of the record; the
    // refusal has to come from the failure remembered for that period.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 ERROR 5"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, 3000));
    ASSERT_EQ(screen->TxOn, 0);
    // The last transmit-on reading is of the period that failed.
    answerLabel(true);
    answerModalClick("frm_PIMRLOSSRecored", "btn_RecoredTxOn");
    QString text;
    answerModal("Warining OK", [&](QWidget* box) {
        text = box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text();
        clickButton(box, "btn_OK");
    });
    screen->RecoredReading();
    EXPECT_EQ(text, "Hardware Error|No valid reply from the hardware.\nNothing recorded.");
    EXPECT_TRUE(points().empty());
    // The refusal comes before anything is filed, so no empty set-up row is left behind.
    EXPECT_EQ(setups(), 0);
}

TEST_F(LivePimRecord, ToneOrEitherSideImChangeStartsANewSetupRow)
{
    open();
    // Each record switches the tones off, so every further one needs its own transmit-on period.
    auto recordOn = [&] {
        on(1);
        answerLabel(true);
        screen->RecoredReading();
    };
    recordOn();
    recordOn();
    EXPECT_EQ(setups(), 1);
    // The either-side IM dialog (the model's) also files later points anew.
    answerModal("frm_SelectIMHL", [&](QWidget* dialog) {
        clickButton(dialog, "rb_IM3H");
        clickButton(dialog, "btn_OK");
    });
    // The upper product is 2 * 760 - 733 = 787 MHz, in place of 706 MHz, with both tones
    // unchanged.
    screen->SetIM();
    recordOn();
    EXPECT_EQ(setups(), 2);
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("750");
        // Entering the tone opens the IM dialog, so its answer is arranged from inside the
        // keypad's answer, before btn_Ent is clicked. Tone and product both change here, to 750
        // and 2 * 733 - 750 = 716 MHz, yet only one set-up row is added.
        answerModal("frm_SelectIMHL", [](QWidget* dialog) {
            clickButton(dialog, "rb_IM3L");
            clickButton(dialog, "btn_OK");
        });
        clickButton(pad, "btn_Ent");
    });
    screen->SetF1();
    recordOn();
    EXPECT_EQ(setups(), 3);
    const auto rows = points();
    ASSERT_EQ(rows.size(), 4u);
    // The first character is the set-up row's ID; the four points belong to rows 1, 1, 2 and 3.
    EXPECT_EQ(rows[1][0], '1');
    EXPECT_EQ(rows[2][0], '2');
    EXPECT_EQ(rows[3][0], '3');
}

TEST_F(LivePimRecord, RemotePointsFromAnotherThreadWhileReadingsRun)
{
    open();
    on(1);
    const std::string longText(300, 'x');
    struct Case {
        std::string json;
        const char* expected;  // TestPoint length|Comment|TxOn|PIM|PassFail, or null: nothing
    };
    // The second request has a label of 300 characters, stored as 259, and values of the wrong
    // type, stored as 0; its absent comment becomes empty. The third is an array instead of an
    // object and files nothing, but still returns 0.
    const Case cases[] = {
        {R"({"CMD":"PRL-Do","Do":"RecordPoint","Label":"L1","Comment":"c","TxOn":1,"PIM":-101.5,"PassFail":2,"SweepTime":3.5})",
         "2|c|1|-101.5|2"},
        {R"({"CMD":"PRL-Do","Do":"RecordPoint","Label":")" + longText + R"(","TxOn":"yes","PIM":"x"})", "259||0|0.0|0"},
        {R"(["RecordPoint"])", nullptr},
    };
    size_t expectedRows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        json_error_t error;
        json_t* request = json_loads(c.json.c_str(), 0, &error);
        ASSERT_NE(request, nullptr);
        int rc = -9;
        // A value the call must overwrite, so that an empty reply is shown to have been set, even
        // when nothing is filed.
        std::string reply = "unchanged";
        std::thread remote([&] { rc = screen->RMT_RecordPoint(request, &reply); });
        // Waiting this way keeps this thread's event loop turning, so the screen's readings carry
        // on during the remote call; a plain join would stop them.
        while (!QTest::qWaitFor([&] { return rc != -9; }, 50)) {
        }
        remote.join();
        json_decref(request);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(reply, "");
        if (c.expected)
            ++expectedRows;
        Look look(root.host(kActive));
        const auto rows = look.rows("SELECT length(TestPoint), Comment, TxOn, printf('%.1f', PIM), "
                                    "CAST(PassFail AS INTEGER) FROM PIM_RLoss_Point");
        ASSERT_EQ(rows.size(), expectedRows);
        if (c.expected) {
            EXPECT_EQ(rows.back(), c.expected);
        }
    }
    EXPECT_EQ(setups(), 1);
    EXPECT_EQ(screen->TxOn, 1);  // the screen and the hardware are left alone
}

}  // namespace
