/*
 * Edits the company, site and technician of the report and stores them with the instrument's
 * identity and GPS fix. The dialog works directly on the shared SQL_SiteInfo: exec() may preload
 * it from the saved settings, edit() changes it field by field, and UpdateScreen() shows it.
 * btn_Exit_Clicked() completes the record, writes it to the report and saves the names as the next
 * defaults. The GPS helpers work on a copy of the fix, so one set of values is used throughout a
 * call.
 */
#include "reportui/SiteInfo.h"

#include "core/Global.h"
#include "foundation/GPS.h"
#include "foundation/Settings.h"
#include "foundation/Version.h"
#include "instrument/GPSData_Form.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "reports/SQLReport.h"
#include "reportui/ReportUi.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

SiteInfo* Gp_SiteInfoForm = nullptr;

_GPS_Location_ RPT_GPSCopy()
{
    // Starts zeroed, so without an icon bar or GPS icon the result reads as having no fix.
    _GPS_Location_ copy{};
    if (Gp_IconBar && Gp_IconBar->GPSIcon)
        copy = Gp_IconBar->GPSIcon->Location;
    return copy;
}

QString RPT_GPSDate(const _GPS_Location_& gps)
{
    // fromSecsSinceEpoch() gives local time, so date and time follow the instrument's time zone.
    return QDateTime::fromSecsSinceEpoch(gps.DisplayedFixTime).date().toString(Qt::TextDate);
}

QString RPT_GPSTime(const _GPS_Location_& gps)
{
    return QDateTime::fromSecsSinceEpoch(gps.DisplayedFixTime).time().toString("hh:mm:ss");
}

SiteInfo::SiteInfo(QWidget* parent, const char* name, unsigned int)
    : frm_SiteInfo(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    btn_Cancel->hide();
    auto field = [this](QRect r) {
        auto* l = FORM_Place<DLabel>(this, "Test", r);
        l->setFont(FORM_Font("Helvetica", 24, true));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    };
    lbl_Operator = field(QRect(190, 65, 385, 45));
    lbl_Site = field(QRect(190, 125, 385, 45));
    lbl_Technician = field(QRect(190, 185, 385, 45));
    FORM_BlankCursor(this, true);
    connect(lbl_Operator, &DLabel::clicked, this, &SiteInfo::Operator_Clicked);
    connect(lbl_Site, &DLabel::clicked, this, &SiteInfo::Site_Clicked);
    connect(lbl_Technician, &DLabel::clicked, this, &SiteInfo::Technician_Clicked);
    UpdateScreen();
}

void SiteInfo::UpdateScreen()
{
    lbl_Operator->setText(QString::fromUtf8(SQL_SiteInfo.Company));
    lbl_Site->setText(QString::fromUtf8(SQL_SiteInfo.Site));
    lbl_Technician->setText(QString::fromUtf8(SQL_SiteInfo.Tech));
    const _GPS_Location_ gps = RPT_GPSCopy();
    // Age is divided by 60 for display: 90 shows as "1.5 Min Ago".
    if (gps.HasFixed) {
        lbl_GPS_Latitude->setText(QString::asprintf("Latitude: %.0f deg %.4f' %c", gps.Latitude.Deg,
                                                    gps.Latitude.Min, gps.Latitude.Dir));
        lbl_GPS_Longitude->setText(QString::asprintf("Longitude: %.0f deg %.4f' %c", gps.Longitude.Deg,
                                                     gps.Longitude.Min, gps.Longitude.Dir));
        lbl_GPS_Time->setText("Data Taken: " + RPT_GPSDate(gps) + " @ " + RPT_GPSTime(gps) +
                              QString::asprintf("  (%.1f Min Ago)", gps.Age / 60.0));
    } else {
        for (QLabel* l : {lbl_GPS_Latitude, lbl_GPS_Longitude, lbl_GPS_Time})
            l->setText("GPS Data Not Available");
    }
}

int SiteInfo::exec()
{
    // Only a report without site information takes the names used last. Once btn_Exit_Clicked()
    // has set the flag, reopening the dialog shows the report's own names. The sector flag is
    // cleared at the same point.
    if (SQLREP_HaveSiteInfo == 0) {
        SQLREP_HaveSectorInfo = 0;
        RPT_CopyField(SQL_SiteInfo.Company, sizeof SQL_SiteInfo.Company,
                      QString::fromStdString(SavedSettings.LastOperator));
        RPT_CopyField(SQL_SiteInfo.Site, sizeof SQL_SiteInfo.Site, QString::fromStdString(SavedSettings.LastSiteName));
        RPT_CopyField(SQL_SiteInfo.Tech, sizeof SQL_SiteInfo.Tech, QString::fromStdString(SavedSettings.LastTechName));
    }
    UpdateScreen();
    return frm_SiteInfo::exec();
}

