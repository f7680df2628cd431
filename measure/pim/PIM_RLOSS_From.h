// The live PIM and return-loss screen "PIM and Return Loss": tones and power
// of the test point are set here and switched on; the readings of its engine
// (LivePimEngine, on a worker thread) show the PIM level on the meter and in
// large digits, the minimum and maximum since On, the return loss or VSWR and
// the transmitter state. The screen's own requests (set-up on show, the
// keypads, the IM choice, the switch-off on leaving) never go out on the GUI
// thread: they go to the engine's worker while it takes readings, else to the
// HardwareQueue. One instance, Gp_PIM_RLoss_Form, built at start-up and
// hidden.
#pragma once

#include "foundation/MeasurementSlot.h"
#include "measure/pim/LivePimEngine.h"
#include "measure/pim/frm_LiveIM.h"

#include <QPalette>
#include <QRect>

#include <jansson.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CalInProgress_Form;
class DTrace;
class Meter3Range;
class MyLable;
class PIMvsTimeGraph;
class Report_Form;

class PIM_RLOSS_From : public frm_LiveIM {
    Q_OBJECT
public:
    // Always a top-level window of 800 x 600 without decorations.
    explicit PIM_RLOSS_From(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~PIM_RLOSS_From() override;

    // Sends the set-up and starts the readings; while another measurement
    // runs, only the "Busy" box comes up.
    void show();
    void ShowIconBar();
    void UpdateScreen();
    void ExecState();
    int SaveSetUpData();
    int LoadSetUpData();
    int QuickCal();

    // The older cycle, reached by nothing: the indicators of a reading, a
    // reading of its own, and a loop polling RunState in an event loop of
    // its own until state 2 (1 read, 2 leave, 3 level and read, 4 tones off
    // and read, other: wait).
    void UpdateIndicators();
    void ReadPoint2();
    void RunLoop();
    int RunState = 0;
    // Tones off, then the set-up sent again as ExecState does.
    void SetFreq();
    // The low/high IM dialog (on models with the IM on either side).
    void SetIMDualSiddedIM();
    void SetIM700();

    // Recording from the JSON server's thread: the test entry when the
    // set-up changed, and a point entry from the request's members. Neither
    // touches a widget or the hardware. Return 0.
    int RMT_RecordTestInfo();
    int RMT_RecordPoint(const json_t* request, std::string* reply);

    // The meter ("PIM Meter") at meterPlace, 43 dBm carrier, 0, dBm, and the
    // large-digit reading ("PIM Lable") at labelPlace, wired to each other.
    // Both tones sent and read back into the test point; the receiver tuned
    // to the IM product when it lies in a receive band (set and read back).
    // Requests: the screens call them in their HardwareQueue jobs. Each
    // request only while stopped (when given) finds no stop: false when one
    // came first.
    static bool sendTones(const TxGate::Stopped& stopped = {});
    static bool tuneReceiver(const TxGate::Stopped& stopped = {});
    // The set-up's requests: the tones, the receiver, both tones' power;
    // within the readings, none after they were asked to stop, nor once
    // alsoStopped (when given) finds a stop (false then).
    static bool sendSetUpRequests(LivePimEngine* engine, double power, const TxGate::Stopped& alsoStopped = {});
    static void BuildMeter(QWidget* screen, const QRect& meterPlace, const QRect& labelPlace, Meter3Range** meter,
                           MyLable** label);

    // r(x): x to the nearest 0.5 dB, half away from zero in single precision.
    static double RoundHalfDB(double x);

    // True until the screen's own requests handed in last (set-up, keypads,
    // the IM choice, the switch-off on leaving) have been made and shown.
    bool RequestsPending() const { return lastRequest_ && !*lastRequest_; }
    // The transmitter is shown on ("TX ON"): from On until its switch-off
    // has been confirmed (the box says when it could not be, and Off tries
    // it again), and while it may still be on when the screen opens. The
    // history view's indicator follows it.
    bool RfShownOn() const { return rfShownOn_; }
    // No transmit-on period, and the transmitter may still be on (a
    // switch-off, this screen's or another's, could not be confirmed):
    // "TX ON" and Off stay (Off tries it again), and so do the history
    // view's RF ON and Stop.
    bool OffLeftOn() const;

    // The measurement: readings on a worker thread, the transmit-on period,
    // alarms and time limit. The fields below are what the screen shows of
    // it, written on the GUI thread from the engine's events. Declared
    // first: ReadingEnabled refers to it.
    std::unique_ptr<LivePimEngine> Engine;

    double TxStartTime = 0;    // s, monotonic; 0 = no transmit-on reading yet
    double TxElapsed = 0;      // s since TxStartTime at the last reading
    double MinIM = 0;          // dBm since On
    double MaxIM = 0;
    double RoundedPower = 0;   // r(TargetTxPower) at the last reading
    int FirstReading = 1;
    int NoTxOnReading = 1;
    DTrace* PIMTrace;          // (TxElapsed, reading dBm) while on
    DTrace* RLossTrace;        // (TxElapsed, return loss dB or VSWR)
    std::atomic<int>& ReadingEnabled;  // the engine's: readings may be taken
    int TxOn = 0;
    double P1 = 0;
    double P2 = 0;
    double LastReading = 0;    // dBm, clamped to the receiver's scale
    double LastReadingDBc = 0;
    double RLoss = 0;          // dB, forward - reverse
    int PassFail = 0;
    double TotalPower = 0;
    Meter3Range* Meter;
    MyLable* BigReading;
    int BlinkPhase = 0;
    QPalette RedPalette, GreenPalette, YellowPalette, WhitePalette;
    std::unique_ptr<Report_Form> ReportForm;  // built with no parent, never shown
    // The PIM-vs-time screen's graph, taken at every show(): the history
    // view the Graph button opens.
    PIMvsTimeGraph* PvTGraph = nullptr;


public slots:
    void Calibrate() override;
    void LoadSaveSetting() override;
    void RecoredReading() override;
    void SetF1() override;
    void SetF2() override;
    void SetIM() override;
    void SetP1() override;
    void SetP2() override;
    void btn_DisplayPIMvsTime_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_Off_Clicked() override;
    void btn_On_Clicked() override;
    void btn_Report_Clicked() override;

    virtual void btn_On_Clicked2();
    virtual void btn_Off_Clicked2();
    virtual void ReadPoint();
    virtual void TimeIntervalUp();
    virtual void UnitsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Leaving the screen by any way stops its readings and the tones.
    void hideEvent(QHideEvent* event) override;

private:
    // The screen's own requests, never made on the GUI thread: handed to the
    // engine's worker while it takes readings (so that they keep their order
    // with On and Off), else to the HardwareQueue (where the engine's next
    // start follows them). done runs on the GUI thread afterwards.
    void request(std::function<void()> run, std::function<void()> done = {});
    // On line power above the limit the receiver leaves its low-noise mode
    // (a request, with its box afterwards).
    void linePowerLimit();
    // Wraps done so that RequestsPending follows it.
    std::function<void()> tracked(std::function<void()> done);
    std::shared_ptr<bool> lastRequest_;
    HardwareQueue::Ticket lastTicket_ = 0;
    // A reading failed, or a request of the set-up was not sent (another
    // measurement held the slot), since the set-up last went out: the next
    // On sends it again before the tones. Written by the hardware queue's
    // jobs.
    std::atomic<bool> setUpLost_{false};
    // The tone keypad: the chosen frequency stored and shown, then sent and
    // read back; false when the keypad was left.
    bool setTone(int tone);
    // The receiver tuned to the test point's IM product.
    void tuneIM();
    // True while the PIM-vs-time screen serves as this screen's history
    // view: only then do readings go into its graph.
    bool feedsHistory() const;
    // The engine's worker runs and takes commands (not stopping).
    bool takesCommands() const;
    // The older cycle's reading shown (nothing of a failed one).
    void showReading2(bool ok, double level, double vswr, bool txOn);
    HardwareQueue::Ticket olderReading_ = 0;
    // The older cycle's tones on without the readings' worker hold the
    // measurement slot themselves; it goes back after their switch-off.
    MeasurementSlot::Hold olderHold_ = 0;
    void releaseOlderHold();
    // Steps of a reading: the blinking transmitter label, the frame, and the
    // return loss (RLoss) shown in the VSWR units; returns the shown value.
    void blinkTxLabel();
    void drawTxFrame();
    double showReturnLoss();
    // Buttons and frame of the transmitter off; TxOn = 0. The label shows
    // the transmitter off at once unless it showed it on: then "TX ON"
    // stays, steady, until showOffKnown finds the switch-off confirmed.
    void showTxOff();
    // The tones' switch-off is over: with the transmitter off and the
    // switch-off confirmed, the label (and the history view's indicator)
    // show it off and On is offered; not confirmed (the box says they may
    // still be on), "TX ON" and Off stay.
    void showOffKnown();
    // "TX ON" and Off in On's place: the transmitter may still be on.
    void showMayBeOn();
    bool rfShownOn_ = false;
    // The IM product outside the receive bands: the "Frequency Error" box,
    // On offered again and the readings going on; true when refused.
    bool refusedOutOfBand();
    // Levelling (Calibrate or QuickCal), both tones on, the transmit-on
    // limit started: queued on the engine's worker, the calibration box up
    // until the levelling's end comes back.
    void levelAndTurnOn();
    // The tones off: queued while the worker runs, at once otherwise.
    void tonesOff();
    // The full calibration (full) or the quick one queued on the worker,
    // with their texts and box; false with NoCalTx (nothing queued).
    bool queueLevelling(bool full);
    void queueCalibration();
    void queueQuickCal();
    void showCalBox(const QString& message);
    void hideCalBox();
    std::unique_ptr<CalInProgress_Form> calBox_;
    bool levelling_ = false;  // the calibration box is up
    void imEitherSide();
    // The engine's events, on the GUI thread.
    void showReading(const LivePimReading& r);
    void showAlarm(LivePimEngine::Alarm alarm);
    void showFailure();
    // The tones, the receiver and the power, as opening the screen sends them
    // (request); onWorker: as a command of the readings' run, started when
    // need be.
    void sendSetUp(bool onWorker = false);
    // The test point's values the readings use.
    LivePimPlan planFromTestPoint() const;
    // Readings resumed, and started when the screen is up and they do not run.
    void resumeReadings();
    // The readings stopped and the tones off, waiting for the worker.
    void stopReadings();
    // stopReadings, and the transmitter shown going off when it was on (the
    // slot's stop, Load/Save).
    void stopReadingsAndTx();
    bool frameRed_ = false;  // the frame's colour at the next paint
    void beginHandler();
    void endHandler(int delayMs = 250);
    void setPower();
    void showMinMax();
    void colourByLevel(QLabel* label, double dBm);
    void setRLossText();
    int codeOf(double dBm) const;
};
