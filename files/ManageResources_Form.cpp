/*
 * Measures how much disk space the reports, upgrade files and snapshots take, and copies them to
 * the USB disk or deletes them. The base class builds the widgets and connects the buttons to
 * virtual slots; the derived class overrides these with the real work. Figures pass from
 * LoadData(), which fills the Mem fields, to UpdateDisplay(), which writes them to the labels, so
 * the two are called in that order. The deleting slots ask first, work under a progress box and
 * then measure again. clearReports() and CopyReportToUSB() hold GLOBAL_AppLock while they delete
 * or copy report files, because server threads write reports under it.
 */
#include "files/ManageResources_Form.h"
#include "reportui/ReportUi.h"

#include "core/Global.h"
#include "files/FileTools.h"
#include "foundation/DiskInfo.h"
#include "platform/FileOps.h"
#include "reports/DHTMLHelper.h"
#include "reports/ReportPrograms.h"
#include "reports/Report_rpt.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"
#include "toolkit/frm_MessageOK.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <cstdio>
#include <memory>

namespace {

// The folder strings end in a slash because file names are appended to them directly.
const char* const kReports = "/pim/reports/";
const char* const kReportsTemp = "/pim/reports/temp/";
const char* const kUpgradeFiles = "/pim/Upgrades/UpgradeFiles/";
const char* const kUpgradeNow = "/pim/Upgrades/UpgradeNow/";
const char* const kSnapshots = "/pim/Snapshots/";
const char* const kUSB = "/udisk/";
const char* const kUSBSnapshots = "/udisk/KivaroSnapshots/";
const char* const kActiveReport = "Active.report";

// KB taken by a folder; a missing or unreadable one counts 0.
double occupiedKB(const char* folder)
{
    // Starts at 0 so that a call that writes nothing adds nothing. Code -2 is accepted like 0,
    // with whatever figure was written; other codes discard it.
    double kb = 0;
    const int rc = DISKI_GetDirOccupiedSize(folder, &kb);
    return rc == 0 || rc == -2 ? kb : 0;
}

void copyEveryFile(const QString& from, const QString& to)
{
    // Both folders must end in a slash. The copies are independent: one that fails does not stop
    // those after it.
    for (const QString& name : FILES_ListFolder(from))
        platform::copyFile((from + name).toStdString(), (to + name).toStdString());
}

// Every plain file of /pim/reports/ except the active report, then those of
// the scratch folder. The active report is never moved, so it cannot be lost.
void clearReports()
{
    // Held until the function returns, so a thread that writes reports under this lock cannot add
    // one between the two folders.
    QMutexLocker lock(&GLOBAL_AppLock);
    for (const QString& name : FILES_ListFolder(kReports))
        if (name != kActiveReport)
            platform::removeFile((kReports + name).toStdString());
    platform::deleteFiles(kReportsTemp, "");
}

bool ask(const QString& caption, const QString& text)
{
    // Just the answer 1 counts as consent; whatever else the box returns leaves the files alone.
    return MSGBOX_Show(MsgBox::Question, caption, text) == 1;
}

}  // namespace

