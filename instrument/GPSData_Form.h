// The GPS details dialog: the GPS state in words, the last position and its
// time, kept current from the status bar's copy of the reading while it is
// open. Opened from the status screen and the site information dialog.
#pragma once

#include "instrument/frm_GPSData.h"

#include <QDate>
#include <QTime>
#include <QTimer>

struct _GPS_Location_;

class GPSData_Form : public frm_GPSData {
    Q_OBJECT
public:
    explicit GPSData_Form(QWidget* parent = nullptr, const char* name = nullptr);

    // Shows the dialog and refreshes it until OK closes it. Returns 0.
    int exec() override;

    // Sets the four texts from a reading.
    void ShowReading(const _GPS_Location_& reading);

    bool Done = false;
    QTime ReadingTime;
    QDate ReadingDate;

public slots:
    void accept() override;
    void reject() override;

private:
    void refresh();

    QTimer refreshTimer_;
};
