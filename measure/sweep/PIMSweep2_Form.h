// The "Frequency Sweep" screen: PIM against frequency. One tone is held at a
// fixed frequency while the other steps across its range; at every step the
// receiver sits on the IM product of the chosen order and reads its level.
// Which tone is fixed, where the other runs and which IM frequencies are
// measured is the model's sweep plan of one or two sweeps, refilled by the
// model's plan routine (ConfigSweepFreqHook) whenever the screen is shown or
// its order or axis changes. The user sets the tone power, the IM order, the
// frequency axis and step, the limits, units and buzzer; runs and stops a
// sweep; taps the peak message to continue at the worst tone pair on the
// PIM-vs-time screen; records a finished run; and saves the axis in set-up
// files (section "PIMSweepTest").
//
// A full-screen top-level window without decorations, whatever flags the
// caller passes. The run is the screen's PIMSweepEngine on a worker thread:
// Start hands it a copy of the plan and the test point's values, the screen
// plots its points as they come, shows the results and a failure's box as
// soon as the run ends, and the transmitter off (no RF ON, no Stop Plot)
// once the run's switch-off is confirmed, or its box says that it may not
// be (then RF ON and Stop, which tries the switch-off again, stay, and a
// finished run is offered for recording only once the tones read off). The
// GUI thread never waits for a reading, and makes no request of its
// own: a run under way switches its tones off at its end; without one, the
// generator off (construction, show, the settings, exit) goes through the
// HardwareQueue. The finished sweep is the engine's held result: a start that
// takes no reading leaves it on the graph with its peak and Record; a run's
// first reading replaces it; a change of what its run measured with (the
// copy a start makes: axis, plan, IM order, power, sample count), from any
// path, withdraws it, and the graph is erased. The graph, the peak and the
// record read it there: its levels, measured in dBm, are given in the units
// of now (a remote change of the units or limits redraws them), and a
// record files the level measured.
#pragma once

#include "foundation/PimTestPoint.h"

#include "foundation/HardwareQueue.h"
#include "measure/sweep/PIMSweepEngine.h"
#include "measure/sweep/frm_PIMSweep.h"

#include <functional>
#include <string>

class CalInProgress_Form;
class ConfigScale3Range_Form;
class DLabel;
class PimTestPoint;
class PIMSweepGraph;
class PIMvsTimeConfig_Form;
class QMouseEvent;

// Empties and hides a peak label.
void PIMSWEEP_ClearPeak(DLabel* label);
// Writes a run's peak into a peak label and shows it above the graph: "PEAK: " level " dBm @ " (or
// " dBc @ ") IM frequency, then the two tones, green at or below the pass
// limit, yellow up to the fail limit, red above (limits in plotted units),
// on black.
void PIMSWEEP_ShowPeak(DLabel* label, double level, double imMHz, double f1MHz, double f2MHz, int units,
                       double passLimit, double failLimit);

// The questions before the older screen records into the native report: the
// site and the sector dialogs when it asks for them, then the label dialog
// (or RPTUI_RecordLabelHook in their place). 1 with the label and
// comment, 0 when cancelled.
int PIMSWEEP_AskLabel(bool needSite, bool needSector, std::string* label, std::string* comment);

// The IM order dialog with its order buttons only (no frequencies), the
// current order checked: the order chosen on OK, 0 on Cancel or none.
int PIMSWEEP_AskOrder(int current);
// The power keypad "Set Tx Power Per Channel" (prompt "Tx Power") on the
// test point's power within low..high dBm. The value the keypad ends with
// (after Esc the one it was given); 1 when it was accepted, 0 on Esc.
int PIMSWEEP_AskPower(double current, double low, double high, double* value);

