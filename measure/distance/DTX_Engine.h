// The combined distance measurement without its screen: the settings and the
// data of both halves, the runs (a half's sweep, the distance-to-PIM
// reference, a distance-to-fault standard, and the remote sweep of both
// halves), and the remote clients' view of settings and data.
//
// Threads. The owner (the distance screen, on the GUI thread) starts the
// local runs; the JSON server thread starts the remote sweep; both servers
// read and write settings. Settings and data are guarded by GLOBAL_AppLock.
// A run is taken one point per step on the worker of the engines' base
// (foundation/MeasurementEngine.h), which holds the instrument's measurement
// slot (kind Distance) from its start until it has ended through the base's
// end: what the run may have switched on off and confirmed. A start checks
// that no run is under way, takes the slot, marks the run under way and
// copies every setting the run and its processing use, all in one hold of
// the lock; a setter checks and writes in one hold too, so a change is either
// refused (a run is under way, its switch-off included) or wholly in the copy
// of the next run. A run processes only with its copy and publishes its data
// under the lock. The status words clients poll while a run lasts
// (RMT_Status, the point counters, RMT_Abort, Busy) are atomics read without
// the lock. The owner hears of progress and of a run's end on its own thread
// (at once on the worker with Delivery::Direct).
#pragma once

#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "measure/distance/DistanceEngine.h"

#include <jansson.h>

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Generator;
class Receiver;

// The distance screen's settings and plans, under the names the screen has
// always used for them (guarded by GLOBAL_AppLock).
struct DTX_Settings {
    // Value checks shared by the keypad, the state file, the cable list and
    // the remote settings.
    static bool VelocityAllowed(double fraction);  // 0.01 .. 1.0 of c
    static bool PowerAllowed(double dBm);          // 20 .. 46 dBm
    static bool DistanceAllowed(double metres);    // 0 .. 1000 m
    static bool IMOrderAllowed(double order);      // 3, 5, 7 or 9, as the IM choice offers
    // The model's rule for the receive and stepped-tone frequency of
    // distance-to-PIM point i (the model table's). Empty: rx and tx unchanged.
    static std::function<int(int i, double* rx, double* tx, double start, double step, double fixedTx)> TxRxFreqRule;

    int PIM_Units = 1;       // 0 dBc, 1 dBm (JSON client)
    int VSWR_Units = 0;      // 0 return loss, 1 VSWR (JSON client)
    int Distance_Units = 1;  // 1 metres, 2 feet
    std::string CablePartNumber = "Default";
    double CableRelVolocity = 0.88;
    double CableLossPer100Meters = 10.0;
    double Graph_StartDistance = 0.0;  // metres
    double Graph_EndDistance = 100.0;  // metres
    int NumberOfTimePoints = 500;
    double StartTime = 0.0;  // seconds: the window of the last run
    double EndTime = 0.0;
    bool DisplayAntenna = false;
    double AntennaDistance = 50.0;  // metres

    bool DTP_Active = true;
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

    bool DTF_Active = true;
    // Distance to fault: DTF_NumberOfPoints points from DTF_StartFreq.
    int DTF_Tone = 0;               // generator tone driving the reflection sweep
    double DTF_StartFreq = 0.0;     // MHz
    double DTF_FreqStep = 0.0;      // MHz
    int DTF_NumberOfPoints = 0;
    bool DTF_InvertPhase = false;   // negate the phase read from the receiver
};

// A run's own copy of its inputs, taken at its start under GLOBAL_AppLock:
// what its sweeps send and its processing reads, the calibration in use, and
// the settings as they stood (what a record of its result notes). A change
// made later applies to the next run. Never changed once taken.
struct DTX_RunCopy {
    DTX_SweepParams Params;
    int Calibration = 0;  // the calibration in use (the engine counts its changes)
    DTX_Settings Settings;

