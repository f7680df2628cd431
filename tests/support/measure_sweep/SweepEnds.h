// The measurements of the sweep library (and the PIM-vs-time test below it)
// driven to an end against the simulated hardware server, for the tests of
// how runs end: a driver starts its measurement, holds it with a delayed
// simulator reply once the transmitter is on, or once a receive-only run
// reads (so that a fault armed then meets the end's switch-off), ends it its
// way and says when it is over. Beside them, the shared warning box's log and
// a watch on the widgets that show the transmitter on.
#pragma once

#include "HwSim.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DAS_Tx_Form;
class PIMSweep2_Form;
class PIMSweep_Form;
class QWidget;

// One measurement and one way of ending it.
class SweepEndDriver {
public:
    virtual ~SweepEndDriver() = default;
    // Starts, and returns once the transmitter is on and a reply of the run
    // is held back by the simulator.
    virtual void begin() = 0;
    // Ends the run its way (Stop, or nothing: it runs out); returns at once.
    virtual void end() = 0;
    // The run's switch-off is done (confirmed or not).
    virtual bool over() const = 0;
    // The requests that end the run when nothing fails.
    virtual std::vector<std::string> endRequests() const = 0;
    // The keys of the switches its end switches off (the tones' are
    // "txonoff[n]").
    virtual std::vector<std::string> switchKeys() const = 0;
    // The widgets that show the transmitter on until the switch-off is done.
    virtual std::vector<QWidget*> onIndicators() const = 0;
    // Taps the Stop the screen keeps offered while its switch-off could not
    // be confirmed (it tries the switch-off again); false, nothing tapped,
    // when the screen offers no Stop.
    virtual bool stopAgain() = 0;
    // The run switches the transmitter on. A receive-only run sends the
    // tones' offs as a precaution: an off it cannot confirm gets no line
    // that the transmitter may still be on.
    virtual bool transmits() const { return true; }
    // What the screen shows of the run's result, written out: its plot's
    // points, their minimum and maximum, the axis titles ("" for a screen
    // with no result).
    virtual std::string shownResult() const { return {}; }
    // The screen offers to record the result shown (the PIM sweep's peak
    // label beside it).
    virtual bool recordOffered() const { return false; }
    // The run measures to its end: a result to record once the transmitter
    // is known off.
    virtual bool finishes() const { return false; }
    // Leaves the screen.
    virtual void close() = 0;
};

// A device root, the simulator, the status bar, the generator, receiver and
// buzzer, published through their globals while the object lives.
class SweepRig {
public:
    SweepRig();
    ~SweepRig();
    SweepRig(const SweepRig&) = delete;
    SweepRig& operator=(const SweepRig&) = delete;

    TestRoot root;
    HwSim sim{R"({"noise_floor_dbm": -120, "noise_jitter_db": 0, "return_loss_db": 20})"};
    std::unique_ptr<TestStatusBar> bar;
    Generator generator;
    Receiver receiver;
    Buzzer buzzer;
};

// The plan of one sweep of three points (tone 1 at 864.0 MHz, tone 2 881.6
// to 882.0, products in 824 to 849 MHz on trace 1) that the PIM sweep
// screen f takes at its Start.
void useOneSweepOfThreePoints(PIMSweep2_Form* f);

// The PIM sweep screen on a plan of one sweep of three points (tone 1 at
// 864.0 MHz, tone 2 881.6 to 882.0), ended by running out, by its Stop
// button, or a levelling (Calibrate) ended by running out.
enum class PimSweepEndKind { RunsOut, Stop, Levelling };
std::unique_ptr<SweepEndDriver> makePimSweepEnd(SweepRig& rig, PimSweepEndKind kind);
// The older PIM sweep screen on a band table of 728 to 757 MHz, stopped.
std::unique_ptr<SweepEndDriver> makeOldSweepEnd(SweepRig& rig);
// The DAS transmit tone on tone 2 (890 MHz, 20 dBm), stopped while a read
// of its switch is held back.
std::unique_ptr<SweepEndDriver> makeDasTxEnd(SweepRig& rig);

// The DAS transmit screen, shown, on one tone at its frequency in the band
// [low, high] MHz, at 20 dBm (20 to 30), for 5 to 120 minutes.
std::unique_ptr<DAS_Tx_Form> openDasTx(SweepRig& rig, int tone, double freqMHz, double lowMHz, double highMHz);
// How the runs below end: their time or range runs out, or their Stop button.
enum class RunEndBy { RunningOut, Stop };
// The PIM-vs-time screen on a test of 1 s at the rig's test point (IM3 at
// 846 MHz, in a receive band of 824 to 849 MHz).
std::unique_ptr<SweepEndDriver> makePimVsTimeEnd(SweepRig& rig, RunEndBy by);
// The receive-only interference sweep over one band of 700 to 705 MHz in
// 1 MHz steps, without its settling pauses.
std::unique_ptr<SweepEndDriver> makeInterferenceEnd(SweepRig& rig, RunEndBy by);

// The shared warning box while the object lives: each showing is answered
// with OK once answerWhen() holds (at once without one), or after
// timeoutMs all the same (then timedOut is set); its caption and text as
// they were when answered are kept.
class WarningBoxLog : public QObject {
public:
    explicit WarningBoxLog(std::function<bool()> answerWhen = {}, int timeoutMs = 30000);
    struct Box {
        std::string caption;
        std::string text;
        bool timedOut = false;
    };
    std::vector<Box> boxes;

    // The box is on screen with the line that the transmitter may still be on.
    static bool showsMayBeOn();

private:
    void poll();

    std::function<bool()> answerWhen_;
    int timeoutMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 shownAt_ = -1;  // on clock_, -1 while no box is up
};

// Whether ok() held when each of the widgets was last hidden.
class HideWatch : public QObject {
public:
    HideWatch(std::vector<QWidget*> widgets, std::function<bool()> ok);
    ~HideWatch() override;
    // Every widget is hidden, and was last hidden (since the watch began)
    // while ok() held.
    bool hiddenWhenOk() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QWidget*> widgets_;
    std::function<bool()> ok_;
    std::vector<int> lastHideOk_;  // per widget: -1 never hidden, 0 too early, 1 ok
};
