// The combined distance screen: distance to PIM (a tone swept against a fixed
// one, the IM product's phase turned into a PIM level against distance) and
// distance to fault (a one-port corrected reflection sweep turned into return
// loss against distance), plotted together on one graph. One instance,
// Gp_DTX_Form, built at start-up; the model table gives both sweep plans.
//
// The screen is a view of its engine (DTX_Engine.h), which holds the
// settings, the data, the runs and the remote clients' view of them. The
// screen keeps its buttons, its boxes and its drawing: it starts the engine's
// runs, shows their progress box (modal to the touch screen) and, once a run
// has ended, its boxes and the refreshed graph. A touch flow (Start, the
// calibration) is a flow of the engine, which holds the measurement slot from
// its first prompt to its last run's switch-off; it waits for each run in an
// event loop of its own. An SCPI step
// starts its run and returns, so the remote mailbox is free while it lasts,
// and carries out the rest of the step when the run has ended.
//
// Threads. Widgets belong to the GUI thread. The SCPI server thread calls
// SetSCPI_Parameter, GetSCPI_Parameter and GetSCPI_DoubleData, the JSON
// server thread the DTX_RMT_ functions; both reach only the engine (and the
// report), never a widget. Settings and data are guarded by GLOBAL_AppLock;
// the status words are atomics read without it.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/distance/DTX_Engine.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/ReflectionSweep.h"
#include "measure/distance/SavedSamples.h"
#include "measure/distance/VNA.h"
#include "measure/distance/frm_DTX.h"

#include <jansson.h>

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class DTX_Graph;
class MessageWithCancelButton_Form;
class QEvent;

class DTX_Form : public frm_DTX, public DTX_Settings {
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
    // Runs the calibrations the last calibration dialog asked for: 0 or the
    // first failing half's code.
    int Calibrate();

    // ---- Distance to PIM (each waits for its runs) -----------------------------
    int DTP_Calibrate();
    // 0, -1 alarm / PA hot / failed reading, -2 cancelled, -3 high PIM,
    // -4 VSWR, -5 no transmit on line power.
    int DTP_TakeData(Vector_FreqComplex* out);
    int DTP_GetNewReadingAndProcess();

    // ---- Distance to fault (each waits for its runs) ---------------------------
    // 0, -4 load, -2 open, -3 short sweep failed.
    int DTF_Calibrate();
    int DTF_GetNewReadingAndProcess();

    // ---- SCPI side -------------------------------------------------------------
    // A step that sweeps starts its run and returns (0); Busy is set until
    // the step is done.
    int SCPI_DoCMD(int code);
    // SCPI thread. -1 refuses a value out of range, or any change while a
    // run is under way (nothing changes).
    int SetSCPI_Parameter(int id, double value);
    int GetSCPI_Parameter(int id, double* value);
    // SCPI thread; values has room for 500 values. *count is always set.
    int GetSCPI_DoubleData(int id, double* values, int* count);
    int DTP_SCPI_Calibrate();
    int DTP_SCPI_TakeReading();
    int DTF_SCPI_InitializeCal();
    int DTF_SCPI_Cal_Load();
    int DTF_SCPI_Cal_Open();
    int DTF_SCPI_Cal_Short();
    int DTF_SCPI_FinalizeCal();
    int DTF_SCPI_TakeReading();

    // ---- JSON side -------------------------------------------------------------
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

    // Fills the remote bridge's distance hooks and registers the state
    // sections with the state manager. Start-up calls it once.
    void RegisterRemote();

    // ---- Hooks filled by start-up or tests -----------------------------------
    // Replaces the report manager (tests). Empty: the dialog itself.
    static std::function<void(QWidget*)> OpenReportMenuHook;

    // ---- The engine and the names the screen has for its parts ---------------
    DTX_Engine Engine;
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

    // ---- The screen's own fields ---------------------------------------------
    int DTF_CalState = 0;  // remote calibration: bit 0 load, 1 open, 2 short
    long SavedNumberOfSamples = 0;  // the receiver's sample count when shown
    bool DTP_CalRequested = false;
    bool DTF_CalRequested = false;
    DTX_Graph* DistanceGraph = nullptr;

