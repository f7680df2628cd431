#include "shell/RemoteBoxes.h"

#include "shell/MenuArt.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_InRemoteMode::frm_InRemoteMode(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_InRemoteMode", modal, QSize(600, 300), false, "Remote Mode",
                     QColor(230, 230, 230));
    const QSize size(145, 185);
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(QPoint(230, 95), size),
                                MENU_Picture(MenuIcon::BackArrow, "Exit", size), FORM_Font("times", 19, true));
    btn_OK->setCursor(Qt::ArrowCursor);
    lbl_Message = FORM_Place<QLabel>(this, "lbl_Message", QRect(10, 10, 575, 60));
    lbl_Message->setText("In Remote Mode");
    lbl_Message->setAlignment(Qt::AlignCenter);
    lbl_Message->setAutoFillBackground(true);
    QPalette white = lbl_Message->palette();
    white.setColor(QPalette::Window, Qt::white);
    lbl_Message->setPalette(white);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::reject);
    FORM_IgnoreEscape(this);
    changeEvent(nullptr);
}

void frm_InRemoteMode::changeEvent(QEvent* e)
{
    if ((!e || e->type() == QEvent::FontChange) && lbl_Message) {
        btn_OK->setFont(FORM_Font("times", 19, true));
        lbl_Message->setFont(FORM_Font("helvetica", 20, true));
    }
    if (e)
        QDialog::changeEvent(e);
}
