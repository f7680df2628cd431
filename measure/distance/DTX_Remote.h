// The distance measurement's remote side, beside its engine: the SCPI
// mailbox steps (a step that sweeps starts its run and returns, so the
// mailbox is free while it lasts, and carries out the rest of the step when
// the run has ended), the remote calibration's state, the SCPI and JSON
// requests, and the flow steps the screen's touch flows share with it. It
// addresses the engine; of the screen it knows only the View below.
//
// Threads. The mailbox steps run on the GUI thread. The
// SCPI server thread calls SetSCPI_Parameter, GetSCPI_Parameter and
// GetSCPI_DoubleData, the JSON server thread the DTX_RMT_ functions; both
// reach only the engine (and, for a record, the screen's View).
#pragma once

#include "measure/distance/DTX_Engine.h"
#include "measure/distance/ReflectionSweep.h"

#include <jansson.h>

#include <functional>
#include <string>

class QObject;

class DTX_Remote {
public:
    // What the remote side asks of the screen (GUI thread).
    struct View {
        QObject* context = nullptr;         // the screen: refreshes are posted to it
        std::function<void()> Refresh;      // buttons and graph redrawn
        std::function<void()> Redraw;       // the graph alone
        std::function<void()> ClearGraph;
        std::function<void()> Leave;        // the screen is left
        // Renders the graph and adds the record: 0 or the failure.
        std::function<int(const std::string& label, const std::string& comment)> Record;
    };

    DTX_Remote(DTX_Engine& engine, View view);

    // ---- Shared with the touch flows (GUI thread) -----------------------------
    // False while a measurement holds the slot (a run of this screen still
    // ending, another measurement): a remote sweep's gets the "Busy" box, and
    // a remote step (remoteStep) the remote commands' busy refusal.
    static bool SlotFree(bool remoteStep = false);
    // The checks before a distance-to-PIM point, at the power given, in
    // order: 0 or the code of the first that fails (1 alarm, 2 PA too hot,
    // 3 line power, 4 VSWR).
    static int TransmitCheck(double txPower);
    // The refusals of a reference sweep (DTX_Engine::ReferenceRefusal), its
    // box shown without waiting: 0, -1, or -10.
    int CalibrationRefused();

    // ---- SCPI mailbox steps (GUI thread) ---------------------------------------
    // A step that sweeps starts its run and returns (0); Busy is set until
    // the step is done. A step refused (not calibrated, a standard missing,
    // no plan) shows its box without waiting for the operator and returns -1
    // at once.
    int SCPI_DoCMD(int code);
    int DTP_SCPI_Calibrate();
    int DTP_SCPI_TakeReading();
    int DTF_SCPI_InitializeCal();
    int DTF_SCPI_Cal_Load();
    int DTF_SCPI_Cal_Open();
    int DTF_SCPI_Cal_Short();
    int DTF_SCPI_FinalizeCal();
    int DTF_SCPI_TakeReading();
    int DTF_CalState = 0;  // remote calibration: bit 0 load, 1 open, 2 short

    // ---- SCPI side (SCPI server thread) ---------------------------------------
    // -1 refuses a value out of range, or any change while a run is under
    // way (nothing changes).
    int SetSCPI_Parameter(int id, double value);
    int GetSCPI_Parameter(int id, double* value);
    // values has room for 500 values. *count is always set.
    int GetSCPI_DoubleData(int id, double* values, int* count);

    // ---- JSON side (JSON server thread) ---------------------------------------
    // Starts the remote sweep: 0, or -1 (nothing started) while any
    // measurement runs or a touch flow of this screen is under way.
    int DTX_RMT_StartSweep();
    int DTX_RMT_AbortSweep();
    int DTX_RMT_GetParameter(int id, double* value);
    int DTX_RMT_GetGraph(std::string* reply);
    int DTX_RMT_GetSetting(std::string* reply);
    // The whole request is refused (-1, nothing changes) when a present
    // member is out of range or not finite, or while a run is under way.
    int DTX_RMT_SetSetting(const json_t* settings, std::string* reply);
    // 0, or -1 when nothing was recorded.
    int DTX_RMT_RecoredReading(const char* label, const char* comment);

private:
    using Then = DTX_Engine::Next;
    // The rest of an SCPI step once its run has ended; Busy is cleared after.
    Then scpiThen(std::function<void(int)> rest);
    // One standard of a remote calibration (0 load, 1 open, 2 short).
    int dtfScpiStandard(int which);

    DTX_Engine& engine_;
    View view_;
    bool scpiRun_ = false;  // an SCPI step waits for its run
};
