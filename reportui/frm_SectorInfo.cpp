/*
 * Builds the fixed parts of an 800 by 600 dialog: a centred title, two captions and the OK and
 * Cancel buttons. The buttons go straight to accept() and reject(), so there is no click slot to
 * override, and the caller learns the choice from the dialog's result.
 */
#include "reportui/frm_SectorInfo.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_SectorInfo::frm_SectorInfo(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_SectorInfo", QSize(800, 600), "Base");
    setModal(modal);
    // Set before the buttons are made, since they are given font() as it stands at that moment.
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::ArrowCursor);
    lbl_1 = FORM_Place<QLabel>(this, "lbl_1", QRect(10, 65, 140, 37));
    lbl_1->setText("Sector:");
    lbl_1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_2 = FORM_Place<QLabel>(this, "lbl_2", QRect(10, 125, 140, 37));
    lbl_2->setText("Feeder:");
    lbl_2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TextLabel3_2 = FORM_Place<QLabel>(this, "TextLabel3_2", QRect(0, 5, 791, 41));
    TextLabel3_2->setText("Sector / Feeder Information");
    TextLabel3_2->setAlignment(Qt::AlignCenter);
    btn_OK = RPT_Button(this, "btn_OK", QRect(640, 505, 156, 86), PicSign::Tick, PicColour::Green, "OK", font());
    btn_Cancel = RPT_Button(this, "btn_Cancel", QRect(640, 415, 156, 86), PicSign::Cross, PicColour::Red, "Cancel",
                            font());
    applyFonts();
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_SectorInfo::applyFonts()
{
    // These labels use a fixed family and size, whatever font the dialog has. The buttons are not
    // in the list and keep the font given at construction.
    for (QLabel* l : {lbl_1, lbl_2, TextLabel3_2})
        l->setFont(FORM_Font("Helvetica", 24, true));
}

void frm_SectorInfo::changeEvent(QEvent* event)
{
    // A FontChange, which setFont() in the constructor can cause, is only passed on: the labels do
    // not exist at that point.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}
