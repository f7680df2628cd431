// The measurement side of the live PIM screen: On and Off, the engine's
// readings, alarms, time limit and failures shown, and the levelling.
#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/DMath.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "foundation/UdpLink.h"
#include "foundation/VSWR.h"
#include "instrument/Hardware.h"
#include "instrument/HardwareFault.h"
#include "instrument/IconBar.h"
#include "instrument/MeasurementBusy.h"
#include "instrument/Meter3Range.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/DTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QEventLoop>
#include <QString>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <cstdio>

namespace {

PimTestPoint* testPoint() { return Gp_LastPIMTestPoint; }

void offerLine(const QString& line) { Server_Tx(line.toLatin1().constData()); }

void silenceBuzzer()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

bool paOverPower()
{
    return Gp_IconBar && Gp_IconBar->PATempIcon && Gp_IconBar->PATempIcon->HotPowerExceeded;
}

}  // namespace

void PIM_RLOSS_From::btn_On_Clicked()
{
    NoTxOnReading = 0;
    FirstReading = 1;
    Engine->ClearVswrAlarm();
    linePowerLimit();
    if (paOverPower()) {
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!");
        return;
    }
    if (STATUS_PAsTempShutDown_Alarm) {
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot",
                    "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!");
        return;
    }
    if (Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1)
        return;
    if (TxOn)
        return;
    // Another measurement's run: the tones stay off.
    if (Engine->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }

    Engine->Hold();
    btn_Off->show();
    btn_On->hide();
    if (refusedOutOfBand())
        return;
    UpdateScreen();
    frameRed_ = true;
    update();
    lbl_RF_Sate->setPalette(GreenPalette);
    lbl_RF_Sate->setText("TX ON");
    rfShownOn_ = true;

    // The set-up, the levelling and On go to the worker together, once the
    // readings they belong to are under way (started below when need be):
    // a switch request refused among them ends those readings, and their
    // end is told to this screen.
    LivePimEngine::Batch batch(*Engine);
    // A set-up that did not all go out goes again, on the readings' worker:
    // the run that switches the tones on sends it first.
    if (setUpLost_)
        sendSetUp(true);
    levelAndTurnOn();
    PIMTrace->clear();
    RLossTrace->clear();
    if (feedsHistory())
        PvTGraph->Clear();
    TxStartTime = 0;
    TxOn = 1;
    resumeReadings();
}

void PIM_RLOSS_From::levelAndTurnOn()
{
    // The levelling and the tones on go to the engine's worker in this order
    // (the reverse-power alarm is cleared there too, after any reading under
    // way). Without a worker taking commands and without levelling, they go
    // with the screen's other requests.
    const bool levelling = queueLevelling(testPoint()->GetNeedCal());
    Engine->SetPlan(planFromTestPoint());
    // Without the older cycle's own hold, the tones go on within the
    // readings' run (started here when need be), so they wait for a run
    // that is ending and go out after it, never beside another
    // measurement's end.
    if (levelling || takesCommands() || olderHold_ == 0) {
        // Held off (what may still be on could not be switched off before
        // the tones; the box says so): no period, "TX ON" and Off stay.
        Engine->QueueOn([this](bool heldOff) {
            if (!heldOff || !TxOn)
                return;
            showTxOff();
            showOffKnown();
        });
    } else {
        // Under the screen's own hold: Off, Exit or the slot's stop ends
        // it, and a switch-on still waiting then sends nothing.
        LivePimEngine* engine = Engine.get();
        request([engine, hold = olderHold_, asked = Engine->AskSwitchOn()] { engine->SwitchOn(hold, asked); });
    }
}

void PIM_RLOSS_From::tonesOff()
{
    // The label shows the transmitter off once the switch-off is confirmed
    // (or the box says it may not be). Either way a switch-on asked before
    // sends nothing more from now on.
    if (takesCommands()) {
        Engine->QueueOff([this] { showOffKnown(); });
    } else {
        Engine->StopSwitchOn();
        LivePimEngine* engine = Engine.get();
        request([engine] { engine->SwitchOff(); }, [this] { showOffKnown(); });
    }
}

bool PIM_RLOSS_From::takesCommands() const
{
    return Engine->Running() && !Engine->Stopping();
}

bool PIM_RLOSS_From::queueLevelling(bool full)
{
    if (Gp_Generator->NoCalTx)
        return false;
    if (full)
        queueCalibration();
    else
        queueQuickCal();
    return true;
}