class PIMSweep2_Form : public frm_PIMSweep {
    Q_OBJECT
public:
    explicit PIMSweep2_Form(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});
    ~PIMSweep2_Form() override;

    // Result codes of a run besides 0 (success): the engine's.
    static constexpr int kHotRefused = PIMSweepEngine::kHotRefused;
    static constexpr int kNoTxOnLinePower = PIMSweepEngine::kNoTxOnLinePower;
    static constexpr int kSwitchOnFailed = PIMSweepEngine::kSwitchOnFailed;
    static constexpr int kNoSuchSweep = PIMSweepEngine::kNoSuchSweep;
    static constexpr int kStopped = PIMSweepEngine::kStopped;
    static constexpr int kHardwareFailed = PIMSweepEngine::kHardwareFailed;

    // Takes the status bar, switches the generator off, refills the plan and
    // shows the screen with an empty graph on the current axis.
    void show();
    // Power and order texts, the dBc reference, limits, units and Y scale of
    // the graph; empties the graph, and the held result goes from every view.
    void UpdateScreen();
    // RF ON picture: 0 hides it, 3 toggles it, any other value shows it.
    void SetOnIndicator(int mode);

    // Start's work: the checks, and the engine started on every planned
    // sweep (the graph and peak are emptied at its run's first reading). 0
    // when the run is under way (it ends with RunFinished), else the result
    // code that refused it.
    int StartSweeps();
    // The engine started on one planned sweep alone: 0, kNoSuchSweep, or
    // kStopped while a run is still under way.
    int StartSweep(int sweep);
    // The points of one sweep into ToneFreqs, IMFreqs and PointCount; 0.
    int CalculatePoints(int sweep);
    // The plan fields as the value a run copies.
    PIMSweepPlan Plan() const;
    // The peak label after a run: empty unless Record is offered, else the
    // held result's peak in the units of now.
    void DisplayPeakMessage();
    // Section "PIMSweepTest" of the set-up file the state manager holds
    // open. Both return 0.
    int LoadSetUpData();
    int SaveSetUpData();

    // Present but reached by nothing: IM order 5 and the points of sweep 0;
    // a window test against a window nothing sets; an IM check that does
    // nothing; the plan refilled as show() does; an initialisation that does
    // nothing.
    int Test();
    int InRange(double MHz);
    int TestValidIM(int order);
    int ReconfigSweepFreq();
    int InitSweepFreq();

    // Registers the set-up section with the state manager. Start-up calls it
    // once after creating Gp_PIMSweep2_Form.
    void RegisterSetUp();

    // The model's plan routine (MODSPC_PIMSweep2_ConfigSweepFreq), filled in
    // by start-up: the model table lies above this screen.
    static std::function<int()> ConfigSweepFreqHook;

    // Frequency axis and step of the swept tone (MHz); keys of "PIMSweepTest".
    double MinRxFreq = 0.0;
    double MaxRxFreq = 0.0;
    double FreqStep = 0.0;
    bool Running = false;

    // Sweep plan: SweepCount sweeps of up to kMaxSweeps, entry i for sweep i + 1.
    static constexpr int kMaxSweeps = 10;
    int SweepCount = 0;
    int FixedTone[kMaxSweeps] = {};      // generator tone held fixed (1 or 2)
    int SweptTone[kMaxSweeps] = {};      // generator tone that is stepped
    double FixedFreq[kMaxSweeps] = {};   // MHz, the fixed tone
    double SweepStart[kMaxSweeps] = {};  // MHz, first stepped-tone frequency
    double SweepStop[kMaxSweeps] = {};   // MHz, last stepped-tone frequency
    double SweepStep[kMaxSweeps] = {};   // MHz, stepped-tone increment
    double LevelFreq1[kMaxSweeps] = {};  // MHz, tone 1 while levelling
    double LevelFreq2[kMaxSweeps] = {};  // MHz, tone 2 while levelling
    double RxWindowMin[kMaxSweeps] = {}; // MHz, lowest IM frequency measured
    double RxWindowMax[kMaxSweeps] = {}; // MHz, highest IM frequency measured
    int TraceNumber[kMaxSweeps] = {};    // graph trace 1 to 4 of the sweep's points

    double Reading = 0.0;    // dBm, the last reading
    double PlotValue = 0.0;  // the last plotted value, dBm or dBc

    // Points of the current sweep.
    static constexpr int kMaxPoints = 11000;
    double ToneFreqs[kMaxPoints];  // MHz, stepped-tone frequency
    double IMFreqs[kMaxPoints];    // MHz, IM frequency
    int PointCount = 0;

    double RoundedPower = 0.0;  // dBm, TargetTxPower to a whole dB: the dBc reference
    PIMSweepGraph* SweepGraph;
    PIMvsTimeConfig_Form* TestTimeDialog;
    ConfigScale3Range_Form* ScaleDialog;
    DLabel* PeakMessage;
    // The measurement; the screen's child. Its devices are set at each start.
    PIMSweepEngine* Engine;

signals:
    // A run started by Start has ended and the screen shows its end.
    void RunFinished(int result);

