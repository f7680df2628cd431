/*
 * Builds the axis dialog from widgets at fixed positions and wires them to virtual slots, leaving
 * the work behind the value buttons and the unit choice to a derived class. OK and Cancel go
 * straight to accept and reject, so the caller reads the outcome from the dialog's result code.
 * Fonts are set in one routine, which runs once the widgets exist and again when the application
 * font changes.
 */
#include "measure/distance/frm_ConfigPimVsDistanceXScale.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_ConfigPimVsDistanceXScale::frm_ConfigPimVsDistanceXScale(QWidget* parent, const char* name, bool modal,
                                                             Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_ConfigPimVsDistanceXScale", modal, QSize(610, 334), true,
                     "Configure PIM vs Distance X Scale", QColor(235, 235, 235));
    // The picture buttons are 100 high and step down by 110, at y 5, 115 and 225, so the last ends
    // at 325, inside the dialog's 334.
    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(500, 5, 100, 100), MSGBOX_CancelPicture(),
                                    FORM_Font(FormFont::Times19Bold));
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(500, 115, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     FORM_Font(FormFont::Times19Bold));
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(500, 225, 100, 100), MSGBOX_OKPicture(), FORM_Font(FormFont::Times19Bold));
    TextLabel2 = DFT_Label(this, "TextLabel2", QRect(10, 30, 250, 40), "Start Distance :", FORM_Font(FormFont::Helvetica25Bold));
    TextLabel1 = DFT_Label(this, "TextLabel1", QRect(10, 90, 250, 40), "End Distance :", FORM_Font(FormFont::Helvetica25Bold));
    btn_StartDistance = DFT_ValueButton(this, "btn_StartDistance", QRect(270, 30, 170, 40), "0.4 MHz", FORM_Font(FormFont::Helvetica25));
    btn_EndDistance = DFT_ValueButton(this, "btn_EndDistance", QRect(270, 90, 170, 40), "0.4 MHz", FORM_Font(FormFont::Helvetica25));
    // The group has to come first: it receives the address of UnitsGroup, and both radio buttons
    // are then handed that member. Their rectangles count from the group box, so x 20 lies at x 30
    // in the dialog.
    btng_Units = FORM_ExclusiveGroup(this, "btng_Units", "Units", QRect(10, 170, 430, 110), &UnitsGroup);
    rbtn_Feet = FORM_RadioButton(btng_Units, UnitsGroup, "rbtn_Feet", "Feet", QRect(20, 40, 150, 55));
    rbtn_Meters = FORM_RadioButton(btng_Units, UnitsGroup, "rbtn_Meters", "meters", QRect(230, 40, 150, 55));
    applyFonts();
    FORM_IgnoreEscape(this);

    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_StartDistance, &QPushButton::clicked, this,
            &frm_ConfigPimVsDistanceXScale::btn_StartDistance_Clicked);
    connect(btn_EndDistance, &QPushButton::clicked, this, &frm_ConfigPimVsDistanceXScale::btn_EndDistance_Clicked);
    // Feet alone is connected. In an exclusive pair a switch either way flips it, so each switch
    // gives one call; connecting Meters too would give two.
    connect(rbtn_Feet, &QRadioButton::toggled, this, [this](bool) { radio_UnitsChanged(); });
}

void frm_ConfigPimVsDistanceXScale::applyFonts()
{
    for (QLabel* l : {TextLabel1, TextLabel2})
        l->setFont(FORM_Font(FormFont::Helvetica25Bold));
    for (QPushButton* b : {btn_StartDistance, btn_EndDistance})
        b->setFont(FORM_Font(FormFont::Helvetica25));
    btng_Units->setFont(FORM_Font(FormFont::Helvetica19Bold));
    for (QPushButton* b : {btn_Cancle, btn_Default, btn_OK})
        b->setFont(FORM_Font(FormFont::Times19Bold));
}

void frm_ConfigPimVsDistanceXScale::changeEvent(QEvent* event)
{
    // The fonts set by applyFonts reach the children as FontChange, a different event type, so
    // this test also keeps the handler from setting itself off again.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

// Base versions for a derived form to override. The connections point to virtual members, so an
// override runs without being connected again.
void frm_ConfigPimVsDistanceXScale::btn_StartDistance_Clicked() { FORM_NotImplemented("frm_ConfigPimVsDistanceXScale::btn_StartDistance_Clicked()"); }
void frm_ConfigPimVsDistanceXScale::btn_EndDistance_Clicked() { FORM_NotImplemented("frm_ConfigPimVsDistanceXScale::btn_EndDistance_Clicked()"); }
void frm_ConfigPimVsDistanceXScale::radio_UnitsChanged() { FORM_NotImplemented("frm_ConfigPimVsDistanceXScale::radio_UnitsChanged()"); }