void PIM_RLOSS_From::showCalBox(const QString& message)
{
    if (!calBox_)
        calBox_ = std::make_unique<CalInProgress_Form>(this, "CalInProgress", true);
    calBox_->SetMessage(message);
    calBox_->show();
    calBox_->repaint();
    levelling_ = true;
}

void PIM_RLOSS_From::hideCalBox()
{
    levelling_ = false;
    if (calBox_)
        calBox_->hide();
}

bool PIM_RLOSS_From::refusedOutOfBand()
{
    if (Gp_Receiver->FrequencyInRange(testPoint()->IMFrequency) != 0)
        return false;
    MSGBOX_Show(MsgBox::Warning, "Frequency Error", "IM Frequency out of range.\nPlease adjust frequency.");
    btn_Off->hide();
    btn_On->show();
    resumeReadings();
    return true;
}

void PIM_RLOSS_From::btn_Off_Clicked()
{
    if (!TxOn) {
        // A switch-off that could not be confirmed is tried again (Off stays
        // offered until it is).
        if (rfShownOn_ && !Engine->OffConfirmed())
            tonesOff();
        return;
    }
    // Called inside a handler (readings already held), the handler's end
    // resumes the readings; otherwise they go on from here.
    const int enabled = ReadingEnabled;
    Engine->Hold();
    tonesOff();
    showTxOff();
    if (enabled)
        resumeReadings();
}

void PIM_RLOSS_From::showTxOff()
{
    TxOn = 0;
    frameRed_ = false;
    update();
    btn_On->show();
    btn_Off->hide();
    if (rfShownOn_) {
        // Its switch-off is not confirmed yet.
        lbl_RF_Sate->setPalette(GreenPalette);
        lbl_RF_Sate->setText("TX ON");
        return;
    }
    lbl_RF_Sate->setPalette(RedPalette);
    lbl_RF_Sate->setText("TX OFF");
}

void PIM_RLOSS_From::showMayBeOn()
{
    // The tones may still be on: "TX ON" stays, and Off (which tries the
    // switch-off again) in place of On.
    lbl_RF_Sate->setPalette(GreenPalette);
    lbl_RF_Sate->setText("TX ON");
    btn_On->hide();
    btn_Off->show();
}

void PIM_RLOSS_From::showOffKnown()
{
    if (TxOn || !rfShownOn_)
        return;
    if (!Engine->OffConfirmed()) {
        showMayBeOn();
    } else {
        rfShownOn_ = false;
        btn_Off->hide();
        btn_On->show();
        lbl_RF_Sate->setPalette(RedPalette);
        lbl_RF_Sate->setText("TX OFF");
    }
    if (feedsHistory() && Gp_PIMvsTime_Form->isVisible())
        Gp_PIMvsTime_Form->LiveOffKnown();
}

bool PIM_RLOSS_From::OffLeftOn() const
{
    return TxOn == 0 && MEAS_TxMayBeOn();
}

void PIM_RLOSS_From::TimeIntervalUp()
{
    Engine->DisarmTxLimit();
    // The engine switched the tones off when the limit ran out; only a call
    // from elsewhere finds them still on.
    if (TxOn && Engine->TxOn()) {
        btn_Off_Clicked();
    } else if (TxOn) {
        showTxOff();
        showOffKnown();
    }
    // The history view, when it is up for this screen, shows the
    // transmitter off.
    if (feedsHistory() && Gp_PIMvsTime_Form->isVisible())
        Gp_PIMvsTime_Form->IndicateTxOff();
}

void PIM_RLOSS_From::ReadPoint()
{
    if (!isVisible()) {
        stopReadings();
        return;
    }
    resumeReadings();
}

void PIM_RLOSS_From::showAlarm(LivePimEngine::Alarm alarm)
{
    if (!TxOn)
        return;
    // The engine has switched the tones off.
    showTxOff();
    showOffKnown();
    if (alarm == LivePimEngine::Alarm::Vswr)
        MSGBOX_Tell(MsgBox::Warning, "VSWR Too High !!! ",
                    "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!");
}

