/*
 * Builds a box with a message above a single OK button; the code using it sets the text through
 * lbl_Message.
 */
#include "toolkit/frm_MessageOK.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

frm_MessageOK::frm_MessageOK(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_MessageOK", modal, QSize(600, 200), true, "frm_MessageOK", QColor(235, 235, 235));
    FORM_BlankCursor(this, false);
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(245, 95, 100, 100), MSGBOX_OKPicture(),
                                FORM_Font("times", 19, true));
    lbl_Message = MSGBOX_MessageLabel(this, QRect(10, 20, 575, 60), FORM_Font("helvetica", 20, true), "TextLabel2");
    lbl_Message->setCursor(Qt::BlankCursor);
    // This gives the same result as Escape in a plain QDialog, so the return value does not tell
    // how the box was dismissed.
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::reject);
    MSGBOX_Install(this, true);
}
