// DAS transmit tone ("TX Generator"): one unmodulated tone (CW) of chosen
// frequency and power on one generator tone for a chosen number of minutes.
// The model table gives its tone, frequency range, power limits and the
// duration's range. Keeps no set-up and records nothing. A full-screen
// top-level window without decorations, whatever flags the caller passes;
// start-up builds the one instance hidden (Gp_DAS_Tx_Form), the DAS menu
// shows it.
//
// Threads: GUI thread. The tone's duration is a single-shot timer and the
// blinking a repeating one. The generator requests go through the
// HardwareQueue, each group holding CLIENT_HardwareLock(), never
// GLOBAL_AppLock; what they read back, and the boxes that follow them, come
// in their done. The tone's run (DasTone) holds the measurement slot from
// Start until its switch-off is confirmed; RF ON stays up (steady) until
// then, or until the box says the transmitter may still be on.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/sweep/DasTone.h"
#include "measure/sweep/frm_DAS_Tx.h"

#include <functional>

class QTimer;

class DAS_Tx_Form : public frm_DAS_Tx {
    Q_OBJECT
public:
    explicit DAS_Tx_Form(QWidget* parent = nullptr, const char* name = nullptr,
                         Qt::WindowFlags flags = {});
    ~DAS_Tx_Form() override;

    // Takes the status bar, sets the duration spin box from the model's
    // values, shows the screen and starts the 500 ms tick.
    void show();
    // Texts of the frequency, power and duration; Start or Stop Test.
    void UpdateScreen();
    // Whether the model has a DAS tone (tone 1 or 2); without one Start,
    // frequency and power are refused with a box.
    bool HasDasTone() const;

    bool TxOn = false;       // the tone is on
    bool Active = false;     // the screen is showing
    double TonePower = 0.0;  // dBm
    double ToneFreq = 0.0;   // MHz
    int TestMinutes = 10;    // minutes until the tone switches itself off
    double FreqMin[2] = {};  // MHz, edges of the tone's one or two ranges
    double FreqMax[2] = {};
    int BandCount = 0;       // ranges in use (1 or 2)
    double PowerMin = 0.0;   // dBm, limits of the power entry
    double PowerMax = 0.0;
    int MinutesMax = 0;      // range and step of the duration spin box
    int MinutesMin = 0;
    int MinutesStep = 0;
    int ToneNumber = 0;      // generator tone (1 or 2) carrying the DAS tone
    QTimer* TickTimer;       // repeating, 500 ms: Tick()
    QTimer* OffTimer;        // single shot after TestMinutes: TimeIntervalUp()
    DasTone* Tone;           // the tone's run

public slots:
    void Exit() override;
    void SetFreq() override;
    void SetPower() override;
    void Start() override;
    void Stop() override;
    void TimeChanged() override;

    virtual void TimeIntervalUp();
    virtual void Tick();

private:
    // The box of a model without DAS values; false then.
    bool checkDasTone();
    void showHotBox();
    // Start's work once the last switch-off has gone out: the tone's run
    // and its switch-on.
    void begin();
    // Stop(), with then called on this thread once the tone is off.
    void switchOff(std::function<void()> then);
    // The tone's run found the tone not on (or could not read it): the
    // "Hardware Error" box at once; the transmitter shows off once the run's
    // end has switched it off.
    void linkLost();
    // Hands the screen's requests to the HardwareQueue; done on this thread.
    void post(std::function<void()> run, std::function<void()> done = {});

    bool starting_ = false;  // Start's requests are under way, or wait for the last switch-off
    bool offPending_ = false;  // the tone's run is ending: its switch-off is not done yet
    unsigned stops_ = 0;  // counts Stop()s: a start they overtook is not shown as on
    HardwareQueue::Ticket lastTicket_ = 0;
};
