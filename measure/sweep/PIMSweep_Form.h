// The earlier PIM-against-frequency screen on the same form as the
// "Frequency Sweep" screen. Nothing in the program builds it. It walks the
// tones with the IM calculator over the generator's band table (which the
// model table never fills, so it finds no point on any model), steps with a
// 500 ms pause on a worker thread (the requests under the hardware lock, the
// points posted back to the screen), relevels the tones during a sweep,
// records into the native report and writes its settings into a set-up file of its own (section
// "FreqSweepTest", never one of the state manager's sections).
#pragma once

#include "foundation/StepRunner.h"
#include "measure/sweep/frm_PIMSweep.h"

#include <atomic>

class CalInProgress_Form;
class ConfigScale3Range_Form;
class DLabel;
class PIMSweepGraph;
class PIMvsTimeConfig_Form;
class QMouseEvent;
class QTimer;

class PIMSweep_Form : public frm_PIMSweep {
    Q_OBJECT
public:
    explicit PIMSweep_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Generator off, idle buttons, graph cleared; takes no status bar.
    void show();
    void UpdateScreen();
    void SetOnIndicator(int mode);
    // First point of a sweep (0 or 1) and the next point of the current one:
    // 1 when a point was found (FixedFreq, SteppedFreq, IMFreq set), else 0.
    int ResetSweepPoint(int sweep);
    int CalcNextSweepPoint();
    // Writes the section "FreqSweepTest" as a file of its own at a device
    // path; 0 or the settings file's error. Reading takes nothing: 0.
    int SaveSetUpData(const char* path);
    int LoadSetUpData() { return 0; }

    double WindowStart = 0.0;  // MHz, IM frequencies measured
    double WindowEnd = 0.0;
    double Step = 0.2;         // MHz of the stepped tone
    double ToneMin = 0.0;      // MHz, the tone range of the generator's band table
    double ToneMax = 0.0;
    int CurrentSweep = 0;
    double FixedFreq = 0.0;    // MHz
    double SteppedFreq = 0.0;  // MHz
    double IMFreq = 0.0;       // MHz
    int LastBand = -1;         // generator band of the last step
    bool ShowNeedCal = true;   // "*dBm" on the power button
    std::atomic<bool> Running{false};
    double PeakLevel = -200.0;
    double PeakIMFreq = 0.0;
    double PeakF1 = 0.0;
    double PeakF2 = 0.0;
    DLabel* PeakMessage;
    QTimer* ReadTimer;
    QTimer* IntervalTimer;
    PIMvsTimeConfig_Form* TestTimeDialog;
    ConfigScale3Range_Form* ScaleDialog;
    PIMSweepGraph* SweepGraph;

public slots:
    void OpenReportMenu() override;
    void Exit() override;
    void LoadSaveSetting() override;
    void RecoredReading() override;
    void SetIM() override;
    void SetP() override;
    void Start() override;
    void Stop() override;

    virtual void ReadPoint();
    virtual void TimeIntervalUp() {}
    virtual int Calibrate();
    virtual int QuickCal();
    virtual void ConfigXAxis();
    virtual void ConfigPIM();
    virtual void PeakMessage_Clicked(QMouseEvent* e = nullptr);

private:
    // The walk from the current stepped tone on (the current one included
    // when first is set).
    int findPoint(bool first);
    // The run's end: tones off, idle buttons, Record and the peak when a
    // point was measured.
    void finishRun(bool measured);
    int plotted_ = 0;

    // The run on the worker: the levelling and switch-on first, then one
    // point per step. The walk's fields (FixedFreq, SteppedFreq, IMFreq,
    // CurrentSweep, LastBand) are the worker's while it runs.
    bool runStep();
    bool measurePoint();
    // The levelling frequencies, then the quick or full levelling (Calibrate
    // and QuickCal on the worker); its box shown through posted calls.
    void levelOnWorker();
    void quickCalOnWorker();
    void plot(int trace, double im, double value, double toneLow, double toneHigh);
    StepRunner runner_;
    bool begun_ = false;  // the worker's: levelled and switched on
    std::atomic<int> workerPlotted_{0};
    CalInProgress_Form* levelBox_ = nullptr;
    void showLevelBox(const QString& message);
    void hideLevelBox();
};
