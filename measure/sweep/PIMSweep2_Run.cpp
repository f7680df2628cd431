// The run of the PIM sweep screen: Start and Stop, the engine's events turned
// into the graph, the buttons and the boxes, the peak message and its tap,
// recording, levelling.
#include "measure/sweep/PIMSweep2_Form.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/HardwareFault.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/MeasurementBusy.h"
#include "instrument/PowerIcons.h"
#include "measure/pim/IMSelect_Form.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reports/SQLREP_QT_Interface.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLReport.h"
#include "reportui/LabelSelect_Form.h"
#include "reportui/RecordFlow.h"
#include "reportui/ReportUi.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool hotForPower()
{
    return Gp_IconBar && Gp_IconBar->PATempIcon && Gp_IconBar->PATempIcon->HotPowerExceeded;
}

bool noTxOnLinePower()
{
    return Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1;
}

void buzzerOff()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

// The box of a run that the VSWR alarm ended.
const char* const kPimSweepVswrCaption = "VSWR Too High !!! ";
const char* const kPimSweepVswrText = "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!";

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
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot",
                    "Unit is too hot!!! Tx shut down.\nPlease wait for unit to cool down!!");
        return 1;
    }
    if (hotForPower()) {
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot",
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

void PIMSweep2_Form::showRunning(bool running)
{
    // A switch-off that could not be confirmed keeps Stop, which tries it
    // again, in place of Start.
    const bool offLeft = !running && Engine->OffLeftOn();
    btn_StartPlot->setVisible(!running && !offLeft);
    btn_StopPlot->setVisible(running || offLeft);
    btn_Report->setVisible(!running);
    btn_LoadState->setVisible(!running);
    btn_Exit->setVisible(!running);
}

void PIMSweep2_Form::Start()
{
    // A run that goes on is not started again; another measurement's run
    // changes nothing here.
    if (Engine->Running() && !Engine->Stopping())
        return;
    if (Engine->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    if (Gp_Hardware)
        Gp_Hardware->PostAC_PowerLimitAndReconfig(this);
    if (refuseWhenHot())
        return;
    // A plan without a single point would switch the tones on for nothing.
    int points = 0;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        points = plannedPoints();
    }
    if (points == 0) {
        std::printf("PIMSweep2_Form::Start(): no IM frequency in the sweep range\n");
        MSGBOX_Show(MsgBox::Warning, "Frequency Error", "No IM frequency in the sweep range.\nPlease adjust frequency.");
        return;
    }

    // The last run, still switching its tones off, ends first; meanwhile the
    // screen shows the run as under way, and the ending run's points and end
    // are not shown.
    // The last result stays on the graph, without Record and its peak,
    // until the run's first reading replaces it (resultReplaced).
    auto begin = [this] {
        hideOffer();
        Running = true;
        endTold_ = false;
        endCaption_.clear();
        endText_.clear();
        mayBeOnTold_ = false;
        // A start refused here (its box, if any, comes in StartSweeps)
        // leaves the screen idle: nothing was switched on.
        showRunning(false);
        SetOnIndicator(0);
        const int r = StartSweeps();
        if (r != 0) {
            takeResults(r);
            showEnded(r);
            return;
        }
        showRunning(true);
        SetOnIndicator(3);
    };
    switch (Engine->QueueStart(begin)) {
    case StepRunner::StartResult::Started:
        break;
    case StepRunner::StartResult::Queued:
        showRunning(true);
        hideOffer();
        SetOnIndicator(3);
        Running = true;
        break;
    case StepRunner::StartResult::Refused:
        MEASBUSY_ShowBox();
        break;
    }
}

void PIMSweep2_Form::Stop()
{
    // A run under way shows the transmitter on until its end has switched
    // it off (runFinished); a start that waits is dropped.
    const bool ending = Engine->Running();
    Engine->Stop();
    Running = false;
    buzzerOff();
    if (ending) {
        SetOnIndicator(1);
        return;
    }
    SetOnIndicator(Engine->OffLeftOn() ? 1 : 0);
    showRunning(false);
    // A start dropped while it waited did not run: the last result stays.
    btn_ReportPlot->setVisible(recordable());
    DisplayPeakMessage();
}

void PIMSweep2_Form::resultReplaced()
{
    // The run's first reading replaces the last result: the graph and peak
    // are emptied for its points.
    eraseResult();
}

void PIMSweep2_Form::resultWithdrawn()
{
    // A run under way that has read draws its own points.
    if (!(Running && Engine->LastRunRead()))
        eraseResult();
}

void PIMSweep2_Form::eraseResult()
{
    hideOffer();
    showTexts();
    SweepGraph->Clear();
}

// ---- The run ----------------------------------------------------------------------

PIMSweepPlan PIMSweep2_Form::Plan() const
{
    PIMSweepPlan p;
    p.SweepCount = SweepCount;
    for (int s = 0; s < kMaxSweeps; ++s) {
        p.FixedTone[s] = FixedTone[s];
        p.SweptTone[s] = SweptTone[s];
        p.FixedFreq[s] = FixedFreq[s];
        p.SweepStart[s] = SweepStart[s];
        p.SweepStop[s] = SweepStop[s];
        p.SweepStep[s] = SweepStep[s];
        p.LevelFreq1[s] = LevelFreq1[s];
        p.LevelFreq2[s] = LevelFreq2[s];
        p.RxWindowMin[s] = RxWindowMin[s];
        p.RxWindowMax[s] = RxWindowMax[s];
        p.TraceNumber[s] = TraceNumber[s];
    }
    return p;
}

PIMSweepRun PIMSweep2_Form::currentRun() const
{
    PIMSweepRun run;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    run.Plan = Plan();
    run.MinRxFreq = MinRxFreq;
    run.MaxRxFreq = MaxRxFreq;
    run.FreqStep = FreqStep;
    if (const PimTestPoint* tp = Gp_LastPIMTestPoint) {
        run.IM = tp->IM;
        run.Units = tp->Units;
        run.TxPower = tp->TargetTxPower;
        run.FailLimit = tp->MargIMLevel;
        run.NeedCal = tp->NeedCal;
    }
    run.NoCalTx = Gp_Generator ? Gp_Generator->NoCalTx : true;
    // The sweeps read with the settings' count (a lost one is sent first).
    run.Samples = Gp_Receiver ? Gp_Receiver->SettingsSamples() : 0L;
    return run;
}

int PIMSweep2_Form::StartSweeps()
{
    if (refuseWhenHot())
        return kHotRefused;
    if (noTxOnLinePower())
        return kNoTxOnLinePower;
    if (Engine->Running())
        return kStopped;
    Engine->SetDevices(Gp_Generator, Gp_Receiver, Gp_Buzzer);
    Engine->TxCheck = [] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (STATUS_PAsTempShutDown_Alarm || hotForPower())
            return kHotRefused;
        return noTxOnLinePower() ? kNoTxOnLinePower : 0;
    };
    return Engine->Start(currentRun()) ? 0 : kStopped;
}

