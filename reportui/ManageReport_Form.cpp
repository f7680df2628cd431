/*
 * Lists the reports of the drive chosen by the radio buttons and opens, copies, renames or deletes
 * the selected one. The text of the list entry is the only key: the actions fetch it with
 * selected() and build the path anew, a file on the local drive or a folder on the USB disk.
 * LoadFiles() alone fills the list and runs again after a change of drive, a delete or a rename.
 * Opening swaps the chosen report in for the active one under GLOBAL_AppLock, with the user's
 * questions asked before the lock is taken.
 */
#include "reportui/ManageReport_Form.h"

#include "core/Global.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "reports/SQLReport.h"
#include "reportui/RenameReport_Form.h"
#include "reportui/ReportUi.h"
#include "reportui/ViewReport_Form.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>

ManageReport_Form* Gp_ManageReport_Form = nullptr;

namespace {

// An entry "weekly" is /pim/reports/weekly.report on the local drive and
// /udisk/weekly/weekly.report on the USB disk.
std::string localFile(const QString& name) { return std::string(RPT_ReportsFolder) + name.toStdString() + ".report"; }
std::string usbFolder(const QString& name) { return std::string(RPT_USBFolder) + name.toStdString() + "/"; }
std::string usbFile(const QString& name) { return usbFolder(name) + name.toStdString() + ".report"; }

bool validName(const QString& name)
{
    // The empty name needs its own test, since all_of is true for an empty range.
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), RPT_ValidNameChar);
}

// Sub-folders of a device folder (no symbolic links), sorted by their bytes.
std::vector<std::string> listFolders(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string host = platform::devicePath(folder);
    // A folder that cannot be opened gives an empty list, the same as one without sub-folders.
    DIR* d = ::opendir(host.c_str());
    if (!d)
        return names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        struct stat s;
        // lstat looks at the entry itself, so a link to a folder fails S_ISDIR. When lstat fails,
        // the && stops before the unfilled s is read.
        if (name != "." && name != ".." && ::lstat((host + "/" + name).c_str(), &s) == 0 && S_ISDIR(s.st_mode))
            names.push_back(name);
    }
    ::closedir(d);
    // readdir gives the entries in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

// A progress box shown while one copy runs.
class Progress {
public:
    explicit Progress(const QString& text) : box_(new CalInProgress_Form(nullptr))
    {
        box_->SetMessage(text);
        box_->show();
        // The copy blocks the GUI thread, so the box has to be painted now or it would stay
        // undrawn until the copy is over.
        QApplication::processEvents();
    }
    // Runs on an early return too, so the box goes away with the scope that holds it.
    ~Progress()
    {
        box_->hide();
        delete box_;
    }

private:
    CalInProgress_Form* box_;
};

}  // namespace

ManageReport_Form::ManageReport_Form(QWidget* parent, const char* name, unsigned int)
    : frm_ManageReport(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    btn_OpenReport->hide();
    FileList = FORM_Place<DListBox>(this, "FileList", QRect(10, 70, 610, 520));
    FileList->setFont(FORM_Font("times", 25, false));
    FORM_BlankCursor(this, true);
}

void ManageReport_Form::show()
{
    frm_ManageReport::show();
    LoadFiles();
}

int ManageReport_Form::exec()
{
    // The one instance is opened again and again, so the list is read afresh to show what has
    // changed on the drive since the last time.
    LoadFiles();
    return frm_ManageReport::exec();
}

bool ManageReport_Form::HaveUSB() { return RPT_HaveUSB(); }
bool ManageReport_Form::usbSelected() const { return rbtn_USB_Drive->isChecked(); }

// Without a current entry name is left untouched, and the callers return before using it.
bool ManageReport_Form::selected(QString* name) const
{
    const QListWidgetItem* item = FileList->currentItem();
    if (!item)
        return false;
    *name = item->text();
    return true;
}

std::string ManageReport_Form::reportFile(const QString& name) const
{
    return usbSelected() ? usbFile(name) : localFile(name);
}

void ManageReport_Form::LoadFiles()
{
    // Cleared before any test, so that no way out leaves entries of the other drive in the list.
    FileList->clear();
    if (!usbSelected()) {
        for (const std::string& file : platform::listPlainFiles(RPT_ReportsFolder, "*.report")) {
            // 7 is the length of ".report": "weekly.report" has 13 characters, and the first 6
            // give "weekly".
            const QString base = QString::fromStdString(file.substr(0, file.size() - 7));
            struct stat s;
            // Despite its name, link is also true for a file that cannot be examined and for
            // anything else that is not a regular file.
            const bool link = ::lstat(platform::devicePath(RPT_ReportsFolder + file).c_str(), &s) != 0 ||
                              !S_ISREG(s.st_mode);
            // With "Active" left out, the active report's own file cannot be deleted, renamed or
            // opened onto itself from the list.
            if (!link && validName(base) && base != "Active" && base != "temp" && base != "AutoSave")
                FileList->addItem(base);
        }
        return;
    }
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "No USB disk found", "USB Disk Not Found");
        rbtn_Local_Drive->setChecked(true);  // the change of drive lists the local reports
        return;
    }
    for (const std::string& folder : listFolders(RPT_USBFolder)) {
        const QString name = QString::fromStdString(folder);
        // A folder counts as a report only when it holds a report file of its own name, so other
        // folders on the disk stay out of the list.
        if (validName(name) && name != "current" && name != "temp" && name != "AutoSave" &&
            platform::isRegularFile(usbFile(name)))
            FileList->addItem(name);
    }
}

