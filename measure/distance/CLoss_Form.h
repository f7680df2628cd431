// The cable-loss screen: a load, open and short calibration of the reflection
// measurement, then a sweep of S11 over the model's frequency plan, each
// point corrected, plotted as cable loss (half the return loss) against
// frequency with the average loss under the graph. The model table gives the
// plan; Initialize() fixes the step after it. The calibration lives in memory
// only; the screen keeps no set-up. A full-screen top-level window without
// decorations, whatever flags the caller passes. GUI thread only.
//
// The screen is a view of its engine (CLoss_Engine.h), which holds the
// calibration, the sweeps and the losses and runs the calibration and Start
// as flows. The screen shows a flow's prompts, each sweep's progress box and
// the boxes of its end, and the graph; nothing here waits for a sweep. Leaving
// the screen ends whatever it started (the engine's EndFlow).
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/distance/CLoss_Engine.h"
#include "measure/distance/DistanceFlowBoxes.h"
#include "measure/distance/frm_CLoss.h"

#include <functional>
#include <memory>

class CableLossGraph;

class CLoss_Form : public frm_CLoss {
    Q_OBJECT
public:
    explicit CLoss_Form(QWidget* parent = nullptr, const char* name = nullptr,
                        Qt::WindowFlags flags = {});
    // Ends whatever the screen started (EndFlow) and waits for its end.
    ~CLoss_Form() override;

    // Takes the status bar, shows the screen with an empty graph. The
    // calibration stays.
    void show();

    // A flow's end: its code.
    using Done = std::function<void(int code)>;
    // The load, open and short sweeps and the correction terms, as a flow of
    // the engine; returns at once. done(code) once it has ended: 0 when the
    // screen is calibrated; -1 refused (the plan's or the "Busy" box), a
    // failed reading (its box answered) or terms not finite; -2 cancelled, or
    // ended by Exit, the screen's end or the slot's stop (then calibrated as
    // before it); MEAS_OffUnconfirmed (calibrated as before it).
    void Calibrate(Done done = {});
    void ClearGraph() {}
    // A calibration or a Start holds the slot (until its switch-off is done),
    // or a Start waits for it.
    bool SweepRunning() const { return Engine.Holding() || Engine.StartQueued(); }

    CLoss_Engine Engine;
    CableLossGraph* Graph;
    double YMin = 0.0;        // dB
    double YMax = 12.0;       // YMin + 6 divisions
    double dBPerDivision = 2.0;
    bool& Calibrated;         // the engine's
    int Tone = 0;             // generator tone of the reflection sweep
    double StartFreq = 0.0;   // MHz, first point and left end of the axis
    double StopFreq = 0.0;    // MHz, right end of the axis
    double FreqStep = 0.0;    // MHz
    int NumberOfPoints = 0;
    S11_3TermCalTrace& CalTrace;  // the engine's

public slots:
    void btn_Calibrate_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_LoadSaveSetting_Clicked() override {}
    void btn_OpenReportMenu_Clicked() override {}
    void btn_RecoredReading_Clicked() override {}
    // Measures the cable with the calibration; pressed while another
    // measurement ends (a remote sample-count change), it waits for it.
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
    // The plan of now, copied into a flow when it starts.
    CLOSS_Plan plan() const;
    void updateAverageLabel();
    // Start's flow, once the slot is free.
    void startSweep();
    // The last Start's losses into the graph, clamped to its scale.
    void plotLosses();
    // What the screen shows of the engine's flows.
    void connectView();
    // Everything the screen started ends: the flow, a start waiting for the
    // slot, the sweep under way.
    void stopRun();

    HardwareQueue::Ticket lastTicket_ = 0;
    DIST_FlowBoxes boxes_;  // the prompts, the progress box, the boxes of a sweep's end
};