int PIMSweep2_Form::StartSweep(int s)
{
    if (s < 0 || s >= SweepCount || s >= kMaxSweeps)
        return kNoSuchSweep;
    if (Engine->Running())
        return kStopped;
    Engine->SetDevices(Gp_Generator, Gp_Receiver, Gp_Buzzer);
    return Engine->Start(currentRun(), s) ? 0 : kStopped;
}

int PIMSweep2_Form::CalculatePoints(int s)
{
    const int order = Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->IM : 3;
    PointCount = PIMSweepEngine::CalculatePoints(Plan(), s, order, ToneFreqs, IMFreqs, kMaxPoints);
    return 0;
}

// ---- The engine's events ------------------------------------------------------------

void PIMSweep2_Form::levelling(int tone, double dBm, bool begins)
{
    if (Engine->StartQueued())
        return;
    if (begins) {
        btn_StopPlot->hide();
        if (!levelBox_)
            levelBox_ = new CalInProgress_Form(this, "CalInProgress", true);
        levelBox_->SetMessage(QString("Calibrating F%1 Power Level To ").arg(tone) + QString::number(dBm, 'f', 1) +
                              " dBm");
        levelBox_->show();
        return;
    }
    if (levelBox_)
        levelBox_->hide();
    if (tone != 2)
        return;
    if (PimTestPoint* tp = Gp_LastPIMTestPoint) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        tp->NeedCal = false;
    }
    if (Running)
        btn_StopPlot->show();
    // The power text loses its mark; the graph keeps the last result, as it
    // is drawn, until the run's first reading.
    showPowerAndOrder();
}

