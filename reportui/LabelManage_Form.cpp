#include "reportui/LabelManage_Form.h"

LabelManage_Form::LabelManage_Form(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("LabelManage_Form"));
    setModal(true);
}
