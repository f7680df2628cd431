// The report files manager: the listings of both drives, open to continue,
// copy, delete, rename, and nothing done without a selection.
#include "ReportUiFixture.h"

#include "platform/FileOps.h"
#include "reportui/ManageReport_Form.h"
#include "reportui/RenameReport_Form.h"
#include "toolkit/DListBox.h"

#include <QRadioButton>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Drives ManageReport_Form directly through its handlers and radio buttons, with report files laid
// out under the fixture's root, and then checks the list widget, the files on both drives and the
// texts gathered in boxes. Replies to message boxes and dialogs are set up before the call that
// raises them. SaveReport makes real report files by way of the active report, so it changes that
// report too, and LoadFiles or a change of drive must follow before a new file can be selected.
class FilesManager : public ReportUiTest {
public:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        form = std::make_unique<ManageReport_Form>();
    }
    // The form goes first, in the reverse order of SetUp, so it is destroyed while the base
    // fixture is still in place.
    void TearDown() override
    {
        form.reset();
        ReportUiTest::TearDown();
    }

    // A saved report: the active report with a site and a sector, copied.
    void SaveReport(const std::string& device, const char* site)
    {
        // The site goes into the active report before the copy is taken, so both hold it
        // afterwards. A test that needs a different active report sets Site again after this call.
        std::strcpy(SQL_SiteInfo.Site, site);
        SQL_SiteInfo.Blank = 0;
        // A failed ASSERT leaves only this helper, without copying; the calling test runs on.
        ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
        fs::create_directories(fs::path(root.host(device)).parent_path());
        fs::copy_file(host(), root.host(device), fs::copy_options::overwrite_existing);
    }

    QStringList Listed() const
    {
        QStringList items;
        for (int i = 0; i < form->FileList->count(); ++i)
            items << form->FileList->item(i)->text();
        return items;
    }

    void Select(const QString& name)
    {
        const auto found = form->FileList->findItems(name, Qt::MatchExactly);
        // Exactly one match is required before front() is used, which an empty result would not
        // allow. On failure the earlier selection stays and the test goes on.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        form->FileList->setCurrentItem(found.front());
    }

    std::unique_ptr<ManageReport_Form> form;
};

}  // namespace

TEST_F(FilesManager, ListingsOfBothDrives)
{
    // Of these nine names only a, b and B may be listed. The others fall out for their name: temp,
    // AutoSave, another extension, an empty stem, a second dot, a blank. Capitals sort before
    // small letters, so B comes ahead of a.
    for (const char* f : {"/pim/reports/b.report", "/pim/reports/B.report", "/pim/reports/a.report",
                          "/pim/reports/temp.report", "/pim/reports/AutoSave.report", "/pim/reports/x.html",
                          "/pim/reports/.report", "/pim/reports/two.dots.report", "/pim/reports/sp ace.report"})
        root.write(f, "x");
    // A folder and a symlink whose names would pass; they must be left out for their kind.
    fs::create_directories(root.host("/pim/reports/dir.report"));
    fs::create_symlink(root.host("/pim/reports/a.report"), root.host("/pim/reports/link.report"));
    form->LoadFiles();
    EXPECT_EQ(Listed(), QStringList({"B", "a", "b"}));

    // On the USB disk a report is a folder holding a file of the same name, as in
    // Tower/Tower.report. NoReport holds a differently named file and loose.report has no folder,
    // so neither counts.
    for (const char* f : {"/udisk/Tower/Tower.report", "/udisk/Abc/Abc.report", "/udisk/temp/temp.report",
                          "/udisk/NoReport/other.report", "/udisk/odd name/odd name.report", "/udisk/loose.report"})
        root.write(f, "x");
    fs::create_directories(root.host("/udisk/Dir/Dir.report"));  // a folder, not a report
    fs::create_directory_symlink(root.host("/udisk/Tower"), root.host("/udisk/Linked"));
    // Checking the button is enough to reload the list; no LoadFiles call is needed.
    form->rbtn_USB_Drive->setChecked(true);
    EXPECT_EQ(Listed(), QStringList({"Abc", "Tower"}));

    // No disk: one box, back to the local drive and its list.
    form->rbtn_Local_Drive->setChecked(true);
    // The switch to the local drive comes first because checking a button that is already checked
    // emits no toggled signal, and the missing disk would go unnoticed.
    fs::remove_all(root.host("/udisk"));
    answerBox(false);
    form->rbtn_USB_Drive->setChecked(true);
    EXPECT_EQ(boxes, QStringList{"No USB disk found|USB Disk Not Found"});
    EXPECT_TRUE(form->rbtn_Local_Drive->isChecked());
    EXPECT_EQ(Listed(), QStringList({"B", "a", "b"}));
}