void PIM_RLOSS_From::showFailure()
{
    silenceBuzzer();
    const bool wasOn = TxOn;
    // The transmitter shows off once the readings' end has switched the
    // tones off (OnFinished), while the box is up.
    if (TxOn)
        showTxOff();
    if (wasOn && feedsHistory() && Gp_PIMvsTime_Form->isVisible())
        Gp_PIMvsTime_Form->IndicateTxOff();
    setUpLost_ = true;
    MSGBOX_Tell(MsgBox::Warning, HWFAULT_Caption, HWFAULT_NoReplyText);
}

void PIM_RLOSS_From::showReading(const LivePimReading& r)
{
    if (r.Epoch != Engine->Epoch() || !isVisible() || (r.TxOn != (TxOn != 0)))
        return;
    // What was shown as may still be on has been read back off since (the
    // readings switched it off before their first): off, and On offered.
    if (!TxOn && rfShownOn_ && Engine->OffConfirmed())
        showOffKnown();
    PimTestPoint* t = testPoint();
    Engine->SetOutsideAlarms(STATUS_PAsTempShutDown_Alarm, paOverPower(),
                             TxOn && Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1);
    blinkTxLabel();

    LastReading = r.Level;
    if (Gp_Buzzer) {
        if (LastReading > r.Plan.MargIMLevel)
            Gp_Buzzer->TurnOn(2000);
        else
            Gp_Buzzer->TurnOff();
    }
    TotalPower = r.Plan.TargetTxPower + 3;
    Meter->CarrierPower = RoundHalfDB(r.Plan.TargetTxPower);
    LastReadingDBc = LastReading - r.Plan.TargetTxPower;
    if (TxOn) {
        TxElapsed = r.Elapsed;
        TxStartTime = DTOOL_MonotonicSeconds() - r.Elapsed;
    }

    if (r.HaveFwdRev) {
        const bool vswrUnits = SavedSettings.VSWR_Units == 2;
        if (TxOn) {
            RLoss = r.RLoss;
            const double value = showReturnLoss();
            RLossTrace->append(new DPoint(TxElapsed, value));
            if (feedsHistory())
                PvTGraph->RLossTrace->append(new DPoint(TxElapsed, value));
        } else {
            lbl_RLoss->setText(vswrUnits ? "VSWR = --:1" : "Return Loss = --.- dB");
        }
    } else {
        lbl_RLoss->setText(QString());
    }

    RoundedPower = RoundHalfDB(r.Plan.TargetTxPower);
    if (!TxOn) {
        Meter->SetValue(RoundHalfDB(LastReading), 1);
    } else {
        PIMTrace->append(new DPoint(TxElapsed, LastReading));
        if (feedsHistory())
            PvTGraph->PIMTrace->append(new DPoint(TxElapsed, t->Units == 1 ? LastReading : LastReading - RoundedPower));
        MinIM = r.MinIM;
        MaxIM = r.MaxIM;
        FirstReading = 0;
        if (feedsHistory() && Gp_PIMvsTime_Form->isVisible())
            Gp_PIMvsTime_Form->UpdateGraphGetMaxTimeFromIMData();
        Meter->SetReadingAndMinMax(RoundHalfDB(LastReading), RoundHalfDB(MinIM), RoundHalfDB(MaxIM), 1);
        showMinMax();
    }

    const double shown = t->Units == 1 ? RoundHalfDB(LastReading) : RoundHalfDB(LastReadingDBc);
    offerLine(QString::asprintf("update[100]: Mode=1, TxOn=%d, PIM=%.1f, color=%d, units=%d", TxOn, shown,
                            codeOf(LastReading), t->Units));
    drawTxFrame();
}

void PIM_RLOSS_From::blinkTxLabel()
{
    BlinkPhase = BlinkPhase ? 0 : 1;
    if (TxOn) {
        lbl_RF_Sate->setPalette(GreenPalette);
        lbl_RF_Sate->setText(BlinkPhase ? "TX ON" : "");
    } else if (rfShownOn_) {
        // Switched off, not yet confirmed.
        lbl_RF_Sate->setPalette(GreenPalette);
        lbl_RF_Sate->setText("TX ON");
    } else {
        lbl_RF_Sate->setPalette(RedPalette);
        lbl_RF_Sate->setText(BlinkPhase ? " TX OFF" : "TX OFF");
    }
}

void PIM_RLOSS_From::drawTxFrame()
{
    frameRed_ = TxOn && BlinkPhase;
    update();
}

