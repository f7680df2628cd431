#include "measure/distance/CLoss_Form.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "instrument/IconBar.h"
#include "measure/distance/CableLossGraph.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>

#include <cstdio>

namespace {

using Outcome = DTX_HalfSweep::Outcome;

}  // namespace

CLoss_Form::CLoss_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_CLoss(parent, name, flags | Qt::Window | Qt::FramelessWindowHint)
    , Calibrated(Engine.Calibrated)
    , CalTrace(Engine.CalTrace)
    , boxes_(this, Engine, [this] { Engine.Cancel(); })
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
    connectView();
}

int CLoss_Form::Initialize()
{
    FreqStep = 1.0;
    return 0;
}

CLOSS_Plan CLoss_Form::plan() const
{
    CLOSS_Plan p;
    p.tone = Tone;
    p.startMHz = StartFreq;
    p.stepMHz = FreqStep;
    p.points = NumberOfPoints;
    return p;
}

CLoss_Form::~CLoss_Form()
{
    // Whatever the screen started ends: a flow, a start waiting for the
    // slot, the sweep under way (at its next point). The jobs handed to the
    // hardware queue use the receiver, which may go after the screen.
    if (const HardwareQueue::Ticket ended = Engine.EndFlow())
        lastTicket_ = ended;
    boxes_.Drop();
    HardwareQueue::Instance().WaitFor(lastTicket_);
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
}

void CLoss_Form::show()
{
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

void CLoss_Form::stopRun()
{
    // The flow's continuations go with it; the boxes it showed stay until
    // answered, and answer nothing.
    boxes_.Drop();
    if (const HardwareQueue::Ticket ended = Engine.EndFlow())
        lastTicket_ = ended;
}

void CLoss_Form::btn_Exit_Clicked()
{
    stopRun();
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    close();
}

// ---- What the screen shows of a flow -------------------------------------------------

void CLoss_Form::connectView()
{
    Engine.OnOffUnconfirmed = [this] { boxes_.ShowMayBeOn(Engine.Calibrates()); };
    CLoss_Engine::SweepView& v = Engine.View;
    v.Started = [this](int points) {
        boxes_.OpenProgress(REFL_NewProgressBox(this, "Taking Distance To Fault Data", points), points);
    };
    v.PointRead = [this](int k) {
        if (k + 1 < boxes_.ProgressPoints())
            boxes_.ShowPoint(k + 1);
    };
    // The end's box comes at once, while what the sweep left on goes off.
    v.Ended = [this](Outcome how) {
        boxes_.CloseProgress();
        if (how != Outcome::Done && how != Outcome::Cancelled)
            boxes_.ShowEnd(REFL_HardwareErrorBox);
    };
    // The flow goes on once the switch-off is done and the end's boxes are
    // answered.
    v.Finished = [this](Outcome, std::function<void()> goOn) {
        boxes_.CloseProgress();
        if (goOn)
            boxes_.WhenAnswered(std::move(goOn));
    };
}

// ---- The flows ---------------------------------------------------------------------------

void CLoss_Form::Calibrate(Done done)
{
    if (!REFL_CheckPlan(plan().Usable())) {
        if (done)
            done(-1);
        return;
    }
    if (Engine.RunFlow(Engine.CalibrationSteps(Gp_Generator, Gp_Receiver, plan()), done))
        return;
    REFL_ShowBusy();
    if (done)
        done(-1);
}

void CLoss_Form::btn_Calibrate_Clicked()
{
    Calibrate();
}

void CLoss_Form::btn_Start_Clicked()
{
    if (!REFL_CheckPlan(plan().Usable()))
        return;
    if (!Calibrated) {
        MSGBOX_Show(MsgBox::Warning, "Need Calibration", "Cable Loss not calibrated. Please calibrate.");
        return;
    }
    if (Engine.QueueStart([this] { startSweep(); }) == StepRunner::StartResult::Refused)
        REFL_ShowBusy();
}

void CLoss_Form::startSweep()
{
    std::vector<CLoss_Engine::FlowStep> steps = Engine.StartSteps(Gp_Generator, Gp_Receiver, plan());
    // Taken, the Start takes the last result off the screen; the average goes
    // with the graph, so that one cancelled or aborted leaves no earlier
    // average under an empty graph. A Start that is refused leaves both.
    steps.insert(steps.begin(), [this](CLoss_Engine::Next next) {
        Graph->Clear();
        lbl_AverageLoss->setText(QString());
        next(0);
    });
    if (!Engine.RunFlow(std::move(steps), [this](int code) {
            if (code == 0)
                plotLosses();
        }))
        boxes_.Ask(REFL_BusyBox);
}

void CLoss_Form::plotLosses()
{
    const CLOSS_Plan& p = Engine.Measured;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        for (size_t k = 0; k < Engine.Losses.size(); ++k) {
            double loss = Engine.Losses[k];
            // A value that is not a number counts as beyond the top of the scale.
            if (!(loss <= YMax))
                loss = YMax;
            if (loss < YMin)
                loss = YMin;
            Graph->Trace->append(new DPoint(p.startMHz + double(k) * p.stepMHz, loss));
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
