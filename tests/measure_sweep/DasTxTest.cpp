// The DAS menu and the DAS transmit tone against the simulated hardware
// server: the menu's hand-over of the status bar, the requests of Start and
// Stop, the keypads' limits per model, changes while transmitting, the PA
// alarm, the automatic switch-off, a failing generator and a model without a
// DAS tone.
#include "DasFixture.h"
#include "GuiThreadRequests.h"

#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Status.h"
#include "instrument/TextIcons.h"

#include <QPushButton>
#include <QSpinBox>

using Requests = std::vector<std::string>;

TEST_F(DasTest, MenuHandsTheStatusBarToItsScreensAndTakesItBack)
{
    menu->show();
    // Its repaint below paints only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    EXPECT_EQ(Gp_IconBar->parentWidget(), menu.get());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "DAS Menu");
    EXPECT_TRUE(menu->lbl_config->isHidden());

    QTest::mouseClick(menu->btn_Tx, Qt::LeftButton);
    EXPECT_TRUE(tx->isVisible());
    EXPECT_EQ(Gp_IconBar->parentWidget(), tx.get());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "TX Generator");
    tx->Exit();
    EXPECT_FALSE(tx->isVisible());
    EXPECT_EQ(Gp_IconBar->parentWidget(), menu.get());  // at once, without a repaint
    menu->repaint();
    EXPECT_EQ(Gp_IconBar->parentWidget(), menu.get());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "DAS Menu");

    QTest::mouseClick(menu->btn_Rx, Qt::LeftButton);
    EXPECT_TRUE(rx->isVisible());
    EXPECT_EQ(Gp_IconBar->TitleIcon->Title, "RX Capture");
    rx->btn_Exit_Clicked();
    menu->repaint();
    EXPECT_EQ(Gp_IconBar->parentWidget(), menu.get());

    QTest::mouseClick(menu->btn_Exit, Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(Gp_IconBar->parentWidget(), nullptr);
}

TEST_F(DasTest, TxStartAndStopSendTheirRequestsInOrder)
{
    load(kDas303);
    tx->show();
    EXPECT_EQ(tx->btn_Frequency->text(), "890.0 MHz");
    EXPECT_EQ(tx->btn_Power->text(), "20.0 dBm");
    EXPECT_EQ(tx->slid_Timer->minimum(), 5);
    EXPECT_EQ(tx->slid_Timer->maximum(), 120);
    EXPECT_EQ(tx->slid_Timer->singleStep(), 5);
    EXPECT_EQ(tx->slid_Timer->value(), 10);

    size_t from = mark();
    QTest::mouseClick(tx->btn_StartTest, Qt::LeftButton);
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), (Requests{"set:txfreq[2] 890000\n", "get:txfreq[2]\n", "set:txlevel[2] 20000\n",
                                     "get:rxmagangfwdrev\n", "set:txcwonoff[2] 1\n", "set:txonoff[2] 1\n"}));
    EXPECT_TRUE(tx->TxOn);
    EXPECT_TRUE(tx->OffTimer->isActive());
    EXPECT_EQ(tx->OffTimer->interval(), 10 * 60000);
    EXPECT_TRUE(tx->btn_StartTest->isHidden());
    EXPECT_FALSE(tx->btn_StopTest->isHidden());

    // RF ON blinks at 1 Hz while the tone is on.
    int changes = 0;
    bool shown = tx->PIC_RF_On->isVisible();
    for (int i = 0; i < 30; ++i) {
        QTest::qWait(50);
        if (tx->PIC_RF_On->isVisible() != shown) {
            shown = !shown;
            ++changes;
        }
    }
    EXPECT_GE(changes, 2);
    // While it is on, the tone's switch is read, and found on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const Requests r = since(from);
            return std::count(r.begin(), r.end(), "get:txonoff[2]\n") >= 1;
        },
        5000));
    DrainHardwareQueue();
    EXPECT_TRUE(tx->TxOn);

    from = mark();
    QTest::mouseClick(tx->btn_StopTest, Qt::LeftButton);
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n"}));
    EXPECT_FALSE(tx->TxOn);
    EXPECT_FALSE(tx->OffTimer->isActive());
    EXPECT_TRUE(tx->PIC_RF_On->isHidden());
    EXPECT_FALSE(tx->btn_StartTest->isHidden());
}

