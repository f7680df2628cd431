// Older distance-to-fault screen, built at start-up but shown by nothing. The
// model table gives its plan on some models.
// A full-screen top-level window without decorations, whatever flags the
// caller passes.
#pragma once

#include <QWidget>

class RLossVsDistance_Form : public QWidget {
    Q_OBJECT
public:
    explicit RLossVsDistance_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                  Qt::WindowFlags flags = {});

    int DTF_Tone = 0;                 // generator tone of the reflection sweep
    double DTF_TxPower = 0.0;         // dBm, that tone's level during the sweep
    double AntennaDistance = 0.0;     // metres, where the antenna begins
    double MaxDistance = 0.0;         // metres, axis end while no result shows
    double RxBandMinFreq = 0.0;       // MHz, receive range of the set-up dialog
    double RxBandMaxFreq = 0.0;
    double MinRxFreqStep = 0.0;       // MHz, smallest receive step
    double RxFreqStepIncrement = 0.0; // MHz, change of the step buttons
    double RxFreqStep = 0.0;          // MHz

    // Bad points of a swept reflection (the screen's own list: one flag per
    // sweep point, 1 bad) and their repair. A point is (magnitude, phase in
    // radians).
    static void BP_ClearBadPointList(int* flags, int n);
    static void BP_CopyBadPoints(int* to, const int* from, int n);
    static void BP_PrintBadPoints(const int* flags, int n);
    // Flags the bad points of the phase difference measured - reference;
    // flags already set stay set and neither sweep is changed.
    static void BP_FindMoreBadPoints(const float (*reference)[2], const float (*measured)[2], int n, int* flags);
    // Repairs every run of one or two flagged points from its neighbours;
    // longer runs are left alone. A run at an end of the sweep is continued
    // from its one side. Nothing outside the n points is read.
    static void BP_FixData(float (*points)[2], const int* flags, int n);
    static void PrintComplexVector(const char* title, const float (*points)[2], int n);
    static void CopyComplexVector(int n, float (*to)[2], const float (*from)[2]);
};
