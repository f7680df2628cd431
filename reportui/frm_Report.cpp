/*
 * Lays out a full-page widget with a column of picture buttons at the right edge and sends each
 * click to a slot of its own. The slots are virtual and the versions here only call
 * FORM_NotImplemented(), so a subclass supplies the real actions by overriding them. It need not
 * connect anything again, because the connections made in the constructor reach the override.
 */
#include "reportui/frm_Report.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QPushButton>

frm_Report::frm_Report(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    RPT_SetupScreen(this, name, "frm_Report");
    // Read after RPT_SetupScreen(), so the buttons get the widget's font as the setup leaves it.
    const QFont f = font();
    btn_SiteInfo = RPT_Button(this, "btn_SiteInfo", QRect(640, 55, 156, 86), PicSign::Star, PicColour::Blue,
                              "Site Info", f);
    btn_NewSector = RPT_Button(this, "btn_NewSector", QRect(640, 145, 156, 86), PicSign::UpArrow, PicColour::Blue,
                               "New Sector/Feeder", f);
    btn_NewReport = RPT_Button(this, "btn_NewReport", QRect(640, 235, 156, 86), PicSign::Star, PicColour::Green,
                               "New Report", f);
    btn_SaveReport = RPT_Button(this, "btn_SaveReport", QRect(640, 325, 156, 86), PicSign::RightArrow,
                                PicColour::Red, "Save Report", f);
    // The buttons step down by 90 pixels from y = 55. The place at 325 + 90 = 415 stays empty,
    // which sets Back apart at 505.
    btn_Exit = RPT_Button(this, "btn_Exit", QRect(640, 505, 156, 86), PicSign::LeftArrow, PicColour::Green, "Back", f);
    connect(btn_SiteInfo, &QPushButton::clicked, this, &frm_Report::btn_SiteInfo_Clicked);
    connect(btn_NewSector, &QPushButton::clicked, this, &frm_Report::btn_NewSector_Clicked);
    connect(btn_NewReport, &QPushButton::clicked, this, &frm_Report::btn_NewReport_Clicked);
    connect(btn_SaveReport, &QPushButton::clicked, this, &frm_Report::btn_SaveReport_Clicked);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_Report::btn_Exit_Clicked);
}

void frm_Report::btn_Exit_Clicked() { FORM_NotImplemented("frm_Report::btn_Exit_Clicked()"); }
void frm_Report::btn_NewReport_Clicked() { FORM_NotImplemented("frm_Report::btn_NewReport_Clicked()"); }
void frm_Report::btn_SaveReport_Clicked() { FORM_NotImplemented("frm_Report::btn_SaveReport_Clicked()"); }
void frm_Report::btn_SiteInfo_Clicked() { FORM_NotImplemented("frm_Report::btn_SiteInfo_Clicked()"); }
void frm_Report::btn_NewSector_Clicked() { FORM_NotImplemented("frm_Report::btn_NewSector_Clicked()"); }
