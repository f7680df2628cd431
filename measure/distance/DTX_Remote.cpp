// The distance screen's remote side: the mailbox steps of SCPI clients on the
// GUI thread, the SCPI parameters and arrays on the SCPI server thread, and
// the JSON requests with the remote sweep on its own worker thread.
#include "measure/distance/DTX_Form.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "foundation/DJson.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/GraphDocument.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "measure/distance/DTX_Graph.h"
#include "measure/distance/ReflectionSweep.h"
#include "platform/DevicePath.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr double kFeetPerMetre = 3.280839895;
constexpr double kMetresPerFoot = 0.3048;

// Set on the remote sweep's own worker: only it gives the sweep slot back.
thread_local bool tl_sweepWorker = false;

// A level for text output: a value that is not a number becomes the lower
// bound of its scale, an infinite one the nearer bound.
double finiteOr(double v, double lo, double hi)
{
    if (std::isnan(v))
        return lo;
    return std::isinf(v) ? (v < 0 ? lo : hi) : v;
}

}  // namespace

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
    {
        // The finalisation sweeps nothing; every other step holds the slot.
        const bool sweeps = code != RMT_CMD_DTF_CAL_FIN;
        DistanceSweepClaim claim(sweeps ? DistanceSweepOwner::Local : DistanceSweepOwner::None);
        SweepMark running(sweeping_);
        if (!sweeps || claimed(claim))
            rc = (this->*step)();
    }
    Busy = false;
    return rc;
}

int DTX_Form::DTP_SCPI_Calibrate()
{
    std::printf("DTX_Form::DTP_SCPI_Calibrate(): Entered\n");
    computeTimes();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_Active = true;
    }
    // No connect prompt; a line-power refusal shows nothing either.
    if (dtpCalibrationRefused() != 0 || dtpTakeReference() != 0)
        return -1;
    computeTimes();
    UpdateScreen();
    std::printf("DTX_Form::DTP_SCPI_Calibrate(): Exiting No Error\n");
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
    computeTimes();
    DTP_GetNewReadingAndProcess();
    UpdateScreen();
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
    std::vector<float> buffer(size_t(DTF_NumberOfPoints) * 2);
    auto* sweep = reinterpret_cast<float(*)[2]>(buffer.data());
    if (DTF_TakeData(sweep, 1, 64, true, true) != 0)
        return fail();
    dtfStoreStandard(which, sweep);
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTF_CalState |= kStandards[which].bit;
    std::printf(kStandards[which].trace, DTF_CalState);
    return 0;
}

int DTX_Form::DTF_SCPI_FinalizeCal()
{
    std::printf("DTX_Form::DTF_SCPI_Cal_Load: DTF_CalState = %d\n", DTF_CalState);
    if (DTF_CalState != 7) {
        warn("Need Calibration", "DTF Calibration Missing Standard. Please calibrate.");
        return -1;
    }
    dtfComputeTerms();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Calibrated = true;
    }
    computeTimes();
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
    computeTimes();
    DTF_GetNewReadingAndProcess();
    UpdateScreen();
    return 0;
}

// ---- SCPI parameters and arrays (SCPI thread, the caller holds the lock) -------------

