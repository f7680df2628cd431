#include "measure/pim/PIMvsTime_Form.h"

PIMvsTime_Form::PIMvsTime_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
