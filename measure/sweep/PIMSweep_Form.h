// The earlier PIM-against-frequency screen on the same form as the
// "Frequency Sweep" screen. Nothing in the program builds it. It walks the
// tones with the IM calculator over the generator's band table (which the
// model table never fills, so it finds no point on any model), steps with a
// 500 ms pause on a worker thread (the requests under the hardware lock, the
// points posted back to the screen), relevels the tones during a sweep,
// records into the native report and writes its settings into a set-up file of its own (section
// "FreqSweepTest", never one of the state manager's sections).
//
// The GUI thread makes no hardware request: the run's are the worker's
// (OldSweepRun, on the measurement engines' base), whose end switches the
// tones off and confirms it, whatever ended the run; without a run, the
// generator off (construction, show, Stop) is a HardwareQueue job, which
// sends nothing while another measurement holds the slot. Stop takes
// effect at the run's next step or pause; RF ON and Stop stay up until the
// run's switch-off is confirmed (a Stop then tries it again).
#pragma once

#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "measure/sweep/frm_PIMSweep.h"

#include <atomic>
#include <functional>

class CalInProgress_Form;
class ConfigScale3Range_Form;
class DLabel;
class PIMSweepGraph;
class PIMvsTimeConfig_Form;
class QMouseEvent;
class QTimer;

enum class OldSweepEnd { Stopped, Complete, Failed };

// The older screen's runs (its sweep, or a levelling) on the measurement
// engines' base: the steps are the screen's, and every end switches both
// tones off, confirmed, before the measurement slot goes back.
class OldSweepRun : public MeasurementEngine<OldSweepEnd> {
public:
    explicit OldSweepRun(QObject* parent);
    ~OldSweepRun() override;  // stops a run and waits for its end

    // Starts a run of steps (prepare as MeasurementEngine::start) whose end
    // switches generator's tones off. False while a run is under way or
    // another measurement holds the slot.
    bool Start(std::function<bool()> steps, Generator* generator, const std::function<void()>& prepare);

    // From a step: a pause (false when stopped), whether Stop was asked,
    // the run's end (returns false), fn on the owner's thread.
    bool Pause(int ms) { return runner_.Pause(ms); }
    bool StopAsked() const { return runner_.StopRequested(); }
    bool End(OldSweepEnd how) { return end(how); }
    void Post(std::function<void()> fn) { post(std::move(fn)); }

private:
    bool step() override { return steps_(); }

    std::function<bool()> steps_;  // set before the run's worker starts
};

class PIMSweep_Form : public frm_PIMSweep {
    Q_OBJECT
public:
    explicit PIMSweep_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    // Stops a run and waits for its switch-off job.
    ~PIMSweep_Form() override;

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

    // The walk (window, step, tone range and where it is). A run walks a
    // copy taken at its start; the screen's fields follow its points.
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
    // The screen's runs; its child.
    OldSweepRun* Engine;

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
    struct Walk {
        double WindowStart, WindowEnd, Step, ToneMin, ToneMax;
        int CurrentSweep;
        double FixedFreq, SteppedFreq, IMFreq;
        int LastBand;
    };
    Walk screenWalk() const;
    void setScreenWalk(const Walk& w);
    // The walk from the current stepped tone on (the current one included
    // when first is set); the first point of a sweep.
    static int findPoint(Walk& w, bool first);
    static int resetPoint(Walk& w, int sweep);
    // The run's end as a step told it: Record and the peak when a point was
    // measured (the transmitter still shows on: its end switches it off).
    void finishRun(bool measured);
    // Start shown, Stop hidden, no RF ON: the transmitter is off; or, while
    // the last switch-off could not be confirmed, RF ON and Stop.
    void showIdle();
    int plotted_ = 0;

    // The run on the worker: the levelling and switch-on first, then one
    // point per step, on the worker's walk_.
    bool runStep();
    // Starts a run of steps (nothing while one is under way); false when
    // none started.
    bool startRun(std::function<bool()> steps);
    // A run under way is asked to end (its end switches the tones off):
    // true. Without one, the generator off through the HardwareQueue (the
    // engine's StopThenOff; showIdle after it).
    bool generatorOff();
    bool measurePoint();
    // The levelling frequencies, then the quick or full levelling (Calibrate
    // and QuickCal on the worker); its box shown through posted calls.
    void levelOnWorker();
    void quickCalOnWorker();
    void plot(int trace, double im, double value, double toneLow, double toneHigh);
    HardwareQueue::Ticket lastTicket_ = 0;
    Walk walk_{};         // the worker's while a run is under way
    bool begun_ = false;  // the worker's: levelled and switched on
    std::atomic<int> workerPlotted_{0};
    CalInProgress_Form* levelBox_ = nullptr;
    void showLevelBox(const QString& message);
    void hideLevelBox();
};
