#include "reportui/ManageReport_Form.h"

ManageReport_Form::ManageReport_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("ManageReport_Form"));
}
