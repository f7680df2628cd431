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
};
