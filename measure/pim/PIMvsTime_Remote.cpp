// The PIM-vs-time screen's remote side: mailbox events on the GUI thread,
// value settings and queries on the SCPI thread, the test-time settings of
// JSON clients, and recording into the report.
#include "measure/pim/PIMvsTime_Form.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "foundation/Buzzer.h"
#include "foundation/DJson.h"
#include "foundation/DMath.h"
#include "foundation/DToolBox.h"
#include "foundation/GraphDocument.h"
#include "foundation/MeasurementEngine.h"
#include "platform/DevicePath.h"
#include "reports/ReportText.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/PimTestPoint.h"
#include "foundation/ReportNeedFlags.h"
#include "foundation/Settings.h"
#include "foundation/VSWR.h"
#include "reports/SQLREP_QT_Interface.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "toolkit/MessageBoxes.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PimSetUpRecord.h"
#include "toolkit/DRangeTrace.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Cap on the readings that queries 501 and 502 copy out, so the caller's array needs room for this
// many; a longer run is cut to its first 5050.
constexpr int kMaxSCPIValues = 5050;

// Both remote setters, RMT_Set and PVT_RMT_SetSetting, check through here, so they accept the same
// range.
bool testTimeAllowed(double seconds)
{
    return PVT_ContTestTimeRange.Allows(seconds);
}

}  // namespace

// Runs on the GUI thread, from customEvent. startOrigin_ reads Remote only while the start call
// runs and is then put back, so a later start from the screen is not taken for a remote one. If
// Running is still 0 afterwards no test began, and the set-up is sent to the hardware here
// instead.
void PIMvsTime_Form::startRemote(bool txOff)
{
    showScreen(false, false);
    setUpLost_ = true;
    startOrigin_ = MeasurementOrigin::Remote;
    if (txOff)
        StartTxOff();
    else
        Start();
    startOrigin_ = MeasurementOrigin::Local;
    if (Running.load() == 0)
        sendSetUpToHardware();
    raise();
}

void PIMvsTime_Form::customEvent(QEvent* event)
{
    if (event->type() != RMT_EVENT_TYPE)
        return;
    const int code = static_cast<RemoteCommandEvent*>(event)->Code();
    printf("PIMvsTime Got Event  1234, data = %d\n", code);
    // A setting made before this command is carried out first.
    runPendingRemoteWork();
    switch (code) {
    // The finished test stays on the plot until the run begins: a start
    // that does not run leaves it as it was.
    case RMT_CMD_PVT_START:
        startRemote(false);
        break;
    case RMT_CMD_PVT_NOISE:
        startRemote(true);
        break;
    case RMT_CMD_PVT_STOP:
        Stop();
        break;
    case RMT_CMD_PVT_REFRESH:
        UpdateScreen();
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
    // Work is left pending by RMT_Set and can be reached by its queued call or by the next remote
    // command. The exchange lets whichever comes first do it and makes the other return, so a late
    // queued call cannot stop a run started in between.
    if (!remoteWorkPending_.exchange(false))
        return;
    Stop();
    buzzerOff();
    btn_ReportPlot->hide();
    setTimeAxis();
    UpdateScreen();
}

// Id 5, the test time in seconds, is the one setting taken here. Returns 0 when stored, -1 when
// out of range and 3 for another id.
int PIMvsTime_Form::RMT_Set(int id, double value)
{
    if (id != 5)
        return 3;
    if (!testTimeAllowed(value)) {
        printf("PIMvsTime_Form::RMT_Set(): test time %f refused\n", value);
        return -1;
    }
    {
        // The lock covers just the store and is released before the GUI work is queued. The range
        // check saw the unrounded value; the fraction is then dropped, so 45.9 is stored as 45.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        CTestTime = static_cast<int>(std::trunc(value));
    }
    // The stop and refresh belong to the GUI thread; nothing waits for them.
    remoteWorkPending_ = true;
    // The flag is raised before this call is queued; the other way round, the GUI thread could run
    // it first, find nothing pending and skip the stop.
    QMetaObject::invokeMethod(this, [this] { runPendingRemoteWork(); }, Qt::QueuedConnection);
    return 0;
}

// Gives dBm whatever the plot shows. With Units 0 the live trace holds dBc, so the test point's
// power is added back: a top of -160 at 43 dBm gives -117 dBm.
double PIMvsTime_Form::peakPIMdBm() const
{
    // The test the engine holds keeps the level it measured.
    if (!LiveScreenMode)
        return engine_->PeakPIMdBm();
    double lo = 0.0, hi = 0.0;
    Graph->PIMTrace->GetYRange(&lo, &hi);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    return (tp && tp->Units == 0) ? hi + tp->TargetTxPower : hi;
}

// Returns 0 when the id is answered, 4 when there is no result to give and 2 for an unknown id.
int PIMvsTime_Form::RMT_Get(int id, double* out)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    switch (id) {
    case 5:
        *out = CTestTime;
        return 0;
    // Both ids report whether a test runs; a Running value other than 1 reads as 0.
    case 7:
    case 8:
        *out = Running.load() == 1 ? 1.0 : 0.0;
        return 0;
    case 6:
    case 9:
        return 0;
    // Id 10 is the peak in dBm and id 11 the same peak in dBc: -110 dBm measured at 43 dBm is
    // answered as -153. The live screen is judged by its trace and a timed test by the engine's
    // readings, matching where peakPIMdBm looks.
    case 10:
    case 11:
        // No result while the transmitter may still be on.
        if (!HaveData || resultWithheld() ||
            (LiveScreenMode ? Graph->PIMTrace->isEmpty() : engine_->ReadingCount() == 0)) {
            *out = 0.0;
            return 4;
        }
        *out = peakPIMdBm();
        // dBc against the power the test was measured at.
        if (id == 11)
            *out -= LiveScreenMode ? (tp ? tp->TargetTxPower : 0.0) : engine_->Settings().TxPower;
        return 0;
    default:
        return 2;
    }
}