void PIMSweep2_Form::pointMeasured(int trace, PIMSweepReading reading, bool blink)
{
    if (Engine->StartQueued())
        return;
    // A point that comes after Stop leaves RF ON steady until the end.
    if (blink && Running)
        SetOnIndicator(3);
    // In the units the graph is drawn in (its first reading erased it for
    // the run's points).
    const double value = PIMSweepEngine::LevelIn(reading.Value, Engine->LastRunCopy(), drawnIn_.units);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Reading = Engine->LastReading();
        PlotValue = value;
        if (D3RangeTrace* t = trace ? SweepGraph->TraceOf(trace) : nullptr)
            t->append(new DPoint(reading.IMFreq, value));
    }
    SweepGraph->Paint("", 1, 0, 1);
}

void PIMSweep2_Form::takeResults(int r)
{
    if (levelBox_)
        levelBox_->hide();
    if (r != 0)
        buzzerOff();
}

void PIMSweep2_Form::runEnded(int r)
{
    endTold_ = true;
    takeResults(r);
    // The tones are going off: RF ON stays, steady, until they are.
    SetOnIndicator(1);
    if (Engine->LastAlarm() == PIMSweepEngine::Alarm::Vswr) {
        endCaption_ = kPimSweepVswrCaption;
        endText_ = kPimSweepVswrText;
    } else if (r == kHardwareFailed || r == kSwitchOnFailed) {
        endCaption_ = HWFAULT_Caption;
        endText_ = HWFAULT_NoReplyText;
    } else {
        return;
    }
    MSGBOX_Tell(MsgBox::Warning, endCaption_, endText_);
}

void PIMSweep2_Form::runFinished(int r)
{
    const bool told = endTold_;
    if (!told)
        takeResults(r);  // stopped: the results now
    showEnded(r);
    // An alarm that met the Stop still has its box.
    if (!told && Engine->LastAlarm() == PIMSweepEngine::Alarm::Vswr)
        MSGBOX_Tell(MsgBox::Warning, kPimSweepVswrCaption, kPimSweepVswrText);
}

void PIMSweep2_Form::offUnconfirmed()
{
    if (mayBeOnTold_)
        return;
    mayBeOnTold_ = true;
    if (endCaption_.isEmpty())
        HWFAULT_ShowMayBeOn(HWFAULT_Caption, HWFAULT_NoReplyText);
    else
        HWFAULT_ShowMayBeOn(endCaption_, endText_);
}

void PIMSweep2_Form::showEnded(int r)
{
    showRunning(false);
    // RF ON stays while the switch-off could not be confirmed.
    SetOnIndicator(Engine->OffLeftOn() ? 1 : 0);
    // Only a run that measured something and ended by itself is offered,
    // and only with the transmitter known off: until then it is kept, and
    // offered once a retry of the switch-off is confirmed.
    // A start that took no reading (refused, stopped or ended before its
    // first reading) leaves the last result as it was.
    btn_ReportPlot->setVisible(recordable());
    DisplayPeakMessage();
    Running = false;
    // Units or limits changed by a remote client while it drew its points.
    viewChanged();
    emit RunFinished(r);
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
    // The graph and the peak in the view of now.
    if (!(viewNow() == drawnIn_))
        drawHeld();
    const PIMSweepPeak peak = Engine->Peak();
    const double level = PIMSweepEngine::LevelIn(peak.Level, Engine->ResultRun(), drawnIn_.units);
    PIMSWEEP_ShowPeak(PeakMessage, level, peak.IMFreq, peak.F1, peak.F2, drawnIn_.units, SweepGraph->Trace1->Limit2,
                      SweepGraph->Trace1->Limit1);
}