int DTX_Form::SetSCPI_Parameter(int id, double value)
{
    std::printf("DTX_Form::SetSCPI_Parameter(): Parameter = %d, Value = %f\n", id, value);
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const bool feet = Distance_Units == DIST_Feet;
    const bool metres = Distance_Units == DIST_Meters;
    // The value in metres (or per 100 m) for the distance and loss ids.
    double stored = value;
    switch (id) {
    case 17: case 20: case 25:
        if (!feet && !metres)
            id = 0;  // neither stores anything
        else if (feet)
            stored = id == 20 ? value * kFeetPerMetre : value * kMetresPerFoot;
        break;
    case 19: case 27:
        stored = value * kMetresPerFoot;
        break;
    case 22:
        stored = value * kFeetPerMetre;
        break;
    default:
        break;
    }
    // A sweep under way keeps the values it started with.
    if (id >= 16 && id <= 27 && SweepRunning()) {
        std::printf("DTX_Form::SetSCPI_Parameter(): refused, a distance sweep is running\n");
        return -1;
    }
    bool ok = std::isfinite(stored);
    switch (id) {
    case 16: ok = ok && PowerAllowed(value); break;
    // The window keeps a width: its end lies beyond its start.
    case 17: case 18: case 19: ok = ok && DistanceAllowed(stored) && stored > Graph_StartDistance; break;
    case 25: case 26: case 27: ok = ok && DistanceAllowed(stored); break;
    // The loss in the unit the command names, within the set-up keypad's limits.
    case 20: case 21: case 22: ok = ok && value >= 0.0 && value <= 100.0; break;
    case 23: ok = ok && VelocityAllowed(value); break;
    default: break;
    }
    if (!ok) {
        std::printf("DTX_Form::SetSCPI_Parameter(): value refused\n");
        return -1;
    }
    switch (id) {
    case 16:
        if (value != DTP_TxPowerLevel)
            DTP_HaveValidData = false;
        DTP_TxPowerLevel = value;
        break;
    case 17: case 18: case 19:
        Graph_EndDistance = stored;
        break;
    case 20: case 21: case 22:
        CableLossPer100Meters = stored;
        break;
    case 23:
        if (value != CableRelVolocity)
            DTP_HaveValidData = false;
        CableRelVolocity = value;
        break;
    case 24:
        DisplayAntenna = value != 0.0;
        break;
    case 25: case 26: case 27:
        AntennaDistance = stored;
        break;
    default:
        break;
    }
    lock.unlock();
    QMetaObject::invokeMethod(this, [this] { UpdateGraph(); }, Qt::QueuedConnection);
    return 0;
}

int DTX_Form::GetSCPI_Parameter(int id, double* value)
{
    if (id == 103 || id == 204) {
        *value = Busy ? 1.0 : 0.0;
        return 0;
    }
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const bool feet = Distance_Units == DIST_Feet;
    const bool current = feet || Distance_Units == DIST_Meters;
    const double toCurrent = feet ? kFeetPerMetre : 1.0;
    switch (id) {
    case 16: *value = DTP_TxPowerLevel; break;
    case 17: if (current) *value = Graph_EndDistance * toCurrent; break;
    case 18: *value = Graph_EndDistance; break;
    case 19: *value = Graph_EndDistance * kFeetPerMetre; break;
    case 20: if (current) *value = feet ? CableLossPer100Meters * kMetresPerFoot : CableLossPer100Meters; break;
    case 21: *value = CableLossPer100Meters; break;
    case 22: *value = CableLossPer100Meters * kMetresPerFoot; break;
    case 23: *value = CableRelVolocity; break;
    case 24: *value = DisplayAntenna ? 1.0 : 0.0; break;
    case 25: if (current) *value = AntennaDistance * toCurrent; break;
    case 26: *value = AntennaDistance; break;
    case 27: *value = AntennaDistance * kFeetPerMetre; break;
    default: break;
    }
    return 0;
}

int DTX_Form::GetSCPI_DoubleData(int id, double* values, int* count)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    *count = 0;
    const double toCurrent = Distance_Units == DIST_Meters ? 1.0 : kFeetPerMetre;
    switch (id) {
    case 101: {
        if (!DTP_HaveValidData)
            return 0;
        const PimTestPoint* tp = Gp_LastPIMTestPoint;
        const double shift = (tp && tp->Units == 0) ? DTOOL_RoundToFloat(DTP_TxPowerLevel) : 0.0;
        const int n = std::min(DTP_DistanceData.NumberOfPoints, 500);
        for (int i = 0; i < n; ++i)
            values[i] = std::clamp(finiteOr(DTP_DistanceData.Points[i].Value, -140.0, -60.0), -140.0, -60.0) - shift;
        *count = n;
        return 0;
    }
    case 201: {
        if (!DTF_HaveValidData)
            return 0;
        const int n = std::min(DTF_DistanceData.NumberOfPoints, 500);
        for (int i = 0; i < n; ++i)
            values[i] = finiteOr(DTF_DistanceData.Points[i].Value, -40.25, 0.0);
        *count = n;
        return 0;
    }
    case 102:
    case 202:
        values[0] = Graph_StartDistance * toCurrent;
        values[1] = Graph_EndDistance * toCurrent;
        values[2] = id == 102 ? DTP_DistanceData.NumberOfPoints : DTF_DistanceData.NumberOfPoints;
        *count = 3;
        return 0;
    default:
        return 0;
    }
}

