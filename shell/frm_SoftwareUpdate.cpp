/*
 * Builds a dialog with a title and three picture buttons in a right-hand column, leaving the area
 * to the left of them free. Font handling goes through changeEvent, which the constructor also
 * calls directly with a null event once all the widgets exist. Back closes the dialog, while the
 * other two buttons call virtual slots that a derived class can override.
 */
#include "shell/frm_SoftwareUpdate.h"

#include "shell/MenuArt.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_SoftwareUpdate::frm_SoftwareUpdate(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_SoftwareUpdate", modal, QSize(800, 600), true, "Software Management",
                     QColor(230, 230, 230));
    // Set before the buttons are created, since each is given font() as it stands at that moment.
    setFont(FORM_Font(font(), 25, false));
    lbl1 = FORM_Place<QLabel>(this, "lbl1", QRect(10, 1, 615, 55));
    lbl1->setText("Available Software Versions:");
    lbl1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QSize size(156, 86);
    btn_Exit = FORM_PictureButton(this, "btn_Exit", QRect(QPoint(640, 505), size),
                                  MENU_Picture(MenuIcon::BackArrow, "Back", size), font());
    btn_InstallSW = FORM_PictureButton(this, "btn_InstallSW", QRect(QPoint(640, 55), size),
                                       MENU_Picture(MenuIcon::SoftwareBox, "Install Version", size), font());
    btn_DeleteSW = FORM_PictureButton(this, "btn_DeleteSW", QRect(QPoint(640, 145), size),
                                      MENU_Picture(MenuIcon::ScreenFolder, "Delete Version", size), font());
    // Back accepts, so leaving this way gives the result Accepted and not Rejected.
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_InstallSW, &QPushButton::clicked, this, &frm_SoftwareUpdate::InstallSoftware);
    connect(btn_DeleteSW, &QPushButton::clicked, this, &frm_SoftwareUpdate::DeleteSoftware);
    FORM_IgnoreEscape(this);
    changeEvent(nullptr);
}

void frm_SoftwareUpdate::changeEvent(QEvent* e)
{
    // The constructor's own setFont can send a FontChange before the widgets exist. btn_DeleteSW
    // is created last, so once it is non-null the label and the other buttons can be used too; a
    // widget created after it and used here would need the test moved to it.
    if ((!e || e->type() == QEvent::FontChange) && btn_DeleteSW) {
        lbl1->setFont(FORM_Font(font(), 24, true));
        for (QPushButton* b : {btn_Exit, btn_InstallSW, btn_DeleteSW})
            b->setFont(font());
    }
    // The null event from the constructor means only "apply the fonts" and must not reach QDialog,
    // which expects a real event.
    if (e)
        QDialog::changeEvent(e);
}

void frm_SoftwareUpdate::InstallSoftware() { FORM_NotImplemented("frm_SoftwareUpdate::InstallSoftware()"); }
void frm_SoftwareUpdate::DeleteSoftware() { FORM_NotImplemented("frm_SoftwareUpdate::DeleteSoftware()"); }