// 501 gives the PIM levels, 502 the right-axis values and 503 three numbers: first time, last time
// and number of readings. An unknown id returns 3 and leaves values and count untouched.
int PIMvsTime_Form::GetSCPI_DoubleData(int id, double* values, int* count)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    // While the transmitter may still be on, or the plot is the last test's
    // under a start that has not begun, the answers are those of no test.
    const bool none = resultWithheld();
    if (LiveScreenMode) {
        // The live screen's history, as its plot shows it.
        auto copyY = [&](DTrace* trace) {
            // When the result is withheld the count is 0 and the call still returns 0, so a client
            // sees an empty list and not an error.
            const int n = none ? 0 : std::min(trace->count(), kMaxSCPIValues);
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
            if (!none)
                Graph->PIMTrace->GetXRange(&first, &last);
            values[0] = first;
            values[1] = last;
            values[2] = none ? 0 : Graph->PIMTrace->count();
            *count = 3;
            return 0;
        }
        default:
            return 3;
        }
    }
    // The test the engine holds, in the units of now: its levels as
    // measured, against the power it was measured at.
    const std::vector<PIMvsTimePoint> readings = none ? std::vector<PIMvsTimePoint>{} : engine_->Readings();
    // Conversion needs the settings the test ran with, because the power may have been changed
    // since; only the display units come from the present test point, or from the test itself when
    // there is none.
    const PIMvsTimeSettings measured = engine_->Settings();
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    const int units = tp ? tp->Units : measured.PIMUnits;
    switch (id) {
    case 501: {
        const int n = std::min(int(readings.size()), kMaxSCPIValues);
        for (int i = 0; i < n; ++i)
            values[i] = PIMvsTimeEngine::PimIn(readings[size_t(i)], measured, units);
        *count = n;
        return 0;
    }
    // Readings without a right-axis value are skipped, so this list can be shorter than that of
    // 501 and the two cannot be paired by index.
    case 502: {
        int n = 0;
        for (const PIMvsTimePoint& p : readings)
            if (p.HasRight && n < kMaxSCPIValues)
                values[n++] = PIMvsTimeEngine::RightIn(p, SavedSettings.VSWR_Units);
        *count = n;
        return 0;
    }
    case 503:
        values[0] = readings.empty() ? 0.0 : readings.front().T;
        values[1] = readings.empty() ? 0.0 : readings.back().T;
        // This is the full number of readings, not cut to kMaxSCPIValues, so it can exceed the
        // count that 501 returns.
        values[2] = double(readings.size());
        *count = 3;
        return 0;
    default:
        return 3;
    }
}

