/*
 * Builds the distance-axis dialog with start and end distance, an optional antenna position and
 * the choice between meters and feet. Editing goes through virtual slots that a derived class
 * overrides, while OK and Cancel end the dialog directly through accept and reject. The
 * constructor sets size limits and palette first, then creates the widgets, then applies fonts and
 * connects signals; the later steps use pointers filled by the earlier ones. No layout manager is
 * involved, so the widgets keep their places when the window changes size.
 */
#include "measure/distance/frm_DTX_Config_X_Scale.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

frm_DTX_Config_X_Scale::frm_DTX_Config_X_Scale(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_DTX_Config_X_Scale", modal, QSize(725, 447), false, "Configure Meter",
                     QColor(235, 235, 235));
    // The minimum height of 440 is exactly where btn_OK ends, at 340 + 100, so a lower limit would
    // let the window cut it off.
    setMinimumSize(725, 440);
    setBaseSize(725, 440);
    // Resizing goes in steps of 10 counted from the base size, where the window system honours it:
    // heights of 440, 450, 460 and so on.
    setSizeIncrement(10, 10);
    // The palette is read after FORM_SetupDialog and only two roles are replaced, so the colours
    // already set on the dialog stay. Child widgets inherit the result unless they set their own.
    QPalette pal = palette();
    pal.setColor(QPalette::Button, QColor(240, 240, 240));
    pal.setColor(QPalette::Highlight, QColor(51, 153, 255));
    setPalette(pal);

    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(615, 10, 100, 100), MSGBOX_CancelPicture(),
                                    FORM_Font(FormFont::Times19Bold));
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(615, 175, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     FORM_Font(FormFont::Times19Bold));
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(615, 340, 100, 100), MSGBOX_OKPicture(), FORM_Font(FormFont::Times19Bold));

    lbl_RxFreq = DFT_Label(this, "lbl_RxFreq", QRect(5, 41, 250, 35), "Start Distance", FORM_Font(FormFont::Schoolbook25Bold));
    lbl_RxFreq_2 = DFT_Label(this, "lbl_RxFreq_2", QRect(5, 101, 250, 35), "End Distance", FORM_Font(FormFont::Schoolbook25Bold));
    btn_StartDist = DFT_ValueButton(this, "btn_StartDist", QRect(265, 40, 95, 40), "9999", FORM_Font(FormFont::Schoolbook25));
    btn_EndDist = DFT_ValueButton(this, "btn_EndDist", QRect(265, 100, 95, 40), "9999", FORM_Font(FormFont::Schoolbook25));
    // Each value row has its own unit label, and the numbers do not follow the rows: _3 belongs to
    // the start distance, _1 to the end distance and _2 to the antenna. A change of unit concerns
    // all three.
    lbl_Units_3 = DFT_Label(this, "lbl_Units_3", QRect(375, 45, 130, 35), "Meters", FORM_Font(FormFont::Schoolbook25Bold));
    lbl_Units_1 = DFT_Label(this, "lbl_Units_1", QRect(375, 105, 130, 35), "Meters", FORM_Font(FormFont::Schoolbook25Bold));
    chk_AntLocation = FORM_Place<QCheckBox>(this, "chk_AntLocation", QRect(10, 200, 325, 35));
    chk_AntLocation->setText("Antenna Location");
    btn_AntDist = DFT_ValueButton(this, "btn_AntDist", QRect(345, 195, 90, 40), "9999", FORM_Font(FormFont::Schoolbook25));
    lbl_Units_2 = DFT_Label(this, "lbl_Units_2", QRect(445, 201, 130, 35), "Meters", FORM_Font(FormFont::Schoolbook25Bold));

    // DistanceUnitsGroup is passed by address here and by value to the radio buttons below, so
    // this call has to come before them.
    btng_DistanceUnits = FORM_ExclusiveGroup(this, "btng_DistanceUnits", "Units", QRect(35, 320, 530, 110),
                                             &DistanceUnitsGroup);
    rbtn_Units_Meters = FORM_RadioButton(btng_DistanceUnits, DistanceUnitsGroup, "rbtn_Units_Meters", "Meters",
                                         QRect(35, 40, 110, 55));
    rbtn_Units_Feet = FORM_RadioButton(btng_DistanceUnits, DistanceUnitsGroup, "rbtn_Units_Feet", "Feet",
                                       QRect(360, 35, 100, 55));
    applyFonts();
    FORM_IgnoreEscape(this);

    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Default, &QPushButton::clicked, this, &frm_DTX_Config_X_Scale::btn_Default_Clicked);
    // One connection covers both buttons once either is checked: going from Meters to Feet turns
    // Feet on, going back turns it off, and each gives one call. Going from no choice to Meters
    // leaves Feet as it was and gives none.
    connect(rbtn_Units_Feet, &QRadioButton::toggled, this, [this](bool) { radio_UnitsChanged(); });
    connect(btn_EndDist, &QPushButton::clicked, this, &frm_DTX_Config_X_Scale::btn_EndDistance_Clicked);
    connect(btn_StartDist, &QPushButton::clicked, this, &frm_DTX_Config_X_Scale::btn_StartDist_Clicked);
    // toggled also fires when code ticks or clears the box, so an override runs while a derived
    // form loads its settings too. The lambda drops the new state; the override has to read it
    // from the box.
    connect(chk_AntLocation, &QCheckBox::toggled, this, [this](bool) { chk_AntLocation_Changed(); });
    connect(btn_AntDist, &QPushButton::clicked, this, &frm_DTX_Config_X_Scale::btn_AntDistance_Clicked);
}

