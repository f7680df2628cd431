/*
 * Sets up a full-page widget with a single Exit button, whose click goes to a virtual slot for a
 * subclass to override.
 */
#include "reportui/frm_ViewReport.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QPushButton>

frm_ViewReport::frm_ViewReport(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    RPT_SetupScreen(this, name, "frm_ViewReport");
    btn_Exit = RPT_Button(this, "btn_Exit", QRect(650, 505, 145, 86), PicSign::LeftArrow, PicColour::Green, "Exit",
                          FORM_Font(font(), 19, true));
    connect(btn_Exit, &QPushButton::clicked, this, &frm_ViewReport::btn_Exit_Clicked);
}

void frm_ViewReport::changeEvent(QEvent* event)
{
    // The button keeps a font derived from the widget's, so it is derived afresh when the
    // application font changes.
    if (event->type() == QEvent::ApplicationFontChange)
        btn_Exit->setFont(FORM_Font(font(), 19, true));
    QWidget::changeEvent(event);
}

void frm_ViewReport::btn_Exit_Clicked() { FORM_NotImplemented("frm_ViewReport::btn_Exit_Clicked()"); }
