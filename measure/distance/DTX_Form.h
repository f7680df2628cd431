// Combined distance-to-PIM and distance-to-fault screen. The model table
// gives both sweep plans.
// A full-screen top-level window without decorations, whatever flags the
// caller passes.
#pragma once

#include <QWidget>

class DTX_Form : public QWidget {
    Q_OBJECT
public:
    explicit DTX_Form(QWidget* parent = nullptr, const char* name = nullptr,
                      Qt::WindowFlags flags = {});

    // Distance to PIM: the receive frequencies run from DTP_StartFreq to
    // DTP_StartFreq + DTP_NumberOfSteps x DTP_FreqStep (steps + 1 points).
    int DTP_FixedTone = 0;          // generator tone held at DTP_FixedToneFreq
    double DTP_FixedToneFreq = 0.0; // MHz
    int DTP_SteppedTone = 0;        // generator tone that is stepped
    double DTP_StartFreq = 0.0;     // MHz, first receive frequency
    double DTP_FreqStep = 0.0;      // MHz, receive step
    int DTP_NumberOfSteps = 0;

    // Distance to fault: DTF_NumberOfPoints points from DTF_StartFreq.
    int DTF_Tone = 0;               // generator tone driving the reflection sweep
    double DTF_StartFreq = 0.0;     // MHz
    double DTF_FreqStep = 0.0;      // MHz
    int DTF_NumberOfPoints = 0;
    bool DTF_InvertPhase = false;   // negate the phase read from the receiver
};
