// The live PIM and return-loss screen against the simulated hardware server:
// what show() sends and shows, the refusals of On, the reading chain with its
// meter, labels, buzzer and traces, the alarms, the transmit-on limit, the
// set-up keypads and IM dialogs, Exit, and faults of the server.
#include "HwTimeout.h"
#include "LivePimFixture.h"

#include "foundation/MeasurementEngine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST_F(LivePim, ConstructionWiresMeterAndBigReadingAndStartsIdle)
{
    EXPECT_EQ(screen->Meter->objectName(), "PIM Meter");
    EXPECT_EQ(screen->BigReading->objectName(), "PIM Lable");
    EXPECT_EQ(screen->Meter->geometry(), QRect(0, 45, 160, 555));
    EXPECT_EQ(screen->BigReading->geometry(), QRect(170, 50, 440, 100));
    EXPECT_EQ(screen->size(), QSize(800, 600));
    EXPECT_EQ(tp().Units, 1);
    EXPECT_EQ(screen->lbl_MinIM->text(), "Min=--- dBm");
    EXPECT_EQ(screen->lbl_MaxIM->text(), "Max=--- dBm");
    EXPECT_TRUE(screen->btn_Off->isHidden());
    EXPECT_EQ(screen->ReadingEnabled, 0);
    EXPECT_EQ(screen->NoTxOnReading, 1);
    // The meter hands its text and colour to the big reading.
    emit screen->Meter->signal_SetTextValue("-100.0 m", 1);
    EXPECT_STREQ(screen->BigReading->ReadingText, "-100.0 m");
    EXPECT_EQ(screen->BigReading->ColourIndex, 1);
}

TEST_F(LivePim, ShowSendsTheSetupAndShowsItsTexts)
{
    struct Case {
        const Model* model;
        std::vector<std::string> requests;
        QString f1, f2, im;
        bool imInBand;
    };
    const Case cases[] = {
        {&k301,
         {"set:txfreq[1] 760000\n", "get:txfreq[1]\n", "set:txfreq[2] 733000\n", "get:txfreq[2]\n",
          "set:rxfreq 706000\n", "get:rxfreq\n", "set:txlevel[1] 43000\n", "set:txlevel[2] 43000\n"},
         "760.0 MHz", "733.0 MHz", "IM3 @ 706.0 MHz", true},
        {&k302,
         {"set:txfreq[1] 815000\n", "get:txfreq[1]\n", "set:txfreq[2] 791000\n", "get:txfreq[2]\n",
          "set:rxfreq 839000\n", "get:rxfreq\n", "set:txlevel[1] 43000\n", "set:txlevel[2] 43000\n"},
         "815.0 MHz", "791.0 MHz", "IM3 @ 839.0 MHz", true},
        {&k307,
         {"set:txfreq[1] 2625000\n", "get:txfreq[1]\n", "set:txfreq[2] 2690000\n", "get:txfreq[2]\n",
          "set:rxfreq 2560000\n", "get:rxfreq\n", "set:txlevel[1] 43000\n", "set:txlevel[2] 43000\n"},
         "2625.0 MHz", "2690.0 MHz", "IM3 @ 2560.0 MHz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model->id);
        load(*c.model);
        const size_t from = mark();
        screen->show();
        EXPECT_EQ(screen->lbl_RF_Sate->text(), "Working...");
        settle();
        auto r = sim.requests(from);
        r.resize(std::min(r.size(), c.requests.size()));
        EXPECT_EQ(r, c.requests);
        EXPECT_EQ(screen->btn_F1->text(), c.f1);
        EXPECT_EQ(screen->btn_F2->text(), c.f2);
        EXPECT_EQ(screen->btn_P1->text(), "43.0 dBm");
        EXPECT_EQ(screen->btn_P2->text(), "43.0 dBm");
        EXPECT_EQ(screen->btn_IM->text(), c.im);
        EXPECT_EQ(screen->btn_IM->palette().color(QPalette::ButtonText), QColor(0, 255, 0));
        EXPECT_EQ(screen->lbl_RLoss->text(), "Return Loss = --.- dB");
        EXPECT_EQ(Gp_IconBar->parentWidget(), screen.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().contains("TX OFF"); }, 3000));
        screen->btn_Exit_Clicked();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(Gp_IconBar->parentWidget(), nullptr);
        settle();  // the switch-off is no part of the next model's set-up
    }
}