int PIMvsTime_Form::RMT_DoCMD(int code)
{
    printf("PIMvsTime_Form::RMT_DoCMD(): Entered\n");
    switch (code) {
    case 2:
        Stop();
        return 0;
    case 4:
        btn_ReportPlot->hide();
        UpdateScreen();
        return 0;
    // A running test is stopped first, then the start goes through the button as if pressed. The 0
    // says that the command was known, not that a run began: click() does nothing on a disabled
    // button.
    case 1:
        if (Running.load() == 1)
            Stop();
        btn_StartPlot->click();
        return 0;
    default:
        return 1;
    }
}

// Only the test time is filled in from this screen; the rest of the set-up keeps the values a new
// MeasurementSetup has.
int PIMvsTime_Form::PVT_RMT_GetSetting(std::string* reply)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    MeasurementSetup setup;
    setup.PRL_TestTime = CTestTime;
    DJsonEncoder encoder;
    setup.PRL_ToJSON(&encoder);
    *reply = encoder.GetJSON();
    printf("PIMvsTime_Form::PVT_RMT_GetSetting(): Respons = %s\n", reply->c_str());
    return 0;
}

// Returns 0 with an empty reply when the time was stored or the member is absent, and -1 with an
// error text when it is refused. Unlike RMT_Set it leaves no pending work, so nothing here stops a
// test or redraws the plot.
int PIMvsTime_Form::PVT_RMT_SetSetting(const json_t* settings, std::string* reply)
{
    reply->clear();
    // Only a member that is present changes the test time, and only to a
    // value the keypad would take.
    const json_t* member = settings ? json_object_get(settings, "PRL_TestTime") : nullptr;
    if (!member)
        return 0;
    // A member that is not a number becomes NAN, so it goes through the same check and the same
    // error reply as a number.
    const double seconds = json_is_number(member) ? json_number_value(member) : NAN;
    if (!testTimeAllowed(seconds)) {
        printf("PIMvsTime_Form::PVT_RMT_SetSetting(): PRL_TestTime refused\n");
        *reply = "Error -1: In PVT_RMT_SetSetting";
        return -1;
    }
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    CTestTime = static_cast<int>(std::trunc(seconds));
    return 0;
}

// ---- Recording ----------------------------------------------------------------------

namespace {

void copyField(char* dest, size_t size, const std::string& text)
{
    // Text too long for the column is cut to size - 1 characters and still terminated. The fixed
    // format keeps a percent sign in a label or comment literal.
    snprintf(dest, size, "%s", text.c_str());
}

// The level must be in dBm, not dBc, and tp must not be null; the callers check it first.
int passFail(double pimDBm, const PimTestPoint* tp)
{
    return ReportText::State(pimDBm, tp->PassIMLevel, tp->MargIMLevel);
}

}  // namespace

// Adds the set-up row that the recorded points belong to. A result other than 0 means failure, and
// callers then store no point. It takes no lock itself.
int PIMvsTime_Form::addTestInfo()
{
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return -1;
    _PIM_RLoss_ setup{};
    PIMREC_FillSetUp(&setup, *tp, (Gp_VSWR && Gp_VSWR->Enabled) ? 1 : 0);
    setup.TestLength = CTestTime;
    setup.SampleIntervel = 0.2;
    return SQLREP_Add_PIM_RLoss_vs_Time(&setup);
}

int PIMvsTime_Form::RMT_RecordTestInfo()
{
    printf("<><><><><> PIMvsTime_Form::RecoredReading(): Starting New PIM Vs Time Table\n");
    // RMT_RecordPoint calls this with the lock already held, so the mutex must let one thread lock
    // it twice.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return addTestInfo();
}

