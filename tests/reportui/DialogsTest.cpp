// The site and sector dialogs against the header row, the sectors and the
// settings file; the rename dialog's typed names; the viewer.
#include "ReportUiFixture.h"

#include "TestStatusBar.h"
#include "foundation/Settings.h"
#include "instrument/IconBar.h"
#include "reportui/RenameReport_Form.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "reportui/ViewReport_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/DTextView.h"

#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace {
using Dialogs = ReportUiTest;
}

// The OK path is checked in three places: the dialog's result, the header row of the report and
// the settings file. Two further runs then show which text wins, the report's own or the
// remembered one, depending on SQLREP_HaveSiteInfo.
TEST_F(Dialogs, SiteOkWritesTheHeaderRowAndRemembersTheTexts)
{
    SavedSettings = Settings();  // the built-in "None" texts
    SiteInfo site;
    EXPECT_FALSE(site.btn_Cancel->isVisible());
    const std::string longName(300, 'x');
    // The answer is registered before exec(), which blocks until the dialog closes; the lambda
    // works on the dialog from inside that modal loop.
    answerModal("frm_SiteInfo", [&](QWidget*) {
        EXPECT_EQ(site.lbl_Operator->text(), "None");
        EXPECT_EQ(site.lbl_GPS_Latitude->text(), "GPS Data Not Available");
        // A keyboard answer has to be waiting before the click that opens the keyboard. It names
        // the prompt, the text the keyboard should start with and the text typed, where nullptr
        // cancels. The quotes check that they survive both the database and the settings file.
        answerKeyboard("Operator:", "None", "ACME \"Towers\"");
        QTest::mouseClick(site.lbl_Operator, Qt::LeftButton);
        answerKeyboard("Site:", "None", "Main St");
        QTest::mouseClick(site.lbl_Site, Qt::LeftButton);
        answerKeyboard("Technician", "None", nullptr);
        QTest::mouseClick(site.lbl_Technician, Qt::LeftButton);
        QTest::mouseClick(site.btn_Exit, Qt::LeftButton);
    });
    EXPECT_EQ(site.exec(), 1);
    EXPECT_EQ(SQLREP_HaveSiteInfo, 1);
    // The site length is 7 for "Main St", and Tech is still "None" because its keyboard was
    // cancelled. Without a GPS fix HaveGPS is 0 and GPS_Time stays empty.
    EXPECT_EQ(header("Blank, Changed, Company, length(Site), Tech, Model, Freq, SN, FW_Rev, FPGA_Rev, HaveGPS, GPS_Time"),
              "0|1|ACME \"Towers\"|7|None|Kivaro 301|Kivaro 301|00:1A:2B:3C:4D:5E|2.4.1||0|");
    Settings stored;
    // Blanked first, so the values checked below must have come from the file.
    stored.LastOperator = stored.LastSiteName = stored.LastTechName = "";
    stored.LoadSettings();
    EXPECT_EQ(stored.LastOperator, "ACME \"Towers\"");
    EXPECT_EQ(stored.LastSiteName, "Main St");
    EXPECT_EQ(stored.LastTechName, "None");

    // The next report proposes the remembered texts; the report's own stay
    // while it has site information.
    std::strcpy(SQL_SiteInfo.Company, "Other");
    // Built while SQLREP_HaveSiteInfo is still 1, so the operator comes from SQL_SiteInfo and not
    // from the remembered ACME text.
    SiteInfo again;
    answerModal("frm_SiteInfo", [&](QWidget*) {
        EXPECT_EQ(again.lbl_Operator->text(), "Other");
        answerKeyboard("Site:", "Main St", longName.c_str());  // cut to 259 bytes
        QTest::mouseClick(again.lbl_Site, Qt::LeftButton);
        QTest::mouseClick(again.btn_Exit, Qt::LeftButton);
    });
    again.exec();
    EXPECT_EQ(header("length(Site)"), "259");
    // The sector flag is raised by hand so that the last check can see OK on the site dialog clear
    // it.
    SQLREP_HaveSiteInfo = 0;
    SQLREP_HaveSectorInfo = 1;
    answerModal("frm_SiteInfo", [&](QWidget*) {
        EXPECT_EQ(again.lbl_Operator->text(), "Other");  // saved by the OK before
        QTest::mouseClick(again.btn_Exit, Qt::LeftButton);
    });
    again.exec();
    EXPECT_EQ(SQLREP_HaveSectorInfo, 0);
}