TEST_F(LivePim, OnIsRefusedOutOfBandWhenHotAndAtShutDown)
{
    open();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString caption;
    };
    const Case cases[] = {
        {"out of band", [&] { tp().IMFrequency = 740.0; }, "Frequency Error"},
        {"hot", [&] { Gp_IconBar->PATempIcon->HotPowerExceeded = true; }, "PAs Too Hot"},
        {"shut down", [&] { STATUS_PAsTempShutDown_Alarm = true; }, "PAs Too Hot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QString caption;
        answerModal("Warining OK", [&](QWidget* box) {
            caption = box->windowTitle();
            clickButton(box, "btn_OK");
        });
        const size_t from = mark();
        screen->btn_On_Clicked();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !caption.isEmpty(); }, 5000));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(screen->TxOn, 0);
        EXPECT_FALSE(sent(from, "set:txonoff[1] 1\n"));
        EXPECT_FALSE(screen->btn_On->isHidden());
        EXPECT_TRUE(screen->btn_Off->isHidden());
        tp().IMFrequency = 706.0;
        Gp_IconBar->PATempIcon->HotPowerExceeded = false;
        STATUS_PAsTempShutDown_Alarm = false;
    }
    // The chain goes on after a refusal.
    const int before = screen->BlinkPhase;
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->BlinkPhase != before; }, 2000));
}

TEST_F(LivePim, ReadingsFollowThePimSourceWithMeterLabelsBuzzerAndTraces)
{
    open();
    const size_t from = mark();
    on(2);
    EXPECT_TRUE(sent(from, "set:txonoff[1] 1\n"));
    EXPECT_TRUE(sent(from, "set:txonoff[2] 1\n"));
    EXPECT_TRUE(sent(from, "get:rxmagangfwdrev\n"));
    // Default source: about -120 dBm, a pass.
    EXPECT_LT(screen->LastReading, -110.0);
    EXPECT_TRUE(screen->lbl_MinIM->text().startsWith("Min= -1")) << screen->lbl_MinIM->text().toStdString();
    EXPECT_EQ(screen->lbl_MinIM->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(screen->lbl_RLoss->text(), "Return Loss = 20.0 dB");
    EXPECT_EQ(screen->RLossTrace->count(), screen->PIMTrace->count());
    EXPECT_EQ(screen->PIMTrace->last()->Y, screen->LastReading);
    EXPECT_EQ(root.read("/dev/pwm").find("1 2000"), std::string::npos);

    // A bad connector lifts the product above the fail limit: buzzer and red.
    ASSERT_EQ(sim.send(R"(sim.scenario {"bad_connector_db": 60})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->LastReading > -77.0; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->MaxIM > -77.0; }, 3000));
    EXPECT_NE(root.read("/dev/pwm").find("1 2000"), std::string::npos);
    EXPECT_EQ(screen->lbl_MaxIM->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_LT(screen->MinIM, -110.0);

    // Off: no more trace points, the meter still follows the receiver. The
    // label shows the transmitter on until its switch-off is confirmed.
    screen->btn_Off_Clicked();
    EXPECT_EQ(screen->TxOn, 0);
    EXPECT_EQ(screen->lbl_RF_Sate->text(), "TX ON");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().trimmed() == "TX OFF"; }, 3000));
    const int points = screen->PIMTrace->count();
    const int phase = screen->BlinkPhase;
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->BlinkPhase != phase; }, 2000));
    EXPECT_EQ(screen->PIMTrace->count(), points);
    EXPECT_EQ(screen->lbl_RLoss->text(), "Return Loss = --.- dB");
}

TEST_F(LivePim, ClampAndDbcLabels)
{
    // A product above the receiver's ceiling is shown at the ceiling.
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_im3_dbm": -40})"), "OK");
    tp().TargetTxPower = 43.2;
    tp().Units = 0;
    open();
    on(1);
    EXPECT_EQ(screen->LastReading, -60.0);
    EXPECT_EQ(screen->PIMTrace->last()->Y, -60.0);
    EXPECT_EQ(screen->RoundedPower, 43.0);
    EXPECT_EQ(screen->lbl_MaxIM->text(), "Max= -103.0 dBc");
    EXPECT_EQ(screen->Meter->CarrierPower, 43.0);

    struct R {
        double x, r;
    };
    for (const R& c : {R{-120.3, -120.5}, R{-120.2, -120.0}, R{-120.25, -120.5}, R{43.2, 43.0}, R{43.25, 43.5}})
        EXPECT_EQ(PIM_RLOSS_From::RoundHalfDB(c.x), c.r) << c.x;
}