// ---- JSON side ----------------------------------------------------------------------------

void DTX_Form::refreshFromOtherThread(bool wait)
{
    if (QThread::currentThread() == thread()) {
        UpdateScreen();
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        this,
        [this, done] {
            UpdateScreen();
            *done = true;
        },
        Qt::QueuedConnection);
    if (!wait)
        return;
    // Without the lock: the refresh itself takes it. A GUI thread that does
    // not come within 10 s (shutting down) is not waited for longer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*done && !closing_ && std::chrono::steady_clock::now() < until)
        QThread::msleep(5);
}

int DTX_Form::DTX_RMT_StartSweep()
{
    if (!DTX_ClaimSweep(DistanceSweepOwner::Remote)) {
        std::printf("DTX_Form::DTX_RMT_StartSweep(): a sweep is running\n");
        return -1;
    }
    // A previous worker has given the slot back: only its last lines remain.
    if (worker_.joinable())
        worker_.join();
    RMT_DTP_Point = 0;
    RMT_DTF_Point = 0;
    RMT_Status = 1;
    ++sweeping_;
    worker_ = std::thread([this] {
        tl_sweepWorker = true;
        DTX_RMT_TakeReading();
    });
    return 0;
}

int DTX_Form::DTX_RMT_TakeReading()
{
    std::printf("DTX_Form::DTX_RMT_TakeReading(): Starting\n");
    bool dtp = false, dtf = false;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_HaveValidData = false;
        DTF_HaveValidData = false;
        RMT_Abort = false;
        dtp = DTP_Active;
        dtf = DTF_Active;
    }
    QMetaObject::invokeMethod(this, [this] { ClearGraph(); }, Qt::QueuedConnection);
    computeTimes();
    // Every value the sweep and its processing use, fixed for this sweep.
    rmtParams_ = sweepParams();
    // The status a client sees last: set only when the data are final and
    // the screen shows them. The steps leave a failure's status here.
    rmtFinal_ = 3;
    int result = 0;
    if (dtp && DTX_RMT_DTP_GetNewReadingAndProcess() != 0)
        result = -1;
    if (result == 0 && dtf && DTX_RMT_DTF_GetNewReadingAndProcess() != 0)
        result = -1;
    int final = result == 0 ? 3 : rmtFinal_;
    if (result == 0 && RMT_Abort) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_HaveValidData = false;
        DTF_HaveValidData = false;
        final = 4;
    }
    refreshFromOtherThread(true);
    // The slot is free before a client can see the end, so its next start
    // is taken.
    if (tl_sweepWorker) {
        --sweeping_;
        DTX_ReleaseSweep();
    }
    RMT_Status = final;
    std::printf("DTX_Form::DTX_RMT_TakeReading(): Exiting\n");
    return result;
}

int DTX_Form::DTX_RMT_DTP_GetNewReadingAndProcess()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_HaveValidData = false;
        if (!DTP_Calibrated) {
            rmtFinal_ = -1;
            return -2;
        }
    }
    RMT_Status = 1;
    if (DTX_RMT_DTP_TakeData(&DTP_RawData) != 0)
        return -1;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (processPim(rmtParams_) != 0) {
        rmtFinal_ = -1;
        return -1;
    }
    DTP_HaveValidData = true;
    return 0;
}

