/*
 * Builds a dialog of fixed positions for a cable's name, velocity ratio and loss. The constructor
 * creates the widgets, then connects them: the three value buttons lead to virtual slots meant for
 * a derived class, while Cancel and OK close the dialog directly. The form holds no cable data of
 * its own beyond the button texts, so whoever runs it fills those in and reads the result. A
 * change of the application font comes in through changeEvent, which has applyFonts set the fonts
 * again.
 */
#include "measure/distance/frm_EditCable.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_EditCable::frm_EditCable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_EditCable", modal, QSize(800, 600), true, "Edit Cable Info",
                     QColor(235, 235, 235));
    TextLabel1_2_2_3 = DFT_Label(this, "TextLabel1_2_2_3", QRect(25, 15, 745, 40), "Edit Cable", FORM_Font(FormFont::Helvetica25));
    TextLabel1_2_2_3->setAlignment(Qt::AlignCenter);
    TextLabel1_2_2 = DFT_Label(this, "TextLabel1_2_2", QRect(15, 80, 80, 40), "Cable:", FORM_Font(FormFont::Helvetica20));
    btn_Cable = DFT_ValueButton(this, "btn_Cable", QRect(105, 80, 645, 40), "RG400", FORM_Font(FormFont::Helvetica25));
    TextLabel1_2_2_2 =
        DFT_Label(this, "TextLabel1_2_2_2", QRect(10, 155, 280, 40), "Velocity Ratio (%):", FORM_Font(FormFont::Helvetica20));
    btn_VolRatio = DFT_ValueButton(this, "btn_VolRatio", QRect(305, 155, 140, 40), "0.67", FORM_Font(FormFont::Helvetica25));
    lbl_LossPer = DFT_Label(this, "lbl_LossPer", QRect(15, 220, 275, 40), "Loss per 100 ft (dB)", FORM_Font(FormFont::Helvetica20));
    btn_Loss = DFT_ValueButton(this, "btn_Loss", QRect(305, 220, 140, 40), "10", FORM_Font(FormFont::Helvetica25));
    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(635, 410, 156, 86),
                                    PIC_RoundButton(QSize(150, 80), PicSign::Cross, PicColour::Red, "Cancel"),
                                    FORM_Font(FormFont::Times19Bold));
    btn_Exit = FORM_PictureButton(this, "btn_Exit", QRect(635, 505, 156, 86),
                                  PIC_RoundButton(QSize(150, 80), PicSign::Tick, PicColour::Green, "OK"),
                                  FORM_Font(FormFont::Times19Bold));
    FORM_IgnoreEscape(this);

    // The slots are virtual, so these connections reach a derived class's override without being
    // made again there.
    connect(btn_Cable, &QPushButton::clicked, this, &frm_EditCable::btn_CableClicked);
    connect(btn_VolRatio, &QPushButton::clicked, this, &frm_EditCable::btn_VolocityRationClicked);
    connect(btn_Loss, &QPushButton::clicked, this, &frm_EditCable::btn_CableLossClicked);
    // Cancel ends exec() with 0 and OK with 1. Neither stores anything, so the caller must act on
    // the result.
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::accept);
}

// Repeats the fonts given in the constructor. Change a font in both places, or the widget switches
// to another one at the next application font change.
void frm_EditCable::applyFonts()
{
    TextLabel1_2_2_3->setFont(FORM_Font(FormFont::Helvetica25));
    for (QLabel* l : {TextLabel1_2_2, TextLabel1_2_2_2, lbl_LossPer})
        l->setFont(FORM_Font(FormFont::Helvetica20));
    for (QPushButton* b : {btn_Cable, btn_VolRatio, btn_Loss})
        b->setFont(FORM_Font(FormFont::Helvetica25));
    for (QPushButton* b : {btn_Cancel, btn_Exit})
        b->setFont(FORM_Font(FormFont::Times19Bold));
}

void frm_EditCable::changeEvent(QEvent* event)
{
    // Setting fonts on the children raises FontChange, not ApplicationFontChange, so this does not
    // call itself again.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_EditCable::btn_CableClicked() { FORM_NotImplemented("frm_EditCable::btn_CableClicked()"); }
void frm_EditCable::btn_CableLossClicked() { FORM_NotImplemented("frm_EditCable::btn_CableLossClicked()"); }
void frm_EditCable::btn_VolocityRationClicked() { FORM_NotImplemented("frm_EditCable::btn_VolocityRationClicked()"); }