// Redraws the client's graph from its file and records it as one point. Every path returns 0 with
// an empty reply, whether or not something was recorded.
int PIMvsTime_Form::RMT_RecordPoint(const json_t* request, std::string* reply)
{
    reply->clear();
    // A missing member or one that is not a string reads as empty text, and longer text is cut to
    // 259 characters.
    auto member = [&](const char* name) {
        const json_t* m = request ? json_object_get(request, name) : nullptr;
        std::string text = (m && json_is_string(m)) ? json_string_value(m) : "";
        return text.substr(0, 259);
    };
    const std::string comment = member("Comment"), label = member("Label"), file = member("GraphFile");

    // The client's file: confined to the scratch folder, a regular file of
    // at most 1 MB. A refused, missing or unparsable file records nothing.
    std::string path, why, text;
    if (!platform::resolveClientPath(file, "/pim/reports/temp", path, &why)) {
        printf("PIMvsTime_Form::RMT_RecordPoint(): refused path \"%s\": %s\n", file.c_str(), why.c_str());
        return 0;
    }
    if (REMREP_LoadGraphJSON_FromFile(path, &text) != 0)
        return 0;
    printf("Got JSON:\n%s\n\n\n", text.c_str());
    ::Graph document;
    document.Initialize();
    if (document.FromJSON_String(text) != 0 || !document.Data) {
        printf("PIMvsTime_Form::RMT_RecordPoint(): no graph in \"%s\"\n", file.c_str());
        return 0;
    }

    // The lock is taken only now, so loading and parsing the client's file do not hold up other
    // threads. From here on it also keeps the test point steady until the record is stored.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    // No record while the transmitter may still be on.
    if (!tp || MEAS_TxMayBeOn())
        return 0;
    if (SQLREP_PRLT_NeedNewTestInfo == 1 && RMT_RecordTestInfo() != 0)
        return 0;

    // The record is drawn in this graph and not in the one on screen. It is used again for each
    // record, so the last one's points must be cleared first.
    PIMvsTimeGraph* g = recordGraph_;
    g->PIMTrace->clear();
    g->RLossTrace->clear();
    const double testTime = document.Setup ? document.Setup->PRL_TestTime : 30.0;
    g->SetXScale(0, testTime);
    const double P = DTOOL_RoundToFloat(tp->TargetTxPower);
    const int yl = document.Config ? document.Config->YL_Units : 0;
    const int yr = document.Config ? document.Config->YR_Units : 0;
    // The client's 1 is dBm and its 2 is dBc, which the graph knows as 1 and 0. With another value
    // the graph keeps the units it had.
    if (yl == 1 || yl == 2)
        g->SetPIMUnits(yl == 1 ? 1 : 0, tp->PassIMLevel, tp->MargIMLevel, P);
    // Only this graph's right axis follows the client; the user's units stay.
    if (yr == 3)
        g->SetRLossUnits(2);
    else if (yr == 4)
        g->SetRLossUnits(1);

    // Both start outside the usable range so that the first accepted point replaces them. With no
    // accepted point the record gets a peak of -200 and, after clamping, a return loss of 24.
    double peak = -200.0, lowest = 100.0;
    // The point count is a number from the client's file; bounding it by the array's real size
    // prevents reading past the end.
    const int n = std::min<int>(document.Data->NumberOfPoints, int(document.Data->Data.size()));
    for (int i = 0; i < n; ++i) {
        const DataPoint_X_3Y& p = document.Data->Data[size_t(i)];
        if (p.T != 1)
            continue;
        const double y1 = std::clamp(p.Y1, -140.0, -60.0);
        // The peak is taken in dBm, before the change to dBc, because the record and its limits
        // are in dBm. At 43 dBm a level of -110 is plotted as -153 but still counts as -110.
        peak = std::max(peak, y1);
        const double value = yl == 2 ? y1 - P : y1;
        g->PIMTrace->append(new DPoint(p.X, value));
        printf("REMREP_GenerateGraph_RVF(): Data point %d, T=%.1f, PIM=%.1f, RLoss=%.1f\n", i, p.X, value, p.Y2);
        lowest = std::min(lowest, p.Y2);
        // The file holds return loss in dB, and this axis shows VSWR: 20 dB becomes about 1.22. A
        // result that is not finite is plotted as 9, the top of the range.
        if (yr == 3) {
            double v = 9.0;
            DMATH_RF_RLOSS_To_VSWR(p.Y2, &v);
            g->RLossTrace->append(new DPoint(p.X, std::clamp(std::isfinite(v) ? v : 9.0, 1.0, 9.0)));
        } else if (yr == 4) {
            g->RLossTrace->append(new DPoint(p.X, std::clamp(p.Y2, 0.0, 24.0)));
        }
    }

    // The callback receives the name of the stored graph file and writes the row that refers to
    // it; its result is the database call's.
    const int rc = RPTUI_StoreRecord(g, [&](const std::string& graphFile) {
        _PIM_RLOSS_POINT point{};
        copyField(point.TestPoint, sizeof point.TestPoint, label);
        copyField(point.Comment, sizeof point.Comment, comment);
        copyField(point.GraphFileName, sizeof point.GraphFileName, graphFile);
        point.PIM = peak;
        point.PeakPIM = peak;
        point.RLoss = std::clamp(lowest, 0.0, 24.0);
        point.SweepTime = testTime;
        point.PassFail = passFail(peak, tp);
        point.TxOn = 1;
        return SQLREP_Add_PIM_RLoss_Point_vs_Time(&point);
    });
    if (rc != 0)
        printf("PIMvsTime_Form::RMT_RecordPoint(): Could not record into the report.\n");
    return 0;
}