TEST_F(DasTest, TxKeypadsOfferTheModelsLimits)
{
    struct Row {
        const DasModel* model;
        int bandCount;
        int limitMode;
        double low1, high1, low2, high2;
    } rows[] = {
        {&kDas303, 1, 1, 881.0, 894.0, 0, 0},
        {&kDas301, 1, 1, 745.6, 769.4, 0, 0},
        {&kDas301, 2, 2, 745.6, 769.4, 790.0, 800.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model->id * 10 + row.bandCount);
        load(*row.model);
        tx->BandCount = row.bandCount;
        tx->FreqMin[1] = 790.0;
        tx->FreqMax[1] = 800.0;
        tx->show();
        KeyPad* pad = Gp_NumericKeyPad;
        answerModal("dlg_EnterNumber", [&](QWidget* w) {
            EXPECT_EQ(pad->windowTitle(), "Set Tone Frequency");
            EXPECT_EQ(pad->Prompt, "Frequency");
            EXPECT_EQ(pad->Units, "MHz");
            EXPECT_EQ(pad->LimitMode, row.limitMode);
            EXPECT_EQ(pad->LowLimit1, row.low1);
            EXPECT_EQ(pad->HighLimit1, row.high1);
            if (row.limitMode == 2) {
                EXPECT_EQ(pad->LowLimit2, row.low2);
                EXPECT_EQ(pad->HighLimit2, row.high2);
            }
            // Outside the range the keypad stays open.
            pad->lbl_Value->setText("700");
            answerModalClick("Warining OK", "btn_OK");
            clickButton(w, "btn_Ent");
            QTest::qWait(50);
            EXPECT_TRUE(pad->isVisible());
            clickButton(w, "btn_Esc");
        });
        tx->SetFreq();
        answerModal("dlg_EnterNumber", [&](QWidget* w) {
            EXPECT_EQ(pad->windowTitle(), "Set Tx Power");
            EXPECT_EQ(pad->Prompt, "Tx Power");
            EXPECT_EQ(pad->Units, "dBm");
            EXPECT_EQ(pad->LimitMode, 1);
            EXPECT_EQ(pad->LowLimit1, 20.0);
            EXPECT_EQ(pad->HighLimit1, 30.0);
            clickButton(w, "btn_Esc");
        });
        tx->SetPower();
        tx->Exit();
    }
}

TEST_F(DasTest, TxFrequencyOrPowerChangeSwitchesTheToneOff)
{
    load(kDas303);
    tx->show();
    tx->Start();
    DrainHardwareQueue();
    ASSERT_TRUE(tx->TxOn);

    size_t from = mark();
    answerKeypad("885.3");
    tx->SetFreq();
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n", "set:txfreq[2] 885300\n",
                                     "get:txfreq[2]\n"}));
    EXPECT_FALSE(tx->TxOn);
    EXPECT_DOUBLE_EQ(tx->ToneFreq, 885.3);
    EXPECT_EQ(tx->btn_Frequency->text(), "885.3 MHz");

    tx->Start();
    DrainHardwareQueue();
    from = mark();
    answerKeypad("25");
    tx->SetPower();
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n", "set:txlevel[2] 25000\n"}));
    EXPECT_FALSE(tx->TxOn);
    EXPECT_EQ(tx->btn_Power->text(), "25.0 dBm");

    // A cancelled entry also leaves the tone off and sends no value.
    tx->Start();
    DrainHardwareQueue();
    from = mark();
    answerKeypad("");
    tx->SetFreq();
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n"}));
    EXPECT_FALSE(tx->btn_StartTest->isHidden());
}

