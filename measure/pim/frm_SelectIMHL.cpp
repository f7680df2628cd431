/*
 * Lays out the wide dialog for choosing one of eight IM products, four in a left column and four
 * in a right one. Two tables, one per column, tie the widget members to their names, and a single
 * loop adds a row from each. Fonts come last, and again whenever the application's font changes.
 */
#include "measure/pim/frm_SelectIMHL.h"

#include "measure/pim/IMSelectFormParts.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_SelectIMHL::frm_SelectIMHL(QWidget* parent, const char* name, bool modal,
                               Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    IMFORM_SetUpDialog(this, name, "frm_SelectIMHL", modal, 775, 350);
    btn_Default = IMFORM_DefaultButton(this, 655, 125);
    btn_OK = IMFORM_OKButton(this, 655, 235);
    btn_Cancel = IMFORM_CancelButton(this, 655, 15);
    lbl_PowerTimer = IMFORM_Title(this, 160);
    ButtonGroup1 = FORM_ExclusiveGroup(this, "ButtonGroup1", QString(), QRect(16, 56, 620, 270),
                                       &ButtonGroup1_Buttons);

    // Below the tones on the left, above them on the right, 5 pixels lower.
    const IMFORM_Row low[] = {
        {rb_IM3L, lbl_IM3L, lbl1, "rb_IM3L", "lbl_IM3L", "lbl1"},
        {rb_IM5L, lbl_IM5L, lbl2, "rb_IM5L", "lbl_IM5L", "lbl2"},
        {rb_IM7L, lbl_IM7L, lbl3, "rb_IM7L", "lbl_IM7L", "lbl3"},
        {rb_IM9L, lbl_IM9L, lbl4, "rb_IM9L", "lbl_IM9L", "lbl4"},
    };
    // Entries must stay in the same order as in the left table, since the loop derives the order
    // number from the index alone.
    const IMFORM_Row high[] = {
        {rb_IM3H, lbl_IM3H, lbl1_2, "rb_IM3H", "lbl_IM3H", "lbl1_2"},
        {rb_IM5H, lbl_IM5H, lbl1_2_2, "rb_IM5H", "lbl_IM5H", "lbl1_2_2"},
        {rb_IM7H, lbl_IM7H, lbl1_2_3, "rb_IM7H", "lbl_IM7H", "lbl1_2_3"},
        {rb_IM9H, lbl_IM9H, lbl1_2_4, "rb_IM9H", "lbl_IM9H", "lbl1_2_4"},
    };
    for (int i = 0; i < 4; ++i) {
        // Both calls use the same group, so a choice in one column clears the other. For i = 1
        // both rows get order 5, at y 85 and 90.
        IMFORM_AddRow(ButtonGroup1, ButtonGroup1_Buttons, low[i], 3 + 2 * i, 25 + 60 * i, 15, 90, 230);
        // Each x position is the left column's plus 315: 15, 90 and 230 become 330, 405 and 545.
        IMFORM_AddRow(ButtonGroup1, ButtonGroup1_Buttons, high[i], 3 + 2 * i, 30 + 60 * i, 330, 405, 545);
    }
    ApplyFonts();
}

void frm_SelectIMHL::ApplyFonts()
{
    IMFORM_ApplyFonts(lbl_PowerTimer,
                      {rb_IM3L, rb_IM5L, rb_IM7L, rb_IM9L, rb_IM3H, rb_IM5H, rb_IM7H, rb_IM9H},
                      {lbl1, lbl2, lbl3, lbl4, lbl1_2, lbl1_2_2, lbl1_2_3, lbl1_2_4},
                      {lbl_IM3L, lbl_IM5L, lbl_IM7L, lbl_IM9L, lbl_IM3H, lbl_IM5H, lbl_IM7H, lbl_IM9H});
}

void frm_SelectIMHL::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        ApplyFonts();
    QDialog::changeEvent(event);
}
