#include "measure/sweep/PIMSweep2_Form.h"

#include "core/Global.h"
#include "files/LoadSaveSetting.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/SetupLoad.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "instrument/HardwareFault.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reportui/ReportManeger_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const kPimSweepSection = "PIMSweepTest";

// Sweep frequencies are compared at 3 decimals: each value times 1000,
// rounded half away from zero to a whole number.
long long milli(double MHz)
{
    return std::llround(MHz * 1000.0);
}

}  // namespace

std::function<int()> PIMSweep2_Form::ConfigSweepFreqHook;

PIMSweep2_Form::PIMSweep2_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_PIMSweep(parent, name, flags)
{
    std::fill(std::begin(ToneFreqs), std::end(ToneFreqs), 0.0);
    std::fill(std::begin(IMFreqs), std::end(IMFreqs), 0.0);
    btn_StartPlot->show();
    btn_StopPlot->hide();
    PIC_RF_On->hide();
    lbl_PeakPoint->hide();

    PeakMessage = new DLabel(this, "PeakMessageLable");
    PeakMessage->setGeometry(275, 435, 331, 41);
    PeakMessage->setFont(FORM_Font(QStringLiteral("helvetica"), 14, true));
    PeakMessage->setAlignment(Qt::AlignCenter);
    PeakMessage->setFrameShape(QFrame::NoFrame);
    PeakMessage->setLineWidth(1);
    PeakMessage->setAutoFillBackground(true);
    QPalette pal = PeakMessage->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    PeakMessage->setPalette(pal);
    PIMSWEEP_ClearPeak(PeakMessage);
    connect(PeakMessage, &DLabel::clicked, this, &PIMSweep2_Form::PeakMessage_Clicked);

    TestTimeDialog = new PIMvsTimeConfig_Form(this, "PIMvsTimeConfig");
    ScaleDialog = new ConfigScale3Range_Form(this, "ConfigPimSCale", true);
    SweepGraph = new PIMSweepGraph(this, "PIMSweepGraph");
    SweepGraph->setGeometry(5, 45, 625, 500);
    connect(SweepGraph, &PIMSweepGraph::ConfigXAxis, this, &PIMSweep2_Form::ConfigXAxis);
    connect(SweepGraph, &PIMSweepGraph::ConfigPIMAxis, this, &PIMSweep2_Form::ConfigPIM);
    FORM_BlankCursor(this, true);

    Engine = new PIMSweepEngine(Gp_Generator, Gp_Receiver, Gp_Buzzer, this);
    Engine->OnLevelling = [this](int tone, double dBm, bool begins) { levelling(tone, dBm, begins); };
    Engine->OnPoint = [this](int trace, PIMSweepReading r, bool blink) { pointMeasured(trace, r, blink); };
    // The held result is measured with its run's copy; a start now would
    // make this one: any difference withdraws it in every view.
    Engine->MeasuredWith = [this] { return currentRun().MeasuredText(); };
    Engine->OnResultReplaced = [this] { resultReplaced(); };
    Engine->OnResultWithdrawn = [this] { resultWithdrawn(); };
    Engine->OnResultKept = [this] { viewChanged(); };
    // The end of a run that a waiting start follows is not shown.
    Engine->OnEnded = [this](int result) {
        if (!Engine->StartQueued())
            runEnded(result);
    };
    Engine->OnFinished = [this](int result) {
        if (!Engine->StartQueued())
            runFinished(result);
    };
    Engine->OnOffUnconfirmed = [this] { offUnconfirmed(); };
    // Asked to give the measurement slot up, the run stops as by its button.
    Engine->SetSlotStop([this] { Stop(); });
    // Stop, tapped while a switch-off could not be confirmed, tries it again.
    connect(btn_StopPlot, &QPushButton::clicked, this, [this] {
        if (Engine->OffLeftOn())
            generatorOff();
    });

    Running = false;
    SweepGraph->SetXScale(MinRxFreq, MaxRxFreq);
    generatorOff();
    UpdateScreen();
}

