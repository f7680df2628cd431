/*
 * Carries a save from the choice of a name to the finished file. RPT_ChooseSaveTarget() fills the
 * target with folder and file paths, and RPT_WriteSave() then moves or copies the report there
 * and, for USB, exports the documents. A target counts only after the first call returned true,
 * since a cancelled or failed choice can leave it partly filled.
 */
#include "reportui/SaveReport.h"

#include "core/Global.h"
#include "platform/FileOps.h"
#include "reports/SQLReport.h"
#include "reportui/ReportUi.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <cstdio>
#include <mutex>

QString RPT_SaveProposal(const QString& name) { return RPT_SafeName(name, 199); }

bool RPT_ChooseSaveTarget(const QString& proposal, RPT_SaveTarget* target)
{
    QString offer = proposal;
    for (;;) {
        if (!RPT_RunSaveAsDialog) {
            std::printf("RPT_ChooseSaveTarget(): no save-as dialog\n");
            return false;
        }
        QString name;
        int usb = 0;
        if (RPT_RunSaveAsDialog(offer, &name, &usb) != 1)
            return false;
        // Keeps the name just entered, so a refused name or a declined overwrite reopens the
        // dialog with it.
        offer = name;
        if (RPT_RefuseActiveName(name))
            continue;
        target->name = name;
        target->usb = usb == 1;
        if (target->usb) {
            if (!RPT_HaveUSB()) {
                MSGBOX_Show(MsgBox::Warning, "USB Disk not found", "USB Disk not found");
                return false;
            }
            target->folder = std::string(RPT_USBFolder) + name.toStdString() + "/";
            target->file = target->folder + name.toStdString() + ".report";
        } else {
            target->folder = RPT_ReportsFolder;
            target->file = target->folder + name.toStdString() + ".report";
        }
        // A USB save owns a folder per name, so the folder is tested; local reports share one
        // folder, so the file is. The name "x" gives "x/x.report" under the USB folder and
        // "x.report" under the local one.
        const std::string existing = target->usb ? target->folder : target->file;
        if (platform::fileExists(existing) &&
            MSGBOX_Show(MsgBox::Question, "Confirm Overwrite report",
                        "A report with this name already exists !!\n\nDo you want to overwrite the report?") != 1)
            continue;
        return true;
    }
}

bool RPT_WriteSave(const std::string& report, const RPT_SaveTarget& target, bool move)
{
    auto* progress = new CalInProgress_Form(nullptr);
    progress->SetMessage(target.usb ? "Saving File To USB Drive" : "Saving File To Local Drive");
    progress->show();
    // Lets the box paint before the file work blocks the event loop.
    QApplication::processEvents();
    // The saved report carries the name it is saved under; the documents on
    // the USB disk are made from it, so they show that name too.
    char name[sizeof SQL_SiteInfo.ReportName];
    RPT_CopyField(name, sizeof name, target.name);
    bool ok;
    {
        std::lock_guard<AppLockMutex> lock(GLOBAL_AppLock);
        // The chain stops at the first failure, and its order matters: the folder must exist
        // before the copy, and the file before its header can be renamed. move has an effect for
        // local saves only.
        ok = (!target.usb || platform::makeDir(target.folder) == platform::FILEOP_OK) &&
             (move && !target.usb ? platform::renameFile(report, target.file)
                                  : platform::copyFile(report, target.file)) == platform::FILEOP_OK &&
             SQLREP_SetReportNameOf(target.file, name) == 0;
    }
    // Runs after the block has released the lock, and only on a complete copy.
    if (ok && target.usb)
        ok = RPT_RunExport(target.file, target.folder, target.name.toStdString()) == 0;
    progress->hide();
    delete progress;
    if (!ok)
        MSGBOX_Show(MsgBox::Warning, "Save Report", "Report not saved");
    return ok;
}
