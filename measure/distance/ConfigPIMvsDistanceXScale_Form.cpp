/*
 * Runs its base form as a frameless dialog: exec passes straight through to the base class, Exit
 * closes it through reject, and UpdateScreen does nothing.
 */
#include "measure/distance/ConfigPIMvsDistanceXScale_Form.h"

#include "toolkit/FormTools.h"

ConfigPIMvsDistanceXScale_Form::ConfigPIMvsDistanceXScale_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_ConfigPimVsDistanceXScale(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
}

int ConfigPIMvsDistanceXScale_Form::exec()
{
    return frm_ConfigPimVsDistanceXScale::exec();
}

void ConfigPIMvsDistanceXScale_Form::Exit()
{
    reject();
}

void ConfigPIMvsDistanceXScale_Form::UpdateScreen() {}
