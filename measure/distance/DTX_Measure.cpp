// The distance screen's flows around the engine's runs: each half's run with
// its progress box, the boxes of its end, and the touch flows that wait for
// their runs in an event loop of their own (the measurement and both
// calibrations).
#include "measure/distance/DTX_Form.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/PowerIcons.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QMutexLocker>

#include <cstdio>

namespace {

using Purpose = DTX_Engine::Purpose;
using Outcome = DTX_HalfSweep::Outcome;

QString pointText(int i, int n)
{
    return QString("Taking Data: Point %1 of %2").arg(i + 1).arg(n);
}

}  // namespace

// ---- Shared -------------------------------------------------------------------------

bool DTX_Form::dtpPlanned() const
{
    return DTP_NumberOfSteps > 0 && DTP_NumberOfSteps < DIST_VectorCapacity;
}

bool DTX_Form::dtfPlanned() const
{
    return DTF_NumberOfPoints > 0 && DTF_NumberOfPoints <= VNA_CalTracePoints;
}

bool DTX_Form::slotFree(bool remoteStep)
{
    if (!MeasurementSlot::Held())
        return true;
    if (DTX_SweepOwner() == DistanceSweepOwner::Remote && MeasurementSlot::Holder() != MeasurementKind::Settings)
        warn("Busy", "A remote sweep is running.");
    else if (remoteStep)
        // A run still ends, or another measurement: the remote commands'
        // own refusal, as when the command itself is refused.
        MSGBOX_ShowNoWait(MsgBox::Warning, RMT_CAPTION_REFUSED, RMT_TEXT_BUSY);
    else
        std::printf("DTX_Form: a distance sweep is already running\n");
    return false;
}

int DTX_Form::dtpTransmitCheck(double txPower)
{
    if (STATUS_PAsTempShutDown_Alarm)
        return 1;
    // The status bar's hot-power rule, judged at this screen's own power.
    const PA_Temp_Icon* icon = Gp_IconBar ? Gp_IconBar->PATempIcon : nullptr;
    if (icon && icon->HotPowerCheck && STATUS_PAsTemp >= icon->HotTempLimit && txPower > icon->HotPowerLimit)
        return 2;
    if (Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1)
        return 3;
    if (Gp_Receiver && Gp_Receiver->VSWR_Alarm)
        return 4;
    return 0;
}

void DTX_Form::prompt(const char* text)
{
    Engine.WaitingForOperator = true;
    warn("Calibrating", text);
    Engine.WaitingForOperator = false;
}

int DTX_Form::wait(const std::function<void(Then)>& flow)
{
    FlowMark mark(*this);
    int rc = -1;
    REFL_WaitInLoop([&](std::function<void()> ended) {
        flow([&rc, ended](int code) {
            rc = code;
            ended();
        });
        return true;
    });
    return rc;
}

void DTX_Form::closeBox()
{
    cancelPoll_.stop();
    if (box_)
        box_->hide();
    box_.reset();
}

