// The distance measurement's remote side: the mailbox steps of SCPI clients,
// the SCPI and JSON requests.
#include "measure/distance/DTX_Remote.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/PowerIcons.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/MessageBoxes.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <cstdio>
#include <string>

using Purpose = DTX_Engine::Purpose;

namespace {

// The box of a remote step (caption nullptr: none), told without waiting for
// the operator: the step returns at once and the mailbox takes the next
// command.
void showStepBox(const REFL_Box& box)
{
    if (box.caption)
        MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, QString::fromUtf8(box.caption),
                          QString::fromUtf8(box.text));
}

}  // namespace

DTX_Remote::DTX_Remote(DTX_Engine& engine, View view)
    : engine_(engine), view_(std::move(view))
{
}

// ---- Shared with the touch flows ------------------------------------------------------

bool DTX_Remote::SlotFree(bool remoteStep)
{
    if (!MeasurementSlot::Held())
        return true;
    if (DTX_SweepOwner() == DistanceSweepOwner::Remote && MeasurementSlot::Holder() != MeasurementKind::Settings) {
        // Told the operator; a remote client's step is refused as its
        // commands are, without waiting.
        if (remoteStep)
            MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, "Busy", "A remote sweep is running.");
        else
            MSGBOX_Tell(MsgBox::Warning, "Busy", "A remote sweep is running.");
    } else if (remoteStep)
        // A run still ends, or another measurement: the remote commands'
        // own refusal, as when the command itself is refused.
        MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, RMT_CAPTION_REFUSED, RMT_TEXT_BUSY);
    else
        std::printf("DTX_Form: a distance sweep is already running\n");
    return false;
}

int DTX_Remote::TransmitCheck(double txPower)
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

int DTX_Remote::CalibrationRefused()
{
    REFL_Box box;
    const int code = engine_.ReferenceRefusal(&box);
    showStepBox(box);
    return code;
}

// ---- Mailbox steps (GUI thread) -------------------------------------------------------

int DTX_Remote::SCPI_DoCMD(int code)
{
    std::printf("DTX_Form::SCPI_DoCMD(): Got Command %d\n", code);
    int (DTX_Remote::*step)() = nullptr;
    switch (code) {
    case RMT_CMD_DTF_CAL_INIT:
        return DTF_SCPI_InitializeCal();
    case RMT_CMD_DTF_CAL_LOAD: step = &DTX_Remote::DTF_SCPI_Cal_Load; break;
    case RMT_CMD_DTF_CAL_OPEN: step = &DTX_Remote::DTF_SCPI_Cal_Open; break;
    case RMT_CMD_DTF_CAL_SHORT: step = &DTX_Remote::DTF_SCPI_Cal_Short; break;
    case RMT_CMD_DTF_CAL_FIN: step = &DTX_Remote::DTF_SCPI_FinalizeCal; break;
    case RMT_CMD_DTF_MEAS: step = &DTX_Remote::DTF_SCPI_TakeReading; break;
    case RMT_CMD_DTP_CAL_LOAD: step = &DTX_Remote::DTP_SCPI_Calibrate; break;
    case RMT_CMD_DTP_MEAS: step = &DTX_Remote::DTP_SCPI_TakeReading; break;
    case 107:
    case RMT_CMD_DTP_CAL_INIT:
    case 204:
        return 0;
    case RMT_CMD_DTX_UNITS: {
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            engine_.Settings.Distance_Units = SavedSettings.DistanceUnits == 2 ? 1 : 2;
        }
        view_.Refresh();
        return 0;
    }
    case RMT_CMD_LEAVE:
        view_.Leave();
        return 0;
    default:
        std::printf("DTX_Form::SCPI_DoCMD(): Error Got Unknown Command %d\n", code);
        return -1;
    }
    engine_.Busy = true;
    int rc = -1;
    // The finalisation sweeps nothing; every other step needs the slot free
    // and is refused visibly while it is held.
    if (code == RMT_CMD_DTF_CAL_FIN || SlotFree(true))
        rc = (this->*step)();
    // A step whose run is under way is done when the run has ended.
    if (!scpiRun_)
        engine_.Busy = false;
    return rc;
}

DTX_Remote::Then DTX_Remote::scpiThen(std::function<void(int)> rest)
{
    scpiRun_ = true;
    return [this, rest = std::move(rest)](int code) {
        rest(code);
        scpiRun_ = false;
        engine_.Busy = false;
    };
}

int DTX_Remote::DTP_SCPI_Calibrate()
{
    std::printf("DTX_Form::DTP_SCPI_Calibrate(): Entered\n");
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        engine_.Settings.DTP_Active = true;
    }
    // No connect prompt; a line-power refusal shows nothing either.
    if (CalibrationRefused() != 0)
        return -1;
    engine_.ReferenceStep()(scpiThen([this](int code) {
        if (code != 0)
            return;
        view_.Refresh();
        std::printf("DTX_Form::DTP_SCPI_Calibrate(): Exiting No Error\n");
    }));
    return 0;
}

