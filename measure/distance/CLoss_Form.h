// The cable-loss screen: a load, open and short calibration of the reflection
// measurement, then a sweep of S11 over the model's frequency plan, each
// point corrected, plotted as cable loss (half the return loss) against
// frequency with the average loss under the graph. The model table gives the
// plan; Initialize() fixes the step after it. The calibration lives in memory
// only; the screen keeps no set-up. A full-screen top-level window without
// decorations, whatever flags the caller passes. GUI thread only.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/distance/SavedSamples.h"
#include "measure/distance/VNA.h"
#include "measure/distance/frm_CLoss.h"

class CableLossGraph;

constexpr int CLOSS_SweepCapacity = 1000;

class CLoss_Form : public frm_CLoss {
    Q_OBJECT
public:
    explicit CLoss_Form(QWidget* parent = nullptr, const char* name = nullptr,
                        Qt::WindowFlags flags = {});
    ~CLoss_Form() override;

    // Reads the receiver's sample count (through the hardware queue, as
    // Exit writes it back), takes the status bar, shows the screen with an
    // empty graph. The calibration stays.
    void show();

    // One sweep of the plan into points (room for CLOSS_SweepCapacity) with
    // a progress box: 0, -2 cancelled, -1 a failed reading (box shown) or
    // no usable plan (nothing sent).
    int TakeData(float (*points)[2], long sampleCount, bool showProgress);
    // The load, open and short sweeps and the correction terms: 0 when the
    // screen is calibrated afterwards, else -1 (or -2 when cancelled).
    int Calibrate();
    void ClearGraph() {}

    long SavedNOS = 0;        // receiver's sample count when shown (once read)
    CableLossGraph* Graph;
    double YMin = 0.0;        // dB
    double YMax = 12.0;       // YMin + 6 divisions
    double dBPerDivision = 2.0;
    bool Calibrated = false;
    int Tone = 0;             // generator tone of the reflection sweep
    double StartFreq = 0.0;   // MHz, first point and left end of the axis
    double StopFreq = 0.0;    // MHz, right end of the axis
    double FreqStep = 0.0;    // MHz
    int NumberOfPoints = 0;
    S11_3TermCalTrace CalTrace;

public slots:
    void btn_Calibrate_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_LoadSaveSetting_Clicked() override {}
    void btn_OpenReportMenu_Clicked() override {}
    void btn_RecoredReading_Clicked() override {}
    void btn_Start_Clicked() override;
    void btn_Stop_Clicked() override {}

    // Y scale and repaint, then the average label from the stored points.
    virtual void UpdateScreen();
    // Sets the frequency step to 1.0 MHz; start-up calls it after the model
    // table. Returns 0.
    virtual int Initialize();
    virtual void ConfigX_Axis() {}
    // The dB-per-division keypad; an accepted value rescales the graph.
    virtual void ConfigY_Axis();

private:
    bool planUsable() const;
    void updateAverageLabel();
    float data_[CLOSS_SweepCapacity][2] = {};
    DIST_SavedSamples savedSamples_;  // read when shown, written back on exit
    HardwareQueue::Ticket lastTicket_ = 0;
};
