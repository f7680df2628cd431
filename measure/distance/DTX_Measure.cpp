// The distance screen's touch flows, composed from the engine's steps (its
// prompts and runs) and the remote side's shared steps, and what the screen
// shows of them: the prompt boxes, each run's progress box and the boxes of
// its end. Nothing here waits: each flow goes on from the engine's events.
#include "measure/distance/DTX_Form.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "foundation/Receiver.h"
#include "instrument/HardwareFault.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QMutexLocker>
#include <QPointer>

#include <cstdio>

namespace {

using Purpose = DTX_Engine::Purpose;
using Outcome = DTX_HalfSweep::Outcome;

QString pointText(int i, int n)
{
    return QString("Taking Data: Point %1 of %2").arg(i + 1).arg(n);
}

const REFL_Box kVswrBox{"VSWR Too High !!! ",
                        "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!"};

}  // namespace

// ---- What the screen shows of a flow -------------------------------------------------

void DTX_Form::connectView()
{
    DTX_Engine::FlowView& v = Engine.View;
    v.Prompt = [this](const char* text) {
        MSGBOX_Ask(MsgBox::Warning, "Calibrating", QString::fromUtf8(text), [self = QPointer<DTX_Form>(this)](int) {
            if (self)
                self->Engine.Answer();
        });
    };
    v.RunStarted = [this](bool pim, int points) { openBox(pim, points); };
    v.RunProgress = [this](int i) {
        if (!box_)
            return;
        box_->SetMessage(pointText(i + 1, boxPoints_));
        box_->SetProgressState(i + 2);
    };
    // The end's box comes at once, while the transmitter goes off; the flow
    // goes on once the switch-off is done and the slot is free.
    v.RunEnded = [this](const DTX_RunEnd& end) { showEnd(end); };
    v.RunFinished = [this](const DTX_RunEnd&, std::function<void()> goOn) {
        closeBox();
        endBox_ = {};
        UpdateButtons();
        whenAnswered(std::move(goOn));
    };
}

void DTX_Form::ask(const QString& caption, const QString& text)
{
    ++boxesOpen_;
    MSGBOX_Ask(MsgBox::Warning, caption, text, [self = QPointer<DTX_Form>(this)](int) {
        if (self)
            self->boxAnswered();
    });
}

void DTX_Form::ask(const REFL_Box& box)
{
    if (box.caption)
        ask(QString::fromUtf8(box.caption), QString::fromUtf8(box.text));
}

void DTX_Form::boxAnswered()
{
    if (--boxesOpen_ > 0 || !afterBoxes_)
        return;
    const std::function<void()> goOn = std::move(afterBoxes_);
    afterBoxes_ = nullptr;
    goOn();
}

void DTX_Form::whenAnswered(std::function<void()> goOn)
{
    // An SCPI step's run goes on at once: a remote client does not wait for
    // the operator.
    if (boxesOpen_ == 0 || !Engine.InFlow()) {
        goOn();
        return;
    }
    if (afterBoxes_)
        goOn = [first = std::move(afterBoxes_), then = std::move(goOn)] {
            first();
            then();
        };
    afterBoxes_ = std::move(goOn);
}

void DTX_Form::openBox(bool pim, int points)
{
    endBox_ = {};
    boxPoints_ = points;
    box_ = std::make_unique<MessageWithCancelButton_Form>(nullptr, "DTX Progress", true);
    box_->SetMessage(pim ? "Taking Data" : "Taking Distance To Fault Data");
    box_->SetExitOnCancel(false);
    box_->SetPrograssMax(boxPoints_);
    box_->SetProgressState(0);
    box_->show();
    box_->SetMessage(pointText(0, boxPoints_));
    box_->SetProgressState(1);
    cancelPoll_.start();
    UpdateButtons();
}

void DTX_Form::closeBox()
{
    cancelPoll_.stop();
    if (box_)
        box_->hide();
    box_.reset();
}

