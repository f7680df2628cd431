#include "measure/distance/PIMvsDistance_Form.h"

PIMvsDistance_Form::PIMvsDistance_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
