/*
 * Builds the dialog that offers seven times, from 64 down to 1 msec, as radio buttons in one
 * exclusive group. The constructor creates the widgets at fixed positions, sets their fonts and
 * then connects the three picture buttons. OK and Cancel only end the dialog as accepted or
 * rejected. The choice stays in the radio buttons, since nothing here copies it elsewhere.
 */
#include "measure/pim/frm_RxBandWidth.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_RxBandWidth::frm_RxBandWidth(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_RxBandWidth", modal, QSize(600, 450), true, "Rx Band Width",
                     QColor(235, 235, 235));
    FORM_BlankCursor(this, false);

    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(490, 10, 100, 100), MSGBOX_CancelPicture(), FORM_Font(FormFont::Helvetica19Bold));
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(490, 185, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     FORM_Font(FormFont::Helvetica19Bold));
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(490, 340, 100, 100), MSGBOX_OKPicture(), FORM_Font(FormFont::Helvetica19Bold));
    lbl_PowerTimer = FORM_Place<QLabel>(this, "lbl_PowerTimer", QRect(10, 10, 340, 41));
    lbl_PowerTimer->setText("RX Band Width");

    btngrp_NOS = FORM_ExclusiveGroup(this, "btngrp_NOS", QString(), QRect(15, 65, 355, 375), &btngrp_NOS_Buttons);
    // Rows are 50 pixels apart and 41 high, so the seventh, at y 310, ends at 351, inside the
    // 375-pixel box.
    auto radio = [this](const char* name, int y, const char* text) {
        return FORM_RadioButton(btngrp_NOS, btngrp_NOS_Buttons, name, QString::fromLatin1(text), QRect(15, y, 195, 41));
    };
    rb_NOS_64K = radio("rb_NOS_64K", 10, "64 msec");
    rb_NOS_32K = radio("rb_NOS_32K", 60, "32 msec");
    rb_NOS_16K = radio("rb_NOS_16K", 110, "16 msec");
    rb_NOS_8K = radio("rb_NOS_8K", 160, "  8 msec");
    rb_NOS_4K = radio("rb_NOS_4K", 210, "  4 msec");
    rb_NOS_2K = radio("rb_NOS_2K", 260, "  2 msec");
    rb_NOS_1K = radio("rb_NOS_1K", 310, "  1 msec");
    // Must follow the last radio button, because applyFonts() uses the label and all seven
    // buttons.
    applyFonts();

    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // SetToDefault is virtual, so a click runs a derived class's override without a new
    // connection.
    connect(btn_Default, &QPushButton::clicked, this, &frm_RxBandWidth::SetToDefault);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}

void frm_RxBandWidth::applyFonts()
{
    lbl_PowerTimer->setFont(FORM_Font(FormFont::Helvetica19Bold));
    for (QRadioButton* r : {rb_NOS_64K, rb_NOS_32K, rb_NOS_16K, rb_NOS_8K, rb_NOS_4K, rb_NOS_2K, rb_NOS_1K})
        r->setFont(FORM_Font(FormFont::Helvetica19Bold));
}

void frm_RxBandWidth::changeEvent(QEvent* event)
{
    // Setting fonts on the children sends them FontChange, a different event type, so this branch
    // does not trigger itself.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_RxBandWidth::SetToDefault() { FORM_NotImplemented("frm_RxBandWidth::SetToDefault()"); }
void frm_RxBandWidth::TimeChanged(int) { FORM_NotImplemented("frm_RxBandWidth::TimeChanged(int)"); }