// The fix is set in the icon before the dialog is built, because the labels are already filled
// when the constructor returns.
TEST_F(Dialogs, SiteShowsAndStoresTheStatusBarsGpsFix)
{
    TestStatusBar statusBar(root);
    Gp_Hardware = &hardware;
    _GPS_Location_& gps = Gp_IconBar->GPSIcon->Location;
    gps.HasFixed = 1;
    // The time is given to the minute, so the 9 supplies the seconds of 14:05:09. The age of 90
    // seconds is shown as 1.5 minutes.
    gps.DisplayedFixTime = LocalTime(2026, 12, 13, 14, 5).tv_sec + 9;
    gps.Age = 90;
    gps.Latitude = {48, 7.038, 'N'};
    gps.Longitude = {11, 31.0, 'E'};
    SiteInfo site;
    EXPECT_EQ(site.lbl_GPS_Latitude->text(), "Latitude: 48 deg 7.0380' N");
    EXPECT_EQ(site.lbl_GPS_Longitude->text(), "Longitude: 11 deg 31.0000' E");
    EXPECT_EQ(site.lbl_GPS_Time->text(), "Data Taken: Sun Dec 13 2026 @ 14:05:09  (1.5 Min Ago)");
    answerModal("frm_SiteInfo", [&](QWidget*) { QTest::mouseClick(site.btn_Exit, Qt::LeftButton); });
    site.exec();
    // The label pads the minutes to 7.0380, while the column gives back the plain value 7.038; the
    // whole degrees read back as real numbers, 48.0 and 11.0.
    EXPECT_EQ(header("HaveGPS, Latitude_Deg, Latitude_Min, Latitude_NS, Longitude_Deg, Longitude_EW, GPS_Time, GPS_Date"),
              "1|48.0|7.038|N|11.0|E|14:05:09|Sun Dec 13 2026");
    Gp_IconBar->GPSIcon->Location = {};
}