    // What the run measures with, as a text: both halves' plans (power,
    // phase sign and sample counts included), the line, the calibration and
    // the cable. Not the window, the time points and the antenna: a change of
    // the distance axis keeps the data, each point at the distance it was
    // computed at (Params holds the window it was measured over, which the
    // views that describe the data give). Nor what only shows, records or
    // judges a result: the units, the halves' check boxes, the IM order, the
    // limits. (The model's frequency rule is the model table's for the
    // program's whole life.)
    std::string MeasuredText() const;
};

// How a half's run ended.
struct DTX_RunEnd {
    // Running: the run was stopped before its sweep ended.
    DTX_HalfSweep::Outcome Outcome = DTX_HalfSweep::Outcome::Running;
    int Refusal = 0;  // the transmit check that ended it (Outcome Refused)
};

class DTX_Engine : public MeasurementEngine<DTX_RunEnd> {
public:
    // What a half's run is for.
    enum class Purpose {
        Take,       // the sweep alone (distance to PIM: into the last sweep)
        Measure,    // the sweep processed into the half's data
        Reference,  // distance to PIM: the reference on the PIM standard
        Standard,   // distance to fault: a calibration standard
    };
    using Progress = std::function<void(int point)>;        // after each point read
    using Ended = std::function<void(const DTX_RunEnd&)>;
    // A run's end once its switch-off is done: how its readings ended and
    // whether the switch-off was confirmed.
    using Finished = std::function<void(const RunOutcome&)>;

    explicit DTX_Engine(QObject* parent = nullptr,
                        StepRunner::Delivery delivery = StepRunner::Delivery::Queued);
    ~DTX_Engine() override;  // End()
    // A run under way ends at its next point, with its switch-off, and the
    // worker is waited for (the owner's thread, before what the run's hooks
    // use goes).
    void End();

    // Before each distance-to-PIM point, under GLOBAL_AppLock, with the run's
    // power: 0, or the code of the check that ends the sweep (1 alarm, 2 PA
    // too hot, 3 line power, 4 VSWR). Set by the owner before any run; it
    // must send no request.
    std::function<int(double txPower)> TransmitCheck;
    // The remote sweep began, switched the transmitter on,
    // or ended (before its final status shows). Owner's thread.
    std::function<void()> RemoteChanged;
    // The base's OnOffUnconfirmed tells a run's switch-off that could not be
    // confirmed (after the run's ended, before its finished).
    // The last run started calibrates (a reference or a standard).
    bool Calibrates() const { return calibrates_.load(); }

    // ---- Runs -------------------------------------------------------------------
    // A half's run with the settings of now. standard: 0 load, 1 open,
    // 2 short. On the owner's thread: progress after each point; ended at
    // once when the sweep itself ended the run (done, cancelled, refused,
    // high PIM, a failed request: its box comes now, while the transmitter
    // goes off); finished after every run's switch-off, with the slot free
    // and RF_On cleared unless the switch-off could not be confirmed (the
    // flow goes on). What the run read is kept (its data, a reference, a
    // standard) only once its switch-off is confirmed. A measurement's
    // first reading replaces the held result; a reference run withdraws it
    // as it starts (the calibration starts over). False (nothing started,
    // nothing changed) while a run is under way, while another measurement
    // holds the slot, or without devices.
    bool StartPim(Generator* generator, Receiver* receiver, Purpose purpose, Progress progress, Ended ended,
                  Finished finished);
    bool StartFault(Generator* generator, Receiver* receiver, Purpose purpose, int standard, Progress progress,
                    Ended ended, Finished finished);
    // The remote sweep: both active halves, the status words as it goes; its
    // final status once its switch-off is done and the slot is free. A
    // switch-off that could not be confirmed (between the halves, at the end,
    // or the one before its first step) ends it failed (-8), however it
    // ended (aborted too), its data not valid.
    // 0, or -1 (nothing started) while any measurement runs, a flow of the
    // owner's is under way or an SCPI step waits for its run.
    int StartRemote(Generator* generator, Receiver* receiver);
    // The local run ends before its next point (the progress box's Cancel).
    void Cancel() { cancel_ = true; }
    // Cancel was given since the local run started.
    bool CancelAsked() const { return cancel_.load(); }
    // The remote sweep ends before its next point.
    void Abort() { RMT_Abort = true; }
    // Stop without waiting for the run, and a hardware-queue job after its
    // end (its switch-off included), after which the slot is free; done runs
    // on context's thread afterwards. A stopped run ends with both tones off,
    // whichever half it was in.
    HardwareQueue::Ticket StopThen(QObject* context = nullptr, std::function<void()> done = {});

