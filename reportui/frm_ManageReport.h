// Generated form of the report files manager: the drive choice (USB disk or
// local drive) and Open Report, Copy, Rename, Delete, View and Exit.
// ManageReport_Form holds the behaviour.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_ManageReport : public QDialog {
    Q_OBJECT
public:
    explicit frm_ManageReport(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});

    QGroupBox* btng_ReportDestination;
    QButtonGroup* btng_ReportDestination_Buttons;  // makes the two drives exclusive
    QLabel* lbl_SelectDrive;
    QRadioButton* rbtn_USB_Drive;
    QRadioButton* rbtn_Local_Drive;
    QPushButton* btn_OpenReportToContinue;
    QPushButton* btn_CopyReport;
    QPushButton* btn_RenameReport;
    QPushButton* btn_DeleteReport;
    QPushButton* btn_OpenReport;
    QPushButton* btn_Exit;

public slots:
    virtual void btn_CopyReport_Clicked();
    virtual void btn_DeleteReport_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_OpenReportToContinue_Clicked();
    virtual void btn_OpenReport_Clicked();
    virtual void btn_RenameReport_Clicked();
    virtual void rbut_DriveSelectionChanged(int state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