TEST_F(Dialogs, SectorOkAddsTheSectorAndKeepsTheWholeNames)
{
    EnterSite();
    const std::string longName = std::string(258, 'a') + "\xc3\xa9";  // 260 bytes, the last character two
    {
        SectorInfo_Form sector;
        EXPECT_FALSE(sector.btn_Cancel->isVisible());
        answerModal("frm_SectorInfo", [&](QWidget*) {
            EXPECT_EQ(sector.lbl_Sector->text(), "");
            answerKeyboard("Sector", "", longName.c_str());
            QTest::mouseClick(sector.lbl_Sector, Qt::LeftButton);
            answerKeyboard("Feeder:", "", "F2");
            QTest::mouseClick(sector.lbl_Feeder, Qt::LeftButton);
            QTest::mouseClick(sector.btn_OK, Qt::LeftButton);
        });
        EXPECT_EQ(sector.exec(), 1);
    }
    EXPECT_EQ(SQLREP_HaveSectorInfo, 1);
    EXPECT_EQ(G_LastSector, longName);
    // The column takes fewer bytes than the 260 typed. A cut at 259 would split the two-byte last
    // character, so that character is dropped whole and 258 remain, while G_LastSector above keeps
    // the full name.
    EXPECT_EQ(Look(host()).one("SELECT Sector, Site, Feeder FROM Sectors"), std::string(258, 'a') + "|Site 7|F2");

    // The next dialog proposes the last names.
    SectorInfo_Form next;
    // OK without typing adds a second sector with the same names; equal sectors are not merged,
    // hence the count of 2.
    answerModal("frm_SectorInfo", [&](QWidget*) {
        EXPECT_EQ(next.lbl_Feeder->text(), "F2");
        QTest::mouseClick(next.btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(next.exec(), 1);
    EXPECT_EQ(Look(host()).count("Sectors"), 2);
}

TEST_F(Dialogs, SectorNotAddedIsReported)
{
    SQLREP_CurrentReportName.clear();  // no current report: the add fails
    SQLREP_HaveSectorInfo = 0;
    SectorInfo_Form sector;
    answerModal("frm_SectorInfo", [&](QWidget*) {
        // The warning opens inside the OK click, so its answer must be registered first.
        answerBox(false);
        QTest::mouseClick(sector.btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(sector.exec(), 0);
    EXPECT_EQ(SQLREP_HaveSectorInfo, 0);
    EXPECT_EQ(boxes, QStringList{"Report Error|Sector not added to the report"});
}

// Each case gets a fresh dialog that starts from "abc". A refused name leaves "abc" in place,
// whereas an empty one is taken over and hides the OK button.
TEST_F(Dialogs, RenameTypedNamesGiveTheseOutcomes)
{
    const QString valid99(99, 'v');
    // A marker is needed because the empty string is itself a typed name with its own outcome.
    const std::string cancel = "<cancel>";
    const struct {
        std::string typed;  // cancel: keyboard cancelled
        QString name;       // FileName afterwards
        bool ok;            // OK button shown
        QString box;        // warning shown
    } cases[] = {
        {"A-1_b", "A-1_b", true, ""},
        {"my report", "abc", true, "File Name Error|File Name Error. File names can't contain ' '"},
        {"r\xc3\xa9sum\xc3\xa9", "abc", true,
         QString::fromUtf8("File Name Error|File Name Error. File names can't contain '\xc3\xa9'")},
        {"a.b", "abc", true, "File Name Error|File Name Error. File names can't contain '.'"},
        {"Active", "Active", true, ""},  // refused by the callers, not here
        {"", "", false, ""},
        {cancel, "abc", true, ""},
        {std::string(120, 'v'), valid99, true, ""},
        {std::string(99, 'v') + " !", valid99, true, ""},  // only kept characters are tested
        {std::string(98, 'v') + " !", "abc", true, "File Name Error|File Name Error. File names can't contain ' '"},
    };
    // The typed text is cut to 99 characters before it is tested. With 99 v's the trailing " !" is
    // cut off and the name passes; with 98 v's the space is the 99th character, so it is kept,
    // found and refused.
    for (const auto& c : cases) {
        RenameReport_Form dialog;
        dialog.SetOldFileName("abc");
        boxes.clear();
        const bool cancelled = c.typed == cancel;
        answerModal("frm_RenameReport", [&](QWidget*) {
            if (!c.box.isEmpty())
                answerBox(false);
            answerKeyboard("New File Name", "abc", cancelled ? nullptr : c.typed.c_str());
            QTest::mouseClick(dialog.dlbl_FileName, Qt::LeftButton);
            // Checked before the next click closes the dialog, since isVisible() is false for a
            // button in a closed window.
            EXPECT_EQ(dialog.PushButton1->isVisible(), c.ok) << c.typed;
            QTest::mouseClick(dialog.PushButton1_2, Qt::LeftButton);
        });
        // Leaving through PushButton1_2 gives 0 although FileName may already hold the typed name,
        // so a caller has to look at the result before using FileName.
        EXPECT_EQ(dialog.exec(), 0);
        EXPECT_EQ(dialog.FileName, c.name) << c.typed;
        EXPECT_EQ(dialog.dlbl_FileName->text(), c.name);
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box}) << c.typed;
    }
}

TEST_F(Dialogs, RenameShowsItsLinesAndOkReturnsTheName)
{
    RenameReport_Form dialog;
    dialog.SetOldFileName("abc");
    EXPECT_EQ(dialog.lbl_Prompt->text(), "Rename Report");
    EXPECT_EQ(dialog.lbl_From->text(), "From: abc");
    // OK without typing returns the old name, because SetOldFileName also fills FileName.
    answerModal("frm_RenameReport", [&](QWidget*) { QTest::mouseClick(dialog.PushButton1, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.FileName, "abc");

    RenameReport_Form empty;
    empty.SetOldFileName("abc");
    // The order matters: this replaces the "From: abc" line that SetOldFileName wrote, and the
    // empty SetFileName after it removes the name that call had proposed, which hides the OK
    // button.
    empty.SetPromptLine2("second");
    empty.SetFileName("");
    EXPECT_EQ(empty.lbl_From->text(), "second");
    answerModal("frm_RenameReport", [&](QWidget*) {
        EXPECT_FALSE(empty.PushButton1->isVisible());
        QTest::mouseClick(empty.PushButton1_2, Qt::LeftButton);
    });
    EXPECT_EQ(empty.exec(), 0);
}

TEST_F(Dialogs, ViewerShowsTheFileWithItsPicturesOrAnEmptyPage)
{
    root.write("/pim/QSG/img.png", "");
    root.write("/pim/QSG/QSG.html", "<html><body><p>Quick start</p><img src=\"pic.png\"></body></html>");
    auto* viewer = new ViewReport_Form(nullptr);
    // FileName must be set before show(), which loads the page.
    viewer->FileName = "/pim/QSG/QSG.html";
    viewer->show();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_NE(viewer->View->toPlainText().indexOf("Quick start"), -1);
    // The search path is the folder of the page, so a relative picture name such as "pic.png" is
    // looked up beside it.
    EXPECT_EQ(viewer->View->searchPaths(), QStringList{QString::fromStdString(root.host("/pim/QSG"))});
    QPointer<ViewReport_Form> gone(viewer);
    QTest::mouseClick(viewer->btn_Exit, Qt::LeftButton);
    // Qt delivers deferred deletions from an event loop, and none runs here, so they are sent by
    // hand. The QPointer turning null shows that the viewer deletes itself after Exit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    // A file that does not exist gives an empty page, and the window still opens.
    auto* missing = new ViewReport_Form(nullptr);
    missing->FileName = "/pim/QSG/none.html";
    missing->show();
    EXPECT_TRUE(missing->View->toPlainText().isEmpty());
    missing->close();
}
