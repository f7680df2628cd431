// The report files manager: the saved reports of the local drive
// (/pim/reports/<name>.report) or of the USB disk (/udisk/<name>/ holding
// <name>.report and its HTML and PDF), and on the selected one: open to
// continue it as the active report, copy to the other drive, rename, delete.
// One instance for the run (Gp_ManageReport_Form); it keeps its drive choice.
#pragma once

#include "reportui/frm_ManageReport.h"

#include <QString>
#include <string>

class DListBox;

class ManageReport_Form : public frm_ManageReport {
    Q_OBJECT
public:
    explicit ManageReport_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    DListBox* FileList;

    void show();
    bool HaveUSB();
    void LoadFiles();
    // Every "img=/.../" becomes "img=", then, with a folder, "img=" + folder.
    int HTML_ChangeImageRef(QString* html, const QString& folder);

public slots:
    virtual int exec() override;
    void btn_CopyReport_Clicked() override;
    void btn_DeleteReport_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_OpenReportToContinue_Clicked() override;
    void btn_OpenReport_Clicked() override;
    void btn_RenameReport_Clicked() override;
    void rbut_DriveSelectionChanged(int state) override;

private:
    bool usbSelected() const;
    // The selected entry; false (and nothing to act on) without one.
    bool selected(QString* name) const;
    // The report file of an entry on the drive shown.
    std::string reportFile(const QString& name) const;
    // Asks for a name to keep a changed active report under: the name, or
    // empty to let it go.
    QString askKeepName();
};

extern ManageReport_Form* Gp_ManageReport_Form;
