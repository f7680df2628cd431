/*
 * Fills, runs and reads back the two-side dialog in one blocking call. The products on both sides
 * go into a table that ties each button and label to an order, side and frequency. That table then
 * serves to paint the labels, check the starting button and find the chosen one. The test point is
 * written only after the dialog is accepted.
 */
#include "measure/pim/IMSelectHL_Form.h"

#include "foundation/IMCalc.h"
#include "measure/pim/IMSelect_Form.h"
#include "foundation/PimTestPoint.h"
#include "core/Global.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

IMSelectHL_Form::IMSelectHL_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_SelectIMHL(parent, name, true, flags)
{
    btn_Default->hide();
    FORM_BlankCursor(this, true);
}

int IMSelectHL_Form::exec()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return QDialog::exec();

    // Products on both sides; equal tones give every product at the tone.
    IMCalc low, high;
    low.F1 = high.F1 = tp->F1;
    low.F2 = high.F2 = tp->F2;
    if (low.CalculateIMs(0) != 0) {
        low.IM3 = low.IM5 = low.IM7 = low.IM9 = tp->F1;
        high = low;
    } else {
        high.CalculateIMs(1);
    }

    struct Choice {
        QRadioButton* button;
        QLabel* label;
        int order, side;
        double mhz;
    };
    // In the order in which a checked button overrides the default IM3 low.
    const Choice choices[] = {
        {rb_IM3L, lbl_IM3L, 3, 0, low.IM3},  {rb_IM5L, lbl_IM5L, 5, 0, low.IM5},
        {rb_IM7L, lbl_IM7L, 7, 0, low.IM7},  {rb_IM9L, lbl_IM9L, 9, 0, low.IM9},
        {rb_IM3H, lbl_IM3H, 3, 1, high.IM3}, {rb_IM5H, lbl_IM5H, 5, 1, high.IM5},
        {rb_IM7H, lbl_IM7H, 7, 1, high.IM7}, {rb_IM9H, lbl_IM9H, 9, 1, high.IM9},
    };
    for (const Choice& c : choices) {
        // Only the text is rounded: 1870.04 shows as 1870.0, but the table keeps 1870.04 for the
        // test point.
        c.label->setText(QString::asprintf("%.1f", c.mhz));
        IMSELECT_ColourByBand(c.label, c.mhz);
    }

    // The current choice, or IM3 below the tones for anything unknown.
    const Choice* current = &choices[0];
    // Order and side must both match: 7 with side 1 checks rb_IM7H, 7 with side 2 matches no
    // entry.
    for (const Choice& c : choices)
        if (c.order == tp->IM && c.side == tp->IM_Side)
            current = &c;
    current->button->setChecked(true);

    if (QDialog::exec() != QDialog::Accepted)
        return 0;

    const Choice* chosen = &choices[0];
    for (const Choice& c : choices)
        if (c.button->isChecked())
            chosen = &c;
    tp->IMFrequency = chosen->mhz;
    tp->SetIM(chosen->order, chosen->side);
    return 1;
}
