/*
 * Builds the fixed-size cable selection dialog: a title, three buttons for changing the list, and
 * Cancel and OK. The constructor creates the widgets and connects them to virtual slots that only
 * call FORM_NotImplemented here, so a subclass supplies the actions. A change of the application
 * font makes changeEvent set the fonts again.
 */
#include "measure/distance/frm_CableSelect.h"

#include "measure/distance/DistanceFormTools.h"
#include "toolkit/FormFonts.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_CableSelect::frm_CableSelect(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_CableSelect", modal, QSize(800, 600), true, "Select Cable",
                     QColor(235, 235, 235));
    lbl_Label = DFT_Label(this, "lbl_Label", QRect(10, 0, 615, 55), "Select Cable", FORM_Font(FormFont::Helvetica24));
    // The position values go 55, 145, 235, 415, 505: steps of 90 with 325 left out, which sets the
    // list actions apart from Cancel and OK.
    btn_DeleteCable =
        DFT_SideButton(this, "btn_DeleteCable", 55, PicSign::Cross, PicColour::Red, "Delete Cable", FORM_Font(FormFont::Times19Bold));
    btn_AddCable = DFT_SideButton(this, "btn_AddCable", 145, PicSign::Star, PicColour::Green, "Add Cable",
                                  FORM_Font(FormFont::Times19Bold));
    btn_EditCable = DFT_SideButton(this, "btn_EditCable", 235, PicSign::Star, PicColour::Orange, "Edit Cable",
                                   FORM_Font(FormFont::Times19Bold));
    btn_Cancel = DFT_SideButton(this, "btn_Cancel", 415, PicSign::Cross, PicColour::Red, "Cancel", FORM_Font(FormFont::Times19Bold));
    btn_OK = DFT_SideButton(this, "btn_OK", 505, PicSign::Tick, PicColour::Green, "OK", FORM_Font(FormFont::Times19Bold));
    // By default a QDialog rejects itself on Escape, which would close it without going through
    // the Cancel button's slot.
    FORM_IgnoreEscape(this);

    connect(btn_DeleteCable, &QPushButton::clicked, this, &frm_CableSelect::btn_DeleteCable_Clicked);
    connect(btn_AddCable, &QPushButton::clicked, this, &frm_CableSelect::btn_AddCable_Clicked);
    connect(btn_EditCable, &QPushButton::clicked, this, &frm_CableSelect::btn_EditCable_Clicked);
    // The slot is spelled Cancle. An override must use the same spelling, or this connection keeps
    // calling the version below.
    connect(btn_Cancel, &QPushButton::clicked, this, &frm_CableSelect::btn_Cancle_Clicked);
    connect(btn_OK, &QPushButton::clicked, this, &frm_CableSelect::btn_OK_Clicked);
}

// The constructor passes these same fonts at creation and does not call this method, so a font
// change has to be made in both places.
void frm_CableSelect::applyFonts()
{
    lbl_Label->setFont(FORM_Font(FormFont::Helvetica24));
    for (QPushButton* b : {btn_DeleteCable, btn_AddCable, btn_EditCable, btn_Cancel, btn_OK})
        b->setFont(FORM_Font(FormFont::Times19Bold));
}

void frm_CableSelect::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_CableSelect::btn_AddCable_Clicked() { FORM_NotImplemented("frm_CableSelect::btn_AddCable_Clicked()"); }
void frm_CableSelect::btn_DeleteCable_Clicked() { FORM_NotImplemented("frm_CableSelect::btn_DeleteCable_Clicked()"); }
void frm_CableSelect::btn_EditCable_Clicked() { FORM_NotImplemented("frm_CableSelect::btn_EditCable_Clicked()"); }
void frm_CableSelect::btn_OK_Clicked() { FORM_NotImplemented("frm_CableSelect::btn_OK_Clicked()"); }
void frm_CableSelect::btn_Cancle_Clicked() { FORM_NotImplemented("frm_CableSelect::btn_Cancle_Clicked()"); }
