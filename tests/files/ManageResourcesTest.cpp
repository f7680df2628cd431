// The system resources screen: figures, backup and the clearing buttons.
#include "FilesFixture.h"
#include "ScopedGlobal.h"
#include "files/ManageResources_Form.h"
#include "reports/ReportPrograms.h"
#include "reports/Report_rpt.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/statvfs.h>
#include <sys/wait.h>

namespace {

class ManageResourcesTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // The screen comes after the base set-up, which creates the shared boxes that its buttons
        // open.
        screen = std::make_unique<ManageResources_Form>();
    }
    // KB allocated to the visible entries directly in a host folder.
    double blocksKB(const std::string& devicePath) const
    {
        // st_blocks counts units of 512 bytes, so this is the space taken on disk, not the file
        // length. With 4096-byte blocks a file of 300000 bytes takes 74 of them, which is 592
        // units or 296 KB.
        double kb = 0;
        std::error_code ec;
        // A folder that cannot be opened sets ec and gives an empty loop, so it counts as 0 KB.
        // Subfolders are not entered.
        for (const auto& e : std::filesystem::directory_iterator(root.host(devicePath), ec)) {
            if (e.path().filename().string()[0] == '.')
                continue;
            // lstat measures a link itself and not the file it points to.
            struct stat s;
            if (::lstat(e.path().c_str(), &s) == 0)
                kb += double(s.st_blocks) * 512 / 1024;
        }
        return kb;
    }
    void installRepGen()
    {
        root.write("/pim/bin/RepGen", "#!/bin/sh\necho \"$@\" >> \"$KIVARO_ROOT/pim/bin/repgen.log\"\n"
                                      "touch \"$KIVARO_ROOT$2$3.html\" \"$KIVARO_ROOT$2$3.pdf\"\n");
        ::chmod(root.host("/pim/bin/RepGen").c_str(), 0755);
    }

    std::unique_ptr<ManageResources_Form> screen;
};

}  // namespace

TEST_F(ManageResourcesTest, FiguresShowOneDecimalInMegabytes)
{
    // The figures are set by hand, so this tests the formatting alone: 12.34 becomes "12.3 MB" and
    // the sum 1015.84 becomes "1015.8 MB".
    screen->MemFree = 1000.0;
    screen->MemReports = 12.34;
    screen->MemSoftware = 0.0;
    screen->MemSnapshots = 3.5;
    screen->MemAvail = 1000.0 + 12.34 + 0.0 + 3.5;
    screen->UpdateDisplay();
    EXPECT_EQ(screen->lbl_MemFree->text(), "1000.0 MB");
    EXPECT_EQ(screen->lbl_MemReports->text(), "12.3 MB");
    EXPECT_EQ(screen->lbl_MemSoftware->text(), "0.0 MB");
    EXPECT_EQ(screen->lbl_MemSnapshots->text(), "3.5 MB");
    EXPECT_EQ(screen->lbl_MemAvail->text(), "1015.8 MB");
}

TEST_F(ManageResourcesTest, ShowMeasuresTheFoldersAndTheDisk)
{
    root.write("/pim/reports/a.report", std::string(300000, 'r'));
    root.write("/pim/Upgrades/UpgradeFiles/p.tar", std::string(100000, 'p'));
    root.write("/pim/Snapshots/s.png", std::string(50000, 's'));
    root.write("/pim/Snapshots/.hidden", std::string(90000, 'h'));
    // With UpgradeNow gone the expected software figure can be taken from UpgradeFiles alone, and
    // the missing folder must add nothing.
    std::filesystem::remove_all(root.host("/pim/Upgrades/UpgradeNow"));
    screen->show();
    EXPECT_DOUBLE_EQ(screen->MemReports, blocksKB("/pim/reports") / 1024);
    EXPECT_DOUBLE_EQ(screen->MemSoftware, blocksKB("/pim/Upgrades/UpgradeFiles") / 1024);
    EXPECT_DOUBLE_EQ(screen->MemSnapshots, blocksKB("/pim/Snapshots") / 1024);
    struct statvfs fs;
    ASSERT_EQ(::statvfs(root.host("/").c_str(), &fs), 0);
    // f_bavail is the space open to ordinary users, counted in units of f_frsize bytes.
    const double freeMB = double(fs.f_bavail) * fs.f_frsize / 1024 / 1024;
    EXPECT_NEAR(screen->MemFree, freeMB, 64.0);  // other tests write meanwhile
    EXPECT_DOUBLE_EQ(screen->MemAvail,
                     screen->MemFree + screen->MemReports + screen->MemSoftware + screen->MemSnapshots);
    EXPECT_EQ(screen->lbl_MemSnapshots->text(), QString::asprintf("%.1f MB", screen->MemSnapshots));

    // Exit hides; opening again measures afresh.
    screen->btn_Exit_Clicked();
    EXPECT_FALSE(screen->isVisible());
    // Removed while the screen is hidden, so the figure can change only through a new measurement.
    // The hidden file is still there: with 4096-byte blocks it takes 88 KB and would show as "0.1
    // MB" if it were counted.
    std::filesystem::remove(root.host("/pim/Snapshots/s.png"));
    screen->show();
    EXPECT_EQ(screen->lbl_MemSnapshots->text(), "0.0 MB");
}

