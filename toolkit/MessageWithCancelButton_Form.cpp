#include "toolkit/MessageWithCancelButton_Form.h"

#include <QLabel>
#include <QProgressBar>

MessageWithCancelButton_Form::MessageWithCancelButton_Form(QWidget* parent, const char* name, bool modal,
                                                           Qt::WindowFlags fl)
    : frm_MessageWithCancelButton(parent, name, modal, fl)
{
    setCursor(Qt::BlankCursor);
}

void MessageWithCancelButton_Form::SetMessage(const QString& message)
{
    lbl_Message->setText(message);
}

void MessageWithCancelButton_Form::SetExitOnCancel(bool exitOnCancel)
{
    ExitOnCancel = exitOnCancel;
}

void MessageWithCancelButton_Form::SetPrograssMax(int steps)
{
    pbar_Progress->setMaximum(steps);
}

void MessageWithCancelButton_Form::SetProgressState(int step)
{
    pbar_Progress->setValue(step);
}

// Every show() passes here, whichever pointer it is called through.
void MessageWithCancelButton_Form::setVisible(bool visible)
{
    if (visible)
        Cancelled = false;
    frm_MessageWithCancelButton::setVisible(visible);
}

void MessageWithCancelButton_Form::Cancel()
{
    Cancelled = true;
    if (ExitOnCancel)
        reject();
}