PIMSweep2_Form::~PIMSweep2_Form()
{
    // The run ends (tones off) before the screen it reports to goes, and the
    // switch-off handed in after it has run before the engine goes.
    Engine->Stop();
    HardwareQueue::Instance().WaitFor(lastTicket_);
    delete Engine;
    Engine = nullptr;
    // The status bar is shared: it leaves with the screen, it is not deleted.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
}

void PIMSweep2_Form::RegisterSetUp()
{
    STATE_RegisterParticipant(SETUP_PIM_SWEEP, [this] { return SaveSetUpData(); },
                              [this] { return LoadSetUpData(); });
}

void PIMSweep2_Form::generatorOff()
{
    // A run under way switches its tones off at its end, confirmed, and
    // gives the measurement slot back after it.
    if (Engine->Running()) {
        Engine->Stop();
        return;
    }
    // Otherwise they go off as a precaution (not while another measurement
    // holds the slot), or confirmed after a switch-off that could not be,
    // after a start that waits is dropped; what is handed to the queue
    // afterwards follows.
    Engine->Stop();
    Generator* gen = Gp_Generator;
    if (!gen)
        return;
    if (Engine->OffLeftOn()) {
        // Tried again: the hardware box with the line when it still fails.
        mayBeOnTold_ = false;
        endCaption_.clear();
        endText_.clear();
    }
    lastTicket_ = Engine->StopThenOff(gen, GEN_Tones, this, [this] { showOffKnown(); });
}

void PIMSweep2_Form::showOffKnown()
{
    if (Running || Engine->Running() || Engine->StartQueued())
        return;
    const bool offLeft = Engine->OffLeftOn();
    SetOnIndicator(offLeft ? 1 : 0);
    showRunning(false);
    // A finished run kept through the retry is offered once the tones read off.
    if (!offLeft && btn_ReportPlot->isHidden() && recordable()) {
        btn_ReportPlot->show();
        DisplayPeakMessage();
    }
}

void PIMSweep2_Form::hideOffer()
{
    btn_ReportPlot->hide();
    PIMSWEEP_ClearPeak(PeakMessage);
}

void PIMSweep2_Form::hideRecord()
{
    Engine->Withdraw();
    hideOffer();
}

bool PIMSweep2_Form::recordable()
{
    return Engine->CheckSettings() && Engine->ResultComplete() && !Engine->OffLeftOn();
}

void PIMSweep2_Form::refillPlan()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    // An axis without a plan variant must not leave the last plan running.
    SweepCount = 0;
    if (ConfigSweepFreqHook)
        ConfigSweepFreqHook();
}

// ---- Showing and refreshing -------------------------------------------------------

void PIMSweep2_Form::show()
{
    generatorOff();
    // A run still ending shows the transmitter on until its end is done.
    if (Engine->Running()) {
        SetOnIndicator(1);
    } else {
        Running = false;
        showRunning(false);
        SetOnIndicator(Engine->OffLeftOn() ? 1 : 0);
    }
    hideRecord();
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "Frequency Sweep", "FreqSweep");
    QWidget::show();
    refillPlan();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        SweepGraph->SetXScale(MinRxFreq, MaxRxFreq);
    }
    SweepGraph->Clear();
    SweepGraph->Paint("", 1, 0, 1);
    UpdateScreen();
}

void PIMSweep2_Form::UpdateScreen()
{
    // The graph is erased: its result goes from every view.
    Engine->Withdraw();
    if (!Gp_LastPIMTestPoint)
        return;
    showTexts();
    SweepGraph->Clear();
}

void PIMSweep2_Form::showTexts()
{
    showPowerAndOrder();
    showUnits();
}

