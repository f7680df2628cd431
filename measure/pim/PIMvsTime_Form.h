// The PIM-vs-time screen: a timed PIM test at the test point's tones and
// power, one reading every 200 ms plotted against elapsed seconds (PIM and,
// where the receiver measures forward and reverse power, return loss or
// VSWR), the buzzer above the fail limit, and the finished plot offered for
// recording. One instance, Gp_PIMvsTime_Form, built at start-up.
//
// The test itself is run by a PIMvsTimeEngine on its worker thread; the
// screen starts and stops it with the settings of the moment, plots each
// reading it reports and turns its end into the buttons and boxes.
//
// The screen's own requests (the set-up on show, the keypads' tones and
// power, the receiver retuned for a new IM product) and the tones-off of a
// stop or an exit go to the HardwareQueue: the GUI thread never waits on the
// hardware server.
//
// Threads: everything with widgets runs on the GUI thread. The SCPI thread
// calls RMT_Set, RMT_Get and GetSCPI_DoubleData; the JSON thread calls the
// PVT_RMT_ and RMT_Record functions. Each takes GLOBAL_AppLock for what it
// reads or changes and touches no widget. A test-time change from a client
// during a run applies to the next run: the engine holds its own copy.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/pim/PIMvsTimeEngine.h"
#include "measure/pim/frm_PIMvsTime.h"

#include <jansson.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class ConfigScale3Range_Form;
class PIMvsTimeConfig_Form;
class PIMvsTimeGraph;
class PIM_RLOSS_From;
struct SetUpJob;

class PIMvsTime_Form : public frm_PIMvsTime {
    Q_OBJECT
public:
    PIMvsTime_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});
    ~PIMvsTime_Form() override;

    // Prepares the screen for a test, sends the set-up to the hardware and shows it.
    void show();

    void ShowButtons();
    int SetOnIndicator(int n);
    // Refreshes texts, units and axes; empties the graph.
    void UpdateScreen();
    int LoadSetUpData();
    int SaveSetUpData();
    int QuickCal() { return 0; }

    // The live PIM screen's history view ("PIM and Return Loss"): the live
    // screen has filled this screen's graph; Start and Stop then switch its
    // transmitter, Back returns to it, Exit leaves both screens.
    void ShowPIMandRLossMode(PIM_RLOSS_From* live);
    void showHaveData();
    // The live screen's transmit-on limit ran out.
    void IndicateTxOff();
    // The live screen's switch-off is over: the history view's RF ON and
    // Start or Stop follow it (Stop while it could not be confirmed).
    void LiveOffKnown();
    // Time axis to the last reading, repaint, RF-on picture blinking while
    // the live screen transmits. SetOnIndicator's result.
    int UpdateGraphGetMaxTimeFromIMData();

    // Remote side. ToRemote/Local on the GUI thread.
    virtual void ToRemote();
    // SCPI thread. Id 5 sets the test time (2 to 240 s): 0, -1 refused
    // (nothing changes), 3 an unknown id.
    virtual int RMT_Set(int id, double value);
    // SCPI thread: 0, 4 (ids 10, 11 without a finished test, or while the
    // transmitter may still be on), 2 unknown id.
    virtual int RMT_Get(int id, double* out);
    // SCPI thread: arrays 501 (PIM), 502 (return loss), 503 (head); at most
    // 5,050 values are written; while the transmitter may still be on, as
    // without a test (no values, a head of zeros). 0, or 3 for an unknown id.
    int GetSCPI_DoubleData(int id, double* values, int* count);
    // Present for the old mailbox protocol; the mailbox posts events instead.
    virtual int RMT_DoCMD(int code);
    // JSON thread ("PVT-GetSettings", "PVT-SetSettings").
    int PVT_RMT_GetSetting(std::string* reply);
    int PVT_RMT_SetSetting(const json_t* settings, std::string* reply);
    // JSON thread ("Record-PVT": nothing recorded while the transmitter may
    // still be on) and the set-up row of a new vs-time series.
    int RMT_RecordPoint(const json_t* request, std::string* reply);
    int RMT_RecordTestInfo();
    // The finished test as one row of the report's PIMvsTime table (an older
    // record that the Record Plot button no longer uses). 0 when recorded or
    // nothing was (no finished test or the transmitter may still be on,
    // label cancelled); -1 when refused.
    int RecoredReadingOldUsinPimVsTime();
    int JunkREMREP_GenerateGraph_RVF(char*, char*) { return 0; }

    // Fills the remote bridge's PIM-vs-time hooks with this screen and
    // registers its set-up section with the state manager. Start-up calls it
    // once after creating Gp_PIMvsTime_Form.
    void RegisterRemote();

    // Replaces the report manager of the Report Menu button (tests). Empty:
    // the report manager itself.
    static std::function<void(QWidget*)> OpenReportMenuHook;

    bool LiveScreenMode = false;
    PIM_RLOSS_From* LiveScreen = nullptr;
    bool TxOn = false;
    bool HaveData = false;
    double PIMReading = -140.0;  // dBm
    double RLossReading = 0.0;   // dB
    int Mode = 0;
    int CTestTime = 10;
    int DCTestTime = 30;
    int DCTestEvery = 1;
    int DCAvg = 10;
    PIMvsTimeGraph* Graph;
    PIMvsTimeConfig_Form* TestTimeDialog;
    ConfigScale3Range_Form* ScaleDialog;
    std::atomic<int> Running{0};
    std::atomic<int> InRemote{0};
    int TxOffRun = 0;

    // The engine that runs the test (its readings, settings and end).
    PIMvsTimeEngine& Engine();

