// The measurement cycle of the live PIM screen: On and Off, the chain of
// single-shot readings, the transmit-on time limit and the levelling.
#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/DMath.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "foundation/UdpLink.h"
#include "foundation/VSWR.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/Meter3Range.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/DTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

PimTestPoint* tp() { return Gp_LastPIMTestPoint; }

double monotonicNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void offer(const QString& line) { Server_Tx(line.toLatin1().constData()); }

bool paOverPower()
{
    return Gp_IconBar && Gp_IconBar->PATempIcon && Gp_IconBar->PATempIcon->HotPowerExceeded;
}

}  // namespace

void PIM_RLOSS_From::switchOff()
{
    Gp_Generator->TurnOff();
    btn_Off_Clicked();
}

void PIM_RLOSS_From::waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void PIM_RLOSS_From::btn_On_Clicked()
{
    NoTxOnReading = 0;
    FirstReading = 1;
    Gp_Receiver->VSWR_Alarm = false;
    if (Gp_Hardware)
        Gp_Hardware->TestAC_PowerLimitAndReconfig();
    if (paOverPower()) {
        MSGBOX_Show(MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!");
        return;
    }
    if (STATUS_PAsTempShutDown_Alarm) {
        MSGBOX_Show(MsgBox::Warning, "PAs Too Hot",
                    "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!");
        return;
    }
    if (Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1)
        return;
    if (TxOn)
        return;

    ReadTimer->stop();
    ReadingEnabled = 0;
    btn_Off->show();
    btn_On->hide();
    if (refusedOutOfBand())
        return;
    UpdateScreen();
    frameRed_ = true;
    repaint();
    QApplication::processEvents();
    lbl_RF_Sate->setPalette(GreenPalette);
    lbl_RF_Sate->setText("TX ON");
    QApplication::processEvents();

    levelAndTurnOn();
    PIMTrace->clear();
    RLossTrace->clear();
    if (feedsHistory())
        PvTGraph->Clear();
    TxOnPeriodFailed = false;
    TxStartTime = 0;
    TxOn = 1;
    ReadTimer->start(350);
    ReadingEnabled = 1;
}

void PIM_RLOSS_From::levelAndTurnOn()
{
    if (tp()->GetNeedCal())
        Calibrate();
    else
        QuickCal();
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        Gp_Generator->TurnOn();
    }
    TxOffTimer->start(GLOBAL_TimerInterval * 1000);
}

bool PIM_RLOSS_From::refusedOutOfBand()
{
    if (Gp_Receiver->FrequencyInRange(tp()->IMFrequency) != 0)
        return false;
    MSGBOX_Show(MsgBox::Warning, "Frequency Error", "IM Frequency out of range.\nPlease adjust frequency.");
    btn_Off->hide();
    btn_On->show();
    ReadingEnabled = 1;
    ReadTimer->start(350);
    return true;
}

void PIM_RLOSS_From::btn_Off_Clicked()
{
    ReadTimer->stop();
    if (!TxOn)
        return;
    // Called inside a handler (readings already held), the handler's end
    // restarts the readings; otherwise they go on from here.
    const int enabled = ReadingEnabled;
    ReadingEnabled = 0;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        Gp_Generator->TurnOff();
    }
    showTxOff();
    if (enabled) {
        ReadingEnabled = 1;
        ReadTimer->start(350);
    }
    QApplication::processEvents();
}

void PIM_RLOSS_From::showTxOff()
{
    TxOn = 0;
    frameRed_ = false;
    update();
    btn_On->show();
    btn_Off->hide();
    lbl_RF_Sate->setPalette(RedPalette);
    lbl_RF_Sate->setText("TX OFF");
}

void PIM_RLOSS_From::TimeIntervalUp()
{
    const int enabled = ReadingEnabled;
    ReadingEnabled = 0;
    TxOffTimer->stop();
    if (TxOn)
        btn_Off_Clicked();
    // The history view, when it is up for this screen, shows the
    // transmitter off.
    if (feedsHistory() && Gp_PIMvsTime_Form->isVisible())
        Gp_PIMvsTime_Form->IndicateTxOff();
    ReadingEnabled = 1;
    if (enabled && isVisible() && !ReadTimer->isActive())
        ReadTimer->start(350);
}