int DTX_Form::DTX_RMT_DTP_TakeData(Vector_FreqComplex* out)
{
    if (!Gp_Generator || !Gp_Receiver) {
        rmtFinal_ = -8;
        return -1;
    }
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Gp_Receiver->VSWR_Alarm = false;
        RF_On = true;
    }
    DTX_HalfSweep sweep(DTX_HalfSweep::Half::Pim, rmtParams_, Gp_Generator, Gp_Receiver);
    sweep.Cancelled = [this] { return RMT_Abort.load(); };
    sweep.TransmitCheck = [this] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        return dtpTransmitCheck();
    };
    sweep.PointRead = [this](int i) { RMT_DTP_Point = i; };
    // The opening requests, then the screen shows the transmitter on.
    bool opened = sweep.Step();
    if (opened)
        refreshFromOtherThread(false);
    while (opened && sweep.Step()) {
    }
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        RF_On = false;
        out->NumberOfPoints = rmtParams_.dtpSteps;
        for (int i = 0; i < sweep.PointsRead() && i < DIST_VectorCapacity; ++i)
            out->Points[i].Value = sweep.Pim.Points[i].Value;
    }
    static const int kStatus[5] = {0, -3, -6, -7, -4};
    static const int kResult[5] = {0, -101, -102, -103, -104};
    switch (sweep.Result()) {
    case DTX_HalfSweep::Outcome::Done:
        return 0;
    case DTX_HalfSweep::Outcome::Cancelled:
        rmtFinal_ = 4;
        return -100;
    case DTX_HalfSweep::Outcome::Refused: {
        const int check = std::clamp(sweep.Refusal(), 1, 4);
        rmtFinal_ = kStatus[check];
        return kResult[check];
    }
    case DTX_HalfSweep::Outcome::HighPim:
        rmtFinal_ = -5;
        return -5;
    default:
        rmtFinal_ = -8;
        return -8;
    }
}

int DTX_Form::DTX_RMT_DTF_GetNewReadingAndProcess()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_HaveValidData = false;
        if (!DTF_Calibrated) {
            rmtFinal_ = -2;
            return -2;
        }
    }
    RMT_Status = 2;
    std::vector<float> buffer(size_t(std::max(rmtParams_.dtfPoints, 1)) * 2);
    auto* sweep = reinterpret_cast<float(*)[2]>(buffer.data());
    const int rc = DTX_RMT_DTF_TakeData(sweep);
    if (rc == -100)
        return 0;  // the abort is reported at the end of the sweep
    if (rc != 0)
        return -1;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    processFault(rmtParams_, sweep);
    DTF_HaveValidData = true;
    return 0;
}

int DTX_Form::DTX_RMT_DTF_TakeData(float out[][2])
{
    if (!Gp_Generator || !Gp_Receiver) {
        rmtFinal_ = -8;
        return -1;
    }
    DTX_HalfSweep sweep(DTX_HalfSweep::Half::Fault, rmtParams_, Gp_Generator, Gp_Receiver, 64);
    sweep.Cancelled = [this] { return RMT_Abort.load(); };
    sweep.PointRead = [this](int i) { RMT_DTF_Point = i; };
    while (sweep.Step()) {
    }
    for (int i = 0; i < sweep.PointsRead(); ++i) {
        out[i][0] = sweep.Fault[size_t(i) * 2];
        out[i][1] = sweep.Fault[size_t(i) * 2 + 1];
    }
    switch (sweep.Result()) {
    case DTX_HalfSweep::Outcome::Done:
        return 0;
    case DTX_HalfSweep::Outcome::Cancelled:
        return -100;
    default: {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        RF_On = false;
        rmtFinal_ = -8;
        return -8;
    }
    }
}

int DTX_Form::DTX_RMT_AbortSweep()
{
    RMT_Abort = true;
    return 0;
}

int DTX_Form::DTX_RMT_GetParameter(int id, double* value)
{
    switch (id) {
    case 1: *value = RMT_Status; return 0;
    case 19: *value = RMT_DTP_Point; return 0;
    case 20: *value = RMT_DTF_Point; return 0;
    default: break;
    }
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    switch (id) {
    case 2: *value = DTP_Calibrated ? 1 : 0; break;
    case 3: *value = DTF_Calibrated ? 1 : 0; break;
    case 4: *value = DTP_Active ? 1 : 0; break;
    case 5: *value = DTF_Active ? 1 : 0; break;
    case 6: *value = DTP_TxPowerLevel; break;
    case 7: *value = Graph_StartDistance; break;
    case 8: *value = Graph_EndDistance; break;
    case 9: *value = DisplayAntenna ? 1 : 0; break;
    case 10: *value = AntennaDistance; break;
    case 11: *value = DTP_PIM; break;
    case 15: *value = DTP_HaveValidData ? 1 : 0; break;
    case 16: *value = DTF_HaveValidData ? 1 : 0; break;
    case 17: *value = DTP_NumberOfSteps; break;
    case 18: *value = DTF_NumberOfPoints; break;
    default: break;
    }
    return 0;
}

