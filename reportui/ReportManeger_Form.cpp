#include "reportui/ReportManeger_Form.h"

ReportManeger_Form::ReportManeger_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("ReportManeger_Form"));
}
