#include "reportui/Report_Form.h"

Report_Form::Report_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("Report_Form"));
}