void PIMSweep2_Form::showPowerAndOrder()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    btn_P->setText("P: " + QString::number(tp->TargetTxPower, 'f', 1) + (tp->GetNeedCal() != 0 ? "*dBm" : " dBm"));
    btn_IM->setText("IM:" + QString::number(tp->IM));
}

PIMSweep2_Form::View PIMSweep2_Form::viewNow() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    return tp ? tp->LevelView() : View{};
}

void PIMSweep2_Form::showUnits()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    RoundedPower = DTOOL_RoundToFloat(tp->TargetTxPower);
    SweepGraph->SetPIMUnits(tp->Units, tp->PassIMLevel, tp->MargIMLevel, RoundedPower, -140.0, -60.0);
    SweepGraph->YDivisions = 8;
    drawnIn_ = tp->LevelView();
}

void PIMSweep2_Form::drawHeld()
{
    showUnits();
    const PIMSweepRun run = Engine->ResultRun();
    std::vector<PIMSweepReading> readings[PIMSweepEngine::kTraces];
    for (int t = 1; t <= PIMSweepEngine::kTraces; ++t)
        readings[t - 1] = Engine->Readings(t);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        for (int t = 1; t <= PIMSweepEngine::kTraces; ++t) {
            D3RangeTrace* trace = SweepGraph->TraceOf(t);
            trace->clear();
            for (const PIMSweepReading& r : readings[t - 1])
                trace->append(new DPoint(r.IMFreq, PIMSweepEngine::LevelIn(r.Value, run, drawnIn_.units)));
        }
    }
    SweepGraph->Paint("", 1, 0, 1);
}

void PIMSweep2_Form::viewChanged()
{
    // A run under way that has read draws its points as they come, and its
    // end draws them again when the view changed meanwhile. Without a result
    // the graph shows what it shows (nothing, or the points of a run whose
    // result was withdrawn) until it is next erased.
    if (!Engine->HasResult() || (Running && Engine->LastRunRead()) || viewNow() == drawnIn_)
        return;
    drawHeld();
    DisplayPeakMessage();
}

void PIMSweep2_Form::SetOnIndicator(int mode)
{
    showRfOn(mode);
}

// ---- Settings ---------------------------------------------------------------------

int PIMSWEEP_AskPower(double current, double low, double high, double* value)
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return 0;
    pad->setValue(current);
    pad->setUnits("dBm");
    pad->setCap("Set Tx Power Per Channel");
    pad->SetLimits(low, high);
    pad->SetPrompt("Tx Power");
    const int accepted = pad->exec() == 1 ? 1 : 0;
    *value = pad->getValue();
    return accepted;
}

void PIMSweep2_Form::SetP()
{
    Stop();
    generatorOff();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (tp && Gp_Generator) {
        // Accepted or not, the power becomes the keypad's value.
        double value = tp->TargetTxPower;
        PIMSWEEP_AskPower(tp->TargetTxPower, Gp_Generator->MinTxPower, Gp_Generator->MaxTxPower, &value);
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (std::isfinite(value) && value != tp->TargetTxPower)
            tp->SetTxPower(value);
        tp->NeedCal = true;
    }
    hideRecord();
    if (Gp_Hardware)
        Gp_Hardware->PostAC_PowerLimitAndReconfig(this);
    UpdateScreen();
}

void PIMSweep2_Form::SetIM()
{
    Stop();
    generatorOff();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (tp) {
        const int order = PIMSWEEP_AskOrder(tp->IM);
        if (order != 0) {
            {
                QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                if (order != tp->IM)
                    tp->SetIM(order, tp->IM_Side);
            }
            refillPlan();
        }
    }
    hideRecord();
    UpdateScreen();
}

