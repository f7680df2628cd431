#include "measure/pim/RxBandWidth_Form.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "toolkit/FormTools.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

RxBandWidth_Form::RxBandWidth_Form(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : frm_RxBandWidth(parent, name, true, fl)
{
    FORM_BlankCursor(this, false);
    for (QPushButton* b : {btn_Cancel, btn_Default, btn_OK})
        FORM_BlankCursor(b, false);
}

int RxBandWidth_Form::exec()
{
    struct Choice {
        QRadioButton* button;
        long count;
    };
    const Choice choices[] = {{rb_NOS_1K, 1}, {rb_NOS_2K, 2}, {rb_NOS_4K, 4}, {rb_NOS_8K, 8},
                              {rb_NOS_16K, 16}, {rb_NOS_32K, 32}, {rb_NOS_64K, 64}};
    long count = 0;
    if (Gp_Receiver)
        Gp_Receiver->GetNumberOfSamples(&count);
    btngrp_NOS_Buttons->setExclusive(false);
    for (const Choice& c : choices)
        c.button->setChecked(c.count == count);
    btngrp_NOS_Buttons->setExclusive(true);

    frm_RxBandWidth::exec();

    for (const Choice& c : choices)
        if (c.button->isChecked())
            count = c.count;
    // A count of 0 (nothing read back and nothing chosen) is refused by the
    // hardware: nothing is sent then.
    if (Gp_Receiver && count > 0)
        Gp_Receiver->SetNumberOfSamples(count);
    return 0;
}

void RxBandWidth_Form::SetToDefault() {}
