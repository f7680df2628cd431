// The distance screen's remote side: the mailbox steps of SCPI clients on the
// GUI thread (a step that sweeps starts its run and returns; the rest of the
// step follows the run's end), and the SCPI and JSON requests, which go to
// the engine on the servers' threads.
#include "measure/distance/DTX_Form.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "foundation/Settings.h"
#include "measure/distance/ReflectionSweep.h"

#include <QMutexLocker>

#include <cstdio>
#include <string>

// ---- Mailbox steps (GUI thread) -------------------------------------------------------

void DTX_Form::customEvent(QEvent* event)
{
    UpdateScreen();
    if (event->type() != RMT_EVENT_TYPE)
        return;
    SCPI_DoCMD(static_cast<RemoteCommandEvent*>(event)->Code());
}

int DTX_Form::SCPI_DoCMD(int code)
{
    std::printf("DTX_Form::SCPI_DoCMD(): Got Command %d\n", code);
    int (DTX_Form::*step)() = nullptr;
    switch (code) {
    case RMT_CMD_DTF_CAL_INIT:
        return DTF_SCPI_InitializeCal();
    case RMT_CMD_DTF_CAL_LOAD: step = &DTX_Form::DTF_SCPI_Cal_Load; break;
    case RMT_CMD_DTF_CAL_OPEN: step = &DTX_Form::DTF_SCPI_Cal_Open; break;
    case RMT_CMD_DTF_CAL_SHORT: step = &DTX_Form::DTF_SCPI_Cal_Short; break;
    case RMT_CMD_DTF_CAL_FIN: step = &DTX_Form::DTF_SCPI_FinalizeCal; break;
    case RMT_CMD_DTF_MEAS: step = &DTX_Form::DTF_SCPI_TakeReading; break;
    case RMT_CMD_DTP_CAL_LOAD: step = &DTX_Form::DTP_SCPI_Calibrate; break;
    case RMT_CMD_DTP_MEAS: step = &DTX_Form::DTP_SCPI_TakeReading; break;
    case 107:
    case RMT_CMD_DTP_CAL_INIT:
    case 204:
        return 0;
    case RMT_CMD_DTX_UNITS: {
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            Distance_Units = SavedSettings.DistanceUnits == 2 ? 1 : 2;
        }
        UpdateScreen();
        return 0;
    }
    case RMT_CMD_LEAVE:
        btn_Exit_Clicked();
        return 0;
    default:
        std::printf("DTX_Form::SCPI_DoCMD(): Error Got Unknown Command %d\n", code);
        return -1;
    }
    Busy = true;
    int rc = -1;
    // The finalisation sweeps nothing; every other step needs the slot free
    // and is refused visibly while it is held.
    if (code == RMT_CMD_DTF_CAL_FIN || slotFree(true))
        rc = (this->*step)();
    // A step whose run is under way is done when the run has ended.
    if (!scpiRun_)
        Busy = false;
    return rc;
}

DTX_Form::Then DTX_Form::scpiThen(std::function<void(int)> rest)
{
    scpiRun_ = true;
    return [this, rest = std::move(rest)](int code) {
        rest(code);
        scpiRun_ = false;
        Busy = false;
    };
}

int DTX_Form::DTP_SCPI_Calibrate()
{
    std::printf("DTX_Form::DTP_SCPI_Calibrate(): Entered\n");
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_Active = true;
    }
    // No connect prompt; a line-power refusal shows nothing either.
    if (dtpCalibrationRefused() != 0)
        return -1;
    dtpReference(scpiThen([this](int code) {
        if (code != 0)
            return;
        UpdateScreen();
        std::printf("DTX_Form::DTP_SCPI_Calibrate(): Exiting No Error\n");
    }));
    return 0;
}

int DTX_Form::DTP_SCPI_TakeReading()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_Active = true;
        DTP_HaveValidData = false;
    }
    ClearGraph();
    UpdateScreen();
    if (!DTP_Calibrated) {
        warn("Need Calibration", "DTP not calibrated. Please calibrate.");
        return -1;
    }
    dtpMeasure(scpiThen([this](int) { UpdateScreen(); }));
    return 0;
}

int DTX_Form::DTF_SCPI_InitializeCal()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Active = true;
        DTF_Calibrated = false;
        DTF_HaveValidData = false;
        DTF_CalState = 0;
    }
    UpdateScreen();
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

