// The combined distance screen: distance to PIM (a tone swept against a fixed
// one, the IM product's phase turned into a PIM level against distance) and
// distance to fault (a one-port corrected reflection sweep turned into return
// loss against distance), plotted together on one graph. One instance,
// Gp_DTX_Form, built at start-up; the model table gives both sweep plans.
//
// The screen is a view of its engine (DTX_Engine.h), which holds the
// settings, the data, the runs and the flows with their sequences, and of its
// remote side (DTX_Remote.h), which holds the SCPI steps and the remote
// requests. The screen keeps its buttons, its boxes and its drawing: it runs
// the touch flows (Start, the calibration) the engine builds, shows a flow's
// prompts and each run's progress box (modal to the touch screen) and, once
// a run has ended, its boxes and the refreshed graph. Nothing here waits for
// a run: a flow goes on from the event that ends each of its steps. Leaving
// the screen ends whatever it started (the engine's EndFlow).
//
// Threads. Widgets belong to the GUI thread. The servers' threads reach the
// remote side and the engine, never a widget. Settings and data are guarded
// by GLOBAL_AppLock; the status words are atomics read without it.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/distance/DTX_Engine.h"
#include "measure/distance/DTX_Remote.h"
#include "measure/distance/DistanceFlowBoxes.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/ReflectionSweep.h"
#include "measure/distance/VNA.h"
#include "measure/distance/frm_DTX.h"

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class DTX_Graph;
class MessageWithCancelButton_Form;
class QEvent;

class DTX_Form : public frm_DTX {
    Q_OBJECT
public:
    // Always a frameless top-level window, whatever flags the caller passes.
    explicit DTX_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~DTX_Form() override;

    // ---- The screen ----------------------------------------------------------
    // Takes the status bar and the units, refreshes and shows the screen; warns
    // once after calibration data came from a state file.
    void show();
    void UpdateScreen();
    void UpdateButtons();
    int UpdateGraph();
    void ClearGraph();
    int AttachIconBar();
    int DetachIconBar();

    // ---- Touch flows ----------------------------------------------------------
    // Each runs as a flow of the engine and returns at once; done(code)
    // follows its end. Codes as DTX_Engine::EndCode, and:
    // Calibrate: the calibrations the last calibration dialog asked for, 0 or
    // the first failing half's code (-1 when the slot is held).
    using Done = std::function<void(int code)>;
    void Calibrate(Done done = {});
    // Distance to PIM: the reference (-10 no transmit on line power); the
    // sweep alone into out; a measurement (0 only with new data).
    void DTP_Calibrate(Done done = {});
    void DTP_TakeData(Vector_FreqComplex* out, Done done = {});
    void DTP_GetNewReadingAndProcess(Done done = {});
    // Distance to fault: the three standards (-4 load, -2 open, -3 short
    // failed); a measurement.
    void DTF_Calibrate(Done done = {});
    void DTF_GetNewReadingAndProcess(Done done = {});

    // Fills the remote bridge's distance hooks and registers the state
    // sections with the state manager. Start-up calls it once.
    void RegisterRemote();

    // ---- Hooks filled by start-up or tests -----------------------------------
    // Replaces the report manager (tests). Empty: the dialog itself.
    static std::function<void(QWidget*)> OpenReportMenuHook;

    // ---- The engine, its remote side and the names the screen has for them ---
    DTX_Engine Engine;
    DTX_Remote Remote;
    std::atomic<int>& RMT_Status = Engine.RMT_Status;
    std::atomic<int>& RMT_DTP_Point = Engine.RMT_DTP_Point;
    std::atomic<int>& RMT_DTF_Point = Engine.RMT_DTF_Point;
    std::atomic<bool>& RMT_Abort = Engine.RMT_Abort;
    std::atomic<bool>& Busy = Engine.Busy;
    bool& RF_On = Engine.RF_On;

    DTX_Data& Data = Engine.Data;
    Vector_Distance& DTP_DistanceData = Data.PimDistance;
    Vector_Distance& DTF_DistanceData = Data.FaultDistance;
    Vector_Time& DTP_TimeData = Data.PimTime;
    Vector_Time& DTF_TimeData = Data.FaultTime;
    Vector_FreqComplex& DTP_CorrectedData = Data.PimCorrected;
    Vector_FreqComplex& DTF_CorrectedData = Data.FaultCorrected;
    Vector_FreqComplex& DTP_RawData = Data.PimRaw;
    Vector_FreqComplex& DTP_CalData = Data.PimReference;
    bool& DTP_Calibrated = Data.PimCalibrated;
    bool& DTP_HaveValidData = Data.PimValid;
    bool& DTF_Calibrated = Data.FaultCalibrated;
    bool& DTF_HaveValidData = Data.FaultValid;
    S11_3TermCalTrace& DTF_CalTrace = Data.FaultCal;
    int& DTF_CalState = Remote.DTF_CalState;

    // ---- The screen's own fields ---------------------------------------------
    bool DTP_CalRequested = false;
    bool DTF_CalRequested = false;
    DTX_Graph* DistanceGraph = nullptr;

    // True while a run of this screen is under way (until its switch-off is
    // done), an SCPI step waits for its run, or a touch flow is in progress.
    bool SweepRunning() const { return Engine.Holding() || Busy; }

public slots:
    void btn_Exit_Clicked() override;
    void btn_LoadSaveSetting_Clicked() override;
    void btn_OpenReportMenu_Clicked() override;
    void btn_RecoredReading_Clicked() override;
    void btn_SetP_Clicked() override;
    void btn_Calibrate_Clicked() override;
    void btn_Start_Clicked() override;
    // While the transmitter may still be on (RF ON shown, no run; Stop then
    // takes Start's place): the confirmed switch-off again, of both tones and
    // whatever else may be on. Otherwise nothing.
    void btn_Stop_Clicked() override;
    void btn_SetIM_Clicked() override {}
    void chk_DTP_Changed() override;
    void chk_DTF_Changed() override;
    virtual void ConfigX_Axis();
    virtual void ConfigPIM_Y_Axis();
    virtual void btn_Ant_Clicked() {}

protected:
    void customEvent(QEvent* event) override;

private:
    using FlowStep = DTX_Engine::FlowStep;
    void warn(const char* caption, const char* text);
    // Runs steps as a flow; done(-1) at once, with the refusal's box, when
    // the slot is held.
    void runFlow(std::vector<FlowStep> steps, Done done);
    // What the screen shows of a flow's runs and prompts.
    void connectView();
    // A half's end: its boxes (at once, while the transmitter goes off).
    void showEnd(const DTX_RunEnd& end);
    // Everything the screen started ends before it is left: the flow, a
    // start waiting for the slot, the run under way with its switch-off.
    void stopRun();
    // Start's measurement of the active halves, one after the other.
    void startBoth();
    // Renders the graph and adds the record (RPTUI_StoreRecord); 0 or the failure.
    int record(const std::string& label, const std::string& comment);

    DIST_FlowBoxes boxes_;  // the prompts, the progress box, the boxes of a run's end
    HardwareQueue::Ticket lastTicket_ = 0;  // the last job handed the hardware queue
};
