// The frequency-range dialog: start, end and step of a frequency axis, set by
// picking one of the receiver's bands or by typing start and end inside the
// bands. The caller sets StartFreq, EndFreq and FreqStep, calls Update(),
// runs exec() and takes the three back when it returns 1. The dialog reads
// the receiver's band table and writes nothing outside itself.
#pragma once

#include "measure/sweep/frm_ConfigFreqRange.h"

class DLabel;
class QMouseEvent;

class ConfigFreqRange_Form : public frm_ConfigFreqRange {
    Q_OBJECT
public:
    explicit ConfigFreqRange_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                                  Qt::WindowFlags fl = {});

    // Writes the three values, one decimal each, into their labels.
    void Update();
    // Hides both band buttons.
    void HideBands();
    // The modal run: 1 OK, 0 Cancel.
    int exec() override;

    // What the keypads take, also from a set-up file: a frequency inside
    // the receive bands (the second only on a two-band model; without a
    // receiver any finite one), and a step of 0.2 to 1.0 MHz.
    static bool FreqAllowed(double MHz);
    static bool StepAllowed(double MHz);

    double StartFreq = 0.0;  // MHz
    double EndFreq = 0.0;    // MHz
    double FreqStep = 0.0;   // MHz
    DLabel* lbl_StartFreq;
    DLabel* lbl_EndFreq;
    DLabel* lbl_FreqStep;

public slots:
    void SetDefault() override;
    void SetToBand1() override;
    void SetToBand2() override;
    void SetToUserDefined() override;
    void StartFreq_Clicked(QMouseEvent* e = nullptr);
    void EndFreq_Clicked(QMouseEvent* e = nullptr);
    void FreqStep_Clicked(QMouseEvent* e = nullptr);

private:
    // Keypad entry of one value within the receive bands (or, for the step,
    // 0.2 to 1.0), snapped to the 0.2 MHz grid when accepted.
    void enter(double& value, const char* caption, const char* prompt, bool inBands);
    // The band's edges with the slack that keeps them inside it when compared.
    void takeBand(int band);
};
