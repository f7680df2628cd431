#include "measure/sweep/DAS_Tx_Form.h"

DAS_Tx_Form::DAS_Tx_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
