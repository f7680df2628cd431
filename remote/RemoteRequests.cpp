#include "remote/RemoteRequests.h"
#include "remote/SCPIServer.h"

#include "core/Global.h"
#include "foundation/DJson.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/GraphDocument.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "measure/distance/DTX_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "platform/DevicePath.h"
#include "reports/SQLReport.h"
#include "reportui/SiteInfo.h"
#include "toolkit/DRangeTrace.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <cstdio>
#include <memory>

const char* const REMREP_ClientFolder = "/pim/reports/temp";

namespace {

// MakeGraph draws on an interference sweep graph of its own, made on the GUI
// thread, never shown, and painted only into files: the screen's graph and a
// sweep running on it stay untouched.
FreqSweepGraph* remoteGraph = nullptr;

std::string format(const char* f, double v)
{
    return SCPISERV_FormatValue(f, v);
}

// Reads the integer "Parameter"; false (no reply) when missing or mistyped.
bool parameter(const json_t* request, int* code)
{
    return DJSON_GetInteger(request, "Parameter", code) == 0;
}

// A client-named file: confined to the scratch folder of the reports.
bool clientPath(const std::string& path, std::string* resolved)
{
    std::string why;
    if (!platform::resolveClientPath(path, REMREP_ClientFolder, *resolved, &why)) {
        std::printf("REMREP: refused path \"%s\": %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace

int REMREP_Initialize()
{
    // The graph is a widget: it must be made on the GUI thread.
    if (!remoteGraph && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        remoteGraph = new FreqSweepGraph(nullptr, "Remote Graph");
        // The size of the screen's graph; noted for renders on other threads.
        remoteGraph->resize(625, 500);
        remoteGraph->SetXScale(remoteGraph->XMin, remoteGraph->XMax);
    }
    return 0;
}

int REMREP_Get_Int(const json_t* request, std::string* reply)
{
    int code = 0;
    if (!parameter(request, &code))
        return -1;
    switch (code) {
    case 1:
        *reply = std::to_string(Gp_Receiver ? Gp_Receiver->NumberOfBands : 0);
        break;
    case 6:
    case 11:
        *reply = std::to_string(Gp_Generator ? Gp_Generator->NumberOfBands : 0);
        break;
    default:
        *reply = "!";
    }
    return 0;
}

int REMREP_Get_Double(const json_t* request, std::string* reply)
{
    int code = 0;
    if (!parameter(request, &code))
        return -1;
    const Receiver* rx = Gp_Receiver;
    const Generator* gen = Gp_Generator;
    double value = 0.0;
    if (code >= 2 && code <= 5 && rx) {
        const int band = (code - 2) / 2;
        value = (code % 2 == 0) ? rx->BandMinFreq[band] : rx->BandMaxFreq[band];
    } else if (code >= 7 && code <= 10 && gen) {
        const int band = (code - 7) / 2;
        value = (code % 2 == 1) ? gen->F1_MinFreq[band] : gen->F1_MaxFreq[band];
    } else if (code >= 12 && code <= 15 && gen) {
        const int band = (code - 12) / 2;
        value = (code % 2 == 0) ? gen->F2_MinFreq[band] : gen->F2_MaxFreq[band];
    } else if (code == 16) {
        *reply = format("%.1f", double(STATUS_BattCharge));
        return 0;
    } else {
        *reply = "!";
        return 0;
    }
    *reply = format("%.3f", value);
    return 0;
}

int REMREP_Get_String(const json_t* request, std::string* reply)
{
    int code = 0;
    if (!parameter(request, &code))
        return -1;
    *reply = "!";
    return 0;
}

int REMREP_GenerateGraph_RVF(const std::string& input, const std::string& output)
{
    std::printf("REMREP_GenerateGraph_RVF(\"%s\"): Entered\n", input.c_str());
    if (!remoteGraph) {
        std::printf("REMREP_GenerateGraph_RVF(): no graph to draw on\n");
        return -1;
    }
    Graph doc;
    doc.Initialize();
    std::string text;
    REMREP_LoadGraphJSON_FromFile(input, &text);
    std::printf("Got JSON:\n%s\n\n\n", text.c_str());
    doc.FromJSON_String(text);

    // Drawn under the lock from whichever thread asks.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    FreqSweepGraph& g = *remoteGraph;
    D3RangeTrace* traces[2] = {g.Band1Trace, g.Band2Trace};
    g.Clear();
    g.YDivisions = 9;
    g.SetXScale(doc.Config->X_Min, doc.Config->X_Max);
    const int units = doc.Config->YL_Units;
    const double power = doc.Setup->TX_Power;
    const double offset = units == 2 ? power : 0.0;
    if (units == 1 || units == 2) {
        g.DisplayUnits = units == 1 ? 1 : 0;
        const QString title = units == 1 ? "dBm" : "dBc";
        g.SetYScale(1, doc.Config->YL_Min - offset, doc.Config->YL_Max - offset);
        for (D3RangeTrace* t : traces) {
            t->YUnits = title;
            t->Limit2 = doc.Setup->IM_PassLimit - offset;
            t->Limit1 = doc.Setup->IM_FailLimit - offset;
        }
    }
    int curve = 1;
    const int n = doc.Data->NumberOfPoints;
    for (int i = 0; i < n; ++i) {
        const DataPoint_X_3Y& p = doc.Data->Data[i];
        if (p.T == 2) {
            ++curve;
        } else if (p.T == 1 && curve <= 2) {
            traces[curve - 1]->append(new DPoint(p.X, units == 2 ? p.Y1 - power : p.Y1));
        }
    }
    const int rc = g.Paint(QString::fromStdString(output), 1, 0, 1);
    std::printf("REMREP_GenerateGraph_RVF(): Done Graph Saved to %s\n", output.c_str());
    return rc;
}

int REMREP_CMD_MakeGraph(const json_t* request, std::string* reply)
{
    std::printf("REMREP_CMD_MakeGraph(): Enterd\n");
    std::string type, input, output;
    if (DJSON_GetString(request, "Type", type, 23) != 0)
        return -1;
    if (DJSON_GetString(request, "InputFile", input, 503) != 0)
        return -2;
    if (DJSON_GetString(request, "OutputFile", output, 503) != 0)
        return -3;
    std::string in, out;
    if (!clientPath(input, &in) || !clientPath(output, &out))
        return -4;
    REMREP_GenerateGraph_RVF(in, out);
    reply->clear();
    return 0;
}

int REMREP_RPT_Get_Int(const json_t* request, std::string* reply)
{
    int code = 0;
    if (!parameter(request, &code))
        return -1;
    int flag = 0;
    switch (code) {
    case 1: flag = SQLREP_HaveSiteInfo; break;
    case 2: flag = SQLREP_HaveSectorInfo; break;
    case 3: flag = SQLREP_PRL_NeedNewTestInfo.load(); break;
    case 4: flag = SQLREP_PRLT_NeedNewTestInfo.load(); break;
    default:
        *reply = "?";
        return 0;
    }
    // Clients read 1 as "the report asks for it", whatever the flag's sense.
    *reply = flag == 0 ? "1" : "0";
    return 0;
}

int REMREP_RPT_AddNewSector(const json_t* request, std::string* reply)
{
    _Sector_ sector{};
    if (DJSON_GetString(request, "Sector", sector.Sector, sizeof sector.Sector) != 0 ||
        DJSON_GetString(request, "Feeder", sector.Feeder, sizeof sector.Feeder) != 0)
        return -1;
    std::printf("REMREP_RPT_AddNewSector() :Sector Info : Sector = %s, Feeder = %s\n", sector.Sector, sector.Feeder);
    // While the report editor runs, a write from here would be lost with
    // its working copy: refused, nothing changes.
    int rc = SQLREP_WriteAllowed();
    if (rc == 0)
        rc = SQLREP_Add_NewSector(&sector, nullptr);
    if (rc == 0)
        SQLREP_HaveSectorInfo = 1;
    *reply = rc == 0 ? "OK" : "Error";
    return rc;
}

int REMREP_RPT_SiteInfo(const json_t* request, std::string*)
{
    std::printf("REMREP_RPT_SiteInfo(): Entering\n");
    // The editor's working copy would lose the row written here.
    if (SQLREP_WriteAllowed() != 0)
        return -1;
    _SiteRepInfo_& s = SQL_SiteInfo;
    // A missing member keeps the stored text; one of another type empties it.
    DJSON_GetString(request, "Company", s.Company, sizeof s.Company);
    DJSON_GetString(request, "Site", s.Site, sizeof s.Site);
    DJSON_GetString(request, "Tech", s.Tech, sizeof s.Tech);
    RPT_FillSiteIdentity(s);
    s.Blank = 0;
    SQLREP_HaveSiteInfo = 1;
    SQLREP_Update_SiteInfo();
    return SQLREP_SetChanged(1);
}

int REMREP_RPT_Do(const json_t* request, std::string* reply)
{
    std::string what;
    if (DJSON_GetString(request, "Do", what, 107) != 0)
        return -1;
    if (what == "AddNewSector")
        return REMREP_RPT_AddNewSector(request, reply);
    if (what == "SiteInfo")
        return REMREP_RPT_SiteInfo(request, reply);
    return 0;
}

// "PRL-Get", "PRL-Set" and "PRL-Do" alike: "Do" names the recording.
int REMREP_PRL_Do(const json_t* request, std::string* reply)
{
    std::string what;
    if (DJSON_GetString(request, "Do", what, 107) != 0)
        return 0;
    if (what == "RecordPoint" && Gp_PIM_RLoss_Form)
        return Gp_PIM_RLoss_Form->RMT_RecordPoint(request, reply);
    if (what == "Record-PVT" && Gp_PIMvsTime_Form)
        return Gp_PIMvsTime_Form->RMT_RecordPoint(request, reply);
    return 0;
}

// "DTX-Do" (StartSweep, AbortSweep, RecoredReading), "DTX-Get",
// "DTX-GetGraph", "DTX-GetSettings" and "DTX-SetSettings".
int REMREP_DTX(const std::string& cmd, const json_t* request, std::string* reply)
{
    DTX_Form* dtx = Gp_DTX_Form;
    if (!dtx)
        return -1;
    if (cmd == "DTX-Do") {
        std::string what;
        if (DJSON_GetString(request, "Do", what, 107) != 0)
            return -1;
        // Another "Do", or a recording without both texts: nothing done, no reply.
        if (what == "StartSweep") {
            *reply = dtx->Remote.DTX_RMT_StartSweep() == 0 ? "OK" : "Busy";
        } else if (what == "AbortSweep") {
            dtx->Remote.DTX_RMT_AbortSweep();
            *reply = "OK";
        } else if (what == "RecoredReading") {
            std::string label, comment;
            if (DJSON_GetString(request, "Label", label, 259) != 0 || DJSON_GetString(request, "Comment", comment, 259) != 0)
                return -1;
            *reply = dtx->Remote.DTX_RMT_RecoredReading(label.c_str(), comment.c_str()) == 0 ? "OK" : "Error";
        } else {
            return -1;
        }
        return 0;
    }
    if (cmd == "DTX-Get") {
        int id = 0;
        if (!parameter(request, &id))
            return -1;
        double value = 0.0;
        dtx->Remote.DTX_RMT_GetParameter(id, &value);
        *reply = std::to_string(static_cast<int>(value));
        return 0;
    }
    if (cmd == "DTX-GetGraph")
        return dtx->Remote.DTX_RMT_GetGraph(reply);
    if (cmd == "DTX-GetSettings")
        return dtx->Remote.DTX_RMT_GetSetting(reply);
    if (cmd == "DTX-SetSettings") {
        const json_t* settings = json_object_get(request, "Settings");
        if (!settings || !json_is_object(settings)) {
            std::printf("Error: DTX-SetSettings: Getting Data\n");
            return -1;
        }
        return dtx->Remote.DTX_RMT_SetSetting(settings, reply);
    }
    return 0;
}

namespace {

// The sample count is the settings' (the one GEN-SetSettings and the
// dialogs choose and every run gives back at its end), not the one the
// receiver reads with at the moment (a screen's own). Only while none has
// been chosen it is read from the receiver, before the lock is taken for the
// test point's fields.
int REMREP_GEN_GetSettings(std::string* reply)
{
    if (!Gp_LastPIMTestPoint)
        return -1;
    int samples = 0;
    if (Gp_Receiver) {
        const long chosen = Gp_Receiver->SettingsSamples();
        if (chosen > 0)
            samples = int(chosen);
        else
            Gp_Receiver->GetNumberOfSamples(&samples);
    }
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return Gp_LastPIMTestPoint->RMT_GetSetting(reply, samples);
}

// Holds the measurement slot for a settings change: taken at once, or after
// a run that is ending has switched off; 0 while a measurement goes on.
MeasurementSlot::Hold settingsHold()
{
    MeasurementSlot::Hold hold = MeasurementSlot::Take(MeasurementKind::Settings, MeasurementOrigin::Remote);
    if (hold == 0 && MeasurementSlot::Ending()) {
        if (MeasurementSlot::WaitFree(MEAS_EndWaitMs()))
            hold = MeasurementSlot::Take(MeasurementKind::Settings, MeasurementOrigin::Remote);
    }
    MeasurementSlot::MarkEnding(hold);
    return hold;
}

// The fields are published under the lock; a new sample count goes to the
// receiver once the lock is released.
int REMREP_GEN_SetSettings(const json_t* settings, std::string* reply)
{
    if (!settings || !json_is_object(settings)) {
        std::printf("Error: GEN-SetSettings: Getting Data\n");
        return -1;
    }
    // Every run copies the test point, but the receiver would take a new
    // sample count at once: the request holds the measurement slot from the
    // check that nothing runs until the receiver has the count, so that no
    // run starts in between. While a measurement runs it is refused whole
    // (nothing changes).
    MeasurementSlot::Hold hold = 0;
    if (json_object_get(settings, "RX_NOS")) {
        hold = settingsHold();
        if (hold == 0) {
            std::printf("Error: GEN-SetSettings: refused, a measurement is running\n");
            return -1;
        }
    }
    const std::unique_ptr<MeasurementSlot::Hold, void (*)(MeasurementSlot::Hold*)> giveBack(
        &hold, [](MeasurementSlot::Hold* h) { MeasurementSlot::GiveBack(*h); });
    if (!Gp_LastPIMTestPoint)
        return -1;
    int samples = 0;
    int rc;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        rc = Gp_LastPIMTestPoint->RMT_SetSetting(settings, reply, &samples);
    }
    if (rc == 0 && samples > 0 && Gp_Receiver)
        Gp_Receiver->SetSettingsSamples(samples);
    return rc;
}

}  // namespace

int REMREP_Do(const std::string& request, std::string* reply)
{
    reply->clear();
    json_error_t error;
    json_t* root = json_loadb(request.data(), request.size(), 0, &error);
    std::printf("%s\n", root ? "" : error.text);
    if (!root || !json_is_object(root)) {
        std::printf("Error: Graph::REMREP_Do(...): Getting Root\n");
        if (root)
            json_decref(root);
        return -1;
    }
    std::unique_ptr<json_t, void (*)(json_t*)> owner(root, [](json_t* j) { json_decref(j); });
    std::string cmd;
    if (DJSON_GetString(root, "CMD", cmd, 103) != 0)
        return -1;

    // The distance requests take the lock themselves: status polls and
    // aborts must answer while a sweep holds it for a point.
    if (cmd.compare(0, 4, "DTX-") == 0 && cmd != "DTX-Set") {
        const int rc = REMREP_DTX(cmd, root, reply);
        if (cmd == "DTX-SetSettings")
            MEAS_SettingsChanged();
        return rc;
    }

    json_t* settings = json_object_get(root, "Settings");
    // The test point's settings talk to the receiver outside the lock, which
    // they take only to read or publish the test point's fields.
    if (cmd == "GEN-GetSettings")
        return REMREP_GEN_GetSettings(reply);
    if (cmd == "GEN-SetSettings") {
        const int rc = REMREP_GEN_SetSettings(settings, reply);
        MEAS_SettingsChanged();
        return rc;
    }

    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (cmd == "Get-Int")
        return REMREP_Get_Int(root, reply);
    if (cmd == "Get-Double")
        return REMREP_Get_Double(root, reply);
    if (cmd == "Get-String")
        return REMREP_Get_String(root, reply);
    if (cmd == "MakeGraph")
        return REMREP_CMD_MakeGraph(root, reply);
    if (cmd == "RPT-Do")
        return REMREP_RPT_Do(root, reply);
    if (cmd == "PRL-Get" || cmd == "PRL-Set" || cmd == "PRL-Do")
        return REMREP_PRL_Do(root, reply);
    if (cmd == "RPT-Get-Int")
        return REMREP_RPT_Get_Int(root, reply);
    if (cmd == "RPT-Set" || cmd == "DTX-Set")
        return 0;
    if (cmd == "PVT-GetSettings")
        return Gp_PIMvsTime_Form ? Gp_PIMvsTime_Form->PVT_RMT_GetSetting(reply) : -1;
    if (cmd == "PVT-SetSettings") {
        if (!settings || !json_is_object(settings)) {
            std::printf("Error: PVT-SetSettings: Getting Data\n");
            return -1;
        }
        const int rc = Gp_PIMvsTime_Form ? Gp_PIMvsTime_Form->PVT_RMT_SetSetting(settings, reply) : -1;
        MEAS_SettingsChanged();
        return rc;
    }
    return 0;
}