void DTX_Form::showBox(const REFL_Box& box)
{
    endBox_ = box;
    ask(box);
}

void DTX_Form::showEnd(const DTX_RunEnd& end)
{
    closeBox();
    UpdateButtons();
    switch (end.Outcome) {
    case Outcome::Done:
    case Outcome::Cancelled:
    case Outcome::Running:
        return;
    case Outcome::HighPim:
        showBox(REFL_HighPimBox);
        return;
    case Outcome::Refused:
        if (end.Refusal == 1) {
            showBox(REFL_TooHotBox);
        } else if (end.Refusal == 4) {
            showBox(kVswrBox);
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            if (Gp_Receiver)
                Gp_Receiver->VSWR_Alarm = false;
        }
        return;
    default:
        hardwareFailed_ = true;
        showBox(REFL_HardwareErrorBox);
        return;
    }
}

void DTX_Form::showMayBeOn()
{
    const REFL_Box& b = endBox_.caption ? endBox_ : REFL_HardwareErrorBox;
    const QString caption = QString::fromUtf8(b.caption), text = QString::fromUtf8(b.text);
    if (HWFAULT_AddMayBeOnLine(caption, text))
        return;
    // Not held back by another box: what follows waits for its answer.
    ++boxesOpen_;
    HWFAULT_ShowMayBeOn(caption, text, [self = QPointer<DTX_Form>(this)](int) {
        if (self)
            self->boxAnswered();
    });
}

// ---- The flows ---------------------------------------------------------------------------

DTX_Form::FlowStep DTX_Form::doStep(std::function<int()> action)
{
    return [action = std::move(action)](Next next) { next(action()); };
}

void DTX_Form::runFlow(std::vector<FlowStep> steps, Done done)
{
    if (Engine.RunFlow(std::move(steps), done))
        return;
    Remote.SlotFree();
    if (done)
        done(-1);
}

void DTX_Form::btn_Start_Clicked()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const char* refusal = nullptr;
        if (Engine.Settings.DTP_Active && !DTP_Calibrated)
            refusal = "DTP not calibrated. Please calibrate.";
        else if (Engine.Settings.DTF_Active && !DTF_Calibrated)
            refusal = "DTF not calibrated. Please calibrate.";
        if (refusal) {
            lock.unlock();
            warn("Need Calibration", refusal);
            return;
        }
    }
    // Pressed while the last run still ends, the start waits for it.
    if (Engine.QueueStart([this] { startBoth(); }) == StepRunner::StartResult::Refused)
        Remote.SlotFree();
}

void DTX_Form::startBoth()
{
    bool dtp = false, dtf = false;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_HaveValidData = false;
        DTF_HaveValidData = false;
        dtp = Engine.Settings.DTP_Active;
        dtf = Engine.Settings.DTF_Active;
    }
    ClearGraph();
    UpdateScreen();
    hardwareFailed_ = false;
    // A half that fails is shown by its boxes; the other goes on, unless a
    // request failed: the fault half is not started on a server that has
    // just failed.
    std::vector<FlowStep> steps;
    if (dtp)
        steps.push_back([this](Next next) { Remote.MeasureStep(true)([next](int) { next(0); }); });
    if (dtf)
        steps.push_back([this](Next next) {
            if (hardwareFailed_)
                next(0);
            else
                Remote.MeasureStep(false)([next](int) { next(0); });
        });
    runFlow(std::move(steps), [this](int) { UpdateScreen(); });
}

void DTX_Form::Calibrate(Done done)
{
    if (!Remote.SlotFree()) {
        if (done)
            done(-1);
        return;
    }
    std::vector<FlowStep> steps{doStep([this] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_HaveValidData = false;
        DTF_HaveValidData = false;
        DTP_Calibrated = false;
        DTF_Calibrated = false;
        return 0;
    })};
    if (DTP_CalRequested)
        dtpCalibrationSteps(steps);
    if (DTF_CalRequested)
        dtfCalibrationSteps(steps);
    steps.push_back(doStep([this] {
        UpdateScreen();
        return 0;
    }));
    runFlow(std::move(steps), std::move(done));
}

