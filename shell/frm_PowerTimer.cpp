/*
 * Lays out a label, a seconds spin box and three picture buttons at fixed positions, and sets
 * their fonts again when the application font changes. The constructor creates all the widgets
 * before it calls applyFonts, and connects the buttons last. Cancel and OK only end the dialog
 * with a result; the chosen seconds stay in the spin box for the caller to read.
 */
#include "shell/frm_PowerTimer.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

frm_PowerTimer::frm_PowerTimer(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_PowerTimer", modal, QSize(500, 350), false, "RF Power On Timer Interval",
                     palette().color(QPalette::Window));
    setMinimumSize(500, 350);

    lbl_PowerTimer = FORM_Place<QLabel>(this, "lbl_PowerTimer", QRect(25, 50, 340, 41));
    lbl_PowerTimer->setText("RF Power On Interval:");
    lbl_PowerTimer->setAlignment(Qt::AlignCenter);

    slid_Timer = FORM_Place<QSpinBox>(this, "slid_Timer", QRect(65, 115, 285, 130));
    slid_Timer->setFrame(true);
    slid_Timer->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The step governs stepping, not which values are accepted: from 60 the arrows go to 45 or 75,
    // but a value of 20 set from code stays 20 and the next step up gives 35.
    slid_Timer->setRange(15, 240);
    slid_Timer->setSingleStep(15);
    slid_Timer->setSuffix(" Secs");
    slid_Timer->setValue(60);
    slid_Timer->setWrapping(false);
    slid_Timer->setFocusPolicy(Qt::NoFocus);
    FORM_TouchSpinBox(slid_Timer);

    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(395, 10, 100, 100), MSGBOX_CancelPicture(), font());
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(395, 120, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     font());
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(395, 230, 100, 100), MSGBOX_OKPicture(), font());

    applyFonts();

    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The slot is virtual, so an override in a derived class runs on the tap.
    connect(btn_Default, &QPushButton::clicked, this, &frm_PowerTimer::SetToDefault);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}

void frm_PowerTimer::applyFonts()
{
    btn_Default->setFont(font());
    lbl_PowerTimer->setFont(FORM_Font(font(), 24, true));
    slid_Timer->setFont(FORM_Font(QStringLiteral("Times"), 44, false));
}

void frm_PowerTimer::changeEvent(QEvent* event)
{
    // Other change events can arrive while the constructor runs, when the widget pointers are not
    // yet set, so they must not reach applyFonts.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_PowerTimer::SetToDefault() { FORM_NotImplemented("frm_PowerTimer::SetToDefault()"); }
void frm_PowerTimer::TimeChanged(int) { FORM_NotImplemented("frm_PowerTimer::TimeChanged()"); }
