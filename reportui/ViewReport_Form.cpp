/*
 * Shows one HTML file in a scrolling view. The page is loaded in show(), not in the constructor,
 * so FileName has to be set between the two.
 */
#include "reportui/ViewReport_Form.h"

#include "platform/DevicePath.h"
#include "reportui/ReportUi.h"
#include "toolkit/DTextView.h"
#include "toolkit/FormTools.h"

#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

ViewReport_Form::ViewReport_Form(QWidget* parent, const char* name, unsigned int)
    : frm_ViewReport(parent, name, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint)
{
    // Needs an object made with new; pointers to it dangle once Exit has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    View = FORM_Place<DTextView>(this, "DText", QRect(0, 10, 645, 581));
    View->setFont(FORM_Font(font(), 16, false));
    FORM_BlankCursor(this, false);
    btn_Exit->setCursor(Qt::BlankCursor);
}

void ViewReport_Form::show()
{
    RPT_ShowPage(View, FileName.toStdString());
    frm_ViewReport::show();
    raise();
}

void ViewReport_Form::btn_Exit_Clicked() { close(); }
