// Older distance-to-PIM screen, built at start-up but opened by no menu. One
// tone stays fixed while the other is stepped so that the IM product sweeps
// the receive plan; each point's magnitude and phase are read, the phase of
// a reference sweep taken on a PIM standard is subtracted, phase jumps are
// repaired, and the sweep is transformed into PIM level against distance.
// The model table gives its plan on some models; models it leaves out keep
// a zero plan and are refused ("No sweep plan for this model.").
// A full-screen top-level window without decorations, whatever flags the
// caller passes. GUI thread only; every sweep takes the distance screens'
// one sweep slot.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/FixRLL_BandSwitch.h"
#include "measure/distance/frm_PIMvsDistance.h"

#include <QString>
#include <functional>
#include <optional>

class ConfigScale3Range_Form;
class DistanceSweepClaim;
class PIMvsDistanceGraph;
class PIMvsTimeConfig_Form;

class PIMvsDistance_Form : public frm_PIMvsDistance {
    Q_OBJECT
public:
    explicit PIMvsDistance_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                Qt::WindowFlags flags = {});
    ~PIMvsDistance_Form() override;

    // Receive and stepped-tone frequency (MHz) of point i of a sweep from
    // start by step with the fixed tone at fixedTx, by the model's rule;
    // start-up sets it. While it is empty the frequencies stay 0.
    static std::function<int(int i, double* rx, double* tx, double start, double step, double fixedTx)>
        TxRxFreqRule;

    // Takes the status bar into the top-right corner (no title, no prefix),
    // shows the screen and brings it up to date.
    void show();
    void UpdateScreen();
    void ShowButtons();
    // 0 hides the RF-on picture, 1 shows it, 3 toggles it, others show it.
    void SetOnIndicator(int type);
    void CalculateTxAndRxFreq(int i, double* rx, double* tx);
    // One sweep of NumberOfPoints points into points: 0; -1 PA too hot; -2
    // cancelled; -3 high PIM; -4 a failed reading (box "Hardware Error").
    // With refusalBoxes, a high PIM and a PA too hot have their boxes too.
    // Each box comes as the sweep ends, while the tones go off; returns once
    // their switch-off is done (or its box says it may not be).
    int GetFreqReadingsMagRad(float (*points)[2], bool refusalBoxes = false);
    int ConvertTimeToDistance(int n, const float (*in)[2], float (*out)[2]);
    int PlotPimVsDistance(int n, const float (*points)[2]);

    // Set-up section "PIMvsDistance" of the state file open in the INI
    // module. No caller.
    int SaveSetUpData();
    int LoadSetUpData();
    // The same with "NumberOfFreqPoints" and the calibration: the reference
    // sweep goes to name + ".DTPCal". Loading takes "NumberOfFreqPoints" only
    // within 1 .. 1000 and reads "CalDataFileName" only as a regular file of
    // bounded size inside the set-up files' folder; a failed read leaves the
    // screen needing calibration.
    int SaveSetUpAndCalData(const char* name);
    int LoadSetUpAndCalData(const char* name);
    int InitializeSetup();
    int OpenSetupForm();

    // Plan, written by the model table.
    double AntennaDistance = 0.0;     // metres, where the antenna begins
    double MaxDistance = 0.0;         // metres, axis end while no result shows
    double RxBandMinFreq = 0.0;       // MHz, receive range of the set-up dialog
    double RxBandMaxFreq = 0.0;
    double MinRxFreqStep = 0.0;       // MHz, smallest receive step
    double RxFreqStepIncrement = 0.0; // MHz, change of the step buttons
    double RxFreqStep = 0.0;          // MHz
    int FixedTone = 0;                // generator tone held fixed (1 or 2)
    int SweptTone = 0;                // generator tone that is stepped
    double FixedToneFreq = 0.0;       // MHz

    FixRLL_BandSwitch PhaseFix;
    float CalData[1000][2] = {};        // reference sweep: magnitude, phase
    float MeasuredData[1000][2] = {};   // last sweep
    float CorrectedData[1000][2] = {};  // measured magnitude, phase - reference phase
    float TimeData[1000][2] = {};       // seconds, dB
    float DistanceData[1000][2] = {};   // display unit, dB
    int NumberOfPoints = 0;             // of the plan, 0 .. 1000
    int NumberOfTimePoints = 500;
    QString CablePartNumber;
    double CableRelVelocity = 0.88;     // fraction of c
    double CableLoss = 0.0;             // carried with the cable, not used
    int Metric = 0;                     // 0 feet, 1 metres
    bool NeedsCalibration = true;
    double StartRxFreq = -1.0;          // MHz; -1 not yet chosen
    double EndRxFreq = 0.0;             // MHz
    bool HaveResult = false;
    int InRemote = 0;
    PIMvsDistanceGraph* Graph;
    PIMvsTimeConfig_Form* TestTimeDialog;
    ConfigScale3Range_Form* ScaleDialog;

public slots:
    void Exit() override;
    void LoadSaveSetting() override;
    void Local() override;
    void OpenReportMenu() override;
    void RecoredReading() override;
    void SetF1() override;
    void SetIM() override;
    void SetP() override;
    // Opens the set-up dialog; it leads to Calibrate or Start__.
    void Start() override;
    void Stop() override;
    void Calibrate() override;
    void Start__();
    // The graph's X-axis tap: switches feet and metres.
    void ConfigPlot();
    // The graph's Y-axis tap: the PIM scale dialog.
    void ConfigPIM();
    void RMT_Set(int id, double value);
    void RMT_Get(int id, double* value);
    void RMT_DoCMD(int code);
    void ToRemote();

protected:
    void customEvent(QEvent* event) override;

private:
    bool hasPlan() const;
    // The opening of a sweep: the plan checked and the slot claimed into
    // claim (REFL_ClaimSweep), then the screen cleared. False after a refusal.
    bool openSweep(std::optional<DistanceSweepClaim>& claim);
    // The corrected sweep transformed, clamped, turned into distance and plotted.
    void transform();
    void transformAndPlot();
    void redrawAfterDistanceChange();
    void warn(const char* caption, const char* text);

    HardwareQueue::Ticket lastTicket_ = 0;  // the last job handed the hardware queue
};

// Distance units of the screen (its complex vectors: DistanceVectors.h).
double DTP_UNITS_meters_to_feet(double x);
double DTP_UNITS_feet_to_meters(double x);