TEST_F(LivePim, ReadingsAreClampedToTheReceiverScaleAndReturnLossTo0To24)
{
    struct Case {
        const char* reply;
        double reading;
        QString rloss;
    };
    const Case cases[] = {
        {"OK -77000 0 39000 38500\\n", -77.0, "Return Loss = 0.5 dB"},
        {"OK -150000 0 46000 26000\\n", -140.0, "Return Loss = 20.0 dB"},
        {"OK -50000 0 46000 16000\\n", -60.0, "Return Loss = 24.0 dB"},
    };
    open();
    on(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ASSERT_EQ(sim.send(std::string("sim.fault rxmagangfwdrev reply ") + c.reply), "OK");
        const int points = screen->PIMTrace->count();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= points + 2; }, 3000));
        EXPECT_EQ(screen->LastReading, c.reading);
        EXPECT_EQ(screen->PIMTrace->last()->Y, c.reading);
        EXPECT_EQ(screen->lbl_RLoss->text(), c.rloss);
        if (c.reading == -77.0) {
            // Exactly at the fail limit: no buzzer and the marginal colour.
            EXPECT_EQ(root.read("/dev/pwm").find("1 2000"), std::string::npos);
            EXPECT_EQ(screen->lbl_MaxIM->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        }
        sim.send("sim.clear");
    }
}

TEST_F(LivePim, HighReversePowerStopsTheTransmitterWithTheVswrBox)
{
    open();
    on(1);
    QString caption;
    answerModal("Warining OK", [&](QWidget* box) {
        caption = box->windowTitle();
        clickButton(box, "btn_OK");
    });
    const size_t from = mark();
    ASSERT_EQ(sim.send(R"(sim.scenario {"return_loss_db": 3})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !caption.isEmpty(); }, 4000));
    EXPECT_EQ(caption, "VSWR Too High !!! ");
    EXPECT_EQ(screen->TxOn, 0);
    EXPECT_FALSE(receiver.VSWR_Alarm);
    EXPECT_TRUE(sent(from, "set:txonoff[1] 0\n"));
}

TEST_F(LivePim, VswrUnitsShowTheRatio)
{
    SavedSettings.VSWR_Units = 2;
    open();
    EXPECT_EQ(screen->lbl_RLoss->text(), "VSWR = --:1");
    screen->UpdateScreen();
    EXPECT_EQ(screen->lbl_RLoss->text(), "VSWR = -.-:1");
    on(1);
    EXPECT_EQ(screen->lbl_RLoss->text(), "VSWR = 1.2:1");
    SavedSettings.VSWR_Units = 1;
}

TEST_F(LivePim, TransmitOnLimitSwitchesTheTonesOff)
{
    GLOBAL_TimerInterval = 1;
    open();
    on(1);
    const size_t from = mark();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->TxOn == 0; }, 3000));
    const auto r = sim.requests(from);
    EXPECT_EQ(std::count(r.begin(), r.end(), "set:txonoff[1] 0\n"), 1);  // switched off once
    // Readings go on with the transmitter off.
    const int phase = screen->BlinkPhase;
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->BlinkPhase != phase; }, 2000));
}