int DTX_Form::DTX_RMT_GetGraph(std::string* reply)
{
    std::printf("DTX_Form::DTX_RMT_GetGraph(): Entring\n");
    GraphData_X_3Y data;
    data.Name = "DTX";
    data.NumberOfYs = 2;
    std::string text;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const int n = std::max(DTP_DistanceData.NumberOfPoints, DTF_DistanceData.NumberOfPoints);
        std::printf("DTX_Form::DTX_GetGraph(): NOP = %d\n", n);
        for (int i = 0; i < n; ++i) {
            double x = 0.0, y1 = 0.0, y2 = 0.0;
            if (DTF_HaveValidData)
                x = DTF_DistanceData.Points[i].GetDistance(DIST_Meters);
            else if (DTP_HaveValidData)
                x = DTP_DistanceData.Points[i].GetDistance(DIST_Meters);
            if (DTP_HaveValidData)
                y1 = finiteOr(DTP_DistanceData.Points[i].Value, -140.0, -60.0);
            if (DTF_HaveValidData)
                y2 = -finiteOr(DTF_DistanceData.Points[i].Value, -40.25, 0.0);
            data.AppendDataPoint2(x, y1, y2);
        }
    }
    data.ToJson(&text);
    const std::string path = "/pim/reports/temp/DTXGraph.txt";
    std::ofstream file(platform::devicePath(path), std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        std::printf("DTX_Form::DTX_RMT_GetGraph(): could not write %s\n", path.c_str());
    *reply = "OK";
    std::printf("DTX_Form::DTX_RMT_GetGraph(): Exiting\n");
    return 0;
}

int DTX_Form::DTX_RMT_GetSetting(std::string* reply)
{
    MeasurementSetup setup;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        setup.DTX_StartDist = Graph_StartDistance;
        setup.DTX_EndDist = Graph_EndDistance;
        setup.DTX_AntActive = DisplayAntenna;
        setup.DTX_AntDist = AntennaDistance;
        setup.DTP_Active = DTP_Active;
        setup.DTP_Calibrated = DTP_Calibrated;
        setup.DTP_HaveValidData = DTP_HaveValidData;
        setup.DTP_TxPowerLevel = DTP_TxPowerLevel;
        setup.DTP_IM = DTP_PIM;
        setup.DTF_Active = DTF_Active;
        setup.DTF_Calibrated = DTF_Calibrated;
        setup.DTF_HaveValidData = DTF_HaveValidData;
        setup.DTP_PIMUnits = PIM_Units == 0 ? 2 : PIM_Units == 1 ? 1 : 0;
        setup.DTF_RLossUnits = VSWR_Units == 0 ? 4 : VSWR_Units == 1 ? 3 : 0;
        setup.DTX_DistUnits = Distance_Units == 1 ? 6 : Distance_Units == 2 ? 7 : 0;
    }
    DJsonEncoder encoder;
    encoder.Clear();
    setup.DTX_ToJSON(&encoder);
    *reply = encoder.GetJSON();
    std::printf("DTX_Form::DTX_RMT_GetSetting(): Respons = %s\n", reply->c_str());
    return 0;
}

namespace {

enum class Kind { Real, Integer, Boolean };

struct Member {
    const char* name;
    Kind kind;
};

// Every DTX member a client may send, with the JSON type it must have.
const Member kMembers[] = {
    {"DTX_StartDist", Kind::Real},   {"DTX_EndDist", Kind::Real},          {"DTX_AntActive", Kind::Boolean},
    {"DTX_AntDist", Kind::Real},     {"DTP_Active", Kind::Boolean},        {"DTP_Calibrated", Kind::Boolean},
    {"DTP_HaveValidData", Kind::Boolean}, {"DTP_TxPowerLevel", Kind::Real}, {"DTP_IM", Kind::Integer},
    {"DTF_Active", Kind::Boolean},   {"DTF_Calibrated", Kind::Boolean},    {"DTF_HaveValidData", Kind::Boolean},
    {"DTP_PIMUnits", Kind::Integer}, {"DTF_RLossUnits", Kind::Integer},    {"DTX_DistUnits", Kind::Integer},
};

bool typeFits(const json_t* value, Kind kind)
{
    switch (kind) {
    case Kind::Real: return json_is_number(value);
    case Kind::Integer: return json_is_integer(value);
    case Kind::Boolean: return json_is_boolean(value);
    }
    return false;
}

}  // namespace