TEST_F(FilesManager, OpenToContinueMakesTheEntryTheActiveReport)
{
    SaveReport("/pim/reports/Saved.report", "Saved site");
    std::strcpy(SQL_SiteInfo.ReportName, "Old");
    std::strcpy(SQL_SiteInfo.Site, "Active site");
    // Set after SaveReport has taken its copy, so Saved.report does not carry this change. The
    // flag is what brings up the offer to save.
    SQL_SiteInfo.Changed = 1;
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    form->LoadFiles();
    Select("Saved");
    // The changed active report is offered for keeping; kept as "Kept".
    answerModal("frm_RenameReport", [this](QWidget* d) {
        auto* dialog = static_cast<RenameReport_Form*>(d);
        EXPECT_EQ(dialog->lbl_Prompt->text(), "The Active Report Has Not Been Save.");
        EXPECT_EQ(dialog->lbl_From->text(), "             Do you want to save it? ");
        EXPECT_EQ(dialog->FileName, "");
        dialog->SetFileName("Kept");
        dialog->UpdateButtons();
        clickButton(dialog, "PushButton1");
    });
    form->btn_OpenReportToContinue_Clicked();
    // Kept.report holds the old site, which shows that the active report was stored before the
    // chosen one replaced it.
    EXPECT_EQ(Look(root.host("/pim/reports/Kept.report")).one("SELECT Site FROM SiteRepInfo"), "Active site");
    // SaveReport sets no ReportName and the test sets "Old", so "Saved" comes from the chosen
    // entry.
    EXPECT_EQ(header("Site, Changed, ReportName"), "Saved site|0|Saved");
    EXPECT_EQ(std::string(SQL_SiteInfo.Site), "Saved site");
    // Opening copies the entry into the active report; work does not move over to Saved.report
    // itself.
    EXPECT_EQ(SQLREP_CurrentReportName, kActive);
}

TEST_F(FilesManager, OpenToContinueCancelledLetsTheChangedReportGo)
{
    SaveReport("/pim/reports/Saved.report", "Saved site");
    std::strcpy(SQL_SiteInfo.Site, "Active site");
    SQL_SiteInfo.Changed = 1;
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    form->LoadFiles();
    Select("Saved");
    // Cancelling here declines the saving only. The open still goes ahead and the changes to the
    // active report are lost.
    answerModal("frm_RenameReport", [](QWidget* d) { clickButton(d, "PushButton1_2"); });
    form->btn_OpenReportToContinue_Clicked();
    EXPECT_EQ(header("Site, Changed, ReportName"), "Saved site|0|Saved");
    // The exact list shows that no third file was written for the discarded report.
    EXPECT_EQ(platform::listPlainFiles("/pim/reports"), (std::vector<std::string>{"Active.report", "Saved.report"}));
}

TEST_F(FilesManager, OpenRefusesWhatIsNotAReportAndTheUsbDrive)
{
    // The listing goes by name and kind of file, so plain text with the right extension appears
    // and is refused only on opening.
    root.write("/pim/reports/Junk.report", "not a report");
    const std::string before = root.read(kActive);
    form->LoadFiles();
    Select("Junk");
    answerBox(false);
    form->btn_OpenReportToContinue_Clicked();
    EXPECT_EQ(boxes, QStringList{"Open Report|Report could not be opened"});
    EXPECT_EQ(root.read(kActive), before);

    // SaveReport rewrites the active report, so the bytes in before no longer describe it from
    // here on.
    SaveReport("/udisk/U/U.report", "usb");
    form->rbtn_USB_Drive->setChecked(true);
    Select("U");
    answerBox(false);
    form->btn_OpenReportToContinue_Clicked();
    EXPECT_EQ(boxes.last(), "Copy Report to local drive|To open a report, it must be on the local drive.\nPlese copy "
                            "report to local drive then open.");
    form->rbtn_Local_Drive->setChecked(true);
}

TEST_F(FilesManager, CopyBothWaysAsksBeforeOverwriting)
{
    SaveReport("/pim/reports/R1.report", "one");
    form->LoadFiles();
    Select("R1");
    form->btn_CopyReport_Clicked();
    // One local file becomes a folder on the disk, with an HTML and a PDF version beside the
    // report.
    for (const char* f : {"/udisk/R1/R1.report", "/udisk/R1/R1.html", "/udisk/R1/R1.pdf"})
        EXPECT_TRUE(root.exists(f)) << f;
    EXPECT_EQ(root.read("/udisk/R1/R1.report"), root.read("/pim/reports/R1.report"));

    answerBox(true, false);
    form->btn_CopyReport_Clicked();
    // The list of boxes runs from the start of the test, so a single entry also shows that the
    // first copy asked nothing.
    EXPECT_EQ(boxes, QStringList{"Confirm Overwrite Report|\"R1\" already exists on USB Drive\nDo you want to overwrite?"});

    SaveReport("/udisk/U2/U2.report", "two");
    form->rbtn_USB_Drive->setChecked(true);
    Select("U2");
    form->btn_CopyReport_Clicked();
    // The way back drops the folder: U2/U2.report on the disk becomes U2.report among the local
    // reports.
    EXPECT_EQ(Look(root.host("/pim/reports/U2.report")).one("SELECT Site FROM SiteRepInfo"), "two");

    // An "Active" folder on the disk is never copied over the active report.
    SaveReport("/udisk/Active/Active.report", "usb active");
    const std::string before = root.read(kActive);
    // The USB drive is already chosen, so no toggle will refresh the list; it has to be reloaded
    // by hand.
    form->LoadFiles();
    Select("Active");
    answerBox(false);
    form->btn_CopyReport_Clicked();
    EXPECT_EQ(root.read(kActive), before);
    EXPECT_EQ(boxes.last(), "File Name Error|File Name Error. \"Active\" is the active report");
    form->rbtn_Local_Drive->setChecked(true);
}

