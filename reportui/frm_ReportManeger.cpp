/*
 * Builds an 800 by 600 dialog with six picture buttons in one column and sends each click to a
 * virtual slot that a subclass overrides. The base slots only call FORM_NotImplemented(). Button
 * fonts are derived from the dialog's own font, once at construction and again through
 * changeEvent() when the application font changes.
 */
#include "reportui/frm_ReportManeger.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QPushButton>

frm_ReportManeger::frm_ReportManeger(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_ReportManeger", QSize(800, 600), "Base");
    setModal(modal);
    // Has to come before the FORM_Font(font(), ...) calls below, which take the dialog's font as
    // their base.
    setFont(FORM_Font("times", 25, false));
    const QFont f = FORM_Font(font(), 20, true);
    // Six rows 90 pixels apart run from y = 55 to 55 + 5 * 90 = 505. Each button is 86 high, which
    // leaves a gap of 4, and the column ends at x = 650 + 145 = 795, inside the 800-pixel width.
    btn_NewSector = RPT_Button(this, "btn_NewSector", QRect(650, 55, 145, 86), PicSign::UpArrow, PicColour::Blue,
                               "New Sector/Feeder", f);
    btn_NewReport = RPT_Button(this, "btn_NewReport", QRect(650, 145, 145, 86), PicSign::Star, PicColour::Green,
                               "New Report", f);
    btn_SaveReport = RPT_Button(this, "btn_SaveReport", QRect(650, 235, 145, 86), PicSign::RightArrow,
                                PicColour::Red, "Save Report", f);
    btn_EditReport = RPT_Button(this, "btn_EditReport", QRect(650, 325, 145, 86), PicSign::Star, PicColour::Blue,
                                "Edit Report", f);
    btn_FileOperations = RPT_Button(this, "btn_FileOperations", QRect(650, 415, 145, 86), PicSign::UpArrow,
                                    PicColour::Orange, "File Manager", f);
    btn_Exit = RPT_Button(this, "btn_Exit", QRect(650, 505, 145, 86), PicSign::LeftArrow, PicColour::Green, "Exit",
                          FORM_Font(font(), 19, true));
    // Uses all six button pointers, so it must stay below the last RPT_Button() call.
    applyFonts();
    connect(btn_Exit, &QPushButton::clicked, this, &frm_ReportManeger::btn_Exit_Clicked);
    connect(btn_NewSector, &QPushButton::clicked, this, &frm_ReportManeger::btn_NewSector_Clicked);
    connect(btn_NewReport, &QPushButton::clicked, this, &frm_ReportManeger::btn_NewReport_Clicked);
    connect(btn_SaveReport, &QPushButton::clicked, this, &frm_ReportManeger::btn_SaveReport_Clicked);
    connect(btn_EditReport, &QPushButton::clicked, this, &frm_ReportManeger::btn_EditReport_Clicked);
    connect(btn_FileOperations, &QPushButton::clicked, this, &frm_ReportManeger::btn_FileOperation_Clicked);
}

// Repeats the sizes given at construction: 20 for five buttons and 19 for Exit. A size changed in
// one place must be changed in the other too.
void frm_ReportManeger::applyFonts()
{
    for (QPushButton* b : {btn_NewSector, btn_NewReport, btn_SaveReport, btn_EditReport, btn_FileOperations})
        b->setFont(FORM_Font(font(), 20, true));
    btn_Exit->setFont(FORM_Font(font(), 19, true));
}

void frm_ReportManeger::changeEvent(QEvent* event)
{
    // Reacts to ApplicationFontChange only. The setFont() call in the constructor can deliver a
    // FontChange here while the button pointers are still unset, so handling that type as well
    // would use them too early.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_ReportManeger::btn_EditReport_Clicked()
{
    FORM_NotImplemented("frm_ReportManeger::btn_EditReport_Clicked()");
}
void frm_ReportManeger::btn_Exit_Clicked() { FORM_NotImplemented("frm_ReportManeger::btn_Exit_Clicked()"); }
void frm_ReportManeger::btn_NewReport_Clicked() { FORM_NotImplemented("frm_ReportManeger::btn_NewReport_Clicked()"); }
void frm_ReportManeger::btn_NewSector_Clicked() { FORM_NotImplemented("frm_ReportManeger::btn_NewSector_Clicked()"); }
void frm_ReportManeger::btn_SaveReport_Clicked() { FORM_NotImplemented("frm_ReportManeger::btn_SaveReport_Clicked()"); }
// The slot's name has no "s" after "Operation", unlike the button's, and an override must match it
// exactly.
void frm_ReportManeger::btn_FileOperation_Clicked()
{
    FORM_NotImplemented("frm_ReportManeger::btn_FileOperation_Clicked()");
}
