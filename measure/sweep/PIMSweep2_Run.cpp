// The run of the PIM sweep screen: Start and Stop, the points of a sweep,
// the per-point loop, the peak message and its tap, recording, levelling.
#include "measure/sweep/PIMSweep2_Form.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/PowerIcons.h"
#include "measure/pim/IMSelect_Form.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reports/SQLREP_QT_Interface.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLReport.h"
#include "reportui/LabelSelect_Form.h"
#include "reportui/ReportUi.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

long long milli(double MHz)
{
    return std::llround(MHz * 1000.0);
}

bool inWindow(double MHz, double low, double high)
{
    return milli(low) <= milli(MHz) && milli(MHz) <= milli(high);
}

bool hotForPower()
{
    return Gp_IconBar && Gp_IconBar->PATempIcon && Gp_IconBar->PATempIcon->HotPowerExceeded;
}

bool noTxOnLinePower()
{
    return Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1;
}

void letEventsRun()
{
    QApplication::processEvents();
}

void buzzerOff()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

void showHardwareError()
{
    MSGBOX_Show(MsgBox::Warning, "Hardware Error", "No valid reply from the hardware.\nTest stopped.");
}

}  // namespace

void PIMSWEEP_ClearPeak(DLabel* label)
{
    label->setText("");
    label->hide();
}

void PIMSWEEP_ShowPeak(DLabel* label, double level, double imMHz, double f1MHz, double f2MHz, int units,
                       double passLimit, double failLimit)
{
    QColor colour(0, 255, 0);
    if (level > passLimit)
        colour = QColor(255, 255, 0);
    if (level > failLimit)
        colour = QColor(255, 0, 0);
    QPalette pal = label->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::WindowText, colour);
        pal.setColor(g, QPalette::Window, Qt::black);
    }
    label->setPalette(pal);
    const QString at = units == 1 ? " dBm @ " : units == 0 ? " dBc @ " : " @ ";
    label->setText("PEAK: " + QString::number(level, 'f', 1) + at + QString::number(imMHz, 'f', 1) + " MHz\n" +
                   "F1 = " + QString::number(f1MHz, 'f', 1) + " MHz, F2 = " + QString::number(f2MHz, 'f', 1) +
                   " MHz");
    // The label lies over the lower part of the plot: shown only with a peak.
    label->show();
    label->raise();
}

int PIMSweep2_Form::refuseWhenHot()
{
    if (STATUS_PAsTempShutDown_Alarm) {
        MSGBOX_Show(MsgBox::Warning, "PAs Too Hot",
                    "Unit is too hot!!! Tx shut down.\nPlease wait for unit to cool down!!");
        return 1;
    }
    if (hotForPower()) {
        MSGBOX_Show(MsgBox::Warning, "PAs Too Hot",
                    "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!");
        return 1;
    }
    return 0;
}

int PIMSweep2_Form::plannedPoints()
{
    int total = 0;
    for (int s = 0; s < SweepCount && s < kMaxSweeps; ++s) {
        CalculatePoints(s);
        total += PointCount;
    }
    return total;
}

// ---- Start and Stop ---------------------------------------------------------------

void PIMSweep2_Form::Start()
{
    if (Gp_Hardware)
        Gp_Hardware->TestAC_PowerLimitAndReconfig();
    if (refuseWhenHot())
        return;
    // A plan without a single point would switch the tones on for nothing.
    int points = 0;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        points = plannedPoints();
    }
    if (points == 0) {
        std::printf("PIMSweep2_Form::Start(): no IM frequency in the sweep range\n");
        MSGBOX_Show(MsgBox::Warning, "Frequency Error", "No IM frequency in the sweep range.\nPlease adjust frequency.");
        return;
    }

    btn_StartPlot->hide();
    btn_StopPlot->show();
    hideRecord();
    btn_Report->hide();
    btn_LoadState->hide();
    btn_Exit->hide();
    SetOnIndicator(3);
    Running = true;

    const int r = StartSweeps();
    if (r == kHardwareFailed || r == kSwitchOnFailed)
        showHardwareError();

    btn_StartPlot->show();
    btn_StopPlot->hide();
    SetOnIndicator(0);
    btn_Report->show();
    btn_LoadState->show();
    btn_Exit->show();
    // Only a run that measured something and ended by itself is offered.
    if (r == 0 && plotted_ > 0)
        btn_ReportPlot->show();
    else
        btn_ReportPlot->hide();
    DisplayPeakMessage();
    Running = false;
}

void PIMSweep2_Form::Stop()
{
    Running = false;
    SetOnIndicator(0);
    letEventsRun();
    btn_StartPlot->show();
    btn_StopPlot->hide();
    btn_Report->show();
    btn_LoadState->show();
    btn_Exit->show();
    buzzerOff();
}

