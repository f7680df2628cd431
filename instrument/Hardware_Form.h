// The hardware test panel: a service panel to set F1, F2 and the receive
// frequency on the numeric keypad, switch the tones, level the transmit
// power, and watch the received level and forward power several times a
// second. No screen opens it.
#pragma once

#include "instrument/frm_Hardware.h"

#include <QTimer>

class Hardware_From : public frm_Hardware {
    Q_OBJECT
public:
    // Frameless top-level panel; the first reading comes 250 ms after it is built.
    explicit Hardware_From(QWidget* parent = nullptr, const char* name = nullptr);

    double F1 = 880.8;      // MHz, last entered
    double F2 = 881.0;
    double RxFreq = 881.0;
    double RSSI = 0.0;      // dBm, last read
    double FwdPower = 0.0;  // dBm, last read
    double TxPower = 43.06; // dBm per tone, last entered
    QTimer ReadingTimer;    // single shot, restarted by every reading

public slots:
    void btn_Exit_Clicked() override;
    void btn_SetF1_Clicked() override;
    void btn_SetF2_Clicked() override;
    void btn_SetRxFreq_Clicked() override;
    void btn_SetTxPower() override;
    void chk_F1_OnOff_Changed() override;
    void chk_F2_OnOff_Changed() override;
    void chk_TxOnOff_Changed(int state) override;
    // Reads what the reading boxes ask for, then waits 200 ms for the next.
    virtual void GetReadings();

private:
    // The switches (GeneratorSwitch bits) on or off.
    void switchTones(unsigned switches, bool on);
};
