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
//
// The sweep's points are the engine's held result, measured in dBm with the
// run's own copy of its settings (OldSweepSettings): a start that takes no
// reading leaves the last one on the graph, a run's first reading replaces
// it, a change of what it was measured with withdraws it, and the graph, the
// peak and the record read it there, in the units of now.
#pragma once

#include "foundation/PimTestPoint.h"

#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementEngine.h"
#include "measure/sweep/PIMSweepEngine.h"
#include "measure/sweep/frm_PIMSweep.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CalInProgress_Form;
class ConfigScale3Range_Form;
class DLabel;
class PIMSweepGraph;
class PIMvsTimeConfig_Form;
class QMouseEvent;
class QTimer;

enum class OldSweepEnd { Stopped, Complete, Failed };

// What a sweep of the older screen copies at its start: the walk's window,
// step and tone range, and the test point's values it measures with.
struct OldSweepSettings {
    double WindowStart = 0.0;  // MHz, IM frequencies measured
    double WindowEnd = 0.0;
    double Step = 0.2;         // MHz of the stepped tone
    double ToneMin = 0.0;      // MHz, the tone range
    double ToneMax = 0.0;
    int IM = 3;                // IM order
    double Power = 43.0;       // dBm per tone
    double Tolerance = 0.0;    // dB, the relevelling's
    long Samples = 0;          // the receiver's count of the settings, which it reads with
    int Units = 1;             // the units its points are shown in as it starts: 0 dBc, 1 dBm

    // What it measures with, as a text: all of the above but the units.
    std::string MeasuredText() const;
};

// A point of a sweep: its trace, where, and the level measured (dBm).
struct OldSweepPoint {
    int Trace = 1;
    double IMFreq = 0.0;
    double Level = 0.0;
};

// The older screen's runs (its sweep, or a levelling) on the measurement
// engines' base: the steps are the screen's, and every end switches both
// tones off, confirmed, before the measurement slot goes back. A sweep's
// points become the held result at its first.
class OldSweepRun : public MeasurementEngine<OldSweepEnd> {
public:
    explicit OldSweepRun(QObject* parent);
    ~OldSweepRun() override;  // stops a run and waits for its end

    // Starts a run of steps (prepare as MeasurementEngine::start) whose end
    // switches generator's tones off; a sweep (settings given) measures with
    // them. False while a run is under way or another measurement holds the
    // slot.
    bool Start(std::function<bool()> steps, Generator* generator, const std::function<void()>& prepare,
               const OldSweepSettings* settings = nullptr);

    // From a step: a pause (false when stopped), whether Stop was asked,
    // the run's end (returns false), fn on the owner's thread.
    bool Pause(int ms) { return runner_.Pause(ms); }
    bool StopAsked() const { return runner_.StopRequested(); }
    bool End(OldSweepEnd how) { return end(how); }
    void Post(std::function<void()> fn) { post(std::move(fn)); }
    // From a sweep's step: a point read (the first makes the sweep's points
    // the held result), with the tones it was read at; the sweep measured to
    // its end.
    void Read(const OldSweepPoint& point, double f1MHz, double f2MHz);
    void Completed();

    // The held result: its points, its highest (dBm), the settings it was
    // measured with; complete: measured to its end, with a point. Any thread.
    std::vector<OldSweepPoint> Points() const;
    PIMSweepPeak Peak() const;
    OldSweepSettings Settings() const;
    bool Complete() const;
    // The settings of the sweep under way, or of the last one.
    OldSweepSettings LastSettings() const;

private:
    struct Readings {
        OldSweepSettings settings;
        std::vector<OldSweepPoint> points;
        PIMSweepPeak peak;
        bool complete = false;
    };

    bool step() override { return steps_(); }

    std::function<bool()> steps_;  // set before the run's worker starts
    // The sweep under way (or last), whose readings are the held result's
    // (heldReadings) once it has read; their data under data_.
    mutable std::mutex data_;
    std::shared_ptr<Readings> sweep_;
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
        int Order;  // the IM order walked
    };
    Walk screenWalk() const;
    void setScreenWalk(const Walk& w);
    // The walk from the current stepped tone on (the current one included
    // when first is set); the first point of a sweep.
    static int findPoint(Walk& w, bool first);
    static int resetPoint(Walk& w, int sweep);
    // The copy a sweep's start makes now: the walk's settings and the test
    // point's. The engine's MeasuredWith is its text.
    OldSweepSettings runSettings() const;
    // The run's end as a step told it (the transmitter still shows on: its
    // end switches it off): Record and the peak as the held result allows.
    void finishRun();
    // Record and the peak offered when the held result ran to its end with
    // the settings now; otherwise both hidden.
    void showOffer();
    // Record and the peak hidden; the held result withdrawn from every view.
    void hideRecord();
    // The peak label: the held result's peak in the view the graph is in.
    void showPeak();
    // The graph emptied, Record and the peak hidden.
    void eraseResult();
    // Start shown, Stop hidden, no RF ON: the transmitter is off; or, while
    // the last switch-off could not be confirmed, RF ON and Stop.
    void showIdle();
    // Power and order texts.
    void showTexts();
    // The test point's units, limits and Y scale on the graph.
    void showUnits();
    // The settings the graph gives the levels in: units, limits, power.
    using View = PimLevelView;
    View viewNow() const;
    // The graph in the view of now, with the held result's points.
    void drawHeld();
    // The view of now differs from the graph's: drawn again, with the peak;
    // not while a run under way draws its own points.
    void viewChanged();
    View drawnIn_;

    // The run on the worker: the levelling and switch-on first, then one
    // point per step, on the worker's walk_.
    bool runStep();
    // Starts a run of steps that levels (nothing while one is under way);
    // false when none started.
    bool startRun(std::function<bool()> steps);
    // A run's start (its prepare): the walk and the settings copied.
    void takeCopy(const OldSweepSettings& settings);
    // A run under way is asked to end (its end switches the tones off):
    // true. Without one, the generator off through the HardwareQueue (the
    // engine's StopThenOff; showIdle after it).
    bool generatorOff();
    bool measurePoint();
    // The levelling frequencies, then the quick or full levelling (Calibrate
    // and QuickCal on the worker); its box shown through posted calls.
    void levelOnWorker();
    void quickCalOnWorker();
    // A point of the sweep under way, drawn in the graph's view.
    void plot(const OldSweepPoint& point);
    HardwareQueue::Ticket lastTicket_ = 0;
    Walk walk_{};         // the worker's while a run is under way
    OldSweepSettings settings_;  // the worker's: the run's copy
    bool begun_ = false;  // the worker's: levelled and switched on
    CalInProgress_Form* levelBox_ = nullptr;
    void showLevelBox(const QString& message);
    void hideLevelBox();
};