TEST_F(LivePim, FailedReadingStopsWithTheHardwareErrorBoxAndIsNeverShown)
{
    size_t count = 0;
    auto readings = [&](size_t from) {
        const auto r = sim.requests(from);
        return size_t(std::count(r.begin(), r.end(), "get:rxmagangfwdrev\n"));
    };
    for (const char* fault : {"ERROR 5", "Error", "few", "empty"}) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(fault) + (on ? " tx on" : " tx off"));
            open();
            if (on)
                this->on(1);
            QString text;
            answerModal("Warining OK", [&](QWidget* box) {
                text = box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text();
                clickButton(box, "btn_OK");
            });
            const size_t from = mark();
            // Held while the fault goes in: a reading under way is stale and
            // not shown, so the last shown is the last good one.
            screen->Engine->Hold();
            const int points = screen->PIMTrace->count();
            const double last = screen->LastReading;
            ASSERT_EQ(sim.send(std::string("sim.fault rxmagangfwdrev ") + fault), "OK");
            screen->Engine->Resume();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 5000));
            // The box comes before the switch-off, which goes out on the
            // hardware queue.
            DrainHardwareQueue();
            EXPECT_EQ(text, "Hardware Error|No valid reply from the hardware.\nTest stopped.");
            EXPECT_EQ(screen->TxOn, 0);
            EXPECT_EQ(screen->lbl_RF_Sate->text().trimmed(), "TX OFF");
            EXPECT_FALSE(screen->btn_On->isHidden());
            EXPECT_EQ(sent(from, "set:txonoff[1] 0\n"), on);
            EXPECT_FALSE(screen->Engine->Running());
            // Nothing of the failed reading is shown: the trace, the meter's
            // reading and the buzzer keep the last good one.
            if (on) {
                EXPECT_LE(screen->PIMTrace->count(), points + 1);
                EXPECT_EQ(screen->LastReading, screen->PIMTrace->last()->Y);
            } else {
                EXPECT_EQ(screen->LastReading, last);
            }
            EXPECT_EQ(root.read("/dev/pwm").find("1 2000"), std::string::npos);
            // The readings stay stopped.
            count = readings(from);
            QTest::qWait(800);
            EXPECT_EQ(readings(from), count);
            sim.send("sim.clear");
            screen->btn_Exit_Clicked();
        }
    }
}

TEST_F(LivePim, LeavingTheScreenAnyWayStopsTheReadingsAndLeavesTheTonesOff)
{
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Exit", [&] { screen->btn_SingleFreq_Exit->click(); }},
        {"hidden", [&] { screen->hide(); }},
        {"closed", [&] { screen->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        on(1);
        const size_t from = mark();
        c.leave();
        settle();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_FALSE(screen->Engine->Running());
        EXPECT_FALSE(screen->Engine->TxOn());
        EXPECT_EQ(screen->TxOn, 0);
        EXPECT_TRUE(sent(from, "set:txonoff[1] 0\n"));
        // No reading after leaving.
        const size_t left = mark();
        QTest::qWait(500);
        EXPECT_FALSE(sent(left, "get:rxmagangfwdrev\n"));
    }
}

TEST_F(LivePim, HandlerKeepsReadingsWaitingWhileItsDialogIsOpen)
{
    open();
    on(1);
    int pointsWhileOpen = -1;
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        const int points = screen->PIMTrace->count();
        QTest::qWait(500);
        pointsWhileOpen = screen->PIMTrace->count() - points;
        clickButton(pad, "btn_Esc");
    });
    screen->SetP1();
    EXPECT_EQ(pointsWhileOpen, 0);
    EXPECT_EQ(screen->TxOn, 0);  // a set-up handler switches the tones off
    const int phase = screen->BlinkPhase;
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->BlinkPhase != phase; }, 2000));
}

TEST_F(LivePim, ToneKeypadSnapsToTheGridAndOpensTheImDialog)
{
    bar->hardware.IM_EitherSide = 0;
    open();
    bool imDialog = false;
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("760.3");
        answerModal("frm_SelectIM", [&](QWidget* dialog) {
            imDialog = true;
            clickButton(dialog, "btn_Cancel");
        });
        clickButton(pad, "btn_Ent");
    });
    const size_t from = mark();
    screen->SetF1();
    settle();
    EXPECT_TRUE(imDialog);
    EXPECT_TRUE(sent(from, "set:txfreq[1] 760400\n"));
    EXPECT_EQ(tp().F1, 760.4);
    EXPECT_EQ(screen->btn_F1->text(), "760.4 MHz");
    // The IM frequency follows the new tone even though the dialog was cancelled.
    EXPECT_NEAR(tp().IMFrequency, 2 * 733.0 - 760.4, 1e-9);
    EXPECT_EQ(screen->btn_IM->text(), QString::asprintf("IM3 @ %.1f MHz", 2 * 733.0 - 760.4));
}

TEST_F(LivePim, PowerKeypadSetsBothTones)
{
    open();
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("40");
        clickButton(pad, "btn_Ent");
    });
    const size_t from = mark();
    screen->SetP2();
    settle();
    EXPECT_TRUE(sent(from, "set:txlevel[1] 40000\n"));
    EXPECT_TRUE(sent(from, "set:txlevel[2] 40000\n"));
    EXPECT_EQ(tp().TargetTxPower, 40.0);
    EXPECT_EQ(screen->btn_P1->text(), "40.0 dBm");
    EXPECT_EQ(screen->btn_P2->text(), "40.0 dBm");
}

