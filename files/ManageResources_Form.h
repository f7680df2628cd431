// The system resources screen: how much storage is free and how much the
// reports, the old software packages and the snapshots take, with backup to
// the USB disk and the three clearing operations. One full-screen window for
// the program's life (Gp_ManageResources_Form); each show() measures anew.
#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class frm_ManageResources : public QWidget {
    Q_OBJECT
public:
    explicit frm_ManageResources(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QLabel* lbl_title;
    QLabel* lbl_1;
    QLabel* lbl_MemAvail;
    QLabel* lbl_2;
    QLabel* lbl_MemReports;
    QLabel* lbl_3;
    QLabel* lbl_MemSoftware;
    QLabel* lbl_3_2;
    QLabel* lbl_MemSnapshots;
    QFrame* Line2;
    QLabel* lbl_4;
    QLabel* lbl_MemFree;
    QPushButton* btn_BackupReports;
    QPushButton* btn_ClearReports;
    QPushButton* btn_ClearSW;
    QPushButton* btn_ClearSnapshots;
    QPushButton* btn_Exit;

public slots:
    virtual void btn_CopyReport_Clicked();
    virtual void btn_DeleteReport_Clicked();
    virtual void btn_DeleteSowtware_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_DeleteSnapshots_Clicked();

protected:
    void changeEvent(QEvent* e) override;

private:
    void setFonts();
};

class ManageResources_Form : public frm_ManageResources {
    Q_OBJECT
public:
    // A frameless top-level window (the flags are not used); measures once.
    explicit ManageResources_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // Shows the window, then measures and shows the figures.
    void show();
    // Measures the six figures. 0.
    int LoadData();
    // "<figure> MB" with one decimal in each figure label.
    void UpdateDisplay();
    bool HaveUSB();

    void CopySnapshotToBackup();
    void CopyReportsToBackup();
    // Copies "/pim/reports/<n>.report" into "/udisk/<n>/" and runs the report
    // generator on the copy. Returns the generator's exit status.
    int CopyReportToUSB(const QString& name);
    void CopySoftwareToBackup();

    // Operations no screen calls.
    int CreateBackupDirOnUSB();
    int DeleteOldReports();
    int BackupOldReports();
    int CopyReport(const QString& name, const QString& from, const QString& to);

    // Megabytes.
    double MemFree = 0;
    double MemReports = 0;
    double MemSoftware = 0;
    double MemSnapshots = 0;
    double MemTotal = 0;
    double MemAvail = 0;

public slots:
    void btn_CopyReport_Clicked() override;
    void btn_DeleteReport_Clicked() override;
    void btn_DeleteSowtware_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_DeleteSnapshots_Clicked() override;

protected:
    void setVisible(bool visible) override;
};
