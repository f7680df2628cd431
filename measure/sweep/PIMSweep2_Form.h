// PIM against frequency: one tone held fixed while the other steps, the
// receiver on the chosen IM product. The model table gives its axis and step;
// the model's plan routine (MODSPC_PIMSweep2_ConfigSweepFreq) fills the plan.
// A full-screen top-level window without decorations, whatever flags the
// caller passes.
#pragma once

#include <QWidget>

class PIMSweep2_Form : public QWidget {
    Q_OBJECT
public:
    explicit PIMSweep2_Form(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});

    // Frequency axis and step of the swept tone (MHz); keys of "PIMSweepTest".
    double MinRxFreq = 0.0;
    double MaxRxFreq = 0.0;
    double FreqStep = 0.0;

    // Sweep plan: SweepCount sweeps of up to kMaxSweeps, entry i for sweep i + 1.
    static constexpr int kMaxSweeps = 10;
    int SweepCount = 0;
    int FixedTone[kMaxSweeps] = {};      // generator tone held fixed (1 or 2)
    int SweptTone[kMaxSweeps] = {};      // generator tone that is stepped
    double FixedFreq[kMaxSweeps] = {};   // MHz, the fixed tone
    double SweepStart[kMaxSweeps] = {};  // MHz, first stepped-tone frequency
    double SweepStop[kMaxSweeps] = {};   // MHz, last stepped-tone frequency
    double SweepStep[kMaxSweeps] = {};   // MHz, stepped-tone increment
    double LevelFreq1[kMaxSweeps] = {};  // MHz, tone 1 while levelling
    double LevelFreq2[kMaxSweeps] = {};  // MHz, tone 2 while levelling
    double RxWindowMin[kMaxSweeps] = {}; // MHz, lowest IM frequency measured
    double RxWindowMax[kMaxSweeps] = {}; // MHz, highest IM frequency measured
    int TraceNumber[kMaxSweeps] = {};    // graph trace 1 to 4 of the sweep's points
};
