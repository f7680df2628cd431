#include "measure/distance/CLoss_Form.h"

#include "core/Global.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "instrument/IconBar.h"
#include "measure/distance/CableLossGraph.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr long kSweepSamples = 64;

}  // namespace

CLoss_Form::CLoss_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_CLoss(parent, name, flags | Qt::Window | Qt::FramelessWindowHint)
{
    PIC_RF_On->hide();
    btn_StopPlot->hide();
    btn_ReportPlot->hide();
    btn_Report->hide();
    btn_LoadState->hide();
    Graph = new CableLossGraph(this, "Graph1");
    Graph->setGeometry(5, 45, 625, 500);
    connect(Graph, &CableLossGraph::ConfigXAxis, this, &CLoss_Form::ConfigX_Axis);
    connect(Graph, &CableLossGraph::ConfigYAxis, this, &CLoss_Form::ConfigY_Axis);
    FORM_BlankCursor(this, true);
    YMin = 0.0;
    YMax = 12.0;
    dBPerDivision = 2.0;
    Calibrated = false;
}

int CLoss_Form::Initialize()
{
    FreqStep = 1.0;
    return 0;
}

bool CLoss_Form::planUsable() const
{
    return NumberOfPoints >= 1 && NumberOfPoints <= VNA_CalTracePoints && FreqStep > 0.0;
}

CLoss_Form::~CLoss_Form()
{
    // The jobs handed to the hardware queue use the receiver, which may go
    // after the screen.
    HardwareQueue::Instance().WaitFor(lastTicket_);
}

void CLoss_Form::show()
{
    if (Receiver* rx = Gp_Receiver)
        lastTicket_ = savedSamples_.Read(rx, this, [this](long n) { SavedNOS = n; });
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "Cable Loss", "Cable Loss");
    QWidget::show();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->SetXScale(StartFreq, StopFreq);
    }
    Graph->Clear();
    UpdateScreen();
}

void CLoss_Form::UpdateScreen()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->SetYScale(1, YMin, YMax);
    }
    Graph->Paint("", 1, 0, 1);
    updateAverageLabel();
}

void CLoss_Form::updateAverageLabel()
{
    double avg = 0.0, min = 0.0, max = 0.0;
    int status;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        status = Graph->Trace->GetAvgMinMax(&avg, &min, &max);
    }
    printf("Form::DrawGrid(): Avg=%.1f, Min=%.1f, Max=%.1f\n", avg, min, max);
    lbl_AverageLoss->setText(status == 0 ? "Average Loss: " + QString::number(avg, 'f', 1) + " dB" : QString());
}

void CLoss_Form::btn_Exit_Clicked()
{
    if (Receiver* rx = Gp_Receiver)
        lastTicket_ = savedSamples_.WriteBack(rx);
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    close();
}

int CLoss_Form::TakeData(float (*points)[2], long sampleCount, bool showProgress)
{
    if (!planUsable())
        return -1;  // the buffer holds no more than a usable plan
    std::unique_ptr<MessageWithCancelButton_Form> box;
    if (showProgress) {
        box.reset(REFL_NewProgressBox(this, "Taking Distance To Fault Data", NumberOfPoints));
        box->show();
    }
    printf("CLoss_Form::TakeData(): %ld samples\n", sampleCount);
    // The sweep opens with the generator off, the tone at 40 dBm and the
    // sample count, all sent by the worker.
    REFL_SweepPlan plan;
    plan.tone = Tone;
    plan.startMHz = StartFreq;
    plan.stepMHz = FreqStep;
    plan.points = NumberOfPoints;
    plan.samples = sampleCount;
    return REFL_RunSweep(plan, points, nullptr, box.get());
}

int CLoss_Form::Calibrate()
{
    std::optional<DistanceSweepClaim> slot;
    if (!REFL_ClaimSweep(planUsable(), slot))
        return -1;
    printf("CLoss_Form::Calibrate()\n");
    Calibrated = false;

    const struct {
        const char* prompt;
        std::complex<double> S11_3TermCalPoint::*reading;
    } standards[] = {
        {"Connect Load Std.", &S11_3TermCalPoint::S11l},
        {"Connect Open Std.", &S11_3TermCalPoint::S11o},
        {"Connect Short Std.", &S11_3TermCalPoint::S11s},
    };
    for (const auto& standard : standards) {
        MSGBOX_Show(MsgBox::Warning, "Calibrating", standard.prompt);
        const int result = TakeData(data_, kSweepSamples, true);
        if (result != 0)
            return result;
        for (int k = 0; k < NumberOfPoints; ++k)
            CalTrace.Points[k].*standard.reading = VNA_MagRad_To_Complex(data_[k][0], data_[k][1]);
    }
    bool finite = true;
    for (int k = 0; k < NumberOfPoints; ++k) {
        if (CalTrace.Points[k].Calculate3TermCorrectionFactors() != 0)
            finite = false;
        CalTrace.Points[k].Print();
    }
    if (!finite) {
        printf("CLoss_Form::Calibrate(): correction terms not finite, not calibrated\n");
        return -1;
    }
    Calibrated = true;
    return 0;
}

void CLoss_Form::btn_Calibrate_Clicked()
{
    Calibrate();
}

void CLoss_Form::btn_Start_Clicked()
{
    // The average goes with the graph: a Start that is refused, cancelled or
    // aborted leaves no earlier average under an empty graph.
    Graph->Clear();
    lbl_AverageLoss->setText(QString());
    if (!REFL_CheckPlan(planUsable()))
        return;
    if (!Calibrated) {
        MSGBOX_Show(MsgBox::Warning, "Need Calibration", "Cable Loss not calibrated. Please calibrate.");
        return;
    }
    DistanceSweepClaim slot(DistanceSweepOwner::Local);
    if (!REFL_CheckClaim(slot))
        return;
    if (TakeData(data_, kSweepSamples, true) != 0)
        return;

    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        for (int k = 0; k < NumberOfPoints; ++k) {
            std::complex<double> corrected;
            CalTrace.Points[k].CorrectS11_3Term(VNA_MagRad_To_Complex(data_[k][0], data_[k][1]), &corrected);
            double magnitude = 0.0, phase = 0.0;
            VNA_Complex_To_MagRad(corrected, &magnitude, &phase);
            double loss = -DMATH2_Mag2DB(magnitude) * 0.5;
            // A value that is not a number counts as beyond the top of the scale.
            if (!(loss <= YMax))
                loss = YMax;
            if (loss < YMin)
                loss = YMin;
            Graph->Trace->append(new DPoint(StartFreq + k * FreqStep, loss));
        }
    }
    updateAverageLabel();
    // The new points show at the graph's next paint.
    Graph->update();
}

void CLoss_Form::ConfigY_Axis()
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    pad->setValue(dBPerDivision);
    pad->setUnits("dB");
    pad->setCap("Set dB per Division");
    pad->SetPrompt("dB per division");
    pad->SetLimits(1.0, 5.0);
    if (pad->exec() != 1)
        return;
    dBPerDivision = pad->getValue();
    YMax = YMin + 6.0 * dBPerDivision;
    UpdateScreen();
}