TEST_F(LivePim, StaticToneTwoOpensTheStaticFrequencyBox)
{
    load(k307);
    open();
    QString text;
    answerModal("Warining OK", [&](QWidget* box) {
        text = box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text();
        clickButton(box, "btn_OK");
    });
    screen->SetF2();
    EXPECT_EQ(text, "Static Frequency|F2 is static at 2690.0 MHz");
}

TEST_F(LivePim, UnitsToggleBeforeOnKeepsDashesAndExitCopiesTheMeterLimits)
{
    open();
    screen->Meter->ToggleUnits();
    EXPECT_EQ(screen->lbl_MinIM->text(), "Min=--- dBm");
    EXPECT_EQ(screen->lbl_MaxIM->text(), "Max=--- dBm");
    screen->Meter->PassLevel = -100.0;
    screen->Meter->FailLevel = -80.0;
    on(1);
    screen->btn_Exit_Clicked();
    settle();
    EXPECT_EQ(tp().PassIMLevel, -100.0);
    EXPECT_EQ(tp().MargIMLevel, -80.0);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->Engine->Running());
    EXPECT_FALSE(screen->Engine->TxLimitArmed());
    EXPECT_EQ(screen->TxOn, 0);
}

TEST_F(LivePim, LevellingRunsOnlyWithoutNoCalTx)
{
    open();
    generator.NoCalTx = false;
    struct Case {
        bool needCal;
        std::vector<std::string> expected;  // in this order among the requests
        QString p1;
    };
    const Case cases[] = {
        {true, {"set:txonoff[1] 0\n", "set:txlevel[1] 43000\n", "set:txlevel[2] 43000\n",
                "set:txonoff[1] 1\n"},
         "43.0 dBm"},
        {false, {"set:txonoff[1] 1\n", "set:txonoff[2] 0\n", "set: txrelevelp 0 43000 200\n",
                 "set:txonoff[2] 1\n", "set: txrelevelp 1 43000 200\n", "set: txrelevel2p 46000 200\n"},
         "43.0 dBm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needCal);
        tp().NeedCal = c.needCal;
        const size_t from = mark();
        on(1);
        const auto r = sim.requests(from);
        auto at = r.begin();
        for (const std::string& e : c.expected) {
            at = std::find(at, r.end(), e);
            EXPECT_NE(at, r.end()) << e;
        }
        EXPECT_FALSE(tp().NeedCal);
        EXPECT_EQ(screen->btn_P1->text(), c.p1);
        screen->btn_Off_Clicked();
    }
}

// A full levelling whose generator off the server refuses is no levelling,
// though both tones' levels come back: the readings end as after a refused
// switch, nothing goes on, and the test point stays to be levelled, so the
// next On levels again, and only then is it levelled.
TEST_F(LivePim, ALevellingWhoseGeneratorOffIsRefusedLeavesThePointToBeLevelled)
{
    open();
    generator.NoCalTx = false;
    tp().NeedCal = true;
    LiveEndWatch watch(screen->lbl_RF_Sate);
    // The levelling's generator off: tone 1's off is its first request.
    ASSERT_EQ(sim.send("sim.fault txonoff[1]#1 ERROR 1"), "OK");
    size_t from = mark();
    screen->btn_On_Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.boxes.empty() && !screen->Engine->Running(); }, 10000));
    settle();
    EXPECT_TRUE(sent(from, "set:txlevel[1] 43000\n"));
    EXPECT_TRUE(sent(from, "set:txlevel[2] 43000\n"));
    EXPECT_TRUE(noSwitchOn(from));
    EXPECT_TRUE(tp().NeedCal);
    EXPECT_FALSE(tp().Calibrated);
    EXPECT_FALSE(MEAS_TxMayBeOn());

    from = mark();
    on(1);
    EXPECT_TRUE(sent(from, "set:txlevel[1] 43000\n"));
    EXPECT_TRUE(sent(from, "set:txlevel[2] 43000\n"));
    EXPECT_FALSE(tp().NeedCal);
    EXPECT_TRUE(tp().Calibrated);
    screen->btn_Off_Clicked();
}

