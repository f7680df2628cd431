// Receive-band interference sweep: with both tones off the receiver steps
// across the model's receive band or bands and plots the received level.
// A full-screen top-level window without decorations, whatever flags the
// caller passes. Start-up builds the one instance hidden.
#pragma once

#include <QWidget>

class FreqSweep_Form : public QWidget {
    Q_OBJECT
public:
    explicit FreqSweep_Form(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});

    // Band edges from the receiver's band table: one band gives F1 = F3 and
    // F2 = F4; with two bands the one with the lower lower edge is band 1
    // (F1, F2), the other band 2 (F3, F4). FreqStep stays. Returns 0.
    int Initialize();

    double F1 = 0.0;        // MHz, lower edge of band 1
    double F2 = 0.0;        // MHz, upper edge of band 1
    double F3 = 0.0;        // MHz, lower edge of band 2
    double F4 = 0.0;        // MHz, upper edge of band 2
    double FreqStep = 1.0;  // MHz
};
