/*
 * Lays out a dialog with two record buttons, a label beside each and a Cancel button. Cancel
 * closes it through reject, while the record buttons call virtual slots that only report their
 * name here and are meant to be overridden.
 */
#include "measure/pim/frm_PIMRLOSSRecored.h"

#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_PIMRLOSSRecored::frm_PIMRLOSSRecored(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_PIMRLOSSRecored", modal, QSize(668, 380), false, "Status",
                     QColor(235, 235, 235));
    const QFont pf = FORM_Font(FormFont::Schoolbook19Bold);
    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(505, 275, 156, 86),
                                    PIC_RoundButton(QSize(150, 80), PicSign::Cross, PicColour::Red, "Cancel Reading"),
                                    pf);
    // Both record buttons carry the same picture and caption, so the user tells them apart only by
    // the label to their left. A button and its label have to be moved together.
    btn_RecoredTxOn = FORM_PictureButton(
        this, "btn_RecoredTxOn", QRect(505, 55, 156, 86),
        PIC_RoundButton(QSize(150, 80), PicSign::Tick, PicColour::Green, "Record Reading"), pf);
    lbl_2_2 = FORM_Place<QLabel>(this, "lbl_2_2", QRect(5, 0, 640, 37));
    lbl_2_2->setText("Record Data Point");
    btn_RecoredTxOff = FORM_PictureButton(
        this, "btn_RecoredTxOff", QRect(505, 165, 156, 86),
        PIC_RoundButton(QSize(150, 80), PicSign::Tick, PicColour::Green, "Record Reading"), pf);
    // lbl_3 belongs to btn_RecoredTxOff and lbl_2 to btn_RecoredTxOn; their numbers do not follow
    // the order on the screen.
    lbl_3 = FORM_Place<QLabel>(this, "lbl_3", QRect(45, 180, 435, 37));
    lbl_3->setText("Record Tx OFF reading");
    lbl_2 = FORM_Place<QLabel>(this, "lbl_2", QRect(45, 80, 435, 37));
    lbl_2->setText("Record Last Tx ON reading");
    applyFonts();

    // Neither record button is connected to accept, so an override that should end the dialog has
    // to close it itself.
    connect(btn_RecoredTxOn, &QPushButton::clicked, this, &frm_PIMRLOSSRecored::btn_RecoredTxOn_Clicked);
    connect(btn_RecoredTxOff, &QPushButton::clicked, this, &frm_PIMRLOSSRecored::btn_RecoredTxOff_Clicked);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the labels only, with lbl_2 alone in bold; the buttons receive their font on creation.
void frm_PIMRLOSSRecored::applyFonts()
{
    lbl_2_2->setFont(FORM_Font(FormFont::Schoolbook24));
    lbl_3->setFont(FORM_Font(FormFont::Schoolbook24));
    lbl_2->setFont(FORM_Font(FormFont::Schoolbook24Bold));
}

void frm_PIMRLOSSRecored::changeEvent(QEvent* event)
{
    // Runs applyFonts only for the application-wide change, then lets QDialog see the event too.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_PIMRLOSSRecored::btn_RecoredTxOn_Clicked()
{
    FORM_NotImplemented("frm_PIMRLOSSRecored::btn_RecoredTxOn_Clicked()");
}

void frm_PIMRLOSSRecored::btn_RecoredTxOff_Clicked()
{
    FORM_NotImplemented("frm_PIMRLOSSRecored::btn_RecoredTxOff_Clicked()");
}