TEST_F(LivePim, EitherSideImDialogStoresTheChoiceAndRetunes)
{
    open();
    on(1);
    answerModal("frm_SelectIMHL", [&](QWidget* dialog) {
        clickButton(dialog, "rb_IM3H");
        clickButton(dialog, "btn_OK");
    });
    const size_t from = mark();
    screen->SetIM();
    settle();
    EXPECT_EQ(tp().IM, 3);
    EXPECT_EQ(tp().IM_Side, 1);
    EXPECT_NEAR(tp().IMFrequency, 787.0, 1e-9);
    EXPECT_TRUE(sent(from, "set:rxfreq 787000\n"));
    EXPECT_EQ(screen->btn_IM->text(), "IM3 @ 787.0 MHz");
    // This path leaves the transmitter as it was.
    EXPECT_EQ(screen->TxOn, 1);
}

TEST_F(LivePim, UdpSwitchWaitsForReadingsAndPressesOnAndOff)
{
    open();
    int result = -9;
    std::thread peer([&] { result = CMD_SetVariable("TxOnOff", "1"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->TxOn == 1; }, 3000));
    peer.join();
    EXPECT_EQ(result, 0);
    std::thread off([&] { result = CMD_SetVariable("TxOnOff", "0"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->TxOn == 0; }, 3000));
    off.join();
    EXPECT_EQ(result, 0);
}

// ---- The ends of the transmitter: Off, an alarm, Exit ---------------------------------

const LiveTxEnd kTxEnds[] = {LiveTxEnd::Off, LiveTxEnd::Alarm, LiveTxEnd::Exit};

// The tones' on/off requests and read-backs among the requests.
std::vector<std::string> switchRequests(const std::vector<std::string>& requests)
{
    std::vector<std::string> out;
    for (const std::string& r : requests)
        if (r.find("txonoff[") != std::string::npos)
            out.push_back(r);
    return out;
}

std::string toneState(const HwSim& sim, int tone)
{
    const std::string reply = sim.exchange("get:txonoff[" + std::to_string(tone) + "]\n");
    return reply.substr(0, reply.find('\n'));
}

// The transmitter ended with the tones on, as it is and with each tone's
// next switch request refused once: the tones end off in the simulator, no
// box comes, and the label shows the transmitter off. As it is, the end
// sends today's off requests in their order, then reads both tones back.
TEST_F(LivePim, EachEndSwitchesTheTonesOffAndReadsThemBack)
{
    for (const bool refusedOnce : {false, true}) {
        for (const LiveTxEnd how : kTxEnds) {
            SCOPED_TRACE(std::string(liveTxEndName(how)) + (refusedOnce ? ", refused once" : ""));
            open();
            on(2);
            LiveEndWatch watch(screen->lbl_RF_Sate);
            if (refusedOnce) {
                ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 ERROR 1"), "OK");
                ASSERT_EQ(sim.send("sim.fault txonoff[2]@1 ERROR 1"), "OK");
            }
            const size_t from = mark();
            endTx(how);
            ASSERT_TRUE(txEnded(how));
            settle();
            std::vector<std::string> expected = txEndOffs(how);
            expected.insert(expected.end(), {"get:txonoff[1]\n", "get:txonoff[2]\n"});
            std::vector<std::string> sent = switchRequests(sim.requests(from));
            sent.resize(std::min(sent.size(), expected.size()));
            if (!refusedOnce) {
                EXPECT_EQ(sent, expected);
            }
            EXPECT_EQ(toneState(sim, 1), "OK 0");
            EXPECT_EQ(toneState(sim, 2), "OK 0");
            EXPECT_TRUE(watch.boxes.empty());
            EXPECT_TRUE(screen->lbl_RF_Sate->text().contains("TX OFF"));
            if (screen->isVisible()) {
                // Off and the alarm end the transmit-on period only: the readings go on.
                EXPECT_TRUE(screen->Engine->Running());
                screen->btn_Exit_Clicked();
                settle();
            }
        }
    }
}