public slots:
    void Exit() override;
    void LoadSaveSetting() override;
    void Local() override;
    void OpenReportMenu() override;
    void RecoredReading() override;
    void SetF1() override;
    void SetF2() override;
    void SetIM() override;
    void SetP() override;
    void Start() override;
    void Stop() override;
    void btn_Back_Clicked() override;

    // The engine takes the readings; nothing is left for a tick to do.
    virtual void ReadPoint() {}
    virtual void TimeIntervalUp() {}
    virtual void Calibrate() {}
    virtual void ConfigPlot();
    virtual void ConfigPIM();
    virtual void ConfigRLoss();
    virtual void StartTxOff();

protected:
    void customEvent(QEvent* event) override;

private:
    int SetFreq(int tone);
    // The setting buttons' texts (units, tones, power, IM order); plain
    // leaves out the "*", "Tx Off" and colour rules.
    void showSetUpTexts(bool plain);
    // Buttons of the history view while the live transmitter is on or off.
    void showLiveButtons(bool txOn);
    // The live screen still shows its transmitter on (its switch-off not
    // confirmed yet).
    bool liveRfShownOn() const;
    // Stops the test and silences the buzzer before a setting changes; false
    // (nothing done) in live-screen mode.
    bool stopForSetting();
    void SetIMDualSiddedIM();
    // The screen's own requests, handed to the HardwareQueue; their done
    // calls keep what the hardware reported back. Never on the GUI thread.
    void postHardware(std::function<void()> run, std::function<void()> done);
    // Tones, power and receive frequency of the test point, as show() sends
    // them (while the transmitter may still be on, nothing: the set-up counts
    // as lost). sendSetUp sends them at once on the caller's thread, each
    // request only while stopped (when given) finds no stop (what did not go
    // out counts as lost); tookSetUp keeps what came back (GUI thread).
    void sendSetUpToHardware();
    void sendSetUp(SetUpJob& job, const TxGate::Stopped& stopped = {});
    void tookSetUp(const SetUpJob& job);
    void sendTone(int tone, double MHz);
    // A refused level puts the previous power (and its levelling flag) back.
    void sendPower(double dBm, double before, bool beforeNeedCal);
    // Tunes the receiver to the IM product when it lies in a receive band.
    void tuneReceiverToIM();
    void refreshSetUpTexts();
    void postACPowerLimit();
    void buzzerOff();
    void setTimeAxis();
    // Starts the engine with the test point, the test time and the units of now.
    void startEngine(bool txOff);
    // The engine's events, on the GUI thread.
    void enginePoint(const PIMvsTimePoint& point);
    void engineEnd(PIMvsTimeEnd end);
    void engineFinished();
    // Stop and refresh asked for by RMT_Set, carried out on the GUI thread
    // before any later mailbox command.
    void runPendingRemoteWork();
    // Largest PIM reading of the held test in dBm (of the live history's
    // plot in the history view, the tone power added in dBc).
    double peakPIMdBm() const;
    // The worst return loss of the held test in dB (0 to 24), as its run
    // plotted it; 0 when the model reports none.
    double worstRLossDB() const;
    // The set-up row of a new vs-time series from the test point; 0 or the
    // report's error.
    int addTestInfo();

    std::unique_ptr<PIMvsTimeEngine> engine_;
    // Who asks for the run Start begins: a remote client's start says so.
    MeasurementOrigin startOrigin_ = MeasurementOrigin::Local;
    HardwareQueue::Ticket lastTicket_ = 0;
    // A reading failed, or a request of the set-up was not sent (another
    // measurement held the slot), since the set-up last went out whole: the
    // next Start sends it again before the tones. Written by the hardware
    // queue's jobs.
    std::atomic<bool> setUpLost_{false};
    // show(); erase false keeps the plot and what it offers (a remote
    // start: its run replaces them once it begins); sendSetUp false leaves
    // the set-up to the caller.
    void showScreen(bool erase, bool sendSetUp = true);
    // A remote start (txOff: the transmitter-off run): the screen shown,
    // and the set-up sent as the run's opening, where a stop ends it; as
    // the screen's own when no run begins.
    void startRemote(bool txOff);
    // The run's end shown on the screen (Stop's, without the engine's stop);
    // startWaited: the start was still waiting for the last run's end.
    void showStopped(bool startWaited = false);
    // The plot erased and the buttons shown for it, the held test left to
    // the caller (UpdateScreen withdraws it, a new run's reading replaced it).
    void showErased();
    // The engine withdrew the held test (a setting it was measured with
    // changed): the plot goes.
    void testWithdrawn();
    // A Start taken (txOff: the transmitter-off test): Stop offered, the
    // last test's plot kept until the run's first reading (testReplaced).
    void beginStart(bool txOff);
    // The run's first reading replaced the last test: its plot goes.
    void testReplaced();
    // The start did not read (refused, or ended before its first reading):
    // the test the engine holds is shown and offered as before it.
    void showHeldTest();
    // The engine holds a finished test, measured with the settings of now.
    bool finishedTestHeld() const;
    // A start was taken and its run has not read yet: the plot is the last
    // test's, not offered.
    bool startPending() const;
    // No result goes out to a client (queries, records): the transmitter
    // may still be on, or a start waits for its first reading over the last
    // test's plot. Under GLOBAL_AppLock.
    bool resultWithheld() const;
    // The copy of the settings a run started now would make (txOff: the
    // transmitter-off test).
    PIMvsTimeSettings runSettings(bool txOff) const;
    // The RF-on sign while a run ends: on until its switch-off is confirmed.
    void showRfWhileEnding();
    // The indicator and the buttons once a switch-off is over: RF ON and Stop
    // while it could not be confirmed.
    void showOffKnown();
    // The run's opening, on its worker once what may have been on is read
    // back off: the set-up again when it was lost.
    void resendSetUp();
    std::atomic<bool> remoteWorkPending_{false};
    // The graph a remote client's recording is drawn on: never on screen.
    PIMvsTimeGraph* recordGraph_;
};
