// The native and HTML report: one site element and the test elements in the
// order they were added, written out together as one HTML file and one
// native text file. It also keeps the auto-saved copy in
// "/pim/reports/AutoSave/" and looks after the report folders under
// "/pim/reports/" (their disk space and their removal). GUI thread only.
#pragma once

#include "reports/ReportElement_rpt.h"

#include <QList>

class Report_rpt : public ReportElement_rpt {
public:
    Report_rpt();
    ~Report_rpt() override;

    // The whole document; the whole native text, appended.
    int GetHTML(QString* html) override;
    int GetNative(QString* text) override;
    // Write path + ".html" / ".native"; -1 when the file cannot be written.
    virtual int SaveHTML(const QString& path);
    virtual int SaveNative(const QString& path);
    // Copies every file of "/pim/reports/current/" whose name holds a dot.
    virtual int CopyEmbeddedFiles(const QString& toFolder);
    // Deletes every file of "/pim/reports/current/" whose name holds a dot.
    virtual int DeletEmbeddedFiles();

    // Takes ownership of the element.
    int AddElement(ReportElement_rpt* element);
    int Clear();
    int ClearUnusedFiles();

    // Every sub-folder of "/pim/reports/" except "current", "temp" and
    // "AutoSave" (the name up to its first dot) is emptied of its plain files
    // and removed when that leaves it empty.
    int ClearAllReports();
    // KB taken by the report root's entries and by those report folders.
    void GetReportDiskUsage(double* kb);
    bool HaveUSB();

    // Older report folders: copy (folder to folder) and the older flat form
    // (files in the root) into a folder; from/to the USB disk when the flag is 1.
    // CopyReport refuses (-1) a name holding "/" or equal to "." or "..".
    int CopyReport(int fromUSB, const QString& name, int toUSB, const QString& newName);
    int CopyOldRepot(int fromUSB, const QString& name, int toUSB, const QString& newName);

    bool DoseAutoSaveFileExist();
    // Writes the report and its pictures into "/pim/reports/AutoSave/".
    int CreateAutoSaveReport();
    // Makes the folder root + name from the auto-saved copy, with its PDF;
    // the pictures are referred to by bare names on the USB disk, else by
    // their full path in the new folder.
    int RenameAutoSaveReport(const QString& root, const QString& name);
    int DeleteAutoSaveReport();

    SiteInfo_rpt SiteInfo;
    bool NeedSiteInfo = true;
    bool NeedSectorInfo = true;
    QList<ReportElement_rpt*> Elements;

private:
    int copyFolderReport(const QString& fromFolder, const QString& name, const QString& toFolder,
                         const QString& newName, bool bareNames);
};

// The one report container, created at start-up.
extern Report_rpt* Gp_Report;
