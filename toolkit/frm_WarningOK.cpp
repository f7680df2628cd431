/*
 * Builds a one-button notice with the same helpers, size and message area as the overwrite
 * question, but its only button is connected to accept(), so there is no choice to report.
 */
#include "toolkit/frm_WarningOK.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

frm_WarningOK::frm_WarningOK(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_WarningOK", modal, QSize(505, 280), true, "Warning", QColor(235, 235, 235));
    FORM_BlankCursor(this, false);
    plbl_Warning = MSGBOX_Banner(this);
    // Centred under the message: 200 + 100 / 2 and 5 + 490 / 2 both give 250.
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(200, 175, 100, 100), MSGBOX_OKPicture(),
                                FORM_Font("times", 19, true));
    lbl_Message = MSGBOX_MessageLabel(this, QRect(5, 70, 490, 100), FORM_Font(font(), 20, true), "No USB Disk Found!");
    FORM_SetBackground(lbl_Message, Qt::white);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    MSGBOX_Install(this, true);
}
