/*
 * Lays out a dialog of three exclusive radio groups, two boundary buttons and OK, Default and
 * Cancel, and turns user input into calls on virtual slots. OK and Cancel close the dialog through
 * accept and reject. The other slots only pass their own name to FORM_NotImplemented, so a
 * subclass gives them behaviour by overriding them. A group has to exist before its radios, and
 * applyFonts runs once the widgets exist and again on an application font change.
 */
#include "measure/pim/frm_Config3RangeScale.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

frm_Config3RangeScale::frm_Config3RangeScale(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_Config3RangeScale", modal, QSize(616, 450), false, "Configure PIM Scale",
                     QColor(235, 235, 235));

    // The radios below need btng_Buzzer_Buttons, which has no value until this call receives its
    // address, so the group comes first. Radio places count from the corner of the group box:
    // rbtn_BuzzerOn at (10, 30) lands at (395, 60) in the dialog.
    btng_Buzzer = FORM_ExclusiveGroup(this, "btng_Buzzer", "Buzzer", QRect(385, 30, 105, 230), &btng_Buzzer_Buttons);
    rbtn_BuzzerOn = FORM_PictureRadioButton(btng_Buzzer, btng_Buzzer_Buttons, "rbtn_BuzzerOn",
                                            QRect(10, 30, 85, 80),
                                            PIC_Speaker(QSize(64, 80), QColor(30, 90, 200), "ON"));
    rbtn_BuzzerOff = FORM_PictureRadioButton(btng_Buzzer, btng_Buzzer_Buttons, "rbtn_BuzzerOff",
                                             QRect(10, 130, 85, 80),
                                             PIC_Speaker(QSize(64, 80), QColor(150, 150, 150), "OFF"));

    btng_Units = FORM_ExclusiveGroup(this, "btng_Units", "Units", QRect(255, 30, 105, 230), &btng_Units_Buttons);
    rbtn_dBm = FORM_RadioButton(btng_Units, btng_Units_Buttons, "rbtn_dBm", "dBm", QRect(10, 30, 76, 71));
    rbtn_dBc = FORM_RadioButton(btng_Units, btng_Units_Buttons, "rbtn_dBc", "dBc", QRect(10, 135, 76, 71));

    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(520, 5, 100, 100), MSGBOX_CancelPicture(), FORM_Font(FormFont::Times19));

    auto boundary = [this](const char* name, int y) {
        auto* b = FORM_Place<QPushButton>(this, name, QRect(5, y, 90, 60));
        // Without a focus policy the button still takes mouse clicks, but a click leaves the
        // keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btn_GY_Boundary = boundary("btn_GY_Boundary", 100);
    btn_YR_Boundary = boundary("btn_YR_Boundary", 180);

    btng_NoiseFloor = FORM_ExclusiveGroup(this, "btng_NoiseFloor", "Battery Life", QRect(10, 335, 500, 110),
                                          &btng_NoiseFloor_Buttons);
    rbtn_NF_Low = FORM_RadioButton(btng_NoiseFloor, btng_NoiseFloor_Buttons, "rbtn_NF_Low", "Low Noise",
                                   QRect(10, 35, 145, 55));
    rbtn_NF_Med = FORM_RadioButton(btng_NoiseFloor, btng_NoiseFloor_Buttons, "rbtn_NF_Med", "Normal",
                                   QRect(190, 35, 130, 55));
    rbtn_NF_High = FORM_RadioButton(btng_NoiseFloor, btng_NoiseFloor_Buttons, "rbtn_NF_High", "Extended",
                                    QRect(345, 35, 150, 55));

    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(520, 340, 100, 100), MSGBOX_OKPicture(), FORM_Font(FormFont::Times19));
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(520, 175, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     FORM_Font(FormFont::Times19));
    // applyFonts goes through the widget pointers, so it has to stay below the creation of the
    // last widget it lists.
    applyFonts();
    setTabOrder(rbtn_dBm, rbtn_dBc);

    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    // These slots are virtual, so a connection made here by member pointer reaches a subclass's
    // override when the signal is emitted. A subclass that overrides a slot needs no connection of
    // its own; a second one would run the slot twice per click.
    connect(btn_GY_Boundary, &QPushButton::clicked, this, &frm_Config3RangeScale::btn_GY_Boundary_Clicked);
    connect(btn_YR_Boundary, &QPushButton::clicked, this, &frm_Config3RangeScale::btn_YR_Boundary_Clicked);
    connect(btn_Default, &QPushButton::clicked, this, &frm_Config3RangeScale::btn_Default_Clicked);
    // One radio of the pair is enough to watch: once one of the two is checked, a switch in either
    // direction toggles rbtn_dBm exactly once. The slot gets no argument and has to read the radio
    // to learn the new state. The buzzer pair below works the same way.
    connect(rbtn_dBm, &QRadioButton::toggled, this, &frm_Config3RangeScale::radio_UnitsChanged);
    connect(rbtn_BuzzerOff, &QRadioButton::toggled, this, &frm_Config3RangeScale::radio_BuzzerChanged);
    // A switch of the exclusive group turns one radio on and another off;
    // the count follows the one turned on.
    for (QRadioButton* rb : {rbtn_NF_Low, rbtn_NF_Med, rbtn_NF_High})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                radio_NFChanged();
        });
}

