// The PIM-vs-time screen's remote side: mailbox events on the GUI thread,
// value settings and queries on the SCPI thread, the test-time settings of
// JSON clients, and recording into the report.
#include "measure/pim/PIMvsTime_Form.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Buzzer.h"
#include "foundation/DJson.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/PimTestPoint.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "toolkit/DRangeTrace.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxSCPIValues = 5050;

bool testTimeAllowed(double seconds)
{
    return std::isfinite(seconds) && seconds >= 2.0 && seconds <= 240.0;
}

}  // namespace

void PIMvsTime_Form::customEvent(QEvent* event)
{
    if (event->type() != RMT_EVENT_TYPE)
        return;
    const int code = static_cast<RemoteCommandEvent*>(event)->Code();
    printf("PIMvsTime Got Event  1234, data = %d\n", code);
    // A setting made before this command is carried out first.
    runPendingRemoteWork();
    switch (code) {
    case RMT_CMD_PVT_START:
        show();
        Start();
        raise();
        letEventsRun();
        break;
    case RMT_CMD_PVT_NOISE:
        show();
        StartTxOff();
        raise();
        letEventsRun();
        break;
    case RMT_CMD_PVT_STOP:
        Stop();
        letEventsRun();
        break;
    case RMT_CMD_PVT_REFRESH:
        UpdateScreen();
        letEventsRun();
        break;
    case RMT_CMD_LEAVE:
        printf("PIMvsTime_Form::RMT_DoCMD(): case SCPI_CMD_EXIT :\n");
        Local();
        Exit();
        break;
    default:
        break;
    }
}

void PIMvsTime_Form::runPendingRemoteWork()
{
    if (!remoteWorkPending_.exchange(false))
        return;
    Stop();
    buzzerOff();
    btn_ReportPlot->hide();
    setTimeAxis();
    UpdateScreen();
}

int PIMvsTime_Form::RMT_Set(int id, double value)
{
    if (id != 5)
        return 3;
    if (!testTimeAllowed(value)) {
        printf("PIMvsTime_Form::RMT_Set(): test time %f refused\n", value);
        return -1;
    }
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        CTestTime = static_cast<int>(std::trunc(value));
    }
    // The stop and refresh belong to the GUI thread; nothing waits for them.
    remoteWorkPending_ = true;
    QMetaObject::invokeMethod(this, [this] { runPendingRemoteWork(); }, Qt::QueuedConnection);
    return 0;
}

double PIMvsTime_Form::peakPIMdBm() const
{
    double lo = 0.0, hi = 0.0;
    Graph->PIMTrace->GetYRange(&lo, &hi);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    return (tp && tp->Units == 0) ? hi + tp->TargetTxPower : hi;
}

int PIMvsTime_Form::RMT_Get(int id, double* out)
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    switch (id) {
    case 5:
        *out = CTestTime;
        return 0;
    case 7:
    case 8:
        *out = Running.load() == 1 ? 1.0 : 0.0;
        return 0;
    case 6:
    case 9:
        return 0;
    case 10:
    case 11:
        if (!HaveData || Graph->PIMTrace->isEmpty()) {
            *out = 0.0;
            return 4;
        }
        *out = peakPIMdBm();
        if (id == 11)
            *out -= tp ? tp->TargetTxPower : 0.0;
        return 0;
    default:
        return 2;
    }
}

int PIMvsTime_Form::GetSCPI_DoubleData(int id, double* values, int* count)
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    auto copyY = [&](DTrace* trace) {
        const int n = std::min(trace->count(), kMaxSCPIValues);
        for (int i = 0; i < n; ++i)
            values[i] = trace->at(i)->Y;
        *count = n;
        return 0;
    };
    switch (id) {
    case 501:
        return copyY(Graph->PIMTrace);
    case 502:
        return copyY(Graph->RLossTrace);
    case 503: {
        double first = 0.0, last = 0.0;
        Graph->PIMTrace->GetXRange(&first, &last);
        values[0] = first;
        values[1] = last;
        values[2] = Graph->PIMTrace->count();
        *count = 3;
        return 0;
    }
    default:
        return 3;
    }
}

int PIMvsTime_Form::RMT_DoCMD(int code)
{
    printf("PIMvsTime_Form::RMT_DoCMD(): Entered\n");
    switch (code) {
    case 2:
        letEventsRun();
        Stop();
        letEventsRun();
        return 0;
    case 4:
        letEventsRun();
        btn_ReportPlot->hide();
        UpdateScreen();
        letEventsRun();
        return 0;
    case 1:
        if (Running.load() == 1)
            Stop();
        btn_StartPlot->click();
        return 0;
    default:
        return 1;
    }
}

int PIMvsTime_Form::PVT_RMT_GetSetting(std::string* reply)
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    MeasurementSetup setup;
    setup.PRL_TestTime = CTestTime;
    DJsonEncoder encoder;
    setup.PRL_ToJSON(&encoder);
    *reply = encoder.GetJSON();
    printf("PIMvsTime_Form::PVT_RMT_GetSetting(): Respons = %s\n", reply->c_str());
    return 0;
}

int PIMvsTime_Form::PVT_RMT_SetSetting(const json_t* settings, std::string* reply)
{
    reply->clear();
    // Only a member that is present changes the test time, and only to a
    // value the keypad would take.
    const json_t* member = settings ? json_object_get(settings, "PRL_TestTime") : nullptr;
    if (!member)
        return 0;
    const double seconds = json_is_number(member) ? json_number_value(member) : NAN;
    if (!testTimeAllowed(seconds)) {
        printf("PIMvsTime_Form::PVT_RMT_SetSetting(): PRL_TestTime refused\n");
        *reply = "Error -1: In PVT_RMT_SetSetting";
        return -1;
    }
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    CTestTime = static_cast<int>(std::trunc(seconds));
    return 0;
}

// ---- Recording ----------------------------------------------------------------------
// The report database is not part of this build yet: the recordings print
// what they would record and record nothing.

int PIMvsTime_Form::RMT_RecordTestInfo()
{
    printf("<><><><><> PIMvsTime_Form::RecoredReading(): Starting New PIM Vs Time Table\n");
    printf("PIMvsTime_Form::RMT_RecordTestInfo(): no report database\n");
    return 0;
}

int PIMvsTime_Form::RMT_RecordPoint(const json_t*, std::string* reply)
{
    reply->clear();
    printf("PIMvsTime_Form::RMT_RecordPoint(): no report database\n");
    return 0;
}

void PIMvsTime_Form::RecoredReading()
{
    buzzerOff();
    printf("PIMvsTime_Form::RecoredReading(): no report database\n");
}