// ---- The run ----------------------------------------------------------------------

int PIMSweep2_Form::StartSweeps()
{
    if (refuseWhenHot())
        return kHotRefused;
    if (noTxOnLinePower())
        return kNoTxOnLinePower;
    std::printf("StratSweeps: ====================== Start Sweeps ==========================\n");
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        PeakLevel = -200.0;
        plotted_ = 0;
    }
    PIMSWEEP_ClearPeak(PeakMessage);
    UpdateScreen();
    SweepGraph->Clear();

    if (Gp_Generator && tp) {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        if (Gp_Generator->NoCalTx) {
            Gp_Generator->SetTxLevel(1, tp->TargetTxPower);
            Gp_Generator->SetTxLevel(2, tp->TargetTxPower);
        } else {
            Gp_Generator->SetFreq(1, LevelFreq1[0]);
            Gp_Generator->SetFreq(2, LevelFreq2[0]);
            QThread::msleep(20);
            lock.unlock();
            if (tp->NeedCal)
                Calibrate();
        }
    }
    // The tones go on in each sweep, once its frequencies are set.

    for (int s = 0; s < SweepCount; ++s) {
        std::printf("StratSweeps: Going To StatrtSweep(%d)\n", s);
        const int e = StartSweep(s);
        std::printf("StratSweeps: Sweep %d Done\n", e);
        if (e != 0)
            return e;
        buzzerOff();
    }
    std::printf("StratSweeps Done All Sweeps, Shuting Down Tx\n");
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    return Gp_Generator ? Gp_Generator->TurnOff() : 0;
}

int PIMSweep2_Form::CalculatePoints(int s)
{
    PointCount = 0;
    if (s < 0 || s >= kMaxSweeps)
        return 0;
    const int order = Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->IM : 3;
    std::printf("CalculatePoints(%d): IM = %d\n", s, order);
    const double step = SweepStep[s];
    if (!std::isfinite(step) || step <= 0.0) {
        std::printf("CalculatePoints(%d): step %f is not a positive number, no points\n", s, step);
        return 0;
    }
    const int k = order == 5 ? 2 : order == 7 ? 3 : order == 9 ? 4 : 1;
    const double fixed = FixedFreq[s];
    // The tone is stepped by adding the step, as the hardware is stepped;
    // at most kMaxPoints tone steps, so that any step ends.
    double f = SweepStart[s];
    for (int n = 0; milli(f) <= milli(SweepStop[s]); ++n, f += step) {
        if (n >= kMaxPoints || PointCount >= kMaxPoints) {
            std::printf("CalculatePoints(%d): stopped at %d points, %d tone steps\n", s, PointCount, n);
            break;
        }
        const double lo = f <= fixed ? f : fixed;
        const double hi = f <= fixed ? fixed : f;
        const double d = hi - lo;
        const double imHigh = hi + k * d;
        const double imLow = lo - k * d;
        std::printf("Sweep=%d, Fs=%.1f, f=%.1f, fIMl=%.1f, fIMh=%.1f  ==> ", s, fixed, f, imLow, imHigh);
        if (inWindow(imHigh, RxWindowMin[s], RxWindowMax[s])) {
            ToneFreqs[PointCount] = f;
            IMFreqs[PointCount] = imHigh;
            ++PointCount;
            std::printf("FIMh");
        }
        if (PointCount < kMaxPoints && inWindow(imLow, RxWindowMin[s], RxWindowMax[s])) {
            ToneFreqs[PointCount] = f;
            IMFreqs[PointCount] = imLow;
            ++PointCount;
            std::printf("FIMl");
        }
        std::printf("\n");
    }
    std::printf("CalculatePoints(%d): Number Of Points = %d\n", s, PointCount);
    return 0;
}

