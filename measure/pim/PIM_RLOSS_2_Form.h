// An alternative PIM and return-loss meter screen on the live screen's form,
// reached by nothing. It runs a state loop of its own (a timer in an event
// loop that show() runs until Exit) in place of the live engine and shows simulated readings: while "on" the PIM value climbs and
// the return loss falls by 0.5 dB every 350 ms. It never switches the
// transmitter on.
#pragma once

#include "measure/pim/frm_LiveIM.h"
#include "toolkit/Arial_N_72.h"

#include <QPalette>

class Meter3Range;
class MyLable;
class QTimer;

class PIM_RLOSS_2_Form : public frm_LiveIM {
    Q_OBJECT
public:
    explicit PIM_RLOSS_2_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);

    // Sends the test point's set-up, shows the screen and runs the state loop
    // until Exit; then closes the screen.
    void show();
    void RunLoop();
    void UpdateScreenResults();
    void UpdateIndicators();
    void UpdateScreenParameters();

    Arial_N_72 DigitFont;
    QPalette RedPalette, GreenPalette;
    double PIMValue = 0;    // dBm, simulated
    double RLossValue = 0;  // dB, simulated
    int BlinkPhase = 0;
    int State = 0;          // 1 run, 2 exit, 3 on, 4 off, 5 start; others idle
    int TxFlag = 0;
    Meter3Range* Meter;
    MyLable* ValueLabel;

public slots:
    void btn_Exit_Clicked() override;
    void btn_On_Clicked() override;
    void btn_Off_Clicked() override;
    void SetF1() override;
    void SetF2() override;
    void SetP1() override;
    void SetP2() override;
    void SetIM() override;
    void LoadSaveSetting() override;
    void RecoredReading() override;
    void btn_Report_Clicked() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A new state, served at once.
    void setState(int state);
    QTimer* tick_ = nullptr;
    bool frameRed_ = false;
};