double PIM_RLOSS_From::showReturnLoss()
{
    if (SavedSettings.VSWR_Units == 2) {
        double v = 0;
        DMATH_RF_RLOSS_To_VSWR(RLoss, &v);
        const double value = std::clamp(std::isfinite(v) ? v : 9.0, 1.0, 9.0);
        lbl_RLoss->setText(QString::asprintf("VSWR = %.1f:1", value));
        std::printf("PIM_RLOSS_From::ReadPoint(): VSWR = %1f\n", value);
        return value;
    }
    RLoss = std::clamp(RLoss, 0.0, 24.0);
    lbl_RLoss->setText(QString::asprintf("Return Loss = %.1f dB", RLoss));
    return RLoss;
}

void PIM_RLOSS_From::Calibrate()
{
    if (Gp_Generator->NoCalTx)
        return;
    if (TxOn)
        btn_Off_Clicked();
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    Engine->Hold();
    {
        LivePimEngine::Batch batch(*Engine);
        queueCalibration();
    }
    Engine->Resume();
}

void PIM_RLOSS_From::queueCalibration()
{
    PimTestPoint* t = testPoint();
    offerLine("update[100]: Mode=2");
    // The test point is levelled only when the whole levelling went through:
    // the generator's off and both tones' levels.
    auto whole = std::make_shared<bool>(true);
    Engine->QueueGeneratorOff([whole](bool taken) { *whole = *whole && taken; });
    double target;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        t->NeedCal = true;
        t->Calibrated = false;
        target = t->TargetTxPower;
    }
    auto message = [target](int tone) {
        return QString::asprintf("Calibrating F%d Power Level To %.1f dBm", tone, target);
    };
    showCalBox(message(1));
    for (int tone = 1; tone <= 2; ++tone) {
        Engine->QueueLevelTone(tone, target, [this, tone, t, message, whole](double achieved, bool levelled) {
            *whole = *whole && levelled;
            (tone == 1 ? P1 : P2) = achieved;
            (tone == 1 ? btn_P1 : btn_P2)->setText(QString::asprintf("%.1f dBm", achieved));
            if (tone == 1) {
                showCalBox(message(2));
                return;
            }
            hideCalBox();
            if (*whole) {
                QMutexLocker lock(&GLOBAL_AppLock);
                t->NeedCal = false;
                t->Calibrated = true;
            }
            offerLine("update[100]: Mode=0");
        });
    }
}

int PIM_RLOSS_From::QuickCal()
{
    if (!Gp_Generator->NoCalTx)
        queueQuickCal();
    return 0;
}

void PIM_RLOSS_From::queueQuickCal()
{
    auto done = [this](double fwd) {
        btn_P1->setText(QString::asprintf("%.1f dBm", fwd - 3));
        btn_P2->setText(QString::asprintf("%.1f dBm", fwd - 3));
        hideCalBox();
        offerLine("update[100]: Mode=0");
    };
    offerLine("update[100]: Mode=2");
    showCalBox("Quick Cal");
    if (!Engine->StartQuickCal(planFromTestPoint(), done))
        done(0);  // one is under way already
}

// ---- The older cycle: a loop of its own in place of the engine's readings.
// Nothing connects or calls it. -------------------------------------------------------

void PIM_RLOSS_From::UpdateIndicators()
{
    blinkTxLabel();
    drawTxFrame();
}

void PIM_RLOSS_From::ReadPoint2()
{
    PimTestPoint* t = testPoint();
    UpdateIndicators();
    // The reading, the VSWR and the relevelling with the tones on go out in
    // one job; what it read is shown when it comes back.
    struct Read {
        bool ok = false;
        double level = 0;
        double vswr = 0;
    };
    auto read = std::make_shared<Read>();
    read->level = LastReading;
    const bool txOn = TxOn != 0;
    const double target = t->TargetTxPower;
    const double tolerance = t->LevelTolerance;
    LivePimEngine* engine = Engine.get();
    Generator* generator = Gp_Generator;
    VSWR* vswr = Gp_VSWR;
    olderReading_ = lastTicket_ = HardwareQueue::Instance().Post(
        [=] {
            if (engine->ReadOnce(&read->level) != 0 || !std::isfinite(read->level))
                return;  // a failed request is never shown
            read->ok = true;
            if (!txOn)
                return;
            if (vswr)
                vswr->GetVSWR(&read->vswr);
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            generator->DoRelevelPowerBoth(target + 3, tolerance, nullptr);
        },
        this, tracked([this, read, txOn] { showReading2(read->ok, read->level, read->vswr, txOn); }));
}