int PIMSweep2_Form::StartSweep(int s)
{
    if (refuseWhenHot())
        return kHotRefused;
    if (s >= SweepCount || s < 0 || s >= kMaxSweeps)
        return kNoSuchSweep;

    PimTestPoint* tp = Gp_LastPIMTestPoint;
    Generator* gen = Gp_Generator;
    Receiver* rx = Gp_Receiver;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        CalculatePoints(s);
        if (PointCount == 0)
            return 0;
        if (!gen || !rx || !tp)
            return kHardwareFailed;
        // Fixed tone, swept tone and receiver first; only then the tones go on.
        if (gen->SetFreq(FixedTone[s], FixedFreq[s]) != 0 || gen->SetFreq(SweptTone[s], ToneFreqs[0]) != 0 ||
            rx->SetFrequency(IMFreqs[0]) != 0) {
            gen->TurnOff();
            return kHardwareFailed;
        }
        if (gen->SetOnOff(1, 1) != 0 || gen->SetOnOff(2, 1) != 0) {
            gen->TurnOff();
            return kSwitchOnFailed;
        }
        QThread::msleep(200);
        rx->VSWR_Alarm = false;
    }

    for (int i = 1; i <= PointCount; ++i) {
        // a to d: alarms end the run; the tones go off before any box.
        bool stopNow = false, vswr = false;
        {
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            if (STATUS_PAsTempShutDown_Alarm || hotForPower() || noTxOnLinePower()) {
                gen->TurnOff();
                stopNow = true;
            }
            if (rx->VSWR_Alarm) {
                gen->TurnOff();
                vswr = true;
            }
        }
        if (stopNow || vswr)
            Stop();
        if (vswr) {
            MSGBOX_Show(MsgBox::Warning, "VSWR Too High !!! ",
                        "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!");
            rx->VSWR_Alarm = false;
        }

        {
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            // e. The reading.
            double reading = Reading;
            bool failed = rx->GetRSSI(&reading) != 0 || !std::isfinite(reading);
            // f. The next point settles while this one is processed.
            if (!failed && i < PointCount) {
                failed = gen->SetFreq(SweptTone[s], ToneFreqs[i]) != 0 || rx->SetFrequency(IMFreqs[i]) != 0;
                SetOnIndicator(3);
            }
            // g.
            if (!Running) {
                gen->TurnOff();
                return kStopped;
            }
            if (failed) {
                gen->TurnOff();
                lock.unlock();
                Stop();
                return kHardwareFailed;
            }
            // h. Clamp; i. buzzer above the fail limit (dBm).
            Reading = std::clamp(reading, -140.0, -60.0);
            if (Gp_Buzzer)
                Gp_Buzzer->SoundWhile(Reading > tp->MargIMLevel);
            // j, k. The plotted value in the display units.
            PlotValue = tp->Units == 0 ? Reading - tp->TargetTxPower : Reading;
            if (D3RangeTrace* trace = SweepGraph->TraceOf(TraceNumber[s])) {
                trace->append(new DPoint(IMFreqs[i - 1], PlotValue));
                ++plotted_;
            }
            // l. The peak; ties keep the earlier one.
            if (PlotValue > PeakLevel) {
                PeakLevel = PlotValue;
                PeakIMFreq = IMFreqs[i - 1];
                if (FixedTone[s] == 1) {
                    PeakF1 = FixedFreq[s];
                    PeakF2 = ToneFreqs[i - 1];
                } else {
                    PeakF2 = FixedFreq[s];
                    PeakF1 = ToneFreqs[i - 1];
                }
            }
            // m.
            SweepGraph->Paint("", 1, 0, 1);
        }
        // n.
        letEventsRun();
        // o, p.
        if (i == PointCount) {
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            gen->TurnOff();
            return 0;
        }
        if (!Running) {
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            gen->TurnOff();
            return kStopped;
        }
    }
    return 0;
}

// ---- After the run ----------------------------------------------------------------

int PIMSWEEP_AskOrder(int current)
{
    IMSelect_Form dialog(nullptr, "SelectIM");
    for (QLabel* l : {dialog.lbl_IM3, dialog.lbl_IM5, dialog.lbl_IM7, dialog.lbl_IM9}) {
        l->setText("");
        l->hide();
    }
    for (QLabel* l : {dialog.lbl1, dialog.lbl2, dialog.lbl3, dialog.lbl4})
        l->hide();
    dialog.CheckOrder(current);
    return dialog.exec() == 1 ? dialog.CheckedOrder() : 0;
}

void PIMSweep2_Form::DisplayPeakMessage()
{
    std::printf("In DisplayPeakMessage\n");
    if (btn_ReportPlot->isHidden()) {
        PIMSWEEP_ClearPeak(PeakMessage);
        return;
    }
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    PIMSWEEP_ShowPeak(PeakMessage, PeakLevel, PeakIMFreq, PeakF1, PeakF2, tp ? tp->Units : 1,
                      SweepGraph->Trace1->Limit2, SweepGraph->Trace1->Limit1);
}

void PIMSweep2_Form::PeakMessage_Clicked(QMouseEvent*)
{
    if (btn_ReportPlot->isHidden())
        return;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        tp->SetTones(PeakF1, PeakF2);
        // The product above both tones is the high side.
        const int side = PeakIMFreq > std::max(PeakF1, PeakF2) ? 1 : 0;
        tp->SetIM(tp->IM, side);
    }
    Exit();
    if (Gp_PIMvsTime_Form)
        Gp_PIMvsTime_Form->show();
}