frm_ManageResources::frm_ManageResources(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    setObjectName(name && *name ? name : "frm_ManageResources");
    setFixedSize(800, 600);
    setBaseSize(800, 600);
    setWindowTitle("Manage System Resources");
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    FORM_SetBackground(this, QColor(235, 235, 235));
    auto label = [this](const char* n, const QString& text, const QRect& r, Qt::Alignment a) {
        auto* l = FORM_Place<QLabel>(this, n, r);
        l->setText(text);
        l->setAlignment(a);
        return l;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    lbl_title = label("lbl_title", "Manage System Resources", QRect(55, 10, 501, 61), centre);
    // The captions differ in width but end at the same x, 30 pixels before the figures at 390: 60
    // + 300, 20 + 340 and 35 + 325 all give 360. Keep that sum when a caption needs more room.
    lbl_1 = label("lbl_1", "Available Memory:", QRect(60, 115, 300, 60), right);
    lbl_MemAvail = label("lbl_MemAvail", "0.0 MB", QRect(390, 115, 190, 60), centre);
    lbl_2 = label("lbl_2", "Used by Reports:", QRect(60, 185, 300, 60), right);
    lbl_MemReports = label("lbl_MemReports", "0.0 MB", QRect(390, 185, 190, 60), centre);
    lbl_3 = label("lbl_3", "Used by Old S/W:", QRect(60, 255, 300, 60), right);
    lbl_MemSoftware = label("lbl_MemSoftware", "0.0 MB", QRect(390, 255, 190, 60), centre);
    lbl_3_2 = label("lbl_3_2", "Used by Snapshots:", QRect(20, 325, 340, 60), right);
    lbl_MemSnapshots = label("lbl_MemSnapshots", "0.0 MB", QRect(390, 325, 190, 60), centre);
    Line2 = FORM_Place<QFrame>(this, "Line2", QRect(15, 405, 580, 4));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);
    lbl_4 = label("lbl_4", "Total Free Memory:", QRect(35, 430, 325, 60), right);
    lbl_MemFree = label("lbl_MemFree", "0.0 MB", QRect(390, 430, 190, 60), centre);
    auto button = [this](const char* n, int y, PicSign sign, PicColour colour, const QString& word) {
        return FILES_SideButton(this, n, y, sign, colour, word);
    };
    // The buttons stand 90 pixels apart; Exit is set off by leaving out the place at 415.
    btn_BackupReports = button("btn_BackupReports", 55, PicSign::Star, PicColour::Green, "Backup");
    btn_ClearReports = button("btn_ClearReports", 145, PicSign::Cross, PicColour::Red, "Clear Reports");
    btn_ClearSW = button("btn_ClearSW", 235, PicSign::Cross, PicColour::Blue, "Clear Old S/W");
    btn_ClearSnapshots = button("btn_ClearSnapshots", 325, PicSign::Cross, PicColour::Orange, "Clear Snapshots");
    btn_Exit = button("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    // Has to follow the creation of the labels, because setFonts() dereferences them.
    setFonts();
    // The pointers name base class slots, but the calls are virtual, so in a ManageResources_Form
    // the overrides run.
    connect(btn_BackupReports, &QPushButton::clicked, this, &frm_ManageResources::btn_CopyReport_Clicked);
    connect(btn_ClearReports, &QPushButton::clicked, this, &frm_ManageResources::btn_DeleteReport_Clicked);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_ManageResources::btn_Exit_Clicked);
    connect(btn_ClearSW, &QPushButton::clicked, this, &frm_ManageResources::btn_DeleteSowtware_Clicked);
    connect(btn_ClearSnapshots, &QPushButton::clicked, this, &frm_ManageResources::btn_DeleteSnapshots_Clicked);
}

void frm_ManageResources::setFonts()
{
    setFont(FORM_Font("times", 25, false));
    const QFont labels = FORM_Font("Helvetica", 24, true);
    for (QLabel* l : {lbl_1, lbl_MemAvail, lbl_2, lbl_MemReports, lbl_3, lbl_MemSoftware, lbl_3_2, lbl_MemSnapshots,
                      lbl_4, lbl_MemFree})
        l->setFont(labels);
    lbl_title->setFont(FORM_Font("Helvetica", 26, true));
}

void frm_ManageResources::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The labels have fonts of their own, which are set again when the application font changes.
    if (e->type() == QEvent::ApplicationFontChange)
        setFonts();
}

void frm_ManageResources::btn_CopyReport_Clicked()
{
    // Reached when a derived class does not override the slot; the same holds for the four slots
    // below.
    FORM_NotImplemented("frm_ManageResources::btn_CopyReport_Clicked()");
}
void frm_ManageResources::btn_DeleteReport_Clicked()
{
    FORM_NotImplemented("frm_ManageResources::btn_DeleteReport_Clicked()");
}
void frm_ManageResources::btn_DeleteSowtware_Clicked()
{
    FORM_NotImplemented("frm_ManageResources::btn_DeleteSowtware_Clicked()");
}
void frm_ManageResources::btn_Exit_Clicked()
{
    FORM_NotImplemented("frm_ManageResources::btn_Exit_Clicked()");
}
void frm_ManageResources::btn_DeleteSnapshots_Clicked()
{
    FORM_NotImplemented("frm_ManageResources::btn_DeleteSnapshots_Clicked()");
}

// ---- the screen ----

ManageResources_Form::ManageResources_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_ManageResources(parent, name ? name : "ManageResources_Form", Qt::Window | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
    // The base constructor has built the labels by now, so they hold measured figures even before
    // the window is first shown.
    LoadData();
    UpdateDisplay();
}

void ManageResources_Form::show()
{
    // QWidget::show() calls the virtual setVisible(), and the measuring is done there.
    QWidget::show();
}

void ManageResources_Form::setVisible(bool visible)
{
    // Read before the base call, because afterwards the window would already count as visible.
    // Hiding it, or showing it when it is visible already, therefore measures nothing.
    const bool showing = visible && !isVisible();
    frm_ManageResources::setVisible(visible);
    if (showing) {
        LoadData();
        UpdateDisplay();
    }
}

