// The site information dialog: the operator, site and technician of the
// current report, entered on the text keyboard into SQL_SiteInfo, with the
// last GPS fix of the status bar. OK completes the header row with the
// instrument's identity and GPS position, writes it, and remembers the three
// texts in the global settings.
#pragma once

#include "reportui/frm_SiteInfo.h"

class DLabel;
#include <QMouseEvent>
struct _GPS_Location_;
struct _SiteRepInfo_;

class SiteInfo : public frm_SiteInfo {
    Q_OBJECT
public:
    explicit SiteInfo(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    DLabel* lbl_Operator;
    DLabel* lbl_Site;
    DLabel* lbl_Technician;

    void UpdateScreen();

public slots:
    void btn_Exit_Clicked() override;
    void btn_GetGPS_Clicked() override;
    // Proposes the remembered texts for a report without site information,
    // then runs the dialog; 1 after OK.
    virtual int exec() override;
    virtual void Site_Clicked(QMouseEvent* e);
    virtual void Technician_Clicked(QMouseEvent* e);
    virtual void Operator_Clicked(QMouseEvent* e);

private:
    void edit(const char* prompt, char* field, size_t width);
};

// The status bar's copy of the last GPS reading (zeros without a status bar).
_GPS_Location_ RPT_GPSCopy();
// The date and time of a fix as the toolkit writes them ("Fri Mar 1 2024",
// "14:05:09"), local time.
QString RPT_GPSDate(const _GPS_Location_& gps);
QString RPT_GPSTime(const _GPS_Location_& gps);

// Fills the identity fields of a site row (model into Freq and Model, serial
// number, software, firmware and empty FPGA revisions, calibration dates and
// flag) and its GPS fields from the last fix (HaveGPS 0 and empty texts
// without one).
void RPT_FillSiteIdentity(_SiteRepInfo_& s);

// The one site dialog made by start-up (no screen shows it).
extern SiteInfo* Gp_SiteInfoForm;