TEST_F(DasTest, TxShutDownAlarmSwitchesTheToneOffBeforeItsBox)
{
    load(kDas303);
    tx->show();
    // At Start the alarm is checked before anything is sent.
    STATUS_PAsTempShutDown_Alarm = true;
    std::string seen;
    size_t from = mark();
    answerWarning(&seen);
    tx->Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
    EXPECT_EQ(seen, "PAs Too Hot|Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!");
    EXPECT_TRUE(since(from).empty());
    EXPECT_FALSE(tx->TxOn);

    STATUS_PAsTempShutDown_Alarm = false;
    tx->Start();
    DrainHardwareQueue();
    ASSERT_TRUE(tx->TxOn);
    from = mark();
    Requests atBox;
    seen.clear();
    answerModal("Warining OK", [&](QWidget* box) {
        atBox = sentBesidesWatch(from);
        seen = (box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text()).toStdString();
        clickButton(box, "btn_OK");
    });
    STATUS_PAsTempShutDown_Alarm = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 3000));
    EXPECT_EQ(atBox, (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n"}));
    EXPECT_EQ(seen, "PAs Too Hot|Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!");
    EXPECT_FALSE(tx->TxOn);
    EXPECT_TRUE(tx->PIC_RF_On->isHidden());
}

TEST_F(DasTest, TxSwitchesItselfOffWhenTheDurationRunsOut)
{
    load(kDas303);
    tx->show();
    tx->slid_Timer->setValue(5);
    EXPECT_EQ(tx->TestMinutes, 5);
    tx->Start();
    DrainHardwareQueue();
    EXPECT_EQ(tx->OffTimer->interval(), 300000);
    // The timer's own timeout, without waiting five minutes.
    const size_t from = mark();
    tx->OffTimer->start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tx->TxOn; }, 2000));
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n"}));
    EXPECT_FALSE(tx->btn_StartTest->isHidden());
    EXPECT_EQ(tx->TestMinutes, 5);  // the next Start runs as long again
}

TEST_F(DasTest, TxExitSwitchesTheToneOffAndStopsTheTick)
{
    load(kDas303);
    tx->show();
    tx->Start();
    DrainHardwareQueue();
    const size_t from = mark();
    tx->Exit();
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n"}));
    EXPECT_FALSE(tx->isVisible());
    EXPECT_FALSE(tx->Active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tx->TickTimer->isActive(); }, 2000));
}

// While the transmitter may still be on, Start's switch-on waits for the
// switch-off of what may be on. Stop or Exit given during that switch-off
// (its first reply held) is final: the switch-off is finished and read back,
// and neither the tone nor its CW goes on.
TEST_F(DasTest, TxStopOrExitDuringTheSwitchOffFirstSwitchesNothingOn)
{
    load(kDas303);
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "Exit" : "Stop");
        tx->show();
        DrainHardwareQueue();
        MEAS_MarkMayBeOn(GEN_Tones);
        ASSERT_EQ(sim.send("sim.fault txonoff[1]#1 delay 60000"), "OK");
        const size_t from = mark();
        tx->Start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const Requests r = since(from);
                return std::count(r.begin(), r.end(), "set:txonoff[1] 0\n") >= 1;
            },
            10000));
        if (exit)
            tx->Exit();
        else
            tx->Stop();
        ASSERT_EQ(sim.send("sim.release"), "OK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tx->Tone->Running(); }, 10000));
        DrainHardwareQueue();
        const Requests r = since(from);
        for (const char* on : {"set:txonoff[1] 1\n", "set:txonoff[2] 1\n", "set:txcwonoff[2] 1\n"})
            EXPECT_EQ(std::count(r.begin(), r.end(), on), 0) << on;
        EXPECT_GE(std::count(r.begin(), r.end(), "get:txonoff[2]\n"), 1);
        EXPECT_FALSE(MEAS_TxMayBeOn());
        EXPECT_FALSE(MeasurementSlot::Held());
        EXPECT_FALSE(tx->TxOn);
        EXPECT_FALSE(tx->OffTimer->isActive());
        EXPECT_TRUE(tx->PIC_RF_On->isHidden());
        EXPECT_EQ(tx->isVisible(), !exit);
        EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
    }
}