// Tone 1 refuses every switch request: three tries, then the box with the
// line that the transmitter may still be on, and the label never shows the
// transmitter off: "TX ON" stays with Off offered in place of On. A second
// Off tries the switch-off again (never a switch-on), still refused: the box
// again; once the server answers, the next Off shows the transmitter off and
// the readings go on. Exit gives the slot back all the same.
TEST_F(LivePim, AnOffRefusedEveryTimeSaysTheTransmitterMayStillBeOn)
{
    const std::string box =
        std::string(HWFAULT_Caption) + "|" + HWFAULT_NoReplyText + "\n" + HWFAULT_MayBeOnLine;
    for (const LiveTxEnd how : kTxEnds) {
        SCOPED_TRACE(liveTxEndName(how));
        open();
        on(2);
        LiveEndWatch watch(screen->lbl_RF_Sate);
        ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
        size_t from = mark();
        endTx(how);
        ASSERT_TRUE(txEnded(how));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.boxes.empty(); }, 5000));
        EXPECT_EQ(watch.boxes, std::vector<std::string>{box});
        auto r = sim.requests(from);
        EXPECT_EQ(std::count(r.begin(), r.end(), "get:txonoff[1]\n"), MEAS_OffTries);
        if (how == LiveTxEnd::Exit) {
            EXPECT_FALSE(watch.offBeforeLine);
            EXPECT_FALSE(MeasurementSlot::Held());
            ASSERT_EQ(sim.send("sim.clear"), "OK");
            EXPECT_EQ(toneState(sim, 1), "OK 1");
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return offLeftOn(); }, 3000));

        from = mark();
        QTest::mouseClick(screen->btn_Off, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.boxes.size() == 2; }, 5000));
        EXPECT_EQ(watch.boxes[1], box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return offLeftOn(); }, 3000));
        r = sim.requests(from);
        EXPECT_EQ(std::count(r.begin(), r.end(), "set:txonoff[1] 0\n"), MEAS_OffTries);
        EXPECT_TRUE(noSwitchOn(from));
        EXPECT_FALSE(watch.offBeforeLine);

        ASSERT_EQ(sim.send("sim.clear"), "OK");
        EXPECT_EQ(toneState(sim, 1), "OK 1");
        from = mark();
        QTest::mouseClick(screen->btn_Off, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().contains("TX OFF"); }, 5000));
        EXPECT_EQ(toneState(sim, 1), "OK 0");
        EXPECT_EQ(toneState(sim, 2), "OK 0");
        EXPECT_TRUE(noSwitchOn(from));
        EXPECT_FALSE(screen->btn_On->isHidden());
        EXPECT_TRUE(screen->btn_Off->isHidden());
        EXPECT_EQ(watch.boxes.size(), 2u);
        EXPECT_TRUE(screen->Engine->Running());
        EXPECT_FALSE(screen->Engine->TxOn());
        screen->btn_Exit_Clicked();
        settle();
        ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 5000));
    }
}

// Every key silent, the client's limit shortened to 1.1 s: a reading held
// back keeps the readings in their step while the end is asked. Each off
// request of tone 2 reaches the simulator within a second of the tone-1 off
// before it, not a client limit after its answer; the box has the line and
// the label shows the transmitter off only after it.
TEST_F(LivePim, EveryKeySilentSendsBothTonesOffsTogether)
{
    for (const LiveTxEnd how : kTxEnds) {
        SCOPED_TRACE(liveTxEndName(how));
        open();
        on(2);
        HwTimeout limit(1100);
        LiveEndWatch watch(screen->lbl_RF_Sate);
        const size_t from = mark();
        ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 200"), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent(from, "get:rxmagangfwdrev\n"); }, 3000));
        ASSERT_EQ(sim.send("sim.fault * silent"), "OK");
        endTx(how);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.lineSeen; }, 20000));
        // Not confirmed: the transmitter never shows off.
        if (how != LiveTxEnd::Exit) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return offLeftOn(); }, 3000));
        }
        EXPECT_FALSE(watch.offBeforeLine);
        const std::vector<HwSim::TimedRequest> r = sim.timedRequests(from);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        int pairs = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            if (r[i].text != "set:txonoff[1] 0\n")
                continue;
            const auto second = std::find_if(r.begin() + long(i), r.end(), [](const HwSim::TimedRequest& t) {
                return t.text == "set:txonoff[2] 0\n";
            });
            ASSERT_NE(second, r.end());
            EXPECT_LT(second->seconds - r[i].seconds, 1.0) << "off request " << pairs;
            ++pairs;
        }
        EXPECT_EQ(pairs, MEAS_OffTries + (how == LiveTxEnd::Off ? 0 : 1));
        if (how == LiveTxEnd::Alarm) {
            Gp_IconBar->PATempIcon->HotPowerExceeded = false;
            screen->Engine->SetOutsideAlarms(false, false, false);
        }
        if (screen->isVisible())
            screen->btn_Exit_Clicked();
        settle();
        ASSERT_TRUE(QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, 10000));
    }
}

}  // namespace
