/*
 * Shows the reading held by the status bar's GPS icon and does not ask the GPS reader itself.
 * exec() fills the texts once, then a timer calls refresh() while the dialog is open.
 * ShowReading() does the formatting and can be given any reading.
 */
#include "instrument/GPSData_Form.h"

#include "foundation/GPS.h"
#include "core/Global.h"
#include "toolkit/FormTools.h"
#include "instrument/IconBar.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

namespace {

// How often the texts follow the status bar's copy of the reading.
constexpr int RefreshMs = 250;

// An empty hemisphere field (a zero letter) ends the text after the minutes.
QString coordinate(const char* name, const _GPS_DegMinDir_& c)
{
    // Deg 40, Min 26.7717 and Dir 'N' give "Latitude: 40 deg 26.7717' N".
    QString text = QString::asprintf("%s: %.0f deg %.4f' ", name, c.Deg, c.Min);
    if (c.Dir)
        text += QChar(c.Dir);
    return text;
}

QString statusText(int status)
{
    switch (status) {
    case GPS_STATUS_FIX: return "GPS Locked";
    case GPS_STATUS_NO_DEVICE: return "Can't find GPS device";
    case GPS_STATUS_NO_FIX: return "GPS not locked";
    case GPS_STATUS_READ_FAILED: return "Error reading GPS";
    case GPS_STATUS_NO_POSITION: return "GPS Timeout Error";
    default: return "GPS (unknown) Error";
    }
}

}  // namespace

GPSData_Form::GPSData_Form(QWidget* parent, const char* name)
    : frm_GPSData(parent, name, true)
{
    FORM_BlankCursor(this, true);
    // With this button hidden and Escape ignored, OK is left to close the dialog.
    btn_Cancle->hide();
    FORM_IgnoreEscape(this);
    refreshTimer_.setInterval(RefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &GPSData_Form::refresh);
}

void GPSData_Form::accept()
{
    Done = true;
    done(1);
}

void GPSData_Form::reject()
{
    Done = true;
    done(0);
}

int GPSData_Form::exec()
{
    Done = false;
    // Fills the texts before the dialog appears; the first timer tick comes only 250 ms later.
    refresh();
    refreshTimer_.start();
    // Blocks in its own event loop, where the timer fires. Its result is dropped, so callers
    // cannot tell accept() from reject().
    frm_GPSData::exec();
    refreshTimer_.stop();
    return 0;
}

void GPSData_Form::refresh()
{
    // This copy changes only when the icon paints, so a faster timer alone would not give fresher
    // data.
    ShowReading(Gp_IconBar->GPSIcon->Location);
}

void GPSData_Form::ShowReading(const _GPS_Location_& reading)
{
    QString suffix;
    if (reading.HasFixed) {
        // Converts seconds since the epoch to local time.
        const QDateTime taken = QDateTime::fromSecsSinceEpoch(reading.DisplayedFixTime);
        ReadingDate = taken.date();
        ReadingTime = taken.time();
        lbl_GPS_Latitude->setText(coordinate("Latitude", reading.Latitude));
        lbl_GPS_Longitude->setText(coordinate("Longitude", reading.Longitude));
        lbl_GPS_Time->setText("Data Taken: " + ReadingDate.toString(Qt::TextDate) + " @ " +
                              ReadingTime.toString(Qt::TextDate));
        // Age is in seconds: 90 shows as 1.5 minutes. The suffix is added below only when the fix
        // is not current.
        suffix = QString::asprintf("  (Last Valid Reading %.1f Min Ago)", reading.Age / 60.0);
    } else {
        for (QLabel* l : {lbl_GPS_Latitude, lbl_GPS_Longitude, lbl_GPS_Time})
            l->setText("GPS Data Not Available");
    }
    QString status = statusText(reading.Status);
    if (reading.Status != GPS_STATUS_FIX)
        status += suffix;
    lbl_GPS_Status->setText(status);
}
