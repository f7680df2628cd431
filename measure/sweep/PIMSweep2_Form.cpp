#include "measure/sweep/PIMSweep2_Form.h"

PIMSweep2_Form::PIMSweep2_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