double PIMvsTime_Form::worstRLossDB() const
{
    // The smallest return loss the run plotted, or its largest VSWR
    // converted back: as it was measured, whatever the units of now.
    if (!Gp_VSWR || !Gp_VSWR->Enabled)
        return 0.0;
    const std::vector<PIMvsTimePoint> readings = engine_->Readings();
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (const PIMvsTimePoint& p : readings) {
        if (!p.HasRight)
            continue;
        lo = any ? std::min(lo, p.Right) : p.Right;
        hi = any ? std::max(hi, p.Right) : p.Right;
        any = true;
    }
    if (!any)
        return 0.0;
    // VSWR rises as return loss falls, so the worst reading is the largest VSWR. 1.5 converts to
    // 20 log10(2.5 / 0.5), about 14 dB; at 1 or below the division is avoided and 24 is used.
    double rloss = lo;
    if (engine_->Settings().VSWRUnits == 2)
        rloss = hi > 1.0 ? 20.0 * std::log10((hi + 1.0) / (hi - 1.0)) : 24.0;
    return std::clamp(rloss, 0.0, 24.0);
}

void PIMvsTime_Form::RecoredReading()
{
    buzzerOff();
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    // Only a finished test on screen is recorded, and only once the
    // transmitter is known off.
    if (!tp || !HaveData || resultWithheld())
        return;
    // The set-up row, when one is due, is added inside the callback and before the point. If it
    // fails, its code is returned and the point is not written.
    RPTUI_RecordReading(Graph, [&](const std::string& label, const std::string& comment, const std::string& graphFile) {
        if (SQLREP_PRLT_NeedNewTestInfo == 1) {
            printf("PIMvsTime_Form::RecoredReading(): Starting New PIM & RLoss Test Table\n");
            if (const int rc = addTestInfo())
                return rc;
        }
        _PIM_RLOSS_POINT point{};
        point.SweepTime = CTestTime;
        point.TxOn = 1;
        copyField(point.TestPoint, sizeof point.TestPoint, label);
        copyField(point.Comment, sizeof point.Comment, comment);
        copyField(point.GraphFileName, sizeof point.GraphFileName, graphFile);
        point.RLoss = worstRLossDB();
        point.PIM = peakPIMdBm();
        point.PeakPIM = point.PIM;
        point.PassFail = passFail(point.PIM, tp);
        return SQLREP_Add_PIM_RLoss_Point_vs_Time(&point);
    });
}

// Writes the older kind of row, which holds the set-up and the result together, so no separate
// set-up row is added first.
int PIMvsTime_Form::RecoredReadingOldUsinPimVsTime()
{
    buzzerOff();
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp || !HaveData || resultWithheld())
        return 0;
    const int recorded =
        RPTUI_RecordReading(Graph, [&](const std::string& label, const std::string& comment, const std::string& graphFile) {
            _PIMvsTime_ test{};
            copyField(test.TestPoint, sizeof test.TestPoint, label);
            copyField(test.Comment, sizeof test.Comment, comment);
            copyField(test.GraphFileName, sizeof test.GraphFileName, graphFile);
            test.TestLength = CTestTime;
            PIMREC_FillSetUp(&test, *tp, (Gp_VSWR && Gp_VSWR->Enabled) ? 1 : 0);
            test.RLoss = worstRLossDB();
            test.PIM = peakPIMdBm();
            test.PIMPassFail = passFail(test.PIM, tp);
            return SQLREP_Add_PIMvsTime(&test);
        });
    // Recorded or cancelled: 0; a refused recording (its box shown): -1.
    return recorded < 0 ? -1 : 0;
}
