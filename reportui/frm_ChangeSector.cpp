/*
 * Builds an 800 by 600 dialog with a caption and three buttons, and sends each click to a virtual
 * slot. The slots at the end only call FORM_NotImplemented, so a subclass gives the buttons their
 * effect by overriding them. Fonts are applied once the widgets exist and again when the
 * application font changes.
 */
#include "reportui/frm_ChangeSector.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_ChangeSector::frm_ChangeSector(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_ChangeSector", QSize(800, 600), "Base");
    setModal(modal);
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::ArrowCursor);
    lbl_CurrnetSector = FORM_Place<QLabel>(this, "lbl_CurrnetSector", QRect(15, 60, 610, 40));
    lbl_CurrnetSector->setText("Current Sector");
    lbl_CurrnetSector->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFont f = FORM_Font(font(), 19, true);
    btn_ChangeToSctor = FORM_Place<QPushButton>(this, "btn_ChangeToSctor", QRect(640, 55, 156, 86));
    btn_ChangeToSctor->setFocusPolicy(Qt::NoFocus);
    btn_Cancle = RPT_Button(this, "btn_Cancle", QRect(640, 415, 156, 86), PicSign::Cross, PicColour::Red, "Cancel", f);
    btn_SaveExit = RPT_Button(this, "btn_SaveExit", QRect(640, 505, 156, 86), PicSign::Tick, PicColour::Green, "OK", f);
    applyFonts();

    // Virtual dispatch takes these connections to a subclass's override; connecting again there
    // would run it twice per click. Nothing is wired to accept() or reject(), so the overrides
    // have to end the dialog.
    connect(btn_SaveExit, &QPushButton::clicked, this, &frm_ChangeSector::btn_SaveAndExit_Clicked);
    connect(btn_Cancle, &QPushButton::clicked, this, &frm_ChangeSector::btn_Cancle_Clicked);
    connect(btn_ChangeToSctor, &QPushButton::clicked, this, &frm_ChangeSector::btn_ChangeSector_Clicked);
}

void frm_ChangeSector::applyFonts()
{
    lbl_CurrnetSector->setFont(font());
    for (QPushButton* b : {btn_ChangeToSctor, btn_Cancle, btn_SaveExit})
        b->setFont(FORM_Font(font(), 19, true));
}

void frm_ChangeSector::changeEvent(QEvent* event)
{
    // FontChange is left out on purpose of order: setFont() in the constructor can raise it before
    // the widget pointers are set, and applyFonts() would follow them.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_ChangeSector::btn_Cancle_Clicked() { FORM_NotImplemented("frm_ChangeSector::btn_Cancle_Clicked()"); }
void frm_ChangeSector::btn_ChangeSector_Clicked() { FORM_NotImplemented("frm_ChangeSector::btn_ChangeSector_Clicked()"); }
void frm_ChangeSector::btn_SaveAndExit_Clicked() { FORM_NotImplemented("frm_ChangeSector::btn_SaveAndExit_Clicked()"); }
