// Generated form of the GPS details dialog: four text lines and two picture
// buttons. GPSData_Form holds the behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_GPSData : public QDialog {
    Q_OBJECT
public:
    explicit frm_GPSData(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = {});

    QLabel* lbl_GPS_Status;
    QLabel* lbl_GPS_Latitude;
    QLabel* lbl_GPS_Longitude;
    QLabel* lbl_GPS_Time;
    QPushButton* btn_Cancle;
    QPushButton* btn_OK;
};
