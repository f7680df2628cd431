// The combined distance screen: distance to PIM (a tone swept against a fixed
// one, the IM product's phase turned into a PIM level against distance) and
// distance to fault (a one-port corrected reflection sweep turned into return
// loss against distance), plotted together on one graph. One instance,
// Gp_DTX_Form, built at start-up; the model table gives both sweep plans.
//
// Threads. Widgets belong to the GUI thread: the buttons, the mailbox steps
// (customEvent) and the local sweeps run there. The SCPI server thread calls
// SetSCPI_Parameter, GetSCPI_Parameter and GetSCPI_DoubleData; the JSON
// server thread the DTX_RMT_ functions; a worker thread runs the remote sweep
// (DTX_RMT_TakeReading). Fields, traces, the hardware client and the report
// database are touched under GLOBAL_AppLock; the sweeps take it per point and
// per half's processing and never across event processing, a box or a wait
// for the GUI thread. RMT_Status, the two point counters, RMT_Abort and Busy
// are atomics read without the lock. Other threads ask the GUI thread for
// every redraw. One distance sweep runs at a time (DistanceSweepSlot.h).
#pragma once

#include "measure/distance/DistanceEngine.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/VNA.h"
#include "measure/distance/frm_DTX.h"

#include <jansson.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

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
    // Runs the calibrations the last calibration dialog asked for: 0 or the
    // first failing half's code.
    int Calibrate();

    // State file: "DTXTest", then "DTP_CalData" and "DTF_CalData" when held.
    int LoadSetUpData();
    int SaveSetUpData();
    int DTP_SaveCalData();
    int DTP_LoadCalData();
    int DTF_SaveCalData();
    int DTF_LoadCalData();

    // ---- Distance to PIM -------------------------------------------------------
    int DTP_Calibrate();
    // 0, -1 alarm / PA hot / failed reading, -2 cancelled, -3 high PIM,
    // -4 VSWR, -5 no transmit on line power.
    int DTP_TakeData(Vector_FreqComplex* out);
    int DTP_CorrectData();
    int DTP_ProcessData();
    int DTP_GetNewReadingAndProcess();
    int Convert_TimeToDistance(Vector_Time* in, Vector_Distance* out, double velocity, double antennaDistance);
    int CalculateTimePointFromDistance(double distance, double antennaDistance, double velocity, double* time);

    // ---- Distance to fault -----------------------------------------------------
    // 0, -2 cancelled, -6 failed reading (ours).
    int DTF_TakeData(float out[][2], int, int samples, bool showProgress, bool);
    // 0, -4 load, -2 open, -3 short sweep failed.
    int DTF_Calibrate();
    int DTF_GetNewReadingAndProcess();
    int DTF_ProcessData();
    int DTF_CorrectForCableLoss();

    // ---- SCPI side -------------------------------------------------------------
    int SCPI_DoCMD(int code);
    // SCPI thread. -1 refuses a value out of range (nothing changes).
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
    // Claims the one sweep slot and starts the worker running
    // DTX_RMT_TakeReading: 0, or -1 (nothing started) while any sweep runs.
    int DTX_RMT_StartSweep();
    int DTX_RMT_TakeReading();
    int DTX_RMT_AbortSweep();
    int DTX_RMT_GetParameter(int id, double* value);
    int DTX_RMT_GetGraph(std::string* reply);
    int DTX_RMT_GetSetting(std::string* reply);
    // The whole request is refused (-1, nothing changes) when a present
    // member is out of range or not finite.
    int DTX_RMT_SetSetting(const json_t* settings, std::string* reply);
    // 0, or -1 when nothing was recorded.
    int DTX_RMT_RecoredReading(const char* label, const char* comment);
    int DTX_RMT_DTP_GetNewReadingAndProcess();
    int DTX_RMT_DTP_TakeData(Vector_FreqComplex* out);
    int DTX_RMT_DTF_GetNewReadingAndProcess();
    int DTX_RMT_DTF_TakeData(float out[][2]);

    // Fills the remote bridge's distance hooks and registers the state
    // sections with the state manager. Start-up calls it once.
    void RegisterRemote();

    // ---- Hooks filled by start-up or tests -----------------------------------
    // The model's rule for the receive and stepped-tone frequency of
    // distance-to-PIM point i (the model table's). Empty: rx and tx unchanged.
    static std::function<int(int i, double* rx, double* tx, double start, double step, double fixedTx)> TxRxFreqRule;
    // Replaces the report manager (tests). Empty: the dialog itself.
    static std::function<void(QWidget*)> OpenReportMenuHook;

    // ---- Fields ----------------------------------------------------------------
    std::atomic<int> RMT_Status{0};
    std::atomic<int> RMT_DTP_Point{0};
    std::atomic<int> RMT_DTF_Point{0};
    std::atomic<bool> RMT_Abort{false};
    std::atomic<bool> Busy{false};
    int DTF_CalState = 0;  // remote calibration: bit 0 load, 1 open, 2 short
    long SavedNumberOfSamples = 0;
    int PIM_Units = 1;       // 0 dBc, 1 dBm (JSON client)
    int VSWR_Units = 0;      // 0 return loss, 1 VSWR (JSON client)
    int Distance_Units = 1;  // 1 metres, 2 feet
    std::string CablePartNumber = "Default";
    double CableRelVolocity = 0.88;
    double CableLossPer100Meters = 10.0;
    bool RF_On = false;
    bool CalLoadedFromFile = false;
    DTX_Graph* DistanceGraph = nullptr;
    double Graph_StartDistance = 0.0;  // metres
    double Graph_EndDistance = 100.0;  // metres
    int NumberOfTimePoints = 500;
    double StartTime = 0.0;  // seconds
    double EndTime = 0.0;
    bool DisplayAntenna = false;
    double AntennaDistance = 50.0;  // metres

    // The data, calibrations and processing of both halves live in the
    // engine's DTX_Data; the names below are the screen's own for its parts.
    DTX_Data Data;
    Vector_Distance& DTP_DistanceData = Data.PimDistance;
    Vector_Distance& DTF_DistanceData = Data.FaultDistance;
    Vector_Time& DTP_TimeData = Data.PimTime;
    Vector_Time& DTF_TimeData = Data.FaultTime;
    Vector_FreqComplex& DTP_CorrectedData = Data.PimCorrected;
    Vector_FreqComplex& DTF_CorrectedData = Data.FaultCorrected;
    Vector_FreqComplex& DTP_RawData = Data.PimRaw;

    bool DTP_Active = true;
    bool& DTP_Calibrated = Data.PimCalibrated;
    bool DTP_CalRequested = false;
    bool& DTP_HaveValidData = Data.PimValid;
    // Distance to PIM: the receive frequencies run from DTP_StartFreq to
    // DTP_StartFreq + DTP_NumberOfSteps x DTP_FreqStep (steps + 1 points).
    int DTP_FixedTone = 0;          // generator tone held at DTP_FixedToneFreq
    double DTP_FixedToneFreq = 0.0; // MHz
    int DTP_SteppedTone = 0;        // generator tone that is stepped
    double DTP_StartFreq = 0.0;     // MHz, first receive frequency
    double DTP_FreqStep = 0.0;      // MHz, receive step
    int DTP_NumberOfSteps = 0;
    int DTP_PIM = 3;
    double DTP_TxPowerLevel = 43.0;
    Vector_FreqComplex& DTP_CalData = Data.PimReference;

    bool DTF_Active = true;
    bool& DTF_Calibrated = Data.FaultCalibrated;
    bool DTF_CalRequested = false;
    bool& DTF_HaveValidData = Data.FaultValid;
    // Distance to fault: DTF_NumberOfPoints points from DTF_StartFreq.
    int DTF_Tone = 0;               // generator tone driving the reflection sweep
    double DTF_StartFreq = 0.0;     // MHz
    double DTF_FreqStep = 0.0;      // MHz
    int DTF_NumberOfPoints = 0;
    S11_3TermCalTrace& DTF_CalTrace = Data.FaultCal;
    bool DTF_InvertPhase = false;   // negate the phase read from the receiver

    // True while one of this screen's sweeps or calibrations runs (local,
    // SCPI step or remote worker); remote settings changes are refused then.
    bool SweepRunning() const { return sweeping_.load() > 0; }

    // Value checks shared by the keypad, the state file, the cable list and
    // the remote settings.
    static bool VelocityAllowed(double fraction);  // 0.01 .. 1.0 of c
    static bool PowerAllowed(double dBm);          // 20 .. 46 dBm
    static bool DistanceAllowed(double metres);    // 0 .. 1000 m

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
    // A box of the shared warning kind (GUI thread).
    void warn(const char* caption, const char* text);
    void computeTimes();
    // The model's plan of a half has points (IDs outside the table have none).
    bool dtpPlanned() const;
    bool dtfPlanned() const;
    // Whether a local sweep got the sweep slot; a remote sweep holding it
    // gets the "Busy" box.
    bool claimed(const DistanceSweepClaim& claim);
    // The checks before a distance-to-PIM point, in order: 0 or the code of
    // the first that fails (1 alarm, 2 PA too hot, 3 line power, 4 VSWR).
    int dtpTransmitCheck();
    // The refusals of a reference sweep, with their boxes: 0, -1, or -10
    // (no transmit on line power, no box).
    int dtpCalibrationRefused();
    // The reference sweep on the PIM standard, processed: 0 or -1.
    int dtpTakeReference();
    // Generator off and RF ON cleared.
    void stopTransmit();
    // One distance-to-PIM point under the lock: frequencies, reading.
    // 0, or -1 for a failed reading; *dBm is the level read.
    int dtpReadPoint(int i, double* mag, double* rad, double* dBm);
    // One distance-to-fault point under the lock. 0 or -1 failed reading.
    int dtfReadPoint(int i, double freq, float out[2]);
    // Corrects a sweep with the calibration into DTF_CorrectedData.
    void dtfCorrect(const float in[][2]);
    // The plans and every value the processing reads, as one value (takes
    // GLOBAL_AppLock).
    DTX_SweepParams sweepParams() const;
    // Runs a half's sweep on a worker inside the progress box's loop (or a
    // plain loop without a box); Cancel in the box ends it at the next point.
    void runLocal(DTX_HalfSweep& sweep, MessageWithCancelButton_Form* box);
    // A half's processing with the values a sweep started with.
    int processPim(const DTX_SweepParams& p);
    void processFault(const DTX_SweepParams& p, const float in[][2]);
    // Stores one calibration standard (0 load, 1 open, 2 short).
    void dtfStoreStandard(int which, const float in[][2]);
    void dtfComputeTerms();
    // One standard of a remote calibration (0 load, 1 open, 2 short).
    int dtfScpiStandard(int which);
    // Fills the record and adds it; -1 when nothing was recorded.
    // Renders the graph and adds the record (RPTUI_StoreRecord); 0 or the failure.
    int record(const std::string& label, const std::string& comment);
    // Fills and adds the DTX record; the caller holds GLOBAL_AppLock.
    int fillRecord(const std::string& label, const std::string& comment, const std::string& graphFile);
    // Asks the GUI thread for a refresh and waits (without the lock) until it
    // has run; on the GUI thread it refreshes at once.
    void refreshFromOtherThread(bool wait);

    std::thread worker_;
    std::atomic<int> sweeping_{0};  // sweeps of this screen under way
    // Counts a local sweep as under way for a scope.
    struct SweepMark {
        explicit SweepMark(std::atomic<int>& n) : count(n) { ++count; }
        ~SweepMark() { --count; }
        SweepMark(const SweepMark&) = delete;
        SweepMark& operator=(const SweepMark&) = delete;
        std::atomic<int>& count;
    };
    DTX_SweepParams rmtParams_;     // the remote sweep's values (worker only)
    std::atomic<bool> closing_{false};  // the screen is being destroyed
    int rmtFinal_ = 3;  // the remote sweep's final status (worker only)
};