void DTX_Form::runHalf(bool pim, Purpose purpose, int standard, Then then)
{
    auto progress = [this](int i) {
        if (!box_)
            return;
        box_->SetMessage(pointText(i + 1, boxPoints_));
        box_->SetProgressState(i + 2);
    };
    // The end's box comes at once, while the transmitter goes off; the flow
    // goes on once the switch-off is done and the slot is free.
    auto ended = [this](const DTX_RunEnd& end) { showEnd(end); };
    auto finished = [this, pim, then](const DTX_RunEnd& end) {
        closeBox();
        endBox_ = {};
        UpdateButtons();
        then(endCode(pim, end));
    };
    endBox_ = {};
    const bool started = pim ? Engine.StartPim(Gp_Generator, Gp_Receiver, purpose, progress, ended, finished)
                             : Engine.StartFault(Gp_Generator, Gp_Receiver, purpose, standard, progress, ended,
                                                 finished);
    if (!started) {
        std::printf("DTX_Form: the sweep could not start\n");
        then(-1);
        return;
    }
    // The box counts the points of the run's own plan.
    const DTX_SweepParams p = Engine.RunParams();
    boxPoints_ = pim ? p.dtpSteps : p.dtfPoints;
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

namespace {

const REFL_Box kVswrBox{"VSWR Too High !!! ",
                        "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!"};

}  // namespace

int DTX_Form::endCode(bool pim, const DTX_RunEnd& end)
{
    switch (end.Outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::Cancelled:
    case Outcome::Running:
        return -2;
    case Outcome::HighPim:
        return -3;
    case Outcome::Refused:
        return end.Refusal == 3 ? -5 : end.Refusal == 4 ? -4 : -1;
    default:
        return pim ? -1 : -6;
    }
}

void DTX_Form::showBox(const REFL_Box& box)
{
    endBox_ = box;
    REFL_Show(box);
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
    REFL_ShowMayBeOn(endBox_.caption ? &endBox_ : nullptr);
}

// ---- Distance to PIM -------------------------------------------------------------

int DTX_Form::DTP_TakeData(Vector_FreqComplex* out)
{
    const int rc = wait([this](Then then) { runHalf(true, Purpose::Take, 0, then); });
    if (out != &DTP_RawData) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_RawData.Copy(out);
    }
    return rc;
}

int DTX_Form::dtpCalibrationRefused()
{
    if (!REFL_CheckPlan(dtpPlanned()))
        return -1;
    double power;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        power = DTP_TxPowerLevel;
    }
    switch (dtpTransmitCheck(power)) {
    case 1:
        REFL_ShowTooHot();
        return -1;
    case 2:
        warn("PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!");
        return -1;
    case 3:
        return -10;
    default:
        return 0;
    }
}

void DTX_Form::dtpReference(Then then)
{
    runHalf(true, Purpose::Reference, 0, [then](int code) { then(code == 0 ? 0 : -1); });
    UpdateScreen();
}

int DTX_Form::DTP_Calibrate()
{
    if (const int refused = dtpCalibrationRefused())
        return refused;
    FlowMark flow(*this);
    prompt("Connect PIM Std and PIM load to output for Cal.");
    return wait([this](Then then) { dtpReference(then); });
}

void DTX_Form::dtpMeasure(Then then)
{
    if (!REFL_CheckPlan(dtpPlanned())) {
        then(-1);
        return;
    }
    runHalf(true, Purpose::Measure, 0, [this, then](int code) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const bool valid = code == 0 && DTP_HaveValidData;
        lock.unlock();
        then(valid ? 0 : -1);
    });
}

int DTX_Form::DTP_GetNewReadingAndProcess()
{
    return wait([this](Then then) { dtpMeasure(then); });
}

// ---- Distance to fault -------------------------------------------------------------

int DTX_Form::DTF_Calibrate()
{
    std::printf("int DTX_Form::DTF_Calibrate()\n");
    if (!REFL_CheckPlan(dtfPlanned()))
        return -1;
    FlowMark flow(*this);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Calibrated = false;
    }
    UpdateScreen();
    struct Standard {
        const char* prompt;
        int failure;
    };
    const Standard standards[3] = {{"Connect Load Std.", -4}, {"Connect Open Std.", -2}, {"Connect Short Std.", -3}};
    for (int s = 0; s < 3; ++s) {
        prompt(standards[s].prompt);
        if (wait([this, s](Then then) { runHalf(false, Purpose::Standard, s, then); }) != 0)
            return standards[s].failure;
    }
    Engine.ComputeFaultTerms();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTF_Calibrated = true;
    return 0;
}

void DTX_Form::dtfMeasure(Then then)
{
    if (!REFL_CheckPlan(dtfPlanned())) {
        then(-1);
        return;
    }
    runHalf(false, Purpose::Measure, 0, [then](int code) { then(code == 0 ? 0 : -1); });
}

int DTX_Form::DTF_GetNewReadingAndProcess()
{
    return wait([this](Then then) { dtfMeasure(then); });
}