int DTX_Form::DTX_RMT_SetSetting(const json_t* settings, std::string* reply)
{
    reply->clear();
    if (!settings || !json_is_object(settings))
        return -1;
    for (const Member& m : kMembers) {
        const json_t* v = json_object_get(settings, m.name);
        if (v && !typeFits(v, m.kind)) {
            std::printf("DTX_Form::DTX_RMT_SetSetting(): %s refused (type)\n", m.name);
            return -1;
        }
    }
    if (SweepRunning()) {
        std::printf("DTX_Form::DTX_RMT_SetSetting(): refused, a distance sweep is running\n");
        return -1;
    }
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    MeasurementSetup setup;
    setup.DTX_StartDist = Graph_StartDistance;
    setup.DTX_EndDist = Graph_EndDistance;
    setup.DTX_AntActive = DisplayAntenna;
    setup.DTX_AntDist = AntennaDistance;
    setup.DTP_Active = DTP_Active;
    setup.DTP_TxPowerLevel = DTP_TxPowerLevel;
    setup.DTP_IM = DTP_PIM;
    setup.DTF_Active = DTF_Active;
    setup.DTP_PIMUnits = PIM_Units == 1 ? 1 : 2;
    setup.DTF_RLossUnits = VSWR_Units == 1 ? 3 : 4;
    setup.DTX_DistUnits = Distance_Units == 2 ? 7 : 6;
    setup.DTX_FromJSON(settings);
    const struct {
        const char* name;
        bool ok;
    } checks[] = {
        {"DTX_StartDist", DistanceAllowed(setup.DTX_StartDist)},
        {"DTX_EndDist", DistanceAllowed(setup.DTX_EndDist) && setup.DTX_EndDist > setup.DTX_StartDist},
        {"DTX_AntDist", DistanceAllowed(setup.DTX_AntDist)},
        {"DTP_TxPowerLevel", PowerAllowed(setup.DTP_TxPowerLevel)},
    };
    for (const auto& c : checks) {
        if (!c.ok) {
            std::printf("DTX_Form::DTX_RMT_SetSetting(): %s refused\n", c.name);
            return -1;
        }
    }
    // The calibrated and valid-data members are not taken: a client cannot
    // mark a half calibrated that holds no calibration.
    Graph_StartDistance = setup.DTX_StartDist;
    Graph_EndDistance = setup.DTX_EndDist;
    DisplayAntenna = setup.DTX_AntActive;
    AntennaDistance = setup.DTX_AntDist;
    DTP_Active = setup.DTP_Active;
    DTP_TxPowerLevel = setup.DTP_TxPowerLevel;
    DTP_PIM = setup.DTP_IM;
    DTF_Active = setup.DTF_Active;
    Distance_Units = setup.DTX_DistUnits == 7 ? 2 : 1;
    PIM_Units = setup.DTP_PIMUnits == 1 ? 1 : 0;
    VSWR_Units = setup.DTF_RLossUnits == 3 ? 1 : 0;
    return 0;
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
    h.dtxBusy = [this] { return Busy.load(); };
    h.dtxShow = [this] { show(); };
    h.dtxSet = [this](int id, double v) { return SetSCPI_Parameter(id, v); };
    h.dtxGet = [this](int id, double* v) { return GetSCPI_Parameter(id, v); };
    h.dtxGetData = [this](int id, double* values, int* count) { return GetSCPI_DoubleData(id, values, count); };
    STATE_RegisterParticipant(SETUP_DTX, [this] { return SaveSetUpData(); }, [this] { return LoadSetUpData(); });
}