void PIMSweep2_Form::PeakMessage_Clicked(QMouseEvent*)
{
    if (btn_ReportPlot->isHidden())
        return;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    const PIMSweepPeak peak = Engine->Peak();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        tp->SetTones(peak.F1, peak.F2);
        // The product above both tones is the high side.
        const int side = peak.IMFreq > std::max(peak.F1, peak.F2) ? 1 : 0;
        tp->SetIM(tp->IM, side);
    }
    Exit();
    if (Gp_PIMvsTime_Form)
        Gp_PIMvsTime_Form->show();
}

int PIMSWEEP_AskLabel(bool needSite, bool needSector, std::string* label, std::string* comment)
{
    if (RPTUI_RecordLabelHook)
        return RPTUI_RecordLabelHook(label, comment);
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
    generatorOff();
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    // Only the held result measured to its end with the settings now (a
    // remote client's change not yet shown withdraws it first) is recorded,
    // with the level measured and the copy it was measured with.
    if (!recordable())
        return;
    const PIMSweepPeak peak = Engine->Peak();
    const PIMSweepRun run = Engine->ResultRun();
    RPTUI_RecordReading(SweepGraph, [&](const std::string& label, const std::string& comment,
                                        const std::string& graphFile) {
        _PIMvsFreq_ rec{};
        RPT_CopyField(rec.TestPoint, sizeof rec.TestPoint, QString::fromStdString(label));
        RPT_CopyField(rec.Comment, sizeof rec.Comment, QString::fromStdString(comment));
        RPT_CopyField(rec.GraphFileName, sizeof rec.GraphFileName, QString::fromStdString(graphFile));
        rec.PIMMax = peak.Level;
        rec.PIMMaxFrx = peak.IMFreq;
        rec.PIMMaxF1 = peak.F1;
        rec.PIMMaxF2 = peak.F2;
        rec.PassFail = 1;
        if (rec.PIMMax > tp->PassIMLevel)
            rec.PassFail = 2;
        if (rec.PIMMax > tp->MargIMLevel)
            rec.PassFail = 3;
        rec.MaxIMPass = tp->PassIMLevel;
        rec.MaxIMMarg = tp->MargIMLevel;
        rec.FStart = run.MinRxFreq;
        rec.FEnd = run.MaxRxFreq;
        rec.FStep = run.FreqStep;
        rec.PowerLevel = run.TxPower;
        rec.IM = run.IM;
        return SQLREP_Add_PIMvsFreq(&rec);
    });
}

// ---- Levelling --------------------------------------------------------------------

int PIMSweep2_Form::Calibrate()
{
    Generator* gen = Gp_Generator;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!gen || !tp || gen->NoCalTx)
        return 0;
    double dBm;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        dBm = tp->TargetTxPower;
    }
    // The engine's levelling events show the box; its end comes back here,
    // once its switch-off is done.
    btn_StopPlot->hide();
    endCaption_.clear();
    mayBeOnTold_ = false;
    Engine->StartLevelling(PIMSweepEngine::Levelling::Full, dBm, 0.0, [this, tp] {
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            tp->NeedCal = false;
        }
        btn_StopPlot->show();
        SetOnIndicator(Engine->OffLeftOn() ? 1 : 0);
        UpdateScreen();
    });
    return 0;
}

int PIMSweep2_Form::QuickCal()
{
    Generator* gen = Gp_Generator;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!gen || !tp || gen->NoCalTx)
        return 0;
    double dBm, tolerance;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        dBm = tp->TargetTxPower;
        tolerance = tp->LevelTolerance;
    }
    if (!levelBox_)
        levelBox_ = new CalInProgress_Form(this, "CalInProgress", true);
    levelBox_->SetMessage("Quick Cal");
    btn_StopPlot->hide();
    endCaption_.clear();
    mayBeOnTold_ = false;
    const bool started = Engine->StartLevelling(PIMSweepEngine::Levelling::Quick, dBm, tolerance, [this] {
        levelBox_->hide();
        btn_StopPlot->show();
        // A failed levelling's box showed RF ON while the tones went off.
        SetOnIndicator(Engine->OffLeftOn() ? 1 : 0);
    });
    if (started)
        levelBox_->show();
    else
        btn_StopPlot->show();
    return 0;
}
