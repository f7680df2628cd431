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
// caller passes. The run is a loop on the GUI thread that lets events
// through after each point; it holds GLOBAL_AppLock while it touches the
// test point, the hardware and the graph, and never across a box or the
// event processing.
#pragma once

#include "measure/sweep/frm_PIMSweep.h"

#include <functional>
#include <string>

class ConfigScale3Range_Form;
class DLabel;
class PIMSweepGraph;
class PIMvsTimeConfig_Form;
class QMouseEvent;

// Writes a run's peak into a peak label: "PEAK: " level " dBm @ " (or
// " dBc @ ") IM frequency, then the two tones, green at or below the pass
// limit, yellow up to the fail limit, red above (limits in plotted units),
// on black.
void PIMSWEEP_ShowPeak(DLabel* label, double level, double imMHz, double f1MHz, double f2MHz, int units,
                       double passLimit, double failLimit);

// The questions before a sweep is recorded: the site and the sector dialogs
// when asked for, then the label dialog (or PIMSweep2_Form::RecordLabelHook
// in their place). 1 with the label and comment, 0 when cancelled.
int PIMSWEEP_AskLabel(bool needSite, bool needSector, std::string* label, std::string* comment);

// The IM order dialog with its order buttons only (no frequencies), the
// current order checked: the order chosen on OK, 0 on Cancel or none.
int PIMSWEEP_AskOrder(int current);
// Levelling of tone 1, then tone 2, to dBm, each under its progress box
// "Calibrating F1 Power Level To " + dBm + " dBm" ("F2" for tone 2).
void PIMSWEEP_LevelTones(QWidget* parent, double dBm);
// Relevelling each tone alone (the other off, 200 ms to settle) to dBm
// within the tolerance, under the progress box "Quick Cal".
void PIMSWEEP_RelevelEachTone(QWidget* parent, double dBm, double toleranceDB);

class PIMSweep2_Form : public frm_PIMSweep {
    Q_OBJECT
public:
    explicit PIMSweep2_Form(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});
    ~PIMSweep2_Form() override;

    // Result codes of StartSweeps and StartSweep besides 0 (success).
    static constexpr int kHotRefused = -1;         // PA over-temperature
    static constexpr int kNoTxOnLinePower = -10;   // transmitting on line power forbidden
    static constexpr int kSwitchOnFailed = -3101;  // the generator refused to switch on
    static constexpr int kNoSuchSweep = -3001;     // sweep number not below SweepCount
    static constexpr int kStopped = -3011;         // Running cleared before the last point
    static constexpr int kHardwareFailed = -3201;  // a reading or a tone or receiver set failed

    // Takes the status bar, switches the generator off, refills the plan and
    // shows the screen with an empty graph on the current axis.
    void show();
    // Power and order texts, the dBc reference, limits, units and Y scale of
    // the graph; empties the graph.
    void UpdateScreen();
    // RF ON picture: 0 hides it, 3 toggles it, any other value shows it.
    void SetOnIndicator(int mode);

    // The run (Start's work); returns a result code.
    int StartSweeps();
    // One planned sweep; returns a result code.
    int StartSweep(int sweep);
    // The points of one sweep into ToneFreqs, IMFreqs and PointCount; 0.
    int CalculatePoints(int sweep);
    // The peak label after a run: empty unless Record is offered.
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
    // Replaces the report's site, sector and label dialogs of Record Plot
    // on both sweep screens (tests): 1 with the label and comment, 0 when cancelled. Empty: the
    // dialogs themselves.
    static std::function<int(std::string* label, std::string* comment)> RecordLabelHook;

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
    double PeakLevel = -200.0;  // highest plotted value of the run
    double PeakIMFreq = 0.0;    // MHz
    double PeakF1 = 0.0;        // MHz
    double PeakF2 = 0.0;        // MHz
    DLabel* PeakMessage;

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

private:
    // Empties the plan and lets the model's routine fill it again.
    void refillPlan();
    // Record and the peak label go together.
    void hideRecord();
    void generatorOff();
    // 1 with a box shown when the PA is too hot to transmit, else 0.
    int refuseWhenHot();
    // Number of points over all planned sweeps.
    int plannedPoints();

    // Window of InRange; nothing sets it.
    double inRangeMin_ = 0.0;
    double inRangeMax_ = 0.0;
    // Points plotted in the current run.
    int plotted_ = 0;
};