TEST_F(FilesManager, DeleteAndRenameOnBothDrives)
{
    SaveReport("/pim/reports/L.report", "l");
    SaveReport("/pim/reports/Taken.report", "t");
    form->LoadFiles();
    Select("L");
    answerBox(true, true);
    form->btn_DeleteReport_Clicked();
    EXPECT_EQ(boxes, QStringList{"Confirm Delete Report|\"L\" is about to be deleted\nfrom the Local Drive\n\nDo you "
                                 "want to continue?"});
    EXPECT_FALSE(root.exists("/pim/reports/L.report"));
    // Active.report lies in the same folder but is not offered in the list.
    EXPECT_EQ(Listed(), QStringList{"Taken"});

    // Each file holds just its own path, so renaming on the disk must work without a readable
    // report.
    for (const char* f : {"/udisk/Old/Old.report", "/udisk/Old/Old.html", "/udisk/Old/Old.pdf", "/udisk/Old/Old_DTX_1.png"})
        root.write(f, f);
    form->rbtn_USB_Drive->setChecked(true);
    Select("Old");
    answerModal("frm_RenameReport", [](QWidget* d) {
        auto* dialog = static_cast<RenameReport_Form*>(d);
        EXPECT_EQ(dialog->lbl_From->text(), "From: Old");
        dialog->SetFileName("New");
        clickButton(dialog, "PushButton1");
    });
    form->btn_RenameReport_Clicked();
    // Files named exactly Old take the new name, while Old_DTX_1.png keeps its own and only moves
    // with the folder.
    for (const char* f : {"/udisk/New/New.report", "/udisk/New/New.html", "/udisk/New/New.pdf", "/udisk/New/Old_DTX_1.png"})
        EXPECT_TRUE(root.exists(f)) << f;
    EXPECT_FALSE(root.exists("/udisk/Old"));
    EXPECT_EQ(Listed(), QStringList{"New"});

    Select("New");
    answerBox(true, true);
    form->btn_DeleteReport_Clicked();
    // The whole folder goes, including the image that still bears the old name.
    EXPECT_FALSE(root.exists("/udisk/New"));

    // Onto an existing report: refused.
    form->rbtn_Local_Drive->setChecked(true);
    SaveReport("/pim/reports/Other.report", "o");
    form->LoadFiles();
    Select("Other");
    // Two replies are needed: the dialog takes the new name first, and the box then reports that
    // it is taken.
    answerModal("frm_RenameReport", [](QWidget* d) {
        static_cast<RenameReport_Form*>(d)->SetFileName("Taken");
        clickButton(d, "PushButton1");
    });
    answerBox(false);
    form->btn_RenameReport_Clicked();
    EXPECT_EQ(boxes.last(), "Rename Report|A report with this name already exists !!");
    EXPECT_EQ(root.read("/pim/reports/Taken.report").size(), root.read("/pim/reports/Other.report").size());
    EXPECT_TRUE(root.exists("/pim/reports/Other.report"));
}

TEST_F(FilesManager, NothingHappensWithoutASelection)
{
    SaveReport("/pim/reports/Keep.report", "k");
    // With the report marked as changed, an open that ignored the missing selection would have
    // reason to offer saving.
    SQL_SiteInfo.Changed = 1;
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    const std::string before = root.read(kActive);
    form->LoadFiles();
    // Loading must leave no current item, otherwise the calls below would act on a real entry.
    ASSERT_EQ(form->FileList->currentItem(), nullptr);
    form->btn_OpenReportToContinue_Clicked();
    form->btn_CopyReport_Clicked();
    form->btn_RenameReport_Clicked();
    form->btn_DeleteReport_Clicked();
    form->btn_OpenReport_Clicked();
    // Lets events that the handlers may have posted run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(root.read(kActive), before);
    EXPECT_TRUE(root.exists("/pim/reports/Keep.report"));
    EXPECT_FALSE(root.exists("/udisk/Keep"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FilesManager, ImageReferencesAreRewritten)
{
    QString html = "<img=/pim/reports/temp/a.png> <img=b.png>";
    // The folder part of each image name is replaced by the given text, put in front as it stands,
    // so it needs its closing slash: /pim/reports/temp/a.png becomes a.png and then
    // /udisk/R/a.png. A bare b.png gets the same prefix.
    EXPECT_EQ(form->HTML_ChangeImageRef(&html, "/udisk/R/"), 0);
    EXPECT_EQ(html, "<img=/udisk/R/a.png> <img=/udisk/R/b.png>");
    html = "x img=/a/b/c.png";
    // An empty folder leaves the bare file name, and the match needs only img=, not the opening
    // bracket.
    form->HTML_ChangeImageRef(&html, "");
    EXPECT_EQ(html, "x img=c.png");
}
