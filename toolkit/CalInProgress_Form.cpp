/*
 * Hands construction on to the base form and lets a caller replace the text of its message label.
 */
#include "toolkit/CalInProgress_Form.h"

#include "toolkit/FormTools.h"

#include <QLabel>

CalInProgress_Form::CalInProgress_Form(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : frm_CalInProgress(parent, name, modal, fl)
{
    FORM_BlankCursor(this, false);
}

void CalInProgress_Form::SetMessage(const QString& message)
{
    lbl_Message->setText(message);
}
