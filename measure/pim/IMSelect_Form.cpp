/*
 * Shows the four products on one side of the tones and turns the checked button back into an
 * order. ShowProducts fills the labels and passes the current order to CheckOrder; ApplyChoice
 * later takes the order from CheckedOrder and hands it to the test point. Between these calls the
 * choice lives only in the radio buttons, so the caller passes the test point each time.
 */
#include "measure/pim/IMSelect_Form.h"

#include "foundation/Receiver.h"
#include "foundation/IMCalc.h"
#include "foundation/PimTestPoint.h"
#include "core/Global.h"
#include "toolkit/FormTools.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void IMSELECT_ColourByBand(QLabel* label, double mhz)
{
    // Without a receiver no frequency counts as in band, so the label turns red.
    const bool inBand = Gp_Receiver && Gp_Receiver->FrequencyInRange(mhz) == 1;
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, inBand ? QColor(85, 255, 0) : QColor(255, 0, 0));
    palette.setColor(QPalette::WindowText, Qt::black);
    // A label does not paint its own Window colour unless auto-fill is on.
    label->setAutoFillBackground(true);
    label->setPalette(palette);
}

IMSelect_Form::IMSelect_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_SelectIM(parent, name, true, flags)
{
    btn_Default->hide();
    FORM_BlankCursor(this, true);
}

void IMSelect_Form::ShowProducts(const PimTestPoint& tp)
{
    IMCalc calc;
    calc.F1 = tp.F1;
    calc.F2 = tp.F2;
    calc.CalculateIMs(tp.IM_Side);
    const int orders[] = {3, 5, 7, 9};
    QLabel* labels[] = {lbl_IM3, lbl_IM5, lbl_IM7, lbl_IM9};
    for (int i = 0; i < 4; ++i) {
        const double mhz = calc.Product(orders[i]);
        labels[i]->setText(QString::asprintf("%.1f", mhz));
        IMSELECT_ColourByBand(labels[i], mhz);
    }
    CheckOrder(tp.IM);
}

void IMSelect_Form::CheckOrder(int order)
{
    QRadioButton* buttons[] = {rb_IM3, rb_IM5, rb_IM7, rb_IM9};
    const int k = IMCalc::OrderStep(order);
    // Steps count from 1 and the array from 0: step 3 checks buttons[2], rb_IM7.
    if (k > 0) {
        buttons[k - 1]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift it to clear them all.
    ButtonGroup1_Buttons->setExclusive(false);
    for (QRadioButton* rb : buttons)
        rb->setChecked(false);
    ButtonGroup1_Buttons->setExclusive(true);
}

int IMSelect_Form::CheckedOrder() const
{
    const QRadioButton* buttons[] = {rb_IM3, rb_IM5, rb_IM7, rb_IM9};
    // The index gives the order: i = 2 is rb_IM7, and 3 + 2 * 2 = 7.
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked())
            return 3 + 2 * i;
    return 0;
}

int IMSelect_Form::ApplyChoice(PimTestPoint& tp) const
{
    const int order = CheckedOrder();
    if (order == 0)
        return 0;
    tp.SetIM(order, tp.IM_Side);
    return 1;
}
