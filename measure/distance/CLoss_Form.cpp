#include "measure/distance/CLoss_Form.h"

CLoss_Form::CLoss_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}

int CLoss_Form::Initialize()
{
    FreqStep = 1.0;
    return 0;
}
