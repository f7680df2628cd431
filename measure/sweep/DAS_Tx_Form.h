// DAS transmit tone ("TX Generator"): one unmodulated tone (CW) of chosen
// frequency and power on one generator tone for a chosen number of minutes.
// The model table gives its tone, frequency range, power limits and the
// duration's range. Keeps no set-up and records nothing. A full-screen
// top-level window without decorations, whatever flags the caller passes;
// start-up builds the one instance hidden (Gp_DAS_Tx_Form), the DAS menu
// shows it.
//
// Threads: GUI thread only. The tone's duration is a single-shot timer and
// the blinking a repeating one; each group of generator requests holds
// CLIENT_HardwareLock(), never GLOBAL_AppLock.
#pragma once

#include "measure/sweep/frm_DAS_Tx.h"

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
};