void PIM_RLOSS_From::showReading2(bool ok, double level, double vswr, bool txOn)
{
    if (!ok)
        return;
    PimTestPoint* t = testPoint();
    LastReading = std::clamp(level, -140.0, -60.0);
    Meter->SetValue(RoundHalfDB(LastReading), 1);
    if (Gp_Buzzer) {
        if (LastReading > t->MargIMLevel)
            Gp_Buzzer->TurnOn(2000);
        else
            Gp_Buzzer->TurnOff();
    }
    TotalPower = t->TargetTxPower;
    Meter->CarrierPower = RoundHalfDB(t->TargetTxPower);
    LastReadingDBc = LastReading - t->TargetTxPower;
    if (txOn) {
        RLoss = std::clamp(vswr, 0.0, 24.0);
        showReturnLoss();
    } else {
        lbl_RLoss->setText("Return Loss = --.- dB");
    }
    const double shown = t->Units == 1 ? RoundHalfDB(LastReading) : RoundHalfDB(LastReadingDBc);
    offerLine(QString::asprintf("update[100]: Mode=1, TxOn=%d, PIM=%.1f, color=%d, units=%d", int(txOn), shown,
                            codeOf(LastReading), t->Units));
}

void PIM_RLOSS_From::RunLoop()
{
    // States are polled by a timer in an event loop of the loop's own: 1 ms
    // after a reading, 10 ms while waiting. A reading is taken once the
    // last one has been made; the requests go out on the HardwareQueue.
    QEventLoop loop;
    LivePimEngine* engine = Engine.get();
    auto generatorOff = [engine] { engine->SwitchOff(); };
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        switch (RunState) {
        case 1:
            if (HardwareQueue::Instance().Done(olderReading_))
                ReadPoint2();
            break;
        case 2:
            request(generatorOff);
            releaseOlderHold();
            if (Gp_Buzzer)
                Gp_Buzzer->TurnOff();
            loop.quit();
            return;
        case 3:
            TxOn = 0;
            UpdateIndicators();
            if (testPoint()->GetNeedCal())
                Calibrate();
            else
                QuickCal();
            RunState = 1;
            break;
        case 4:
            request(generatorOff);
            releaseOlderHold();
            RunState = 1;
            break;
        default:
            break;
        }
        tick.start(RunState == 1 ? 1 : 10);
    });
    tick.start(0);
    loop.exec();
}

void PIM_RLOSS_From::btn_On_Clicked2()
{
    if (TxOn)
        return;
    if (Engine->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    btn_Off->show();
    btn_On->hide();
    if (refusedOutOfBand())
        return;
    // Tones switched on with the screen's own requests (no readings' worker
    // takes them, and no levelling starts one) hold the measurement slot
    // from here until their switch-off has gone out.
    if (!takesCommands() && Gp_Generator->NoCalTx && olderHold_ == 0) {
        olderHold_ = MeasurementSlot::Take(MeasurementKind::LivePim, MeasurementOrigin::Local, [this] {
            QMetaObject::invokeMethod(this, [this] { btn_Off_Clicked2(); });
        });
        if (olderHold_ == 0) {
            btn_Off->hide();
            btn_On->show();
            MEASBUSY_ShowBox();
            return;
        }
    }
    UpdateIndicators();
    UpdateScreen();
    levelAndTurnOn();
    TxOn = 1;
    rfShownOn_ = true;
}

void PIM_RLOSS_From::btn_Off_Clicked2()
{
    if (!TxOn)
        return;
    Engine->Hold();
    tonesOff();
    releaseOlderHold();
    showTxOff();
    Engine->Resume();
}

void PIM_RLOSS_From::releaseOlderHold()
{
    if (olderHold_ == 0)
        return;
    const MeasurementSlot::Hold hold = olderHold_;
    olderHold_ = 0;
    // Its end stops a switch-on under it.
    Engine->StopSwitchOn();
    MeasurementSlot::MarkEnding(hold);
    // After the switch-off handed in before (a job of its own: it sends
    // nothing).
    lastTicket_ = HardwareQueue::Instance().Post([hold] { MeasurementSlot::GiveBack(hold); }, this, tracked({}));
}
