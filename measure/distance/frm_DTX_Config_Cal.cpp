/*
 * Builds the 800 by 600 set-up and calibration dialog: four group boxes stacked at the left for
 * the tests, the DTP settings, the cable and the window function, and three picture buttons at the
 * right. Values are shown as button texts, and pressing one calls a virtual slot that a derived
 * class fills in. The texts given here are just starting values, so the derived form has to put
 * the real settings on the buttons. The window-function row is fully built and connected but kept
 * hidden.
 */
#include "measure/distance/frm_DTX_Config_Cal.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

frm_DTX_Config_Cal::frm_DTX_Config_Cal(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_DTX_Config_Cal", modal, QSize(800, 600), true,
                     "Configure PIM/RLoss vs. Distance", QColor(235, 235, 235));
    btn_Cal = DFT_SideButton(this, "btn_Cal", 55, PicSign::Star, PicColour::Orange, "Calibrate", FORM_Font(FormFont::Times19Bold));
    btn_LoadState =
        DFT_SideButton(this, "btn_LoadState", 415, PicSign::UpArrow, PicColour::Blue, "Load/Save Setup", FORM_Font(FormFont::Times19Bold));
    btn_Exit = DFT_SideButton(this, "btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit", FORM_Font(FormFont::Times19Bold));

    // The boxes follow one another down the dialog without overlapping: this one ends at 60 + 110
    // = 170, the next runs from 175 to 290, the cable box from 300 to 460 and the last from 470 to
    // 530. Making one taller means moving those below it.
    gbox_Tests = FORM_Place<QGroupBox>(this, "gbox_Tests", QRect(10, 60, 620, 110));
    // Plain check boxes do not exclude each other, so neither, one or both tests can be ticked.
    chk_DTP_Active = FORM_Place<QCheckBox>(gbox_Tests, "chk_DTP_Active", QRect(15, 10, 376, 36));
    chk_DTP_Active->setText("PIM vs. Distance (DTP)");
    chk_DTF_Active = FORM_Place<QCheckBox>(gbox_Tests, "chk_DTF_Active", QRect(15, 65, 420, 31));
    chk_DTF_Active->setText("Return Loss vs. Distance (DTF)");

    gbox_DTP_Setup = FORM_Place<QGroupBox>(this, "gbox_DTP_Setup", QRect(10, 175, 620, 115));
    // Positions from here on count from the enclosing group box. A row at y 15 in this box lies at
    // 175 + 15 = 190 in the dialog, and moving the box carries its rows along.
    lbl__DTP_IM = DFT_Label(gbox_DTP_Setup, "lbl__DTP_IM", QRect(15, 15, 250, 40), "DTP IM:", FORM_Font(FormFont::Helvetica25));
    btn_DTP_IM = DFT_ValueButton(gbox_DTP_Setup, "btn_DTP_IM", QRect(450, 15, 140, 40), "0.67", FORM_Font(FormFont::Helvetica25));
    lbl_DTP_Tx_Power_Level = DFT_Label(gbox_DTP_Setup, "lbl_DTP_Tx_Power_Level", QRect(15, 65, 440, 40),
                                       "DTP Tx Power Level (dBm):", FORM_Font(FormFont::Helvetica25));
    btn_DTP_Tx_Power_Level =
        DFT_ValueButton(gbox_DTP_Setup, "btn_DTP_Tx_Power_Level", QRect(450, 65, 140, 40), "0.67", FORM_Font(FormFont::Helvetica25));

    gbox_cable = FORM_Place<QGroupBox>(this, "gbox_cable", QRect(10, 300, 620, 160));
    lbl_Text = DFT_Label(gbox_cable, "lbl_Text", QRect(10, 10, 105, 40), "Cable:", FORM_Font(FormFont::Helvetica25));
    btn_Cable = DFT_ValueButton(gbox_cable, "btn_Cable", QRect(125, 10, 475, 40), "RG400", FORM_Font(FormFont::Helvetica25));
    lbl_VelocityRatio =
        DFT_Label(gbox_cable, "lbl_VelocityRatio", QRect(10, 60, 290, 40), "Velocity Ratio (%):", FORM_Font(FormFont::Helvetica25));
    btn_VolRatio = DFT_ValueButton(gbox_cable, "btn_VolRatio", QRect(390, 60, 140, 40), "0.88", FORM_Font(FormFont::Helvetica25));
    lbl_Loss_Per_100ft =
        DFT_Label(gbox_cable, "lbl_Loss_Per_100ft", QRect(10, 110, 370, 40), "Loss per 100 ft (dB):", FORM_Font(FormFont::Helvetica25));
    btn_Loss = DFT_ValueButton(gbox_cable, "btn_Loss", QRect(390, 110, 140, 40), "10", FORM_Font(FormFont::Helvetica25));

    gbox_FFT = FORM_Place<QGroupBox>(this, "gbox_FFT", QRect(10, 470, 620, 60));
    lbl_FFT_Window_Function = DFT_Label(gbox_FFT, "lbl_FFT_Window_Function", QRect(10, 10, 365, 40),
                                        "FFT Window Function :", FORM_Font(FormFont::Helvetica25));
    btn_FFT_Window = DFT_ValueButton(gbox_FFT, "btn_FFT_Window", QRect(390, 10, 220, 40), "Triangle", FORM_Font(FormFont::Helvetica25));
    // All three are hidden one by one. A child hidden explicitly stays hidden when its parent is
    // shown, so showing gbox_FFT alone would bring up an empty box; the label and the button need
    // their own show calls.
    lbl_FFT_Window_Function->hide();
    btn_FFT_Window->hide();
    gbox_FFT->hide();
    // Must follow the creation of every widget, the hidden row included, because applyFonts goes
    // through all these pointers without testing them.
    applyFonts();
    // By default QDialog answers the Escape key with reject, which would close the dialog without
    // passing through Exit().
    FORM_IgnoreEscape(this);

    connect(btn_LoadState, &QPushButton::clicked, this, &frm_DTX_Config_Cal::LoadSaveSetting);
    // Exit is a slot of this class and not accept or reject, so the dialog closes and sets its
    // result only if the override does so.
    connect(btn_Exit, &QPushButton::clicked, this, &frm_DTX_Config_Cal::Exit);
    connect(btn_Cal, &QPushButton::clicked, this, &frm_DTX_Config_Cal::Calibrate);
    connect(btn_Cable, &QPushButton::clicked, this, &frm_DTX_Config_Cal::btn_CableClicked);
    connect(btn_Loss, &QPushButton::clicked, this, &frm_DTX_Config_Cal::btn_CableLossClicked);
    connect(btn_FFT_Window, &QPushButton::clicked, this, &frm_DTX_Config_Cal::btn_FFT_WindowClicked);
    connect(btn_VolRatio, &QPushButton::clicked, this, &frm_DTX_Config_Cal::btn_CableVolocity_Clicked);
    // This button reports released where the others report clicked. Qt emits released when the
    // button goes up, ahead of clicked, and also when a press slides off the button, in which case
    // no click follows.
    connect(btn_DTP_IM, &QPushButton::released, this, &frm_DTX_Config_Cal::btn_DTP_IM_Clicked);
    connect(btn_DTP_Tx_Power_Level, &QPushButton::clicked, this, &frm_DTX_Config_Cal::btn_DTP_TxPowerLevel_Clicked);
}