    // ---- Flows --------------------------------------------------------------------
    // A calibration or a Start is a flow of the engines' base (RunFlow,
    // EndFlow, the prompts through OnPrompt and Answer). The engine builds
    // their steps; the owner runs them and shows what they ask.
    // The base's RunFlow. A calibration among the steps that ends before its
    // last step other than by a step's verdict (EndFlow: Exit, a menu, a
    // remote screen change, the slot's stop) or on a switch-off that could
    // not be confirmed leaves each half's calibrated flag as it was before
    // the flow, unless the flow calibrated that half through.
    bool RunFlow(std::vector<FlowStep> steps, std::function<void(int)> done = {});
    // What the owner shows of a flow's runs and boxes (owner's thread), set
    // before any run.
    struct FlowView {
        // A run started, with the points its plan counts.
        std::function<void(bool pim, int points)> RunStarted;
        Progress RunProgress;
        // The run's sweep ended it (its boxes come now, while the
        // transmitter goes off).
        Ended RunEnded;
        // The run's switch-off is done: what follows the run waits for
        // goOn. Without goOn (a switch-off that could not be confirmed)
        // nothing follows: the flow has ended, its boxes stay until answered.
        std::function<void(const RunOutcome&, std::function<void()> goOn)> RunFinished;
        // A step's refusal box (caption nullptr: none); what follows waits
        // for goOn.
        std::function<void(const REFL_Box& box, std::function<void()> goOn)> Ask;
        // The owner redraws its buttons and graph.
        std::function<void()> Refresh;
    } View;

    // The sequences. Each ends at once with MEAS_OffUnconfirmed after a run
    // whose switch-off could not be confirmed: nothing more is asked or run.
    // A calibration that ends so, or by EndFlow, leaves the calibrated flags
    // as RunFlow says.
    // A calibration of the halves asked for: both halves' flags cleared,
    // then each half's steps below, then the owner's refresh.
    std::vector<FlowStep> CalibrationSteps(bool pim, bool fault);
    // Distance to PIM: its refusals, the prompt to connect the PIM standard,
    // the reference run (which sets the half calibrated). Codes: 0, -1 (a
    // refusal with its box, a failed run), -10 (no transmit on line power).
    std::vector<FlowStep> PimCalibrationSteps();
    // Distance to fault: its plan, then the load, open and short standards,
    // each after its prompt (-4, -2, -3 when its run fails), then the error
    // terms, and the half calibrated.
    std::vector<FlowStep> FaultCalibrationSteps();
    // A Start: a measurement of each half asked for, one after the other,
    // whose first reading (of either half) makes both halves' data no
    // longer valid; a half that fails shows its boxes and the next goes on,
    // unless its run ended on a failed request (the next half is not started
    // on a server that has just failed). 0, or MEAS_OffUnconfirmed (neither
    // half's data valid when the Start read; the last result kept when not).
    std::vector<FlowStep> StartSteps(bool pim, bool fault);
    // The refusals of a reference sweep: 0, -1 with its box, or -10 (no
    // transmit on line power, no box); box's caption nullptr when none.
    int ReferenceRefusal(REFL_Box* box) const;
    // The distance-to-PIM reference: 0, or -1.
    FlowStep ReferenceStep();
    // A half's measurement: 0 with the half's new data, else -1 (no plan:
    // its box first).
    FlowStep MeasureStep(bool pim);
    // The model's plan of a half has points (IDs outside the table have none).
    bool PimPlanned() const;
    bool FaultPlanned() const;
    // A half's run with the settings of now, shown through View: then(code)
    // once its switch-off is done (EndCode), or at once (-1) when it could not
    // start. With failure set, any code but 0 and MEAS_OffUnconfirmed
    // becomes failure.
    void RunHalf(bool pim, Purpose purpose, int standard, Next then);
    FlowStep RunStep(bool pim, Purpose purpose, int standard = 0, int failure = 0);
    // A half's end as a code: 0 done, -2 cancelled, -3 high PIM, -1 alarm or
    // PA hot, -4 VSWR, -5 no transmit on line power; a failed request -1
    // (distance to PIM) or -6 (distance to fault); with its switch-off:
    // MEAS_OffUnconfirmed when that could not be confirmed, however the
    // readings ended.
    static int EndCode(bool pim, const DTX_RunEnd& end);
    static int EndCode(bool pim, const RunOutcome& end);
    // The parameters the last run started with.
    DTX_SweepParams RunParams() const;