void ManageReport_Form::rbut_DriveSelectionChanged(int) { LoadFiles(); }
void ManageReport_Form::btn_Exit_Clicked() { accept(); }

// Asks again until the name can be used or the dialog is cancelled. Each round builds a new
// dialog, so a refused name is not offered again.
QString ManageReport_Form::askKeepName()
{
    QApplication::processEvents();
    for (;;) {
        auto* dialog = new RenameReport_Form(nullptr);
        dialog->SetOldFileName(QString::fromUtf8(SQL_SiteInfo.ReportName));
        dialog->SetPrompt("The Active Report Has Not Been Save.");
        // SetOldFileName() and SetPromptLine2() write the same label, so this call must come
        // second or the "From:" text would cover the question.
        dialog->SetPromptLine2("             Do you want to save it? ");
        // SetOldFileName() has also preset the old name as the new one; emptying it makes the user
        // enter a name.
        dialog->SetFileName("");
        const int result = dialog->exec();
        // Copied out before the dialog that owns it is deleted.
        const QString name = dialog->FileName;
        delete dialog;
        if (result != 1)
            return QString();
        // "Active" would make the move's target the very file being moved.
        if (name.isEmpty() || RPT_RefuseActiveName(name))
            continue;
        if (platform::fileExists(localFile(name)) &&
            MSGBOX_Show(MsgBox::Question, "Confirm Overwrite report",
                        "A report with this name already exists !!\n\nDo you want to overwrite the report?") != 1)
            continue;
        return name;
    }
}

void ManageReport_Form::btn_OpenReportToContinue_Clicked()
{
    QString entry;
    if (!selected(&entry))
        return;
    if (usbSelected()) {
        MSGBOX_Show(MsgBox::Warning, "Copy Report to local drive",
                    "To open a report, it must be on the local drive.\nPlese copy report to local drive then open.");
        return;
    }
    int blank = 0;
    // Only the return code matters here; the blank flag is not used. A report that cannot be read
    // is refused before the active one is touched.
    if (SQLREP_Is_Blank(localFile(entry), &blank) != 0) {
        MSGBOX_Show(MsgBox::Warning, "Open Report", "Report could not be opened");
        return;
    }
    // Asked only when the active report has content and unsaved changes. The dialog can stay open
    // for long, so it runs before the lock is taken. An empty answer means the changes are
    // dropped.
    const QString keep = SQL_SiteInfo.Blank == 0 && SQL_SiteInfo.Changed == 1 ? askKeepName() : QString();
    // From the move of the active report to the header write, report
    // entries of other threads wait; boxes are shown after the lock is let go.
    std::unique_lock<AppLockMutex> lock(GLOBAL_AppLock);
    if (!keep.isEmpty()) {
        Progress progress("Saving Report");
        // This is a move, not a copy: from here until the copy below there is no active report
        // file. If the move fails, the open ends here, since the copy would overwrite the unsaved
        // report.
        if (platform::renameFile(RPT_ActiveReport, localFile(keep)) != platform::FILEOP_OK) {
            lock.unlock();
            MSGBOX_Show(MsgBox::Warning, "Save Report", "Report not saved");
            return;
        }
    }
    // The copy replaces the active report in one step; should it fail, a
    // report that is gone is made afresh so that recording goes on.
    if (platform::copyFile(localFile(entry), RPT_ActiveReport) != platform::FILEOP_OK) {
        if (!platform::fileExists(RPT_ActiveReport))
            RPT_MakeNewActiveReport();
        lock.unlock();
        MSGBOX_Show(MsgBox::Warning, "Open Report", "Report could not be opened");
        return;
    }
    SQLREP_OpenReportToContinue(RPT_ActiveReport);
    // Set once the report is open and written by SQLREP_Update_SiteInfo() under the same lock. The
    // report then counts as unchanged, and a later save proposes the name it was opened by.
    SQL_SiteInfo.Changed = 0;
    RPT_CopyField(SQL_SiteInfo.ReportName, sizeof SQL_SiteInfo.ReportName, entry);
    SQLREP_Update_SiteInfo();
    lock.unlock();
    accept();
}

