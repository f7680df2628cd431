#include "measure/distance/RLossVsDistance_Form.h"

RLossVsDistance_Form::RLossVsDistance_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