    // ---- Settings and data ------------------------------------------------------
    // A change of the owner's (a keypad, a dialog): run under GLOBAL_AppLock
    // unless a run is under way (false, nothing changed).
    bool Change(const std::function<void()>& change);
    // The distance-to-fault error terms from the three standards stored.
    void ComputeFaultTerms();

    // SCPI server thread. -1 refuses a value out of range or a change while
    // a run is under way (nothing changes).
    int SetScpiParameter(int id, double value);
    int GetScpiParameter(int id, double* value) const;
    // values has room for 500 values; *count is always set. A half's data
    // only as a result (PimResult, FaultResult). A head describes the half's
    // held data: its first and last point's distance, in the distance units
    // of now, and its number of points; with none held (the transmitter
    // that may still be on included), the window of now and no points, as
    // before any sweep.
    int GetScpiData(int id, double* values, int* count) const;
    // JSON server thread.
    int GetJsonParameter(int id, double* value) const;
    int GetJsonSettings(std::string* reply) const;
    // The whole request is refused (-1, nothing changes) when a present
    // member is out of range or not finite, or while a run is under way.
    int SetJsonSettings(const json_t* settings, std::string* reply);
    // Writes the graph document "/pim/reports/temp/DTXGraph.txt".
    int WriteGraphDocument(std::string* reply) const;

    // ---- State file ---------------------------------------------------------------
    // The sections "DTXTest", then "DTP_CalData" and "DTF_CalData" for each
    // half that is calibrated, into the open write file or from the open read
    // file (foundation/IniFile.h); each holds GLOBAL_AppLock. A value the
    // setters would refuse is skipped with a trace line; a calibration that
    // does not fit the plan leaves its half uncalibrated. 0; LoadState
    // refuses (-1, nothing changed) while this engine's run or flow holds
    // the slot, or another measurement holds it and goes on.
    int SaveState() const;
    int LoadState();
    // A calibration came from a state file: set by LoadState, read and
    // cleared by the owner when it warns of it.
    std::atomic<bool> CalLoadedFromFile{false};

    // Fills the DTX record from the settings and data of now and adds it to
    // the report; the caller holds GLOBAL_AppLock. The record notes the
    // peaks of the data as the graph draws it: the highest PIM level and
    // where, the lowest return loss and where, the return loss held to the
    // graph's axis, which runs from lossAxisBottom up to lossAxisTop dB.
    // 0, or -1 when the report took nothing.
    int AddRecord(const std::string& label, const std::string& comment, const std::string& graphFile,
                  double lossAxisBottom, double lossAxisTop) const;