void PIMSweep2_Form::ConfigXAxis()
{
    Stop();
    generatorOff();
    ConfigFreqRange_Form dialog(this, "Config Freq Form");
    dialog.StartFreq = MinRxFreq;
    dialog.EndFreq = MaxRxFreq;
    dialog.FreqStep = FreqStep;
    dialog.Update();
    if (dialog.exec() != 1)
        return;
    hideRecord();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        MinRxFreq = dialog.StartFreq;
        MaxRxFreq = dialog.EndFreq;
        FreqStep = dialog.FreqStep;
    }
    refillPlan();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        SweepGraph->SetXScale(MinRxFreq, MaxRxFreq);
    }
    UpdateScreen();
    SweepGraph->Paint("", 1, 0, 1);
}

void PIMSweep2_Form::ConfigPIM()
{
    Stop();
    generatorOff();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    if (ScaleDialog->RunForTestPoint(tp, false) == 0)
        return;
    hideRecord();
    UpdateScreen();
}

void PIMSweep2_Form::OpenReportMenu()
{
    // While the transmitter may still be on, its switch-off is tried again
    // first (the box says so when it still cannot be confirmed).
    if (Engine->OffLeftOn())
        generatorOff();
    ReportManeger_Form manager(this, "Report Maneger", 1);
    manager.exec();
}

void PIMSweep2_Form::LoadSaveSetting()
{
    // A run still under way switches its tones off itself: the GUI thread
    // does not wait for it.
    STATE_LoadSaveSetting(
        [this] {
            Stop();
            generatorOff();
        },
        false, [this] { show(); });
}

void PIMSweep2_Form::Exit()
{
    Stop();
    generatorOff();
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    close();
}

void PIMSweep2_Form::hideEvent(QHideEvent* event)
{
    if (Engine->Running() || Engine->StartQueued()) {
        Stop();
        generatorOff();
    }
    frm_PIMSweep::hideEvent(event);
}

// ---- Set-up section ---------------------------------------------------------------

int PIMSweep2_Form::SaveSetUpData()
{
    INI_WriteSection(kPimSweepSection);
    INI_WriteKeyValueDouble("MinRxFreq", MinRxFreq);
    INI_WriteKeyValueDouble("MaxRxFreq", MaxRxFreq);
    INI_WriteKeyValueDouble("FreqStep", FreqStep);
    return 0;
}

int PIMSweep2_Form::LoadSetUpData()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    // The span as the range dialog takes it: both ends inside the receive
    // bands, or neither is taken.
    SETUP_LoadRange("PIMSweep2_Form", kPimSweepSection, "MinRxFreq", "MaxRxFreq",
                    [](double low, double high) {
                        return ConfigFreqRange_Form::FreqAllowed(low) && ConfigFreqRange_Form::FreqAllowed(high);
                    },
                    &MinRxFreq, &MaxRxFreq);
    double step = FreqStep;
    INI_GetDouble(kPimSweepSection, "FreqStep", &step);
    // A step the keypad would refuse (one that is not a positive number would
    // never end a sweep).
    if (ConfigFreqRange_Form::StepAllowed(step))
        FreqStep = step;
    else
        std::printf("PIMSweep2_Form::LoadSetUpData(): FreqStep %f refused, %f kept\n", step, FreqStep);
    SweepGraph->SetXScale(MinRxFreq, MaxRxFreq);
    return 0;
}

// ---- Present but reached by nothing ------------------------------------------------

int PIMSweep2_Form::Test()
{
    if (PimTestPoint* tp = Gp_LastPIMTestPoint) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        tp->SetIM(5, tp->IM_Side);
    }
    return CalculatePoints(0);
}

int PIMSweep2_Form::InRange(double MHz)
{
    return (milli(inRangeMin_) <= milli(MHz) && milli(MHz) <= milli(inRangeMax_)) ? 1 : 0;
}

int PIMSweep2_Form::TestValidIM(int)
{
    return 0;
}

int PIMSweep2_Form::ReconfigSweepFreq()
{
    refillPlan();
    return 0;
}

int PIMSweep2_Form::InitSweepFreq()
{
    return 0;
}