void frm_DTX_Config_Cal::applyFonts()
{
    // A label or button added to the form belongs in one of these lists as well. The font given at
    // creation would otherwise be its only one and would not be renewed after an application font
    // change.
    for (QLabel* l : {lbl__DTP_IM, lbl_DTP_Tx_Power_Level, lbl_Text, lbl_VelocityRatio, lbl_Loss_Per_100ft,
                      lbl_FFT_Window_Function})
        l->setFont(FORM_Font(FormFont::Helvetica25));
    for (QPushButton* b : {btn_DTP_IM, btn_DTP_Tx_Power_Level, btn_Cable, btn_VolRatio, btn_Loss, btn_FFT_Window})
        b->setFont(FORM_Font(FormFont::Helvetica25));
    // The check boxes are created without a font, so this is where they get theirs.
    for (QCheckBox* c : {chk_DTP_Active, chk_DTF_Active})
        c->setFont(FORM_Font(FormFont::Helvetica25));
    for (QPushButton* b : {btn_Cal, btn_LoadState, btn_Exit})
        b->setFont(FORM_Font(FormFont::Times19Bold));
}

void frm_DTX_Config_Cal::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    // The base class still has to see each event, since QWidget does its own updating for changes
    // such as font, style or enabled state.
    QDialog::changeEvent(event);
}

// Placeholders that pass their own signature to FORM_NotImplemented; a derived form overrides
// those it supports.
void frm_DTX_Config_Cal::Calibrate() { FORM_NotImplemented("frm_DTX_Config_Cal::Calibrate()"); }
void frm_DTX_Config_Cal::Exit() { FORM_NotImplemented("frm_DTX_Config_Cal::Exit()"); }
void frm_DTX_Config_Cal::LoadSaveSetting() { FORM_NotImplemented("frm_DTX_Config_Cal::LoadSaveSetting()"); }
void frm_DTX_Config_Cal::btn_CableClicked() { FORM_NotImplemented("frm_DTX_Config_Cal::btn_CableClicked()"); }
void frm_DTX_Config_Cal::btn_CableLossClicked() { FORM_NotImplemented("frm_DTX_Config_Cal::btn_CableLossClicked()"); }
void frm_DTX_Config_Cal::btn_DTP_IM_Clicked() { FORM_NotImplemented("frm_DTX_Config_Cal::btn_DTP_IM_Clicked()"); }
void frm_DTX_Config_Cal::btn_DTP_TxPowerLevel_Clicked() { FORM_NotImplemented("frm_DTX_Config_Cal::btn_DTP_TxPowerLevel_Clicked()"); }
void frm_DTX_Config_Cal::btn_FFT_WindowClicked() { FORM_NotImplemented("frm_DTX_Config_Cal::btn_FFT_WindowClicked()"); }
void frm_DTX_Config_Cal::btn_CableVolocity_Clicked() { FORM_NotImplemented("frm_DTX_Config_Cal::btn_CableVolocity_Clicked()"); }
