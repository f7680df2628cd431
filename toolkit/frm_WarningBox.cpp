/*
 * Builds an overwrite question from shared FORM_ and MSGBOX_ helpers and wires its two buttons
 * straight to QDialog's own slots, so the answer reaches the caller only as the dialog's result
 * code.
 */
#include "toolkit/frm_WarningBox.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

frm_WarningBox::frm_WarningBox(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_WarningBox", modal, QSize(505, 280), true, "Warning", QColor(235, 235, 235));
    FORM_BlankCursor(this, false);
    plbl_Warning = MSGBOX_Banner(this);
    // Placeholder text; the label is public, so a caller can set the real wording before exec().
    lbl_Message = MSGBOX_MessageLabel(this, QRect(5, 70, 490, 100), FORM_Font("Helvetica", 20, true),
                                      "XXX  XXXXX  exists.\nDo you want to overwrite it?");
    FORM_SetBackground(lbl_Message, Qt::white);
    const QFont buttonFont = FORM_Font("times", 19, true);
    // Cancel starts at x 5 and OK ends at 395 + 100 = 495, matching the message's edges.
    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(5, 175, 100, 100), MSGBOX_CancelPicture(), buttonFont);
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(395, 175, 100, 100), MSGBOX_OKPicture(), buttonFont);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    MSGBOX_Install(this, false);
}
