// Cable loss over the model's frequency plan. The model table gives the plan;
// Initialize() fixes the step after it.
// A full-screen top-level window without decorations, whatever flags the
// caller passes.
#pragma once

#include <QWidget>

class CLoss_Form : public QWidget {
    Q_OBJECT
public:
    explicit CLoss_Form(QWidget* parent = nullptr, const char* name = nullptr,
                        Qt::WindowFlags flags = {});

    // Sets the frequency step to 1.0 MHz; start-up calls it after the model
    // table. Returns 0.
    virtual int Initialize();

    int Tone = 0;             // generator tone of the reflection sweep
    double StartFreq = 0.0;   // MHz, first point and left end of the axis
    double StopFreq = 0.0;    // MHz, right end of the axis
    double FreqStep = 0.0;    // MHz
    int NumberOfPoints = 0;
};
