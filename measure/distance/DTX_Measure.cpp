// The distance screen's touch flows, run from the sequences the engine builds,
// and what the screen shows of them: the prompt boxes, each run's progress
// box and the boxes of its end. Nothing here waits: each flow goes on from
// the engine's events.
#include "measure/distance/DTX_Form.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "foundation/Receiver.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QMutexLocker>

#include <cstdio>

namespace {

using Purpose = DTX_Engine::Purpose;
using Outcome = DTX_HalfSweep::Outcome;

const REFL_Box kVswrBox{"VSWR Too High !!! ",
                        "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!"};

}  // namespace

// ---- What the screen shows of a flow -------------------------------------------------

void DTX_Form::connectView()
{
    DTX_Engine::FlowView& v = Engine.View;
    v.Ask = [this](const REFL_Box& box, std::function<void()> goOn) {
        boxes_.Ask(box);
        boxes_.WhenAnswered(std::move(goOn));
    };
    v.Refresh = [this] { UpdateScreen(); };
    v.RunStarted = [this](bool pim, int points) {
        auto* box = new MessageWithCancelButton_Form(nullptr, "DTX Progress", true);
        box->SetMessage(pim ? "Taking Data" : "Taking Distance To Fault Data");
        box->SetExitOnCancel(false);
        box->SetPrograssMax(points);
        box->SetProgressState(0);
        boxes_.OpenProgress(box, points);
        UpdateButtons();
    };
    v.RunProgress = [this](int i) { boxes_.ShowPoint(i + 1); };
    // The end's box comes at once, while the transmitter goes off; the flow
    // goes on once the switch-off is done and the slot is free.
    v.RunEnded = [this](const DTX_RunEnd& end) { showEnd(end); };
    v.RunFinished = [this](const DTX_Engine::RunOutcome&, std::function<void()> goOn) {
        boxes_.CloseProgress();
        boxes_.ForgetEnd();
        UpdateButtons();
        if (goOn)
            boxes_.WhenAnswered(std::move(goOn));
    };
}

void DTX_Form::showEnd(const DTX_RunEnd& end)
{
    boxes_.CloseProgress();
    UpdateButtons();
    switch (end.Outcome) {
    case Outcome::Done:
    case Outcome::Cancelled:
    case Outcome::Running:
        return;
    case Outcome::HighPim:
        boxes_.ShowEnd(REFL_HighPimBox);
        return;
    case Outcome::Refused:
        if (end.Refusal == 1) {
            boxes_.ShowEnd(REFL_TooHotBox);
        } else if (end.Refusal == 4) {
            boxes_.ShowEnd(kVswrBox);
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            if (Gp_Receiver)
                Gp_Receiver->VSWR_Alarm = false;
        }
        return;
    default:
        boxes_.ShowEnd(REFL_HardwareErrorBox);
        return;
    }
}

// ---- The flows ---------------------------------------------------------------------------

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
        dtp = Engine.Settings.DTP_Active;
        dtf = Engine.Settings.DTF_Active;
    }
    // The flow's first reading takes the last result off the graph
    // (OnResultReplaced); a Start that is refused, or none of whose runs
    // read, leaves it.
    runFlow(Engine.StartSteps(dtp, dtf), [this](int) { UpdateScreen(); });
}

void DTX_Form::Calibrate(Done done)
{
    if (!Remote.SlotFree()) {
        if (done)
            done(-1);
        return;
    }
    runFlow(Engine.CalibrationSteps(DTP_CalRequested, DTF_CalRequested), std::move(done));
}

void DTX_Form::DTP_Calibrate(Done done)
{
    runFlow(Engine.PimCalibrationSteps(), std::move(done));
}

void DTX_Form::DTF_Calibrate(Done done)
{
    runFlow(Engine.FaultCalibrationSteps(), std::move(done));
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
    runFlow({Engine.MeasureStep(true)}, std::move(done));
}

void DTX_Form::DTF_GetNewReadingAndProcess(Done done)
{
    runFlow({Engine.MeasureStep(false)}, std::move(done));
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
