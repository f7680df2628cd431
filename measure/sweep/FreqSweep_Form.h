// Receive-band interference sweep: with both tones off the receiver steps
// across the model's receive band or bands and plots the received level,
// keeps the peak, grades the readings by the test point's limits, sounds the
// buzzer above the fail limit, and offers a finished sweep for recording.
// A full-screen top-level window without decorations, whatever flags the
// caller passes. Start-up builds the one instance hidden (Gp_FreqSweep_Form).
//
// GUI thread. The sweep itself is run by its engine (RxInterferenceSweep) on a
// worker; the screen draws the engine's readings as they arrive and turns its
// end into the buttons and boxes (a sweep that the switch-off before it
// ended, the transmitter maybe still on, with that warning). The screen's
// own requests (the sample count, the generator off) go through the
// HardwareQueue, after the end of a sweep it stopped. The traces change
// under GLOBAL_AppLock. The plotted sweep is the engine's held result: a
// sweep that takes no reading leaves it, with Record; a sweep's first reading
// replaces it; a change of what its sweep measured with (the plan a start
// copies: range, step, bands, sample count), from any path, withdraws it, and
// the plot is erased. The plot and the record read it there: its levels,
// measured in dBm, are plotted in the units of now (a remote change of the
// units, limits or power redraws them), and a record files the level
// measured.
#pragma once

#include "foundation/PimTestPoint.h"

#include "foundation/HardwareQueue.h"
#include "measure/sweep/RxInterferenceSweep.h"
#include "measure/sweep/frm_FreqSweep.h"

#include <functional>
#include <string>

class ConfigScale3Range_Form;
class FreqSweepGraph;
class RxInterferenceSweep;
class PIMvsTimeConfig_Form;

class FreqSweep_Form : public frm_FreqSweep {
    Q_OBJECT
public:
    explicit FreqSweep_Form(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});
    ~FreqSweep_Form() override;

    // Band edges from the receiver's band table: one band gives F1 = F3 and
    // F2 = F4; with two bands the one with the lower lower edge is band 1
    // (F1, F2), the other band 2 (F3, F4). FreqStep stays. Returns 0.
    int Initialize();
    // Entry from the main menu: reads with 4 samples while shown (Exit gives
    // the receiver the settings' count back), takes the status bar and shows
    // the screen with an empty plot.
    void show();
    // Applies the test point's units and limits to the graph and the note;
    // empties the plot, and the held sweep goes from every view.
    void UpdateScreen();
    // Section "FreqSweepTest" of the open set-up file; 0.
    int LoadSetUpData();
    int SaveSetUpData();

    double F1 = 0.0;        // MHz, lower edge of band 1: the sweep starts here
    double F2 = 0.0;        // MHz, upper edge of band 1
    double F3 = 0.0;        // MHz, lower edge of band 2: the sweep resumes here
    double F4 = 0.0;        // MHz, upper edge of band 2
    double FreqStep = 1.0;  // MHz
    double CurrentFreq = 0.0;  // MHz, the frequency of the last reading drawn
    double Level = 0.0;        // last reading drawn (dBm; dBc once plotted in dBc)
    bool Running = false;      // a sweep is under way (the engine runs)
    RxInterferenceSweep* Sweep;   // the engine: plan, readings, peak, alarm
    FreqSweepGraph* Graph;
    ConfigScale3Range_Form* ScaleDialog;
    PIMvsTimeConfig_Form* TestTimeDialog;

public slots:
    void Exit() override;
    void LoadSaveSetting() override;
    void OpenReportMenu() override;
    void RecoredReading() override;
    void Start() override;
    void Stop() override;

    // Draws the engine's readings not drawn yet (one per step of the sweep).
    virtual void ReadPoint();
    virtual void ConfigPlot();
    virtual void ConfigPIM();

private:
    // What show() does, also after the report menu.
    void enter();
    // Hands the screen's requests to the HardwareQueue; done on this thread.
    void post(std::function<void()> run, std::function<void()> done = {});
    // Starts the engine on the plan of the screen's present settings.
    void begin();
    bool twoBands() const;
    // The end of the sweep's range: F2 with one band, F4 with two.
    double lastEdge() const;
    void setFrequencyAxis();
    // The plan of the next sweep from the edges, step and test point: the
    // copy a start makes now. The engine's MeasuredWith is its text.
    InterferencePlan plan() const;
    // The engine's end of a run: the buttons, the buzzer and the boxes.
    void sweepEnded(int how);
    void buzzerOff();
    // The settings the plot gives the readings in: the units, the limits and
    // the power of the dBc values.
    using View = PimLevelView;
    View viewNow() const;
    // The test point's units and limits on the graph and the note (without
    // the erase).
    void showUnits();
    // A reading as the plot gives it.
    double plotted(const InterferenceReading& r) const;
    // The plot in the view of now, with the held sweep's readings.
    void drawHeld();
    // The view of now differs from the plot's (a remote client's change): the
    // held sweep drawn again in it; not while a sweep under way draws its own.
    void viewChanged();
    // The engine's OnResultReplaced: the sweep's first reading replaces the
    // plot.
    void sweepReplaced();
    // The engine's OnResultWithdrawn: a setting the held sweep was measured
    // with changed (by any path): the plot and Record go, unless a sweep
    // under way draws its own.
    void sweepWithdrawn();
    // The plot emptied, Record hidden.
    void erasePlot();
    // The held sweep ran to its end, was measured with the settings now, no
    // sweep is under way and the transmitter is known off: it may be
    // recorded.
    bool recordable();
    // Record offered as recordable() says.
    void showOffer();

    size_t drawn_ = 0;       // readings of the engine's sweep already drawn
    View drawnIn_;           // the view the plot is drawn in
    HardwareQueue::Ticket lastTicket_ = 0;
};