TEST_F(ManageResourcesTest, BackupCopiesSnapshotsReportsAndSoftware)
{
    installRepGen();
    root.write("/pim/reports/Active.report", "active");
    root.write("/pim/reports/Site1.report", "site1");
    // This name contains .report but does not end in it, so it must not be taken for a report
    // called x.
    root.write("/pim/reports/x.report.bak", "old");
    root.write("/pim/Snapshots/s.png", "snap");
    root.write("/pim/Upgrades/UpgradeFiles/pkg.tar", "pkg");
    screen->btn_CopyReport_Clicked();
    EXPECT_EQ(root.read("/udisk/KivaroSnapshots/s.png"), "snap");
    EXPECT_EQ(root.read("/udisk/Active/Active.report"), "active");
    EXPECT_EQ(root.read("/udisk/Site1/Site1.report"), "site1");
    EXPECT_TRUE(root.exists("/udisk/Site1/Site1.pdf"));
    EXPECT_FALSE(root.exists("/udisk/x"));
    EXPECT_EQ(root.read("/udisk/pkg.tar"), "pkg");
    // The exact text proves that the generator ran once for each report, Active before Site1, with
    // the source file, the target folder, the base name and the two switches.
    EXPECT_EQ(root.read("/pim/bin/repgen.log"),
              "/pim/reports/Active.report /udisk/Active/ Active -HR -P\n"
              "/pim/reports/Site1.report /udisk/Site1/ Site1 -HR -P\n");
}

TEST_F(ManageResourcesTest, BackupWithoutUSBDiskShowsOneBoxAndCopiesNothing)
{
    root.write("/pim/reports/Site1.report", "site1");
    // Plain remove works as the folder is empty. The answer to the box is set up before the click,
    // because the modal box holds the click until it is closed.
    std::filesystem::remove(root.host("/udisk"));
    BoxSeen box;
    answerBox(kWarningOK, "btn_OK", &box);
    screen->btn_CopyReport_Clicked();
    EXPECT_EQ(box.caption, "No USB disk found");
    EXPECT_EQ(box.text, "USB Disk Not Found");
    // The copy must not create the missing folder, or the backup would land in internal memory.
    EXPECT_FALSE(root.exists("/udisk"));
}

TEST_F(ManageResourcesTest, ClearReportsKeepsTheActiveReportEvenWithoutTheScratchFolder)
{
    // The zero byte in the middle makes the content 6 + 1 + 5 + 1 = 13 bytes long. A copy that
    // stopped at the zero would bring back only "active".
    const std::string active = std::string("active\0bytes\n", 13);
    root.write("/pim/reports/Active.report", active);
    root.write("/pim/reports/Site1.report", "x");
    root.write("/pim/reports/Site1.html", "x");
    root.write("/pim/reports/Old/Old.html", "x");
    // The active report has to survive the clearing even with no scratch folder to use.
    std::filesystem::remove_all(root.host("/pim/reports/temp"));

    BoxSeen box;
    answerBox(kQuestion, "btn_Cancel", &box);
    screen->btn_DeleteReport_Clicked();
    EXPECT_EQ(box.caption, "Confirm Delete Reports");
    EXPECT_EQ(box.text, "You are about to delete all of the reports\n\nDo you want to continue?");
    EXPECT_TRUE(root.exists("/pim/reports/Site1.report"));

    answerModalClick(kQuestion, "btn_OK");
    screen->btn_DeleteReport_Clicked();
    EXPECT_EQ(root.read("/pim/reports/Active.report"), active);
    EXPECT_FALSE(root.exists("/pim/reports/Site1.report"));
    EXPECT_FALSE(root.exists("/pim/reports/Site1.html"));
    // This button removes the files directly in the reports folder; a report folder with its
    // contents stays. The snapshots button is the one that clears those.
    EXPECT_TRUE(root.exists("/pim/reports/Old/Old.html"));

    // With the scratch folder: it is emptied of files too.
    root.write("/pim/reports/temp/scratch", "x");
    root.write("/pim/reports/Site2.report", "x");
    // Called directly, the clearing asks no question, so no answer is set up for it.
    EXPECT_EQ(screen->DeleteOldReports(), 0);
    EXPECT_FALSE(root.exists("/pim/reports/temp/scratch"));
    EXPECT_FALSE(root.exists("/pim/reports/Site2.report"));
    EXPECT_EQ(root.read("/pim/reports/Active.report"), active);
}

