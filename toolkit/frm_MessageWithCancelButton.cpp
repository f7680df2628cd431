/*
 * Builds a progress box with a message, a bar and a Cancel button. A click runs the virtual
 * Cancel() and does not itself close the dialog, so a derived class decides what cancelling does.
 * The message and the bar are changed from outside through the public members.
 */
#include "toolkit/frm_MessageWithCancelButton.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

frm_MessageWithCancelButton::frm_MessageWithCancelButton(QWidget* parent, const char* name, bool modal,
                                                         Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_MessageWithCancelButton", modal, QSize(604, 298), false, "Progress",
                     QColor(240, 240, 240));
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::ArrowCursor);
    lbl_Message = MSGBOX_MessageLabel(this, QRect(10, 20, 585, 90), FORM_Font("Helvetica", 24, true), "TextLabel1");
    lbl_Message->setCursor(Qt::ArrowCursor);
    pbar_Progress = new QProgressBar(this);
    pbar_Progress->setObjectName("pbar_Progress");
    pbar_Progress->setGeometry(10, 125, 585, 45);
    // Half full at first, as a QProgressBar runs from 0 to 100 unless told otherwise.
    pbar_Progress->setValue(50);
    // font() is the dialog's font, so the setFont() above has to come first.
    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(250, 190, 100, 100), MSGBOX_CancelPicture(),
                                    FORM_Font(font(), 19, true));
    btn_Cancel->setCursor(Qt::ArrowCursor);
    connect(btn_Cancel, &QPushButton::clicked, this, &frm_MessageWithCancelButton::Cancel);
    // Only the Cancel button cancels: the caller's loop learns of it there.
    MSGBOX_Install(this, true);
}

void frm_MessageWithCancelButton::Cancel()
{
    FORM_NotImplemented("frm_MessageWithCancelButton::Cancel()");
}