TEST_F(DasTest, TxGeneratorFaultEndsStartWithTheToneOff)
{
    load(kDas303);
    tx->show();
    for (const char* key : {"txfreq[2]", "txlevel[2]", "txcwonoff[2]", "txonoff[2]"}) {
        SCOPED_TRACE(key);
        for (const char* kind : {"ERROR 5", "empty"}) {
            ASSERT_EQ(sim.send(std::string("sim.fault ") + key + "@1 " + kind), "OK");
            std::string seen;
            answerWarning(&seen);
            const size_t from = mark();
            tx->Start();
            // The box comes at once; the run's end switches the tone off.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !tx->Tone->Running(); }, 5000));
            DrainHardwareQueue();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
            EXPECT_EQ(seen, "Hardware Error|No valid reply from the hardware.\nTest stopped.") << kind;
            EXPECT_TRUE(tx->PIC_RF_On->isHidden());
            const Requests r = sentBesidesWatch(from);
            ASSERT_GE(r.size(), 2u);
            EXPECT_EQ(Requests(r.end() - 2, r.end()), (Requests{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n"}));
            EXPECT_FALSE(tx->TxOn);
            EXPECT_FALSE(tx->OffTimer->isActive());
            EXPECT_FALSE(tx->btn_StartTest->isHidden());
        }
    }
    // The faults were used up: the next Start transmits.
    tx->Start();
    DrainHardwareQueue();
    EXPECT_TRUE(tx->TxOn);
}

TEST_F(DasTest, TxModelWithoutDasToneRefusesEveryAction)
{
    load(kDas999);
    tx->ToneNumber = 0;
    tx->show();
    const size_t from = mark();
    for (auto action : {&DAS_Tx_Form::Start, &DAS_Tx_Form::SetFreq, &DAS_Tx_Form::SetPower}) {
        std::string seen;
        answerWarning(&seen);
        (tx.get()->*action)();
        EXPECT_EQ(seen, "DAS Tx|No DAS tone on this model.");
    }
    EXPECT_FALSE(tx->TxOn);
    EXPECT_TRUE(since(from).empty());
}

// The screens' own requests go out from the hardware queue, never from the
// GUI thread: the menu, the keypads, Start, Stop, the timer's and the alarm's
// switch-off and Exit. While Start's requests are under way a second Start
// does nothing, and a Stop leaves the tone off.
TEST_F(DasTest, TxRequestsLeaveTheGuiThreadAndStartIsGuarded)
{
    load(kDas303);
    GuiThreadRequests gui;
    menu->show();
    menu->btn_Tx_Clicked();
    answerKeypad("885.3");
    tx->SetFreq();
    answerKeypad("25");
    tx->SetPower();
    DrainHardwareQueue();
    EXPECT_EQ(tx->btn_Frequency->text(), "885.3 MHz");
    const Requests start{"set:txfreq[2] 885300\n", "get:txfreq[2]\n",     "set:txlevel[2] 25000\n",
                         "get:rxmagangfwdrev\n",   "set:txcwonoff[2] 1\n", "set:txonoff[2] 1\n"};
    const Requests off{"set:txonoff[2] 0\n", "set:txcwonoff[2] 0\n"};

    ASSERT_EQ(sim.send("sim.fault txfreq[2]@1 delay 300"), "OK");
    size_t from = mark();
    tx->Start();
    tx->Start();
    EXPECT_FALSE(tx->TxOn);
    DrainHardwareQueue();
    EXPECT_EQ(sentBesidesWatch(from), start);
    EXPECT_TRUE(tx->TxOn);
    EXPECT_TRUE(tx->OffTimer->isActive());

    tx->Stop();
    ASSERT_EQ(sim.send("sim.fault txfreq[2]@1 delay 300"), "OK");
    DrainHardwareQueue();
    from = mark();
    tx->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sentBesidesWatch(from).empty(); }, 3000));
    tx->Stop();
    DrainHardwareQueue();
    // The stop came while the set-up was under way (the frequency's answer
    // held): nothing more of the set-up goes out, neither the CW nor the
    // tone goes on, and the run's end switches both off at once.
    Requests startThenOff(start.begin(), start.begin() + 1);
    startThenOff.insert(startThenOff.end(), off.begin(), off.end());
    EXPECT_EQ(sentBesidesWatch(from), startThenOff);
    EXPECT_FALSE(tx->TxOn);
    EXPECT_FALSE(tx->OffTimer->isActive());
    EXPECT_FALSE(tx->btn_StartTest->isHidden());

    tx->Start();
    DrainHardwareQueue();
    tx->TimeIntervalUp();
    tx->Start();
    DrainHardwareQueue();
    std::string seen;
    answerWarning(&seen);
    STATUS_PAsTempShutDown_Alarm = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 3000));
    STATUS_PAsTempShutDown_Alarm = false;
    tx->Exit();
    menu->btn_Exit_Clicked();
    DrainHardwareQueue();
    EXPECT_FALSE(tx->TxOn);
    EXPECT_TRUE(gui.Taken().empty()) << gui.Taken().front();
}