    // The settings of the next run (the screen's and the remote clients').
    DTX_Settings Settings;
    DTX_Data Data;
    // A half's data as a result: valid, and the transmitter known off.
    // While it may still be on (MEAS_TxMayBeOn) no data is a result: none is
    // shown, recorded or read by remote clients; data kept through the retry
    // of the switch-off counts again once the off is confirmed. Each asks
    // the engines' base first (CheckSettings): the data of a result measured
    // with other settings than those of now is dropped (resultWithdrawn), so
    // every view reads the same. The caller holds GLOBAL_AppLock.
    bool PimResult() const
    {
        checkResult();
        return Data.PimValid && !MEAS_TxMayBeOn();
    }
    bool FaultResult() const
    {
        checkResult();
        return Data.FaultValid && !MEAS_TxMayBeOn();
    }
    // The held result (MeasurementEngineCore): both halves' data as the last
    // measurement that read left them, with that run's copy of its inputs
    // (ResultCopy). A measurement (a Start, an SCPI measurement of a half,
    // the JSON sweep, a half's touch measurement) replaces it at its first
    // reading, not before: a touch start that ends before it (refused,
    // stopped while waiting, while switching off first or on, a switch-off
    // first or a switch-on refused) leaves the last result as it was. A
    // Start replaces both halves at the first reading of either of its runs;
    // a half's measurement its own half. A remote start withdraws the halves
    // it measures as it is taken (RemoteStartClears). What the result was
    // measured with (DTX_RunCopy::MeasuredText) changing withdraws it, both
    // halves. The data keeps the levels measured (dBm) and each point's own
    // distance (metres); every view converts them to the units of now.
    // The text of the copy a run started now would make (receiver: the one
    // it would read with). Any thread; takes GLOBAL_AppLock.
    std::string MeasuredText(const Receiver* receiver) const;
    // The held result's run copy (none held: nullptr). Any thread.
    std::shared_ptr<const DTX_RunCopy> ResultCopy() const { return heldReadings<const DTX_RunCopy>(); }
    // A remote start the instrument took (an SCPI measurement of a half, the
    // JSON sweep): the data of the halves it measures goes from every view at
    // once, whatever its run then reads or however it ends, so that a remote
    // client's queries after it answer only what it measured. With the last
    // half the held result goes. Any thread; takes GLOBAL_AppLock.
    void RemoteStartClears(bool pim, bool fault);
    // The settings of the data a record describes: those its run copied
    // when a half's data is a result, else the settings of now. The caller
    // holds GLOBAL_AppLock.
    DTX_Settings RecordSettings() const;
    // The power the distance-to-PIM data is shown against (dBc): its run's
    // when it is a result, else the setting's. The caller holds
    // GLOBAL_AppLock.
    double ShownPower() const;
    // A distance-to-PIM level as the graph shows it: dBm, or dBc against
    // power, held to the PIM scale (-140 to -60 dBm, moved by the power
    // rounded as the scale is); a level that is not a number shows at the
    // bottom.
    static double ShownPimLevel(double level, bool dBc, double power);
    // The transmitter is on for a run, or may still be on after one (the
    // screen keeps it at the transmitter's state between runs).
    bool RF_On = false;

