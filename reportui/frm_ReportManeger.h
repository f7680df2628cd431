// Generated form of the report menu: New Sector/Feeder, New Report, Save
// Report, Edit Report, File Manager and Exit down the right edge. ReportManeger_Form holds
// the behaviour.
#pragma once

#include <QDialog>

class QPushButton;

class frm_ReportManeger : public QDialog {
    Q_OBJECT
public:
    explicit frm_ReportManeger(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags fl = {});

    QPushButton* btn_NewSector;
    QPushButton* btn_NewReport;
    QPushButton* btn_SaveReport;
    QPushButton* btn_EditReport;
    QPushButton* btn_FileOperations;
    QPushButton* btn_Exit;

public slots:
    virtual void btn_EditReport_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_NewReport_Clicked();
    virtual void btn_NewSector_Clicked();
    virtual void btn_SaveReport_Clicked();
    virtual void btn_FileOperation_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