// Asks FORM_Font for each font again on every call instead of keeping copies. The two buzzer
// radios are not listed; their words ON and OFF are passed into their pictures.
void frm_Config3RangeScale::applyFonts()
{
    for (QGroupBox* g : {btng_Buzzer, btng_Units, btng_NoiseFloor})
        g->setFont(FORM_Font(FormFont::Helvetica19Bold));
    for (QPushButton* b : {btn_GY_Boundary, btn_YR_Boundary})
        b->setFont(FORM_Font(FormFont::Helvetica19Bold));
    for (QPushButton* b : {btn_Cancle, btn_OK, btn_Default})
        b->setFont(FORM_Font(FormFont::Times19));
    for (QRadioButton* r : {rbtn_dBm, rbtn_dBc, rbtn_NF_Low, rbtn_NF_Med, rbtn_NF_High})
        r->setFont(FORM_Font(FormFont::Times19));
}

void frm_Config3RangeScale::changeEvent(QEvent* event)
{
    // Setting a font on a widget sends it FontChange, not ApplicationFontChange, so calling
    // applyFonts from here does not lead back into this branch.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

// Base versions of the slots, each reporting its own name. An override replaces the report
// entirely and should not call the base version.
void frm_Config3RangeScale::btn_Default_Clicked() { FORM_NotImplemented("frm_Config3RangeScale::btn_Default_Clicked()"); }
void frm_Config3RangeScale::btn_GY_Boundary_Clicked() { FORM_NotImplemented("frm_Config3RangeScale::btn_GY_Boundary_Clicked()"); }
void frm_Config3RangeScale::btn_G_Boundary_Clicked() { FORM_NotImplemented("frm_Config3RangeScale::btn_G_Boundary_Clicked()"); }
void frm_Config3RangeScale::btn_R_BoundaryClicked() { FORM_NotImplemented("frm_Config3RangeScale::btn_R_BoundaryClicked()"); }
void frm_Config3RangeScale::btn_YR_Boundary_Clicked() { FORM_NotImplemented("frm_Config3RangeScale::btn_YR_Boundary_Clicked()"); }
void frm_Config3RangeScale::radio_BuzzerChanged() { FORM_NotImplemented("frm_Config3RangeScale::radio_BuzzerChanged()"); }
void frm_Config3RangeScale::radio_NFChanged() { FORM_NotImplemented("frm_Config3RangeScale::radio_NFChanged()"); }
void frm_Config3RangeScale::radio_UnitsChanged() { FORM_NotImplemented("frm_Config3RangeScale::radio_UnitsChanged()"); }
