#include "files/ManageResources_Form.h"

ManageResources_Form::ManageResources_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("ManageResources_Form"));
}
