// Older distance-to-PIM screen, built at start-up but opened by no menu. The
// model table gives its plan on some models.
// A full-screen top-level window without decorations, whatever flags the
// caller passes.
#pragma once

#include <QWidget>

class PIMvsDistance_Form : public QWidget {
    Q_OBJECT
public:
    explicit PIMvsDistance_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                Qt::WindowFlags flags = {});

    double AntennaDistance = 0.0;     // metres, where the antenna begins
    double MaxDistance = 0.0;         // metres, axis end while no result shows
    double RxBandMinFreq = 0.0;       // MHz, receive range of the set-up dialog
    double RxBandMaxFreq = 0.0;
    double MinRxFreqStep = 0.0;       // MHz, smallest receive step
    double RxFreqStepIncrement = 0.0; // MHz, change of the step buttons
    double RxFreqStep = 0.0;          // MHz
    int FixedTone = 0;                // generator tone held fixed (1 or 2)
    int SweptTone = 0;                // generator tone that is stepped
    double FixedToneFreq = 0.0;       // MHz
};
