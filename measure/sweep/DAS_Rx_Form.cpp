#include "measure/sweep/DAS_Rx_Form.h"

DAS_Rx_Form::DAS_Rx_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
