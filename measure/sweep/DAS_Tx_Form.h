// DAS transmit tone: one unmodulated tone of chosen frequency and power for a
// chosen number of minutes. The model table gives its tone, ranges and limits.
// A full-screen top-level window without decorations, whatever flags the
// caller passes.
#pragma once

#include <QWidget>

class DAS_Tx_Form : public QWidget {
    Q_OBJECT
public:
    explicit DAS_Tx_Form(QWidget* parent = nullptr, const char* name = nullptr,
                         Qt::WindowFlags flags = {});

    int ToneNumber = 0;      // generator tone (1 or 2) carrying the DAS tone
    double ToneFreq = 0.0;   // MHz
    double FreqMin[2] = {};  // MHz, edges of the tone's one or two ranges
    double FreqMax[2] = {};
    int BandCount = 0;       // ranges in use (1 or 2)
    double TonePower = 0.0;  // dBm
    double PowerMin = 0.0;   // dBm, limits of the power entry
    double PowerMax = 0.0;
    int TestMinutes = 10;    // minutes until the tone switches itself off
    int MinutesMin = 0;      // range and step of the duration spin box
    int MinutesMax = 0;
    int MinutesStep = 0;
};
