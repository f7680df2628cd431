/*
 * Builds an 800 by 600 dialog with a title, caption labels, three wide GPS lines and three
 * buttons. Cancel rejects the dialog directly, while the OK and GPS Status clicks go to virtual
 * slots that a subclass overrides. Fonts are set at construction and again when the application
 * font changes.
 */
#include "reportui/frm_SiteInfo.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_SiteInfo::frm_SiteInfo(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_SiteInfo", QSize(800, 600), "Base");
    setModal(modal);
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::ArrowCursor);
    // Makes one label as a child of the dialog and returns it, so that each member below is set in
    // a single line.
    auto label = [this](const char* n, const char* text, QRect r, Qt::Alignment a) {
        auto* l = FORM_Place<QLabel>(this, n, r);
        l->setText(text);
        l->setAlignment(a);
        return l;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    TextLabel3 = label("TextLabel3", "Site Information", QRect(5, 5, 791, 41), Qt::AlignCenter);
    lbl_2_2 = label("lbl_2_2", "Operator:", QRect(15, 70, 140, 37), left);
    lbl_2 = label("lbl_2", "Site #:", QRect(15, 130, 140, 37), left);
    lbl_3 = label("lbl_3", "Technician:", QRect(15, 190, 145, 37), left);
    // The GPS lines are 560 wide where the captions take about 140, so a longer text fits in the
    // same label. They end at x = 575, clear of the buttons at 640.
    lbl_GPS_Latitude = label("lbl_GPS_Latitude", "GPS Latitude:", QRect(15, 250, 560, 37), left);
    lbl_GPS_Longitude = label("lbl_GPS_Longitude", "GPS Longitude:", QRect(15, 310, 560, 37), left);
    lbl_GPS_Time = label("lbl_GPS_Time", "GPS Time :", QRect(15, 370, 560, 37), left);
    btn_GetGPSData = RPT_Button(this, "btn_GetGPSData", QRect(640, 285, 156, 86), PicSign::Star, PicColour::Blue,
                                "GPS Status", FORM_Font(font(), 19, false));
    // Shown as "OK" despite its name. Its click does not close the dialog by itself: the override
    // of btn_Exit_Clicked() must call accept() or done() for that.
    btn_Exit = RPT_Button(this, "btn_Exit", QRect(640, 505, 156, 86), PicSign::Tick, PicColour::Green, "OK", font());
    btn_Cancel = RPT_Button(this, "btn_Cancel", QRect(640, 415, 156, 86), PicSign::Cross, PicColour::Red, "Cancel",
                            font());
    applyFonts();

    connect(btn_GetGPSData, &QPushButton::clicked, this, &frm_SiteInfo::btn_GetGPS_Clicked);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_SiteInfo::btn_Exit_Clicked);
}

void frm_SiteInfo::applyFonts()
{
    // Searches the children instead of listing members, so a label that a subclass adds directly
    // to the dialog gets this font on the next application font change. Labels nested inside other
    // child widgets are left alone.
    for (QLabel* l : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        l->setFont(FORM_Font("Helvetica", 24, true));
    btn_GetGPSData->setFont(FORM_Font(font(), 19, false));
}

void frm_SiteInfo::changeEvent(QEvent* event)
{
    // FontChange is not handled, because setFont() in the constructor can raise it before
    // btn_GetGPSData is set.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_SiteInfo::btn_Exit_Clicked() { FORM_NotImplemented("frm_SiteInfo::btn_Exit_Clicked()"); }
void frm_SiteInfo::btn_GetGPS_Clicked() { FORM_NotImplemented("frm_SiteInfo::btn_GetGPS_Clicked()"); }