    // True while a run of this screen is under way, an SCPI step waits for
    // its run, or a touch flow is in progress.
    // A run holds the slot until its switch-off is done.
    bool SweepRunning() const { return Engine.Holding() || Busy || flows_.load() > 0; }

public slots:
    void btn_Exit_Clicked() override;
    void btn_LoadSaveSetting_Clicked() override;
    void btn_OpenReportMenu_Clicked() override;
    void btn_RecoredReading_Clicked() override;
    void btn_SetP_Clicked() override;
    void btn_Calibrate_Clicked() override;
    void btn_Start_Clicked() override;
    void btn_Stop_Clicked() override {}
    void btn_SetIM_Clicked() override {}
    void chk_DTP_Changed() override;
    void chk_DTF_Changed() override;
    virtual void ConfigX_Axis();
    virtual void ConfigPIM_Y_Axis();
    virtual void btn_Ant_Clicked() {}

protected:
    void customEvent(QEvent* event) override;

private:
    // What follows a run: its code, on the GUI thread.
    using Then = std::function<void(int code)>;

    // A box of the shared warning kind (GUI thread).
    void warn(const char* caption, const char* text);
    // The model's plan of a half has points (IDs outside the table have none).
    bool dtpPlanned() const;
    bool dtfPlanned() const;
    // False while a measurement holds the slot (a run of this screen still
    // ending, another measurement): a remote sweep's gets the "Busy" box, and
    // a remote step (remoteStep) the remote commands' busy refusal.
    bool slotFree(bool remoteStep = false);
    // The checks before a distance-to-PIM point, at the power given, in
    // order: 0 or the code of the first that fails (1 alarm, 2 PA too hot,
    // 3 line power, 4 VSWR).
    int dtpTransmitCheck(double txPower);
    // The refusals of a reference sweep, with their boxes: 0, -1, or -10
    // (no transmit on line power, no box).
    int dtpCalibrationRefused();
    // A half's run with its progress box; then(code) once it has ended and
    // its boxes were shown, or at once (-1) when it could not start.
    void runHalf(bool pim, DTX_Engine::Purpose purpose, int standard, Then then);
    // A half's run ended on a failed request (its box shown) since
    // startBoth cleared it: the measurement does not go on to the other.
    bool hardwareFailed_ = false;
    // A half's end: its code for the flow, and its boxes (at once, while the
    // transmitter goes off).
    static int endCode(bool pim, const DTX_RunEnd& end);
    void showEnd(const DTX_RunEnd& end);
    void showBox(const REFL_Box& box);
    // The run's switch-off could not be confirmed: the end's box gets the
    // line (the hardware-error box when the end had none).
    void showMayBeOn();
    REFL_Box endBox_;  // the box of the last run's end (caption nullptr: none)
    // The steps of both flows: then(0) with the half's new data, else then(-1).
    void dtpMeasure(Then then);
    void dtpReference(Then then);
    void dtfMeasure(Then then);
    // Runs flow and waits for its then in an event loop of its own: its code.
    int wait(const std::function<void(Then)>& flow);
    // The rest of an SCPI step once its run has ended; Busy is cleared after.
    Then scpiThen(std::function<void(int)> rest);
    // One standard of a remote calibration (0 load, 1 open, 2 short).
    int dtfScpiStandard(int which);
    // A run under way stops, its generator off, before the screen is left.
    void stopRun();
    // Start's measurement of the active halves, each waited for.
    void startBoth();
    void closeBox();
    // Renders the graph and adds the record (RPTUI_StoreRecord); 0 or the failure.
    int record(const std::string& label, const std::string& comment);

    std::unique_ptr<MessageWithCancelButton_Form> box_;  // the run's progress box
    int boxPoints_ = 0;      // the points its text counts
    QTimer cancelPoll_;      // passes the box's Cancel on to the run
    bool scpiRun_ = false;   // an SCPI step waits for its run
    std::atomic<int> flows_{0};  // touch flows under way
    // Counts a touch flow as under way for a scope, and holds the engine's
    // flow (the measurement slot) over it.
    struct FlowMark {
        explicit FlowMark(DTX_Form& f) : form(f)
        {
            ++form.flows_;
            form.Engine.BeginFlow();
        }
        ~FlowMark()
        {
            form.Engine.EndFlow();
            --form.flows_;
        }
        FlowMark(const FlowMark&) = delete;
        FlowMark& operator=(const FlowMark&) = delete;
        DTX_Form& form;
    };
    // A prompt of a flow: the operator's OK lets it go on.
    void prompt(const char* text);
    DIST_SavedSamples savedSamples_;  // read when shown, written back on exit
    HardwareQueue::Ticket lastTicket_ = 0;  // the last job handed the hardware queue
};
