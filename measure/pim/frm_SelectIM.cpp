#include "measure/pim/frm_SelectIM.h"

#include "measure/pim/IMSelectFormParts.h"
#include "toolkit/FormStyle.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_SelectIM::frm_SelectIM(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("frm_SelectIM"));
    setModal(modal);
    setFixedSize(500, 350);
    setWindowTitle(QStringLiteral("IM Select"));

    btn_OK = FORM_Create<QPushButton>(this, "btn_OK", 395, 230, 100, 100);
    lbl_PowerTimer = FORM_Create<QLabel>(this, "lbl_PowerTimer", 15, 10, 338, 37);
    lbl_PowerTimer->setText(QStringLiteral("Select IM To Measure:"));
    btn_Default = FORM_Create<QPushButton>(this, "btn_Default", 395, 120, 100, 100);
    ButtonGroup1 = FORM_Create<QGroupBox>(this, "ButtonGroup1", 16, 56, 355, 270);
    ButtonGroup1_Buttons = new QButtonGroup(this);
    ButtonGroup1_Buttons->setExclusive(true);

    const IMFORM_Row rows[] = {
        {rb_IM3, lbl_IM3, lbl1, "rb_IM3", "lbl_IM3", "lbl1"},
        {rb_IM5, lbl_IM5, lbl2, "rb_IM5", "lbl_IM5", "lbl2"},
        {rb_IM7, lbl_IM7, lbl3, "rb_IM7", "lbl_IM7", "lbl3"},
        {rb_IM9, lbl_IM9, lbl4, "rb_IM9", "lbl_IM9", "lbl4"},
    };
    for (int i = 0; i < 4; ++i)
        IMFORM_AddRow(ButtonGroup1, ButtonGroup1_Buttons, rows[i], 3 + 2 * i, 25 + 60 * i, 30, 124, 269);

    btn_Cancel = FORM_Create<QPushButton>(this, "btn_Cancel", 395, 10, 100, 100);
    IMFORM_SetUpButtons(this, btn_OK, btn_Default, btn_Cancel);
    ApplyFonts();
}

void frm_SelectIM::ApplyFonts()
{
    IMFORM_ApplyFonts(lbl_PowerTimer, {rb_IM3, rb_IM5, rb_IM7, rb_IM9}, {lbl1, lbl2, lbl3, lbl4},
                      {lbl_IM3, lbl_IM5, lbl_IM7, lbl_IM9});
}

void frm_SelectIM::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        ApplyFonts();
    QDialog::changeEvent(event);
}