int ManageResources_Form::LoadData()
{
    double totalKB = 0, freeKB = 0;
    // If the disk query fails both figures become 0, so no half result is shown; the folders are
    // still measured.
    if (DISKI_GetFreeDiskSize("/", &totalKB, &freeKB) != 0)
        totalKB = freeKB = 0;
    const double reportsKB = occupiedKB(kReports);
    // The same two folders that btn_DeleteSowtware_Clicked() empties.
    const double softwareKB = occupiedKB(kUpgradeFiles) + occupiedKB(kUpgradeNow);
    const double snapshotsKB = occupiedKB(kSnapshots);
    MemFree = freeKB / 1024;
    MemTotal = totalKB / 1024;
    MemReports = reportsKB / 1024;
    MemSoftware = softwareKB / 1024;
    MemSnapshots = snapshotsKB / 1024;
    // The space there would be with the three groups gone. With 51200 KB free, 2048 KB of reports,
    // 1024 KB of software and 512 KB of snapshots it is 50 + 2 + 1 + 0.5 = 53.5 MB. It is an upper
    // estimate, since Active.report is counted but survives clearing.
    MemAvail = MemFree + MemReports + MemSoftware + MemSnapshots;
    return 0;
}

void ManageResources_Form::UpdateDisplay()
{
    auto mb = [](double v) { return QString::asprintf("%.1f MB", v); };
    lbl_MemAvail->setText(mb(MemAvail));
    lbl_MemReports->setText(mb(MemReports));
    lbl_MemSoftware->setText(mb(MemSoftware));
    lbl_MemSnapshots->setText(mb(MemSnapshots));
    lbl_MemFree->setText(mb(MemFree));
}

bool ManageResources_Form::HaveUSB()
{
    return FILES_HaveUSB();
}

void ManageResources_Form::btn_Exit_Clicked()
{
    close();
}

void ManageResources_Form::btn_CopyReport_Clicked()
{
    // Checked here once, before anything is copied; the three steps below do not check for the
    // disk themselves. They run one after the other, each under its own progress box.
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "No USB disk found", "USB Disk Not Found");
        return;
    }
    CopySnapshotToBackup();
    CopyReportsToBackup();
    CopySoftwareToBackup();
}

void ManageResources_Form::CopySnapshotToBackup()
{
    FILES_Progress progress("Copying Snapshots To USB Drive");
    // The folder must exist before the files are copied. The result is not looked at, so a folder
    // left by an earlier backup does not stop this one.
    platform::makeDir(kUSBSnapshots);
    copyEveryFile(kSnapshots, kUSBSnapshots);
}

void ManageResources_Form::CopyReportsToBackup()
{
    const QStringList files = FILES_ListFolder(kReports);
    FILES_Progress progress("Copying Reports To USB Drive");
    for (const QString& file : files) {
        const QString name = FILES_BaseName(file);
        // Other kinds of file and empty base names are passed over. The active report is not
        // excluded here, unlike in clearReports().
        if (name.isEmpty() || FILES_LastExtension(file) != "report")
            continue;
        progress.SetMessage("Copying " + name + " Report To USB Drive");
        std::printf("Found Report %s\n", name.toUtf8().constData());
        CopyReportToUSB(name);
    }
}

int ManageResources_Form::CopyReportToUSB(const QString& name)
{
    // For the name "Site1" the folder is /udisk/Site1/, the source /pim/reports/Site1.report and
    // the copy /udisk/Site1/Site1.report.
    const std::string folder = (kUSB + name + "/").toStdString();
    const std::string source = (kReports + name + ".report").toStdString();
    const std::string copy = folder + name.toStdString() + ".report";
    platform::makeDir(folder);
    std::printf("ManageReport_Form::CopyReportToUSB() : CMD = %s %s\n", source.c_str(), copy.c_str());
    {
        // The server threads write reports under the lock: no torn copy.
        QMutexLocker lock(&GLOBAL_AppLock);
        platform::copyFile(source, copy);
    }
    // The first element is the program name, as in argv. The generator is given the report in
    // /pim/reports/ and the USB folder. It runs after the block above has released the lock, so
    // other threads do not wait for it.
    const std::vector<std::string> args = {"RepGen", source, folder, name.toStdString(), "-HR", "-P"};
    std::printf("ManageReport_Form::CopyReportToUSB() : CMD = /pim/bin/RepGen %s %s %s -HR -P\n", source.c_str(),
                folder.c_str(), name.toUtf8().constData());
    return RPT_RunRepGen(args);
}

void ManageResources_Form::CopySoftwareToBackup()
{
    FILES_Progress progress("Copying Software To USB Drive");
    // These files go into the root of the disk, not into a folder as the snapshots do. The
    // UpgradeNow folder is not part of the backup.
    copyEveryFile(kUpgradeFiles, kUSB);
}