void ManageReport_Form::btn_CopyReport_Clicked()
{
    QString name;
    if (!selected(&name))
        return;
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "USB Disk not found", "USB Disk not found");
        return;
    }
    const bool toUSB = !usbSelected();
    // Copied to the local drive, this name would replace the active report.
    if (!toUSB && RPT_RefuseActiveName(name))
        return;
    // For the USB disk the folder is tested, not the report file in it, so a folder without a
    // report also brings up the question.
    const std::string target = toUSB ? usbFolder(name) : localFile(name);
    if (platform::fileExists(target) &&
        MSGBOX_Show(MsgBox::Question, "Confirm Overwrite Report",
                    "\"" + name + "\" already exists on USB Drive\nDo you want to overwrite?") != 1)
        return;
    bool ok;
    {
        // The inner block ends the progress box before the failure box is shown.
        Progress progress(toUSB ? "From Internal Memory To USB Disk" : "From USB Disk To Internal Memory");
        // The steps run in this order and the first failure skips the rest: the folder must exist
        // before files go into it. The HTML and PDF are generated from the local report. The other
        // direction brings back the report file alone.
        if (toUSB)
            ok = platform::makeDir(usbFolder(name)) == platform::FILEOP_OK &&
                 platform::copyFile(localFile(name), usbFile(name)) == platform::FILEOP_OK &&
                 RPT_RunExport(localFile(name), usbFolder(name), name.toStdString()) == 0;
        else
            ok = platform::copyFile(usbFile(name), localFile(name)) == platform::FILEOP_OK;
    }
    if (!ok)
        MSGBOX_Show(MsgBox::Warning, "Copy Report", "Report not copied");
}

void ManageReport_Form::btn_DeleteReport_Clicked()
{
    QString name;
    if (!selected(&name))
        return;
    const QString text = "\"" + name + "\" is about to be deleted" +
                         (usbSelected() ? "\nfrom the USB Drive" : "\nfrom the Local Drive") +
                         "\n\nDo you want to continue?";
    if (MSGBOX_Show(MsgBox::Question, "Confirm Delete Report", text) != 1)
        return;
    if (usbSelected()) {
        // The files go first, since a directory must be empty to be removed.
        platform::deleteFiles(usbFolder(name), "");
        platform::removeEmptyDir(usbFolder(name));
    } else {
        platform::removeFile(localFile(name));
    }
    // The results above are not tested; reading the drive again shows what is really left.
    LoadFiles();
}

void ManageReport_Form::btn_RenameReport_Clicked()
{
    QString old;
    if (!selected(&old))
        return;
    auto* dialog = new RenameReport_Form(nullptr);
    dialog->SetOldFileName(old);
    const int result = dialog->exec();
    const QString name = dialog->FileName;
    delete dialog;
    // The dialog starts with the old name preset, so OK without typing ends here as no change.
    if (result != 1 || name.isEmpty() || name == old || RPT_RefuseActiveName(name))
        return;
    if (platform::fileExists(usbSelected() ? usbFolder(name) : localFile(name))) {
        MSGBOX_Show(MsgBox::Warning, "Rename Report", "A report with this name already exists !!");
        return;
    }
    if (usbSelected()) {
        // The folder moves first, so both paths of the file renames lie in the new one. From "a1"
        // to "b2", /udisk/a1/ becomes /udisk/b2/, then /udisk/b2/a1.pdf becomes /udisk/b2/b2.pdf.
        // Without the second step LoadFiles() would not list the folder, as it looks for
        // b2.report.
        platform::renameFile(usbFolder(old), usbFolder(name));
        for (const char* ext : {".html", ".pdf", ".report"})
            platform::renameFile(usbFolder(name) + old.toStdString() + ext, usbFolder(name) + name.toStdString() + ext);
    } else {
        platform::renameFile(localFile(old), localFile(name));
    }
    LoadFiles();
}

void ManageReport_Form::btn_OpenReport_Clicked()
{
    QString name;
    if (!selected(&name))
        return;
    auto* viewer = new ViewReport_Form(nullptr);
    RPT_RunPreview(reportFile(name));
    viewer->FileName = RPT_PreviewHtml;
    viewer->show();
    platform::deleteFiles(RPT_TempFolder, "*.*");
}

int ManageReport_Form::HTML_ChangeImageRef(QString* html, const QString& folder)
{
    // "img=/a/b/x.png" becomes "img=x.png", and with the folder "/c/" then "img=/c/x.png". The
    // folder must end in "/", as nothing is put between it and the file name.
    html->replace(QRegularExpression("img=/.*/"), "img=");
    if (!folder.isEmpty())
        html->replace("img=", "img=" + folder);
    return 0;
}
