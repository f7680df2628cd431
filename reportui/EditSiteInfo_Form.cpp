/*
 * Shows three texts in tap fields and changes them through the keyboard dialog. The caller fills
 * Operator, Site and Technician after construction and runs exec(), which puts them on the screen;
 * an accepted entry goes straight into the member and the fields are set again. The members may
 * therefore have changed even when the dialog is cancelled, so the caller takes them only on a
 * result other than 0. The two helper functions also serve the sector dialog.
 */
#include "reportui/EditSiteInfo_Form.h"

#include "reportui/ReportUi.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <QPushButton>

DLabel* RPT_TextField(QWidget* parent, const char* name, const QRect& place)
{
    auto* l = FORM_Place<DLabel>(parent, name, place);
    l->setFont(FORM_Font("Helvetica", 24, true));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setCursor(Qt::BlankCursor);
    return l;
}

// The same string is both the starting text and the place for the result.
bool RPT_EditText(const char* prompt, QString* text) { return RPT_Keyboard(prompt, *text, text); }

EditSiteInfo_Form::EditSiteInfo_Form(QWidget* parent, const char* name, unsigned int)
    : frm_SiteInfo(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    for (QWidget* w : {static_cast<QWidget*>(btn_GetGPSData), static_cast<QWidget*>(lbl_GPS_Latitude),
                       static_cast<QWidget*>(lbl_GPS_Longitude), static_cast<QWidget*>(lbl_GPS_Time)})
        w->hide();
    FORM_BlankCursor(this, true);
    lbl_Operator = RPT_TextField(this, "Test", QRect(190, 65, 385, 45));
    lbl_Site = RPT_TextField(this, "Test", QRect(190, 125, 385, 45));
    lbl_Technician = RPT_TextField(this, "Test", QRect(190, 185, 385, 45));
    connect(lbl_Operator, &DLabel::clicked, this, &EditSiteInfo_Form::Operator_Clicked);
    connect(lbl_Site, &DLabel::clicked, this, &EditSiteInfo_Form::Site_Clicked);
    connect(lbl_Technician, &DLabel::clicked, this, &EditSiteInfo_Form::Technician_Clicked);
    UpdateScreen();
}

void EditSiteInfo_Form::UpdateScreen()
{
    lbl_Operator->setText(Operator);
    lbl_Site->setText(Site);
    lbl_Technician->setText(Technician);
}

int EditSiteInfo_Form::exec()
{
    // The caller sets the texts after the constructor has run, so the fields must be filled again
    // here.
    UpdateScreen();
    return frm_SiteInfo::exec();
}

void EditSiteInfo_Form::btn_Exit_Clicked() { done(1); }
void EditSiteInfo_Form::btn_GetGPS_Clicked() {}

void EditSiteInfo_Form::Operator_Clicked(QMouseEvent*)
{
    if (RPT_EditText("Operator:", &Operator))
        UpdateScreen();
}

void EditSiteInfo_Form::Site_Clicked(QMouseEvent*)
{
    if (RPT_EditText("Site:", &Site))
        UpdateScreen();
}

void EditSiteInfo_Form::Technician_Clicked(QMouseEvent*)
{
    if (RPT_EditText("Technician:", &Technician))
        UpdateScreen();
}
