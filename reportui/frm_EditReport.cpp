/*
 * Places six picture buttons in one column and connects each to its own virtual slot; the area to
 * their left stays empty for a subclass to fill. The slots here only call FORM_NotImplemented
 * until they are overridden. Construction and later application font changes share applyFonts()
 * for the button fonts.
 */
#include "reportui/frm_EditReport.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QPushButton>

frm_EditReport::frm_EditReport(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_EditReport", QSize(800, 600), "Base");
    setModal(modal);
    // Set before f is made, because f and applyFonts() both start from the dialog's own font.
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::ArrowCursor);
    const QFont f = FORM_Font(font(), 19, true);
    // Only y varies between the buttons, which stand 90 apart and are 86 high, leaving a gap of 4.
    // The first covers 55 to 141, the second starts at 145, and the last ends at 505 + 86 = 591,
    // within the height of 600.
    auto button = [&](const char* n, int y, PicSign sign, PicColour colour, const char* words) {
        return RPT_Button(this, n, QRect(640, y, 156, 86), sign, colour, words, f);
    };
    btn_ViewReport = button("btn_ViewReport", 55, PicSign::RightArrow, PicColour::Green, "View Report");
    btn_ToggleHide = button("btn_ToggleHide", 145, PicSign::LeftArrow, PicColour::Green, "Hide Toggle");
    btn_Edit = button("btn_Edit", 235, PicSign::Star, PicColour::Blue, "Edit Entry");
    btn_ChangeSector = button("btn_ChangeSector", 325, PicSign::UpArrow, PicColour::Orange, "Change Sector");
    btn_SaveExit = button("btn_SaveExit", 415, PicSign::Tick, PicColour::Green, "Save and Exit");
    btn_Cancle = button("btn_Cancle", 505, PicSign::Cross, PicColour::Red, "Cancel");
    applyFonts();

    connect(btn_ViewReport, &QPushButton::clicked, this, &frm_EditReport::btn_ViewReport_Clicked);
    connect(btn_Edit, &QPushButton::clicked, this, &frm_EditReport::btn_Edit_Clicked);
    // Save and Exit and Cancel also go to virtual slots rather than to accept() and reject(), so
    // their overrides have to close the dialog.
    connect(btn_SaveExit, &QPushButton::clicked, this, &frm_EditReport::btn_SaveAndExit_Clicked);
    connect(btn_Cancle, &QPushButton::clicked, this, &frm_EditReport::btn_Cancle_Clicked);
    connect(btn_ChangeSector, &QPushButton::clicked, this, &frm_EditReport::btn_ChangeSector_Clicked);
    connect(btn_ToggleHide, &QPushButton::clicked, this, &frm_EditReport::btn_TogleHide_Clicked);
}

void frm_EditReport::applyFonts()
{
    // A button added to the form has to join this list, or it misses later font changes.
    for (QPushButton* b : {btn_ViewReport, btn_ToggleHide, btn_Edit, btn_ChangeSector, btn_SaveExit, btn_Cancle})
        b->setFont(FORM_Font(font(), 19, true));
}

void frm_EditReport::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_EditReport::btn_ChangeSector_Clicked() { FORM_NotImplemented("frm_EditReport::btn_ChangeSector_Clicked()"); }
void frm_EditReport::btn_Cancle_Clicked() { FORM_NotImplemented("frm_EditReport::btn_Cancle_Clicked()"); }
void frm_EditReport::btn_Edit_Clicked() { FORM_NotImplemented("frm_EditReport::btn_Edit_Clicked()"); }
void frm_EditReport::btn_SaveAndExit_Clicked() { FORM_NotImplemented("frm_EditReport::btn_SaveAndExit_Clicked()"); }
void frm_EditReport::btn_TogleHide_Clicked() { FORM_NotImplemented("frm_EditReport::btn_TogleHide_Clicked()"); }
void frm_EditReport::btn_ViewReport_Clicked() { FORM_NotImplemented("frm_EditReport::btn_ViewReport_Clicked()"); }
