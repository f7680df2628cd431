#include "measure/sweep/DAS_Menu_Form.h"

DAS_Menu_Form::DAS_Menu_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