int DTX_Remote::DTP_SCPI_TakeReading()
{
    bool calibrated;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        engine_.Settings.DTP_Active = true;
        calibrated = engine_.Data.PimCalibrated;
    }
    // Taken: the last distance-to-PIM data goes from every view at once,
    // whether the run then reads or not, or is refused for want of a
    // calibration.
    engine_.RemoteStartClears(true, false);
    view_.ClearGraph();
    view_.Refresh();
    if (!calibrated) {
        showStepBox({"Need Calibration", "DTP not calibrated. Please calibrate."});
        return -1;
    }
    engine_.MeasureStep(true)(scpiThen([this](int) { view_.Refresh(); }));
    return 0;
}

int DTX_Remote::DTF_SCPI_InitializeCal()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        engine_.Settings.DTF_Active = true;
        engine_.Data.FaultCalibrated = false;
        engine_.Data.FaultValid = false;
        DTF_CalState = 0;
        // The calibration starts over: what was measured against the last
        // one goes from every view.
        engine_.Withdraw();
    }
    view_.Refresh();
    return 0;
}

namespace {

struct StandardStep {
    int bit;
    const char* trace;
};

const StandardStep kStandards[3] = {
    {1, "DTX_Form::DTF_SCPI_Cal_Load: DTF_CalState = %d\n"},
    {2, "DTX_Form::DTF_SCPI_Cal_Open: DTF_CalState = %d\n"},
    {4, "DTX_Form::DTF_SCPI_Cal_Short: DTF_CalState = %d\n"},
};

}  // namespace

int DTX_Remote::DTF_SCPI_Cal_Load() { return dtfScpiStandard(0); }
int DTX_Remote::DTF_SCPI_Cal_Open() { return dtfScpiStandard(1); }
int DTX_Remote::DTF_SCPI_Cal_Short() { return dtfScpiStandard(2); }

int DTX_Remote::dtfScpiStandard(int which)
{
    const auto fail = [this] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        engine_.Data.FaultCalibrated = false;
        return -1;
    };
    if (!engine_.FaultPlanned()) {
        showStepBox(REFL_NoPlanBox);
        return fail();
    }
    // The standard is stored by the run itself.
    engine_.RunHalf(false, Purpose::Standard, which, scpiThen([this, which, fail](int code) {
                        if (code != 0) {
                            fail();
                            return;
                        }
                        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                        DTF_CalState |= kStandards[which].bit;
                        std::printf(kStandards[which].trace, DTF_CalState);
                    }));
    return 0;
}

int DTX_Remote::DTF_SCPI_FinalizeCal()
{
    std::printf("DTX_Form::DTF_SCPI_Cal_Load: DTF_CalState = %d\n", DTF_CalState);
    if (DTF_CalState != 7) {
        showStepBox({"Need Calibration", "DTF Calibration Missing Standard. Please calibrate."});
        return -1;
    }
    engine_.ComputeFaultTerms();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        engine_.Data.FaultCalibrated = true;
    }
    view_.Refresh();
    return 0;
}

int DTX_Remote::DTF_SCPI_TakeReading()
{
    bool calibrated;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        calibrated = engine_.Data.FaultCalibrated;
    }
    if (!calibrated) {
        showStepBox({"Need Calibration", "DTF not calibrated. Please calibrate."});
        return -1;
    }
    // Taken: the last distance-to-fault data goes from every view at once,
    // whether the run then reads or not.
    engine_.RemoteStartClears(false, true);
    view_.ClearGraph();
    view_.Refresh();
    engine_.MeasureStep(false)(scpiThen([this](int) { view_.Refresh(); }));
    return 0;
}

// ---- SCPI parameters and arrays (SCPI thread) ----------------------------------------

int DTX_Remote::SetSCPI_Parameter(int id, double value)
{
    const int rc = engine_.SetScpiParameter(id, value);
    if (rc == 0 && view_.context)
        QMetaObject::invokeMethod(view_.context, [this] { view_.Redraw(); }, Qt::QueuedConnection);
    return rc;
}

int DTX_Remote::GetSCPI_Parameter(int id, double* value)
{
    return engine_.GetScpiParameter(id, value);
}

int DTX_Remote::GetSCPI_DoubleData(int id, double* values, int* count)
{
    return engine_.GetScpiData(id, values, count);
}

// ---- JSON side (JSON server thread) ---------------------------------------------------

int DTX_Remote::DTX_RMT_StartSweep()
{
    return engine_.StartRemote(Gp_Generator, Gp_Receiver);
}

int DTX_Remote::DTX_RMT_AbortSweep()
{
    engine_.Abort();
    return 0;
}

int DTX_Remote::DTX_RMT_GetParameter(int id, double* value)
{
    return engine_.GetJsonParameter(id, value);
}

int DTX_Remote::DTX_RMT_GetGraph(std::string* reply)
{
    return engine_.WriteGraphDocument(reply);
}

int DTX_Remote::DTX_RMT_GetSetting(std::string* reply)
{
    return engine_.GetJsonSettings(reply);
}

int DTX_Remote::DTX_RMT_SetSetting(const json_t* settings, std::string* reply)
{
    return engine_.SetJsonSettings(settings, reply);
}

int DTX_Remote::DTX_RMT_RecoredReading(const char* label, const char* comment)
{
    const std::string l = label ? std::string(label).substr(0, 259) : std::string();
    const std::string c = comment ? std::string(comment).substr(0, 259) : std::string();
    return view_.Record(l, c);
}