public slots:
    void OpenReportMenu() override;
    void Exit() override;
    void LoadSaveSetting() override;
    void RecoredReading() override;
    void SetIM() override;
    void SetP() override;
    void Start() override;
    void Stop() override;

    virtual void TimeIntervalUp() {}
    virtual int Calibrate();
    virtual int QuickCal();
    virtual void ConfigXAxis();
    virtual void ConfigPIM();
    virtual void PeakMessage_Clicked(QMouseEvent* e = nullptr);

protected:
    // A screen left while a run is under way stops it and leaves the
    // generator off.
    void hideEvent(QHideEvent* event) override;

private:
    // Empties the plan and lets the model's routine fill it again.
    void refillPlan();
    // Record and the peak label go together; the result is withdrawn from
    // every view (the graph is erased by the caller).
    void hideRecord();
    // Record and the peak label hidden, the held result left as it is (a
    // start: its run's first reading replaces it, resultReplaced).
    void hideOffer();
    // The held result measured to its end, with the settings now and the
    // transmitter known off: Record and the peak are offered.
    bool recordable();
    // Power and order texts, the dBc reference, limits, units and Y scale
    // of the graph (UpdateScreen without the erase).
    void showTexts();
    // The power and order texts alone.
    void showPowerAndOrder();
    // The dBc reference, limits, units and Y scale of the graph.
    void showUnits();
    // The settings a view of the result is given in: the units, the limits
    // and the power of the dBc reference.
    using View = PimLevelView;
    View viewNow() const;
    // The graph in the view of now, with the held result's points.
    void drawHeld();
    // The view of now differs from the graph's (a remote client's change):
    // the held result drawn again in it, with its peak; not while a run
    // under way draws its own points.
    void viewChanged();
    // The engine's OnResultReplaced: the run's first reading replaces the
    // last result, whose graph and peak are emptied for its points.
    void resultReplaced();
    // The engine's OnResultWithdrawn: a setting the result was measured with
    // changed (by any path); its graph and Record go, unless a run under way
    // draws its own.
    void resultWithdrawn();
    // The graph and peak emptied, Record and the peak label hidden.
    void eraseResult();
    // A run under way is asked to stop (its end switches the tones off);
    // without one, the generator off through the HardwareQueue (the engine's
    // StopThenOff: nothing while another measurement holds the slot, the
    // confirmed switch-off again after one that could not be confirmed).
    // The GUI thread waits for neither.
    void generatorOff();
    // After a switch-off without a run: RF ON and the buttons as it left
    // them, and Record with the peak once a kept result may be recorded.
    void showOffKnown();
    // 1 with a box shown when the PA is too hot to transmit, else 0.
    int refuseWhenHot();
    // Number of points over all planned sweeps.
    int plannedPoints();
    // The copy a start makes now: the plan, the axis, the test point's values
    // and the receiver's sample count. The engine's MeasuredWith is its text.
    PIMSweepRun currentRun() const;
    // The engine's events.
    void levelling(int tone, double dBm, bool begins);
    void pointMeasured(int trace, PIMSweepReading reading, bool blink);
    // A step ended the run: its results and its box, at once; the
    // transmitter still shows on (it is going off).
    void runEnded(int result);
    // The run is over, its switch-off done: the idle screen, Record when it
    // measured to its end (after a Stop, the results too).
    void runFinished(int result);
    // The run's switch-off could not be confirmed: its box (or the failure
    // box) gets the line that the transmitter may still be on.
    void offUnconfirmed();
    // The end of a run that ended with result: the levelling box goes, and
    // the buzzer after a failure.
    void takeResults(int result);
    // The idle screen after a run or a refused start; RunFinished.
    void showEnded(int result);
    // Buttons of a run under way, or of the idle screen.
    void showRunning(bool running);

    // Window of InRange; nothing sets it.
    double inRangeMin_ = 0.0;
    double inRangeMax_ = 0.0;
    // The view the graph is drawn in.
    View drawnIn_;
    // The progress box of the run's levelling.
    CalInProgress_Form* levelBox_ = nullptr;
    // The last job handed to the HardwareQueue (the destructor waits for it).
    HardwareQueue::Ticket lastTicket_ = 0;
    // The run's end was told (OnEnded) and the screen has its results.
    bool endTold_ = false;
    // The box of the run's end ("" none), which gets the line when the
    // switch-off cannot be confirmed; whether the line was told.
    QString endCaption_;
    QString endText_;
    bool mayBeOnTold_ = false;
};