    std::atomic<int> RMT_Status{0};   // remote sweep: 1 PIM, 2 fault, then its end
    std::atomic<int> RMT_DTP_Point{0};
    std::atomic<int> RMT_DTF_Point{0};
    std::atomic<bool> RMT_Abort{false};
    std::atomic<bool> Busy{false};    // an SCPI step is under way (set by the owner)

private:
    struct RemoteRun;
    // The caller holds GLOBAL_AppLock: p is the copy of the run started.
    void keep(const DTX_SweepParams& p);
    // The views' check of the held result against the settings of now
    // (CheckSettings): a withdrawal clears the data's valid flags.
    void checkResult() const;
    // The held result's data dropped (both halves no longer valid).
    void resultWithdrawn() override;
    // Worker, at each reading of a measuring run, before it is published:
    // the first reading of the measurement replaces the held result, the
    // halves it measures no longer valid until its data is in.
    struct Halves {
        bool pim = false;
        bool fault = false;
    };
    void reading(Halves replaces);
    // The halves a measuring run of a half replaces: both within a Start,
    // its own otherwise. The caller holds GLOBAL_AppLock.
    Halves replacedBy(bool pim) const;
    // The calibration in use changed (a reference or error terms stored or
    // loaded): a result measured against the last one is withdrawn. The
    // caller holds GLOBAL_AppLock.
    void calibrationChanged() { ++calibration_; }
    // The copy of its inputs a run started now makes (the caller holds
    // GLOBAL_AppLock); receiver: the one it reads with.
    DTX_RunCopy copyNow(const Receiver* receiver) const;
    // Starts a run of step (the caller holds GLOBAL_AppLock); off is what
    // its end switches off until the steps say otherwise. A measuring run
    // gives its copy (measures): its first reading's result holds it.
    bool begin(MeasurementOrigin origin, std::shared_ptr<DTX_RunCopy> measures, std::function<bool()> step,
               const MeasurementOff& off, Ended ended, Finished finished);
    bool step() override;
    // What the run keeps of its readings once its switch-off is confirmed.
    void afterSwitchOff(bool confirmed) override;
    void armPim(DTX_HalfSweep& sweep, std::atomic<int>* counter, Progress progress);
    // The end of a half's own run: what its sweep leaves on, and how.
    bool endHalf(const DTX_HalfSweep& sweep);
    // A stop's part: the run's end switches both tones off.
    void beforeStop() override;
    // A half's run as RunHalf, then(end) once its switch-off is done.
    bool runHalf(bool pim, Purpose purpose, int standard, Finished then);
    // The calibrated flags before a calibration flow, taken by its first
    // step (takeCalFlags) and put back, as RunFlow says, at its end.
    struct CalFlags {
        bool pim = false;
        bool fault = false;
    };
    FlowStep takeCalFlags();
    std::vector<FlowStep> pimCalibrationSteps();
    std::vector<FlowStep> faultCalibrationSteps();
    // A half's calibration as a flow of its own: the flags taken first.
    using HalfCalibration = std::vector<FlowStep> (DTX_Engine::*)();
    std::vector<FlowStep> calibrationAlone(HalfCalibration half);
    // The box through View.Ask (caption nullptr: none), then next(code) once
    // the boxes open are answered; without View, next(code) at once.
    void askThen(const REFL_Box& box, const Next& next, int code);
    // A half's measurement; readFailed, when given, is set when its run
    // ended on a failed request.
    FlowStep measureStep(bool pim, std::shared_ptr<bool> readFailed);
    void publishPim(const DTX_HalfSweep& sweep, Purpose purpose);
    void publishFault(const DTX_HalfSweep& sweep, Purpose purpose, int standard);
    bool remoteStep(RemoteRun& run);
    void remoteEnded(RemoteRun& run, bool offConfirmed);
    // The calibration sections of LoadState and SaveState (the caller holds
    // GLOBAL_AppLock). The loads: 0, or -1 with nothing taken.
    // LoadState's reading of the sections, once it may load.
    void loadState();
    int savePimCal() const;
    int saveFaultCal() const;
    int loadPimCal();
    int loadFaultCal();

    DTX_SweepParams params_;          // the last run's copy (under GLOBAL_AppLock)
    std::function<bool()> step_;      // the run's step (set before its worker starts)
    // What the run's last step read, kept once its switch-off is confirmed
    // (the worker's; cleared before its worker starts).
    std::function<void()> keep_;
    std::atomic<bool> calibrates_{false};
    std::atomic<bool> cancel_{false};
    // The calibration flow's flags before it (owner's thread; none outside
    // a calibration).
    std::optional<CalFlags> calFlagsBefore_;
    // A Start's flow is under way, and one of its runs has read (under
    // GLOBAL_AppLock).
    bool start_ = false;
    bool startRead_ = false;
    // Counts the changes of the calibration in use (under GLOBAL_AppLock).
    int calibration_ = 0;
};
