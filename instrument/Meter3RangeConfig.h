// The meter set-up dialog: the four zone boundaries entered on the numeric
// keypad, dBm or dBc, the buzzer on or off (with a test beep when switched
// on), and the receiver's sample count, which takes effect at once (sent and
// read back on the HardwareQueue, its button following the count read back).
// The opener fills the members, calls Update() and exec(), and after a result
// of 1 reads the levels, UnitsMode and BuzzerFlag.
#pragma once

#include "instrument/frm_ConfigMeter.h"

#include <QTimer>

class Meter3RangeConfig : public frm_ConfigMeter {
    Q_OBJECT
public:
    // Always modal, with a title bar and a system menu but no minimise or
    // maximise buttons, whatever modal and f say.
    explicit Meter3RangeConfig(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                               Qt::WindowFlags f = {});
    ~Meter3RangeConfig() override;

    // Fills the whole dialog from the members: boundary texts, units, buzzer
    // (switching it on beeps) and the receiver's current sample count.
    void Update();
    // Rewrites the four boundary button texts.
    void UpdateScreen();
    // Shows or hides the units choice by UnitsMode, then the dialog.
    void setVisible(bool visible) override;

    double MaxLevel = -60;   // dBm
    double FailLevel = -77;  // dBm
    double PassLevel = -97;  // dBm
    double MinLevel = -140;  // dBm
    int UnitsMode = 1;       // 0 dBc, 1 dBm, -1 meter fixed to dBm
    int CarrierPower = 20;   // dB, the reference of dBc values
    int BuzzerFlag = 0;      // 1 buzzer on
    unsigned char FixedNoiseFloor = 0;  // 1 locks the sample count to Extended
    double DefaultMax = -60;
    double DefaultFail = -77;
    double DefaultPass = -97;
    double DefaultMin = -140;
    int DefaultUnits = 0;

public slots:
    void btn_Default_Clicked() override;
    void btn_GY_Boundary_Clicked() override;
    void btn_G_Boundary_Clicked() override;
    void btn_R_BoundaryClicked() override;
    void btn_YR_Boundary_Clicked() override;
    void radio_NFChanged() override;
    void radio_BuzzerChanged() override;
    void radio_UnitsChanged() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Keypad entry of one level; minLimit is the lower limit in dBm.
    void editLevel(double& level, const char* caption, const char* prompt, double minLimit);
    // Selects the sample-count button of count (64, 16, 4), or none.
    void selectCount(long count);

    bool reflectingCount_ = false;  // the count read back is being shown
    bool sendingCount_ = false;     // a count chosen is being sent and read back
    bool countChangedAgain_ = false;  // the selection changed meanwhile
    unsigned countChoices_ = 0;     // counts sent so far
    QTimer beepTimer_;              // ends the test beep
};
