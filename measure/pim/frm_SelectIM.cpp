/*
 * Lays out the dialog for choosing one of four IM orders, with the order buttons built from a
 * small table and the fonts set once all widgets exist. When the application's font changes,
 * changeEvent() runs the same font step again.
 */
#include "measure/pim/frm_SelectIM.h"

#include "measure/pim/IMSelectFormParts.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_SelectIM::frm_SelectIM(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    IMFORM_SetUpDialog(this, name, "frm_SelectIM", modal, 500, 350);
    btn_OK = IMFORM_OKButton(this, 395, 230);
    lbl_PowerTimer = IMFORM_Title(this, 15);
    btn_Default = IMFORM_DefaultButton(this, 395, 120);
    ButtonGroup1 = FORM_ExclusiveGroup(this, "ButtonGroup1", QString(), QRect(16, 56, 355, 270),
                                       &ButtonGroup1_Buttons);
    // The order buttons and their labels are assigned nowhere else in the constructor, so the rows
    // must be added before ApplyFonts() uses them.
    const IMFORM_Row rows[] = {
        {rb_IM3, lbl_IM3, lbl1, "rb_IM3", "lbl_IM3", "lbl1"},
        {rb_IM5, lbl_IM5, lbl2, "rb_IM5", "lbl_IM5", "lbl2"},
        {rb_IM7, lbl_IM7, lbl3, "rb_IM7", "lbl_IM7", "lbl3"},
        {rb_IM9, lbl_IM9, lbl4, "rb_IM9", "lbl_IM9", "lbl4"},
    };
    // Row i = 2 gives order 3 + 2 * 2 = 7 at y 25 + 60 * 2 = 145.
    for (int i = 0; i < 4; ++i)
        IMFORM_AddRow(ButtonGroup1, ButtonGroup1_Buttons, rows[i], 3 + 2 * i, 25 + 60 * i, 30, 124, 269);
    btn_Cancel = IMFORM_CancelButton(this, 395, 10);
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