int PIMSWEEP_AskLabel(bool needSite, bool needSector, std::string* label, std::string* comment)
{
    if (PIMSweep2_Form::RecordLabelHook)
        return PIMSweep2_Form::RecordLabelHook(label, comment);
    // The answers of the site and sector dialogs are not examined: a report
    // without them still takes the sweep.
    if (needSite) {
        SiteInfo site(nullptr, nullptr, 0);
        site.exec();
    }
    if (needSector) {
        SectorInfo_Form sector(nullptr, nullptr, 0);
        sector.exec();
    }
    LabelSelect_Form labels(nullptr, nullptr, false, 0);
    if (labels.exec() == 0)
        return 0;
    *label = labels.Label.toStdString();
    *comment = labels.Comment.toStdString();
    return 1;
}

void PIMSweep2_Form::RecoredReading()
{
    Stop();
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        if (Gp_Generator)
            Gp_Generator->TurnOff();
    }
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    std::string label, comment;
    if ((RecordLabelHook ? RecordLabelHook(&label, &comment) : LABEL_AskForRecording(&label, &comment)) == 0)
        return;

    int rc = 0;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        _PIMvsFreq_ rec{};
        RPT_CopyField(rec.TestPoint, sizeof rec.TestPoint, QString::fromStdString(label));
        RPT_CopyField(rec.Comment, sizeof rec.Comment, QString::fromStdString(comment));
        rc = SQLREP_QT_Interface::SQLREP_QT_SaveGraph(SweepGraph, "/pim/reports/temp/", rec.GraphFileName);
        rec.PIMMax = tp->Units == 0 ? PeakLevel + tp->TargetTxPower : PeakLevel;
        rec.PIMMaxFrx = PeakIMFreq;
        rec.PIMMaxF1 = PeakF1;
        rec.PIMMaxF2 = PeakF2;
        rec.PassFail = 1;
        if (rec.PIMMax > tp->PassIMLevel)
            rec.PassFail = 2;
        if (rec.PIMMax > tp->MargIMLevel)
            rec.PassFail = 3;
        rec.MaxIMPass = tp->PassIMLevel;
        rec.MaxIMMarg = tp->MargIMLevel;
        rec.FStart = MinRxFreq;
        rec.FEnd = MaxRxFreq;
        rec.FStep = FreqStep;
        rec.PowerLevel = tp->TargetTxPower;
        rec.IM = tp->IM;
        if (rc == 0)
            rc = SQLREP_Add_PIMvsFreq(&rec);
    }
    if (rc != 0) {
        std::printf("PIMSweep2_Form::RecoredReading(): recording failed (%d)\n", rc);
        MSGBOX_Show(MsgBox::Warning, "Report Error", "Could not record into the report.");
    }
}

// ---- Levelling --------------------------------------------------------------------

void PIMSWEEP_LevelTones(QWidget* parent, double dBm)
{
    Generator* gen = Gp_Generator;
    if (!gen)
        return;
    CalInProgress_Form box(parent, "CalInProgress", true);
    for (int tone = 1; tone <= 2; ++tone) {
        box.SetMessage(QString("Calibrating F%1 Power Level To ").arg(tone) + QString::number(dBm, 'f', 1) + " dBm");
        box.show();
        letEventsRun();
        double achieved = 0.0;
        {
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            gen->DoLevelPower(tone, dBm, &achieved, true);
        }
        box.hide();
        letEventsRun();
    }
}

void PIMSWEEP_RelevelEachTone(QWidget* parent, double dBm, double toleranceDB)
{
    Generator* gen = Gp_Generator;
    if (!gen)
        return;
    CalInProgress_Form box(parent, "CalInProgress", true);
    box.SetMessage("Quick Cal");
    box.show();
    letEventsRun();
    for (int tone = 1; tone <= 2; ++tone) {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        gen->SetOnOff(tone, 1);
        gen->SetOnOff(3 - tone, 0);
        QThread::msleep(200);
        double out = 0.0;
        gen->DoRelevelPower(tone, dBm, toleranceDB, &out);
    }
    box.hide();
}

int PIMSweep2_Form::Calibrate()
{
    Generator* gen = Gp_Generator;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!gen || !tp || gen->NoCalTx)
        return 0;
    btn_StopPlot->hide();
    letEventsRun();
    PIMSWEEP_LevelTones(this, tp->TargetTxPower);
    tp->NeedCal = false;
    btn_StopPlot->show();
    letEventsRun();
    UpdateScreen();
    return 0;
}

int PIMSweep2_Form::QuickCal()
{
    Generator* gen = Gp_Generator;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!gen || !tp || gen->NoCalTx)
        return 0;
    btn_StopPlot->hide();
    PIMSWEEP_RelevelEachTone(this, tp->TargetTxPower, tp->LevelTolerance);
    btn_StopPlot->show();
    return 0;
}
