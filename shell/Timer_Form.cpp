/*
 * Lets the user edit the global timer interval through a slider, writing it back on OK or on the
 * default button.
 */
#include "shell/Timer_Form.h"

#include "core/Global.h"
#include "toolkit/FormTools.h"

#include <QSpinBox>

Timer_Form::Timer_Form(QWidget* parent, const char* name, Qt::WindowFlags fl) : frm_PowerTimer(parent, name, true, fl)
{
    FORM_BlankCursor(this, true);
    slid_Timer->setValue(GLOBAL_TimerInterval);
}

int Timer_Form::exec()
{
    // The slider keeps its position between runs, so one left by Cancel must be overwritten.
    slid_Timer->setValue(GLOBAL_TimerInterval);
    const int result = frm_PowerTimer::exec();
    if (result == QDialog::Accepted)
        GLOBAL_TimerInterval = slid_Timer->value();
    return result;
}

void Timer_Form::SetToDefault()
{
    GLOBAL_TimerInterval = 120;
    slid_Timer->setValue(120);
}
