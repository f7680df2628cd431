#include "measure/sweep/FreqSweep_Form.h"

#include "core/Global.h"
#include "foundation/Receiver.h"

FreqSweep_Form::FreqSweep_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
    if (Gp_Receiver)
        Initialize();
}

int FreqSweep_Form::Initialize()
{
    const Receiver& rx = *Gp_Receiver;
    if (rx.NumberOfBands != 2) {
        F1 = F3 = rx.BandMinFreq[0];
        F2 = F4 = rx.BandMaxFreq[0];
        return 0;
    }
    int low = rx.BandMinFreq[1] < rx.BandMinFreq[0] ? 1 : 0;
    F1 = rx.BandMinFreq[low];
    F2 = rx.BandMaxFreq[low];
    F3 = rx.BandMinFreq[1 - low];
    F4 = rx.BandMaxFreq[1 - low];
    return 0;
}