void PIM_RLOSS_From::ReadPoint()
{
    if (!isVisible()) {
        ReadTimer->stop();
        return;
    }
    PimTestPoint* t = tp();

    // Alarms: each switches the tones off (before any box shows).
    if (STATUS_PAsTempShutDown_Alarm || paOverPower()) {
        switchOff();
    } else if (TxOn && Gp_Receiver->VSWR_Alarm) {
        switchOff();
        MSGBOX_Show(MsgBox::Warning, "VSWR Too High !!! ",
                    "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!");
        Gp_Receiver->VSWR_Alarm = false;
    } else if (TxOn && Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1) {
        switchOff();
    }
    if (!isVisible())
        return;
    if (ReadingEnabled == 0) {
        ReadTimer->start(50);
        return;
    }
    ReadingEnabled = 0;
    ReadTimer->start(350);

    QMutexLocker lock(&GLOBAL_AppLock);
    blinkTxLabel();

    double phase = 0, fwd = 0, rev = 0;
    int status;
    const bool fwdRev = Gp_Receiver->HasFwdRevPower != 0;
    if (fwdRev)
        status = Gp_Receiver->GetRSSI_dBm_Deg_Fwd_Rev(&LastReading, &phase, &fwd, &rev);
    else
        status = Gp_Receiver->GetRSSI(&LastReading);
    LastReadingFailed = status != 0;
    if (TxOn && LastReadingFailed)
        TxOnPeriodFailed = true;
    LastReading = std::clamp(LastReading, Gp_Receiver->MinRSSI, Gp_Receiver->MaxRSSI);

    if (Gp_Buzzer) {
        if (LastReading > t->MargIMLevel)
            Gp_Buzzer->TurnOn(2000);
        else
            Gp_Buzzer->TurnOff();
    }

    TotalPower = t->TargetTxPower + 3;
    Meter->CarrierPower = RoundHalfDB(t->TargetTxPower);
    LastReadingDBc = LastReading - t->TargetTxPower;

    if (TxOn) {
        const double now = monotonicNow();
        if (TxStartTime == 0) {
            TxStartTime = now;
            TxElapsed = 0;
        } else {
            TxElapsed = now - TxStartTime;
        }
    }

    if (fwdRev) {
        const bool vswrUnits = SavedSettings.VSWR_Units == 2;
        if (TxOn) {
            RLoss = fwd - rev;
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

    RoundedPower = RoundHalfDB(t->TargetTxPower);
    if (!TxOn) {
        Meter->SetValue(RoundHalfDB(LastReading), 1);
    } else {
        PIMTrace->append(new DPoint(TxElapsed, LastReading));
        if (feedsHistory())
            PvTGraph->PIMTrace->append(new DPoint(TxElapsed, t->Units == 1 ? LastReading : LastReading - RoundedPower));
        if (FirstReading) {
            MinIM = MaxIM = LastReading;
            FirstReading = 0;
        } else {
            MaxIM = std::max(MaxIM, LastReading);
            MinIM = std::min(MinIM, LastReading);
        }
        if (feedsHistory() && Gp_PIMvsTime_Form->isVisible())
            Gp_PIMvsTime_Form->UpdateGraphGetMaxTimeFromIMData();
        Meter->SetReadingAndMinMax(RoundHalfDB(LastReading), RoundHalfDB(MinIM), RoundHalfDB(MaxIM), 1);
        showMinMax();
    }

    const double shown = t->Units == 1 ? RoundHalfDB(LastReading) : RoundHalfDB(LastReadingDBc);
    offer(QString::asprintf("update[100]: Mode=1, TxOn=%d, PIM=%.1f, color=%d, units=%d", TxOn, shown,
                            codeOf(LastReading), t->Units));
    if (TxOn)
        Gp_Generator->DoRelevelPowerBoth(t->TargetTxPower + 3, t->LevelTolerance, nullptr);

    drawTxFrame();
    ReadingEnabled = 1;
}

void PIM_RLOSS_From::blinkTxLabel()
{
    BlinkPhase = BlinkPhase ? 0 : 1;
    if (TxOn) {
        lbl_RF_Sate->setPalette(GreenPalette);
        lbl_RF_Sate->setText(BlinkPhase ? "TX ON" : "");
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
    PimTestPoint* t = tp();
    if (TxOn)
        btn_Off_Clicked();
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    ReadingEnabled = 0;
    offer("update[100]: Mode=2");
    Gp_Generator->TurnOff();
    t->NeedCal = true;
    t->Calibrated = false;
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();

    CalInProgress_Form box(this, "CalInProgress", true);
    for (int tone = 1; tone <= 2; ++tone) {
        box.SetMessage(QString::asprintf("Calibrating F%d Power Level To %.1f dBm", tone, t->TargetTxPower));
        box.show();
        QApplication::processEvents();
        double achieved = t->TargetTxPower;
        Gp_Generator->DoLevelPower(tone, t->TargetTxPower, &achieved, false);
        box.hide();
        (tone == 1 ? P1 : P2) = achieved;
        (tone == 1 ? btn_P1 : btn_P2)->setText(QString::asprintf("%.1f dBm", achieved));
    }
    t->NeedCal = false;
    t->Calibrated = true;
    offer("update[100]: Mode=0");
    ReadingEnabled = 1;
}

int PIM_RLOSS_From::QuickCal()
{
    if (Gp_Generator->NoCalTx)
        return 0;
    PimTestPoint* t = tp();
    offer("update[100]: Mode=2");
    CalInProgress_Form box(this, "CalInProgress", true);
    box.SetMessage("Quick Cal");
    box.show();
    QApplication::processEvents();
    double level = 0, phase = 0, fwd = 0, rev = 0;
    for (int tone = 1; tone <= 2; ++tone) {
        Gp_Generator->SetOnOff(tone, 1);
        Gp_Generator->SetOnOff(tone == 1 ? 2 : 1, 0);
        waitMs(200);
        if (tone == 2)
            QApplication::processEvents();
        Gp_Generator->DoRelevelPower(tone, t->TargetTxPower, t->LevelTolerance, nullptr);
        Gp_Receiver->GetRSSI_dBm_Deg_Fwd_Rev(&level, &phase, &fwd, &rev);
        if (std::fabs(fwd - t->TargetTxPower) > 3 * t->LevelTolerance) {
            double achieved = 0;
            Gp_Generator->DoLevelPower(tone, t->TargetTxPower, &achieved, false);
        }
    }
    Gp_Generator->DoRelevelPowerBoth(t->TargetTxPower + 3, t->LevelTolerance, nullptr);
    Gp_Generator->TurnOn();
    waitMs(200);
    Gp_Receiver->GetRSSI_dBm_Deg_Fwd_Rev(&level, &phase, &fwd, &rev);
    btn_P1->setText(QString::asprintf("%.1f dBm", fwd - 3));
    btn_P2->setText(QString::asprintf("%.1f dBm", fwd - 3));
    box.hide();
    QApplication::processEvents();
    offer("update[100]: Mode=0");
    return 0;
}

// ---- The older cycle: a blocking loop in place of the timer chain. Nothing
// connects or calls it. ----------------------------------------------------------------

void PIM_RLOSS_From::UpdateIndicators()
{
    blinkTxLabel();
    drawTxFrame();
}

void PIM_RLOSS_From::ReadPoint2()
{
    PimTestPoint* t = tp();
    UpdateIndicators();
    QMutexLocker lock(&GLOBAL_AppLock);
    LastReadingFailed = Gp_Receiver->GetRSSI(&LastReading) != 0;
    LastReading = std::clamp(LastReading, -140.0, -60.0);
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
    if (TxOn) {
        double v = 0;
        if (Gp_VSWR)
            Gp_VSWR->GetVSWR(&v);
        RLoss = std::clamp(v, 0.0, 24.0);
        showReturnLoss();
    } else {
        lbl_RLoss->setText("Return Loss = --.- dB");
    }
    const double shown = t->Units == 1 ? RoundHalfDB(LastReading) : RoundHalfDB(LastReadingDBc);
    offer(QString::asprintf("update[100]: Mode=1, TxOn=%d, PIM=%.1f, color=%d, units=%d", TxOn, shown,
                            codeOf(LastReading), t->Units));
    if (TxOn)
        Gp_Generator->DoRelevelPowerBoth(t->TargetTxPower + 3, t->LevelTolerance, nullptr);
}

void PIM_RLOSS_From::RunLoop()
{
    for (;;) {
        switch (RunState) {
        case 1: {
            const auto start = std::chrono::steady_clock::now();
            ReadPoint2();
            const auto tookUs =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
            // The rest of the 350 us period, if any, waits on the event loop.
            if (350 - tookUs > 0)
                waitMs(1);
            else
                QApplication::processEvents();
            break;
        }
        case 2:
            Gp_Generator->TurnOff();
            if (Gp_Buzzer)
                Gp_Buzzer->TurnOff();
            return;
        case 3:
            TxOn = 0;
            UpdateIndicators();
            if (tp()->GetNeedCal())
                Calibrate();
            else
                QuickCal();
            RunState = 1;
            break;
        case 4:
            Gp_Generator->TurnOff();
            RunState = 1;
            break;
        default:
            // Nothing to do until an event (a button, a timer) changes the state.
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            break;
        }
    }
}

void PIM_RLOSS_From::btn_On_Clicked2()
{
    if (TxOn)
        return;
    btn_Off->show();
    btn_On->hide();
    if (refusedOutOfBand())
        return;
    UpdateIndicators();
    UpdateScreen();
    levelAndTurnOn();
    TxOn = 1;
}

void PIM_RLOSS_From::btn_Off_Clicked2()
{
    if (!TxOn)
        return;
    ReadingEnabled = 0;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        Gp_Generator->TurnOff();
    }
    showTxOff();
    ReadingEnabled = 1;
    QApplication::processEvents();
}