void ManageResources_Form::btn_DeleteSnapshots_Clicked()
{
    if (!ask("Confirm Delete Snapshots", "You are about to delete all Snapshots\n\nDo you want to continue?"))
        return;
    {
        // The inner block ends the progress box before the folders are measured again.
        FILES_Progress progress("Deleting Snapshots");
        // Without a report object just the files in the snapshot folder are deleted.
        if (Gp_Report)
            Gp_Report->ClearAllReports();
        platform::deleteFiles(kSnapshots, "");
    }
    LoadData();
    UpdateDisplay();
}

void ManageResources_Form::btn_DeleteReport_Clicked()
{
    if (!ask("Confirm Delete Reports", "You are about to delete all of the reports\n\nDo you want to continue?"))
        return;
    {
        FILES_Progress progress("Deleting Reports");
        // The lock is taken in here, after the question has been answered, so no thread waits for
        // it while the user decides.
        clearReports();
    }
    LoadData();
    UpdateDisplay();
}

void ManageResources_Form::btn_DeleteSowtware_Clicked()
{
    if (!ask("Confirm Delete Software",
             "You are about to delete all old software upgrades files\n\nDo you want to continue?"))
        return;
    {
        FILES_Progress progress("Deleting Old Software");
        platform::deleteFiles(kUpgradeFiles, "");
        platform::deleteFiles(kUpgradeNow, "");
    }
    // Measures again instead of assuming 0, so files that could not be deleted still show in the
    // figure.
    LoadData();
    UpdateDisplay();
}

int ManageResources_Form::CreateBackupDirOnUSB()
{
    // Hands on the result of makeDir(), which CopySnapshotToBackup() ignores for the same folder.
    return platform::makeDir(kUSBSnapshots);
}

int ManageResources_Form::DeleteOldReports()
{
    // Neither asks nor measures: a caller that shows the figures has to call LoadData() and
    // UpdateDisplay() afterwards.
    clearReports();
    return 0;
}

int ManageResources_Form::BackupOldReports()
{
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "No USB disk found", "USB Disk Not Found");
        return -1;
    }
    for (const QString& file : FILES_ListFolder(kReports)) {
        // The HTML file stands for the whole report here: its base name is what CopyOldRepot()
        // gets. Without a report object every file is skipped.
        if (FILES_LastExtension(file) != "html" || !Gp_Report)
            continue;
        const QString name = FILES_BaseName(file);
        Gp_Report->CopyOldRepot(0, name, 1, name);
    }
    // Tells that the list was gone through, not that the single copies worked.
    return 0;
}

int ManageResources_Form::CopyReport(const QString& name, const QString& from, const QString& to)
{
    // One box serves all the failures below. It is released on return, and Qt then takes it off
    // this window's list of children, so it is not deleted twice.
    auto message = std::make_unique<frm_MessageOK>(this, "Message", true);
    auto fail = [&](const QString& text) {
        message->lbl_Message->setText(text);
        message->exec();
    };
    // These two tests choose where the PDF comes from. An existing PDF is copied; with just a
    // native file the PDF is generated from it straight into the target folder, and the source
    // folder gets none; with neither there is a message. Both folders must end in a slash.
    const bool havePdf = platform::fileExists((from + name + ".pdf").toStdString());
    const bool haveNative = platform::fileExists((from + name + ".native").toStdString());
    FILES_Progress progress("Copying " + name + "\nHTML Report to USB Disk");
    DHTMLHelper::CopyHTMLReportCorrecPngPath(name + ".html", from, to, true);
    if (haveNative) {
        progress.SetMessage("Copying " + name + "\nNative Report to USB Disk");
        if (platform::copyFile((from + name + ".native").toStdString(), (to + name + ".native").toStdString()) != 0)
            fail("Error Copying Native Report to USB Drive");
    }
    if (havePdf) {
        progress.SetMessage("Copying " + name + "\nPDF Report to USB Disk");
        if (platform::copyFile((from + name + ".pdf").toStdString(), (to + name + ".pdf").toStdString()) != 0)
            fail("Error Copying PDF Report to USB Drive");
    } else if (haveNative) {
        progress.SetMessage("Creating " + name + "\nPDF Report");
        const std::vector<std::string> args = {"PDFRep", (from + name + ".native").toStdString(),
                                               (to + name + ".pdf").toStdString()};
        if (RPT_RunPDFRep(args) != 0)
            fail("Error Generating PDF.\nPDF report not generated");
    } else {
        fail("Error No Native and No PDF.\nNo PDF Report will be generated");
    }
    // Reached after failures too: they are told to the user in the box, not to the caller.
    return 0;
}
