// DAS receive level (RSSI) at one frequency. The model table gives the
// frequency.
// A full-screen top-level window without decorations, whatever flags the
// caller passes.
#pragma once

#include <QWidget>

class DAS_Rx_Form : public QWidget {
    Q_OBJECT
public:
    explicit DAS_Rx_Form(QWidget* parent = nullptr, const char* name = nullptr,
                         Qt::WindowFlags flags = {});

    double RxFreq = 0.0; // MHz, the receive frequency
};
