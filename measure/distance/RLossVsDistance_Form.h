// Older distance-to-fault screen, built at start-up but shown by nothing: an
// open, short and load calibration, a sweep of S11 over the receive range,
// each point corrected, phase glitches repaired, the sweep transformed to
// time and laid out as return loss against distance (twice the cable loss
// added back), or the corrected return loss against frequency. The model
// table gives its plan on some models; without one its sweeps are refused.
// A full-screen top-level window without decorations, whatever flags the
// caller passes. GUI thread only.
#pragma once

#include "measure/distance/FixRLL_BandSwitch.h"
#include "measure/distance/VNA.h"
#include "measure/distance/frm_RLossVsDistance.h"

#include <QString>

#include <optional>

class ConfigScale3Range_Form;
class DistanceSweepClaim;
class PIMvsTimeConfig_Form;
class QRadioButton;
class QTimer;
class RLossVsDistanceGraph;

constexpr int RLOSS_MaxPoints = 1000;

class RLossVsDistance_Form : public frm_RLossVsDistance {
    Q_OBJECT
public:
    explicit RLossVsDistance_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                  Qt::WindowFlags flags = {});
    ~RLossVsDistance_Form() override;

    // Places the status bar in the top-right corner, shows the screen without
    // a result, chooses the receive range on the first visit.
    void show();

    void UpdateScreen();
    void ShowButtons();
    // 0 hides the RF-on picture, 1 shows it, 3 toggles it, others show it.
    void SetOnIndicator(int type);
    // One sweep of N points from the receive low edge into points (phases
    // stored negated), the frequencies into SweepFreqs: 0, -2 cancelled, -1
    // a failed reading (box shown) or more points than the buffers hold.
    int GetFreqReadingsMagRad(float (*points)[2], long sampleCount, bool showProgress);
    // The bar under the graph: k of n points done.
    void UpdateProgress(int k, int n);
    // Time to distance in the display unit, free space beyond the antenna.
    void ConvertTimeToDistance(int n, const float (*in)[2], float (*out)[2]);
    void PlotRLossVsDistance(int n, const float (*points)[2]);
    void PlotRLossVsFreq(int n, const double* frequencies, const float (*points)[2]);

    // Set-up section "RLossVsDistance" (INI functions on the file the caller
    // holds open). Return 0.
    int SaveSetUpData();
    int LoadSetUpData();
    int SaveSetUpAndCalData(const char* name);
    int LoadSetUpAndCalData(const char* name);

    int DTF_Tone = 0;                 // generator tone of the reflection sweep
    double DTF_TxPower = 0.0;         // dBm, that tone's level during the sweep
    double AntennaDistance = 0.0;     // metres, where the antenna begins
    double MaxDistance = 0.0;         // metres, axis end while no result shows
    double RxBandMinFreq = 0.0;       // MHz, receive range of the set-up dialog
    double RxBandMaxFreq = 0.0;
    double MinRxFreqStep = 0.0;       // MHz, smallest receive step
    double RxFreqStepIncrement = 0.0; // MHz, change of the step buttons
    double RxFreqStep = 0.0;          // MHz

    float OpenStdData[RLOSS_MaxPoints][2] = {};  // open-standard sweep of the last calibration
    int CalBadPoints[RLOSS_MaxPoints] = {};
    int MeasBadPoints[RLOSS_MaxPoints] = {};
    S11_3TermCalTrace CalTrace;
    int DisplayMode = 3;              // 1 return loss against frequency, 3 distance to fault
    double YMin = -40.0;              // dB
    double YMax = 0.0;
    float CorrectedData[RLOSS_MaxPoints][2] = {};
    float TimeData[RLOSS_MaxPoints][2] = {};      // (s, dB)
    float DistanceData[RLOSS_MaxPoints][2] = {};  // (display unit, dB)
    double SweepFreqs[RLOSS_MaxPoints] = {};      // MHz
    float CalFileData[RLOSS_MaxPoints][2] = {};   // read and written by the set-up routines only
    int NumberOfFreqPoints = 0;
    int NumberOfTimePoints = 500;
    QString CablePartNumber;
    double CableVelocity = 0.88;      // fraction of c
    double CableLoss = 0.0;           // dB per 100 ft
    int DistanceUnits = 0;            // 0 feet, 1 metres
    bool NeedsCalibration = true;
    double StartRxFreq = -1.0;        // MHz; -1 not yet chosen
    double EndRxFreq = 0.0;
    bool HaveResult = false;
    RLossVsDistanceGraph* Graph;
    PIMvsTimeConfig_Form* TestTimeDialog;
    ConfigScale3Range_Form* ScaleDialog;
    QTimer* Timer;
    int Running = 0;
    int Remote = 0;
    FixRLL_BandSwitch PhaseFix;
    int ProgressDone = 0;             // the bar under the graph: points done ...
    int ProgressTotal = 0;            // ... of this many (0: no bar)

    // Bad points of a swept reflection (the screen's own list: one flag per
    // sweep point, 1 bad) and their repair. A point is (magnitude, phase in
    // radians).
    static void BP_ClearBadPointList(int* flags, int n);
    static void BP_CopyBadPoints(int* to, const int* from, int n);
    static void BP_PrintBadPoints(const int* flags, int n);
    // Flags the bad points of the phase difference measured - reference;
    // flags already set stay set and neither sweep is changed.
    static void BP_FindMoreBadPoints(const float (*reference)[2], const float (*measured)[2], int n, int* flags);
    // Repairs every run of one or two flagged points from its neighbours;
    // longer runs are left alone. A run at an end of the sweep is continued
    // from its one side. Nothing outside the n points is read.
    static void BP_FixData(float (*points)[2], const int* flags, int n);
    static void PrintComplexVector(const char* title, const float (*points)[2], int n);
    static void CopyComplexVector(int n, float (*to)[2], const float (*from)[2]);