int DTX_Form::DTF_SCPI_Cal_Load() { return dtfScpiStandard(0); }
int DTX_Form::DTF_SCPI_Cal_Open() { return dtfScpiStandard(1); }
int DTX_Form::DTF_SCPI_Cal_Short() { return dtfScpiStandard(2); }

int DTX_Form::dtfScpiStandard(int which)
{
    const auto fail = [this] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Calibrated = false;
        return -1;
    };
    if (!REFL_CheckPlan(dtfPlanned()))
        return fail();
    // The standard is stored by the run itself.
    runHalf(false, DTX_Engine::Purpose::Standard, which, scpiThen([this, which, fail](int code) {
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

int DTX_Form::DTF_SCPI_FinalizeCal()
{
    std::printf("DTX_Form::DTF_SCPI_Cal_Load: DTF_CalState = %d\n", DTF_CalState);
    if (DTF_CalState != 7) {
        warn("Need Calibration", "DTF Calibration Missing Standard. Please calibrate.");
        return -1;
    }
    Engine.ComputeFaultTerms();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Calibrated = true;
    }
    UpdateScreen();
    return 0;
}

int DTX_Form::DTF_SCPI_TakeReading()
{
    if (!DTF_Calibrated) {
        warn("Need Calibration", "DTF not calibrated. Please calibrate.");
        return -1;
    }
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_HaveValidData = false;
    }
    ClearGraph();
    UpdateScreen();
    dtfMeasure(scpiThen([this](int) { UpdateScreen(); }));
    return 0;
}

// ---- SCPI parameters and arrays (SCPI thread) ----------------------------------------

int DTX_Form::SetSCPI_Parameter(int id, double value)
{
    const int rc = Engine.SetScpiParameter(id, value);
    if (rc == 0)
        QMetaObject::invokeMethod(this, [this] { UpdateGraph(); }, Qt::QueuedConnection);
    return rc;
}

int DTX_Form::GetSCPI_Parameter(int id, double* value)
{
    return Engine.GetScpiParameter(id, value);
}

int DTX_Form::GetSCPI_DoubleData(int id, double* values, int* count)
{
    return Engine.GetScpiData(id, values, count);
}

// ---- JSON side (JSON server thread) ---------------------------------------------------

int DTX_Form::DTX_RMT_StartSweep()
{
    // A touch flow of this screen goes on between its runs (a calibration
    // prompt), or an SCPI step waits for its run's end: no remote sweep
    // falls in between.
    if (flows_.load() > 0 || Busy) {
        std::printf("DTX_Form::DTX_RMT_StartSweep(): a sweep is running\n");
        return -1;
    }
    return Engine.StartRemote(Gp_Generator, Gp_Receiver);
}

int DTX_Form::DTX_RMT_AbortSweep()
{
    Engine.Abort();
    return 0;
}

int DTX_Form::DTX_RMT_GetParameter(int id, double* value)
{
    return Engine.GetJsonParameter(id, value);
}

int DTX_Form::DTX_RMT_GetGraph(std::string* reply)
{
    return Engine.WriteGraphDocument(reply);
}

int DTX_Form::DTX_RMT_GetSetting(std::string* reply)
{
    return Engine.GetJsonSettings(reply);
}

int DTX_Form::DTX_RMT_SetSetting(const json_t* settings, std::string* reply)
{
    return Engine.SetJsonSettings(settings, reply);
}

int DTX_Form::DTX_RMT_RecoredReading(const char* label, const char* comment)
{
    const std::string l = label ? std::string(label).substr(0, 259) : std::string();
    const std::string c = comment ? std::string(comment).substr(0, 259) : std::string();
    return record(l, c);
}

// ---- Start-up ------------------------------------------------------------------------------

void DTX_Form::RegisterRemote()
{
    RemoteHooks& h = GLOBAL_RemoteHooks;
    h.dtxScreen = this;
    h.dtxBusy = [this] { return SweepRunning(); };
    h.dtxShow = [this] { show(); };
    h.dtxSet = [this](int id, double v) { return SetSCPI_Parameter(id, v); };
    h.dtxGet = [this](int id, double* v) { return GetSCPI_Parameter(id, v); };
    h.dtxGetData = [this](int id, double* values, int* count) { return GetSCPI_DoubleData(id, values, count); };
    STATE_RegisterParticipant(SETUP_DTX, [this] { return Engine.SaveState(); }, [this] { return Engine.LoadState(); });
}