// Changes the shared record at once, before the dialog is left; the report is updated only in
// btn_Exit_Clicked(). width must be the size of the array behind field, which the pointer alone
// does not tell.
void SiteInfo::edit(const char* prompt, char* field, size_t width)
{
    QString text;
    if (!RPT_Keyboard(prompt, QString::fromUtf8(field), &text))
        return;
    RPT_CopyField(field, width, text);
    // Redraws from the record, so the label shows the text as it was stored in the field.
    UpdateScreen();
}

void SiteInfo::Operator_Clicked(QMouseEvent*) { edit("Operator:", SQL_SiteInfo.Company, sizeof SQL_SiteInfo.Company); }
void SiteInfo::Site_Clicked(QMouseEvent*) { edit("Site:", SQL_SiteInfo.Site, sizeof SQL_SiteInfo.Site); }
void SiteInfo::Technician_Clicked(QMouseEvent*) { edit("Technician", SQL_SiteInfo.Tech, sizeof SQL_SiteInfo.Tech); }

void SiteInfo::btn_GetGPS_Clicked()
{
    auto* gps = new GPSData_Form(nullptr);
    gps->exec();
    delete gps;
    UpdateScreen();
}

// The instrument's identity and the GPS fix as the report's site row holds
// them; the site dialog and the remote site-information request both use it.
void RPT_FillSiteIdentity(_SiteRepInfo_& s)
{
    // Without hardware the model, firmware and calibration texts become empty and CalValid becomes
    // 0, so nothing from an earlier fill remains in them.
    const Hardware* hw = Gp_Hardware;
    const QString model = hw ? QString::fromStdString(hw->Model) : QString();
    char version[64] = "";
    VER_GetVersionString(version);
    RPT_CopyField(s.Freq, sizeof s.Freq, model);
    RPT_CopyField(s.Model, sizeof s.Model, model);
    RPT_CopyField(s.SN, sizeof s.SN, QString::fromStdString(G_SN));
    RPT_CopyField(s.SW_Rev, sizeof s.SW_Rev, QString::fromUtf8(version));
    RPT_CopyField(s.FW_Rev, sizeof s.FW_Rev, hw ? QString::fromStdString(hw->FirmwareRev) : QString());
    s.FPGA_Rev[0] = '\0';
    RPT_CopyField(s.CalDate, sizeof s.CalDate, hw ? hw->GetCalDateString() : QString());
    RPT_CopyField(s.CalDueDate, sizeof s.CalDueDate, hw ? hw->GetCalDueDateString() : QString());
    s.CalValid = hw && hw->CalValid ? 1 : 0;
    const _GPS_Location_ gps = RPT_GPSCopy();
    // HaveGPS tells whether the position counts: without a fix only the two texts are cleared, and
    // the degree and minute fields keep what they held.
    s.HaveGPS = gps.HasFixed ? 1 : 0;
    if (gps.HasFixed) {
        RPT_CopyField(s.GPS_Time, sizeof s.GPS_Time, RPT_GPSTime(gps));
        RPT_CopyField(s.GPS_Date, sizeof s.GPS_Date, RPT_GPSDate(gps));
        s.Latitude_Deg = gps.Latitude.Deg;
        s.Latitude_Min = gps.Latitude.Min;
        // The direction is a single character, so the terminator is set by hand to make the field
        // a string.
        s.Latitude_NS[0] = gps.Latitude.Dir;
        s.Latitude_NS[1] = '\0';
        s.Longitude_Deg = gps.Longitude.Deg;
        s.Longitude_Min = gps.Longitude.Min;
        s.Longitude_EW[0] = gps.Longitude.Dir;
        s.Longitude_EW[1] = '\0';
    } else {
        s.GPS_Time[0] = '\0';
        s.GPS_Date[0] = '\0';
    }
}

void SiteInfo::btn_Exit_Clicked()
{
    std::printf("Entering SiteInfo::btn_Exit_Clicked()\n");
    SQLREP_HaveSiteInfo = 1;
    // A reference, so the changes below go into the shared record. They must be complete before
    // SQLREP_Update_SiteInfo() is called.
    _SiteRepInfo_& s = SQL_SiteInfo;
    s.Blank = 0;
    RPT_FillSiteIdentity(s);
    SQLREP_Update_SiteInfo();
    SQLREP_SetChanged(1);
    // These three become the names exec() proposes for the next report without site information,
    // and must be set before SaveSettings().
    SavedSettings.LastOperator = s.Company;
    SavedSettings.LastSiteName = s.Site;
    SavedSettings.LastTechName = s.Tech;
    SavedSettings.SaveSettings();
    // Closes the dialog with 1 as the result of exec().
    done(1);
}