public slots:
    void Calibrate() override;
    void DistToFault_Clicked() override;
    void Exit() override;
    void LoadSaveSetting() override;
    void Local() override;
    void OpenReportMenu() override;
    void RLoss_Cliked() override;
    void RecoredReading() override {}
    void Start() override;
    void Stop() override {}
    void chk_FreeRunChanged() override {}
    void btn_RefreshClicked() override;

    virtual void UpdateTick() {}
    // The antenna keypad; nothing calls it.
    virtual void SetF1();
    virtual void SetIM() {}
    // The measurement: the int and the last flag are not used.
    virtual void Start__(int, bool showProgress, bool);
    // Toggles the distance unit (the graph's X-axis tap).
    virtual void ConfigPlot();
    virtual void ConfigPIM() {}
    virtual int RMT_Set(int, double) { return 0; }
    virtual int RMT_Get(int, double*) { return 0; }
    virtual int RMT_DoCMD(int) { return 0; }
    virtual void ToRemote();

protected:
    void customEvent(QEvent*) override {}
    void paintEvent(QPaintEvent* event) override;

private:
    bool planUsable() const;
    // The opening of a sweep: the plan checked and the slot claimed into
    // claim (REFL_ClaimSweep), then the screen cleared. False after a refusal.
    bool openSweep(std::optional<DistanceSweepClaim>& claim);
    void chooseDisplay(QRadioButton* chosen, QRadioButton* other, int mode);
    // The section's keys but the calibration ones (NumberOfFreqPoints with
    // withPoints); reading leaves a member whose key is missing or unusable.
    void writeSetUpKeys(bool withPoints);
    void readSetUpKeys(bool withPoints);
    // The graph again after a change of unit or antenna.
    void redrawDistance();
    double displayDistance(double metres) const;
    void buzzerOff();
    float scratch_[RLOSS_MaxPoints][2] = {};  // a sweep being taken
};

// Distance units of the screen.
double DTF_UNITS_meters_to_feet(double x);
double DTF_UNITS_feet_to_meters(double x);
// out[k] = (a magnitude / b magnitude, a phase - b phase). 0.
int RLOSS_DVector_MagAngCorrectData(int n, const float (*a)[2], const float (*b)[2], float (*out)[2]);
int RLOSS_DVector_CopyComplexVector(int n, float (*to)[2], const float (*from)[2]);
// Each second member above high becomes high, else each below low becomes
// low (DVector_LimitMagComplexVector). 0.
int RLOSS_DVector_LimitMagComplexVector(int n, float (*points)[2], double low, double high);
