// Generated form of the site information dialog: the title, the three
// captions, the three GPS lines, and GPS Status, OK and Cancel. SiteInfo (and
// the report editor's site editor) hold the behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_SiteInfo : public QDialog {
    Q_OBJECT
public:
    explicit frm_SiteInfo(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags fl = {});

    QLabel* TextLabel3;
    QLabel* lbl_2_2;
    QLabel* lbl_2;
    QLabel* lbl_3;
    QLabel* lbl_GPS_Latitude;
    QLabel* lbl_GPS_Longitude;
    QLabel* lbl_GPS_Time;
    QPushButton* btn_GetGPSData;
    QPushButton* btn_Exit;
    QPushButton* btn_Cancel;

public slots:
    virtual void btn_Exit_Clicked();
    virtual void btn_GetGPS_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
