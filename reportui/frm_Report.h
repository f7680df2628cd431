// Generated form of the older report menu: Site Info, New Sector/Feeder, New
// Report, Save Report and Back. Report_Form holds the behaviour.
#pragma once

#include <QWidget>

class QPushButton;

class frm_Report : public QWidget {
    Q_OBJECT
public:
    explicit frm_Report(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_SiteInfo;
    QPushButton* btn_NewSector;
    QPushButton* btn_NewReport;
    QPushButton* btn_SaveReport;
    QPushButton* btn_Exit;

public slots:
    virtual void btn_Exit_Clicked();
    virtual void btn_NewReport_Clicked();
    virtual void btn_SaveReport_Clicked();
    virtual void btn_SiteInfo_Clicked();
    virtual void btn_NewSector_Clicked();
};