void DTX_Form::dtpCalibrationSteps(std::vector<FlowStep>& steps)
{
    steps.push_back([this](Next next) {
        REFL_Box box;
        const int code = Remote.CalibrationRefusal(&box);
        ask(box);
        whenAnswered([next, code] { next(code); });
    });
    steps.push_back(Engine.PromptStep("Connect PIM Std and PIM load to output for Cal."));
    steps.push_back(Remote.ReferenceStep());
}

void DTX_Form::dtfCalibrationSteps(std::vector<FlowStep>& steps)
{
    steps.push_back([this](Next next) {
        std::printf("int DTX_Form::DTF_Calibrate()\n");
        if (!Remote.FaultPlanned()) {
            ask(REFL_NoPlanBox);
            whenAnswered([next] { next(-1); });
            return;
        }
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            DTF_Calibrated = false;
        }
        UpdateScreen();
        next(0);
    });
    struct Standard {
        const char* prompt;
        int failure;
    };
    static const Standard standards[3] = {
        {"Connect Load Std.", -4}, {"Connect Open Std.", -2}, {"Connect Short Std.", -3}};
    for (int s = 0; s < 3; ++s) {
        steps.push_back(Engine.PromptStep(standards[s].prompt));
        steps.push_back(Engine.RunStep(false, Purpose::Standard, s, standards[s].failure));
    }
    steps.push_back(doStep([this] {
        Engine.ComputeFaultTerms();
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Calibrated = true;
        return 0;
    }));
}

void DTX_Form::DTP_Calibrate(Done done)
{
    std::vector<FlowStep> steps;
    dtpCalibrationSteps(steps);
    runFlow(std::move(steps), std::move(done));
}

void DTX_Form::DTF_Calibrate(Done done)
{
    std::vector<FlowStep> steps;
    dtfCalibrationSteps(steps);
    runFlow(std::move(steps), std::move(done));
}

void DTX_Form::DTP_TakeData(Vector_FreqComplex* out, Done done)
{
    runFlow({Engine.RunStep(true, Purpose::Take)}, [this, out, done](int code) {
        if (out != &DTP_RawData) {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            DTP_RawData.Copy(out);
        }
        if (done)
            done(code);
    });
}

void DTX_Form::DTP_GetNewReadingAndProcess(Done done)
{
    runFlow({Remote.MeasureStep(true)}, std::move(done));
}

void DTX_Form::DTF_GetNewReadingAndProcess(Done done)
{
    runFlow({Remote.MeasureStep(false)}, std::move(done));
}

// ---- Remote wiring ---------------------------------------------------------------------

void DTX_Form::customEvent(QEvent* event)
{
    UpdateScreen();
    if (event->type() != RMT_EVENT_TYPE)
        return;
    Remote.SCPI_DoCMD(static_cast<RemoteCommandEvent*>(event)->Code());
}

void DTX_Form::RegisterRemote()
{
    RemoteHooks& h = GLOBAL_RemoteHooks;
    h.dtxScreen = this;
    h.dtxBusy = [this] { return SweepRunning(); };
    h.dtxShow = [this] { show(); };
    h.dtxSet = [this](int id, double v) { return Remote.SetSCPI_Parameter(id, v); };
    h.dtxGet = [this](int id, double* v) { return Remote.GetSCPI_Parameter(id, v); };
    h.dtxGetData = [this](int id, double* values, int* count) { return Remote.GetSCPI_DoubleData(id, values, count); };
    STATE_RegisterParticipant(SETUP_DTX, [this] { return Engine.SaveState(); }, [this] { return Engine.LoadState(); });
}
