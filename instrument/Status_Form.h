// The status and alarms screen: PA temperatures, synthesizer locks, supply
// voltage and battery charge, read once each time it opens (through the
// hardware queue); the backlight
// brightness; and the way to the GPS details dialog. Opened by a tap on the
// status bar.
#pragma once

#include "instrument/frm_Status.h"

class Status_Form : public StatusForm {
    Q_OBJECT
public:
    // Always modal, whatever modal says.
    explicit Status_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                         Qt::WindowFlags fl = {});

    // Shows the battery charge, hands the readings to the hardware queue,
    // then runs the dialog modally; the readings fill their labels when they
    // come back. Returns the dialog's result.
    int exec() override;
    // The readings of this opening are on screen.
    bool ReadingsShown = false;

    double PA1Temp = 0.0;
    double PA2Temp = 0.0;
    double Voltage = 0.0;
    char RxLocked = 0;
    char Tx1Locked = 0;
    char Tx2Locked = 0;

public slots:
    void GPS_Status_Clicked() override;
    void slid_BrightnessChanged() override;
};

// Writes the brightness in percent as decimal text to the backlight file
// "/sys/class/backlight/qel-pwm-backlight/brightness" (never creating it).
// 0, or -1 when the file cannot be opened.
int SetLCD_Brightness(int percent);
// Does nothing; returns 0.
int LCD_GetBrightness(int* percent);
