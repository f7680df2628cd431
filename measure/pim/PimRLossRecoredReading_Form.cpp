/*
 * Shows a prompt whose record buttons end it through done(), making their code exec()'s result;
 * EnableTxOn must be set before exec(), which reads it once on entry.
 */
#include "measure/pim/PimRLossRecoredReading_Form.h"

#include "toolkit/FormTools.h"

#include <QPushButton>

PimRLossRecoredReading_Form::PimRLossRecoredReading_Form(QWidget* parent, const char* name, unsigned)
    : frm_PIMRLOSSRecored(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
}

int PimRLossRecoredReading_Form::exec()
{
    btn_RecoredTxOn->setEnabled(EnableTxOn);
    return frm_PIMRLOSSRecored::exec();
}

void PimRLossRecoredReading_Form::btn_RecoredTxOn_Clicked() { done(1); }
void PimRLossRecoredReading_Form::btn_RecoredTxOff_Clicked() { done(2); }