TEST_F(ManageResourcesTest, ClearSnapshotsRemovesReportFoldersAndSnapshots)
{
    // The global report object is set for the length of the click and cleared again before this
    // local one goes out of scope, so the pointer does not outlive it.
    Report_rpt report;
    Gp_Report = &report;
    root.write("/pim/reports/Site1/Site1.html", "x");
    root.write("/pim/reports/current/keep", "x");
    root.write("/pim/reports/Site1.report", "db");
    root.write("/pim/Snapshots/a.png", "x");
    answerModalClick(kQuestion, "btn_OK");
    screen->btn_DeleteSnapshots_Clicked();
    Gp_Report = nullptr;
    EXPECT_FALSE(root.exists("/pim/reports/Site1"));
    // Of the report folders, Site1 goes and "current" stays with its content. The .report file
    // beside them is left alone too.
    EXPECT_TRUE(root.exists("/pim/reports/current/keep"));
    EXPECT_EQ(root.read("/pim/reports/Site1.report"), "db");
    EXPECT_FALSE(root.exists("/pim/Snapshots/a.png"));
    EXPECT_EQ(screen->lbl_MemSnapshots->text(), "0.0 MB");
}

TEST_F(ManageResourcesTest, ClearOldSoftwareEmptiesBothFolders)
{
    // One file in each folder, and one answered question must clear both.
    root.write("/pim/Upgrades/UpgradeFiles/a.tar", "x");
    root.write("/pim/Upgrades/UpgradeNow/b.tar", "x");
    answerModalClick(kQuestion, "btn_OK");
    screen->btn_DeleteSowtware_Clicked();
    EXPECT_FALSE(root.exists("/pim/Upgrades/UpgradeFiles/a.tar"));
    EXPECT_FALSE(root.exists("/pim/Upgrades/UpgradeNow/b.tar"));
}

// A PDF converter that never ends is stopped at its limit and collected, and
// the caller that waited for it shows its failure box: the copy of an older
// report and the older save dialog.
TEST_F(ManageResourcesTest, APdfConverterPastItsTimeIsStoppedAndTheCallerFails)
{
    // exec turns the shell into the sleep, so the process that gets stopped is the one that hangs.
    // Without it the sleep would be a child of the shell and could run on after it.
    root.write("/pim/bin/PDFRep", "#!/bin/sh\nexec sleep 60\n");
    ::chmod(root.host("/pim/bin/PDFRep").c_str(), 0755);
    root.write("/pim/reports/Old.native", "native");
    // The limit is cut to 300 ms for this test, which keeps both rounds short.
    const int limitMs = 300;
    ScopedGlobal<int> limit(RPT_PDFRepLimitMs, limitMs);
    // Both ways into the converter are driven by the same loop. They differ in the name of the box
    // to answer and in its text, so each entry brings its own.
    const struct {
        const char* caller;
        QString boxName;
        QString text;
        std::function<void()> run;
    } cases[] = {
        {"older report copy", "Message", "Error Generating PDF.\nPDF report not generated",
         [&] { screen->CopyReport("Old", "/pim/reports/", "/udisk/"); }},
        {"older save dialog", kWarningOK, "Report not saved",
         [] {
             SaveFile_Form dialog;
             dialog.SetFileName("Rep");
             dialog.rbtn_USB_Drive->setChecked(true);
             dialog.btn_OK_Clicked();
             EXPECT_NE(dialog.result(), QDialog::Accepted);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        BoxSeen box;
        answerBox(c.boxName, "btn_OK", &box);
        QElapsedTimer clock;
        clock.start();
        c.run();
        // Waited for the whole limit (the stand-in ran), not for the stand-in.
        EXPECT_GE(clock.elapsed(), limitMs);
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_EQ(box.text, c.text);
        // No child is left running or unreaped.
        errno = 0;
        // With WNOHANG a child still running would give 0 and an ended but uncollected one its
        // process id. Only a process with no children at all gets -1 with ECHILD.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}
