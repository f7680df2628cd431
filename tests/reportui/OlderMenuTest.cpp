// The older report menu on the current report file: preview, new report
// without touching a file, and the save that moves the file.
#include "ReportUiFixture.h"

#include "reports/Report_rpt.h"
#include "reportui/Report_Form.h"
#include "toolkit/DTextView.h"

namespace {
using OlderMenu = ReportUiTest;
}

TEST_F(OlderMenu, BuildsWithoutRunningAnythingAndPreviewsTheCurrentReport)
{
    Report_Form menu;
    EXPECT_FALSE(root.exists("/pim/reports/temp/temp.html"));
    EXPECT_FALSE(menu.isVisible());

    EnterSite("Older St");
    menu.show();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_NE(menu.View->toPlainText().indexOf("Older St"), -1);
    menu.hide();

    // No current report: the generator writes nothing and the menu stays hidden.
    answerBox(true, true);
    menu.btn_NewReport_Clicked();
    EXPECT_EQ(boxes, QStringList{"Confirm Delete Report|Current report will be lost !!\n\nAre you sure you want to continue?"});
    EXPECT_TRUE(SQLREP_CurrentReportName.empty());
    EXPECT_EQ(SQLREP_HaveSiteInfo, 0);
    EXPECT_EQ(menu.View->toPlainText().trimmed(), "Blank Report");
    EXPECT_TRUE(root.exists(kActive));  // no file touched
    menu.show();
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(OlderMenu, SaveMovesTheCurrentReportAndRemembersTheName)
{
    Report_rpt container;
    container.SiteInfo.Company = "ACME";
    container.SiteInfo.Site = "Main St";
    Gp_Report = &container;
    QStringList proposals;
    RPT_RunSaveAsDialog = [&](const QString& proposal, QString* name, int* usb) {
        proposals << proposal;
        *name = "Moved";
        *usb = 0;
        return 1;
    };
    Report_Form menu;
    menu.btn_SaveReport_Clicked();
    EXPECT_TRUE(root.exists("/pim/reports/Moved.report"));
    EXPECT_FALSE(root.exists(kActive));
    EXPECT_EQ(SQLREP_CurrentReportName, "/pim/reports/Moved.report");
    answerBox(true, true);  // the second save onto its own name asks first
    menu.btn_SaveReport_Clicked();
    EXPECT_EQ(proposals, QStringList({"ACME_Main_St", "Moved"}));
    Gp_Report = nullptr;
}