void frm_DTX_Config_X_Scale::applyFonts()
{
    for (QPushButton* b : {btn_Cancle, btn_Default, btn_OK})
        b->setFont(FORM_Font(FormFont::Times19Bold));
    for (QLabel* l : {lbl_RxFreq, lbl_RxFreq_2, lbl_Units_3, lbl_Units_1, lbl_Units_2})
        l->setFont(FORM_Font(FormFont::Schoolbook25Bold));
    for (QPushButton* b : {btn_StartDist, btn_EndDist, btn_AntDist})
        b->setFont(FORM_Font(FormFont::Schoolbook25));
    // Neither the check box nor the units group is given a font when created, so these two lines
    // are the place to change theirs.
    chk_AntLocation->setFont(FORM_Font(FormFont::Schoolbook26Bold));
    btng_DistanceUnits->setFont(FORM_Font(FormFont::Helvetica19Bold));
}

void frm_DTX_Config_X_Scale::changeEvent(QEvent* event)
{
    // The test also protects construction: setPalette in the constructor sends a PaletteChange
    // event here before any widget exists, and applyFonts would then follow unset pointers.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

// Default, unlike OK and Cancel, does not close the dialog; it arrives here as a virtual slot like
// the value buttons.
void frm_DTX_Config_X_Scale::btn_Default_Clicked() { FORM_NotImplemented("frm_DTX_Config_X_Scale::btn_Default_Clicked()"); }
void frm_DTX_Config_X_Scale::btn_EndDistance_Clicked() { FORM_NotImplemented("frm_DTX_Config_X_Scale::btn_EndDistance_Clicked()"); }
void frm_DTX_Config_X_Scale::btn_StartDist_Clicked() { FORM_NotImplemented("frm_DTX_Config_X_Scale::btn_StartDist_Clicked()"); }
void frm_DTX_Config_X_Scale::chk_AntLocation_Changed() { FORM_NotImplemented("frm_DTX_Config_X_Scale::chk_AntLocation_Changed()"); }
void frm_DTX_Config_X_Scale::btn_AntDistance_Clicked() { FORM_NotImplemented("frm_DTX_Config_X_Scale::btn_AntDistance_Clicked()"); }
void frm_DTX_Config_X_Scale::radio_UnitsChanged() { FORM_NotImplemented("frm_DTX_Config_X_Scale::radio_UnitsChanged()"); }
