// The report menu: its previews through the real generator, New Report,
// New Sector/Feeder and Save Report to both drives.
#include "ReportUiFixture.h"

#include "reportui/ReportManeger_Form.h"
#include "reportui/ReportUi.h"
#include "reportui/ViewReport_Form.h"
#include "platform/FileOps.h"
#include "toolkit/DTextView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ReportMenu : public ReportUiTest {
public:
    // The save-as dialog's stand-in: answers the next calls in order and
    // records each proposal.
    void saveAs(std::vector<std::pair<QString, int>> answers)
    {
        auto queue = std::make_shared<std::vector<std::pair<QString, int>>>(std::move(answers));
        RPT_RunSaveAsDialog = [this, queue](const QString& proposal, QString* name, int* usb) {
            proposals << proposal;
            if (queue->empty())
                return 0;
            *name = queue->front().first;
            *usb = queue->front().second;
            queue->erase(queue->begin());
            return 1;
        };
    }

    void Record()
    {
        EnterSite("Main St");
        AddSector("North");
        WriteGraph("g.png");
        _RSSIvsFreq_ s = Sweep("Recorded sweep", "g.png");
        ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&s), 0);
    }

    QStringList proposals;
};

}  // namespace

TEST_F(ReportMenu, PreviewShowsTheBlankPageOrTheGeneratedReport)
{
    ReportManeger_Form menu;
    menu.show();
    EXPECT_EQ(menu.View->toPlainText().trimmed(), "Blank Test Report");
    EXPECT_TRUE(root.exists("/pim/reports/temp/temp.html"));  // the generator ran all the same

    Record();
    menu.show();
    EXPECT_NE(menu.View->toPlainText().indexOf("Recorded sweep"), -1);
    EXPECT_NE(menu.View->toPlainText().indexOf("Main St"), -1);

    // A report the generator cannot read gives an empty page, not the last one.
    root.write(kActive, "not a report");
    menu.show();
    EXPECT_TRUE(menu.View->toPlainText().isEmpty());
}

// A graph picture framed in magenta: the page's view shows it, not the
// broken-picture sign, in the report menu and in the viewer that manage
// reports opens (which removes the preview's files once it is shown).
TEST_F(ReportMenu, PreviewPagesShowTheirGraphPictures)
{
    QImage graph(300, 200, QImage::Format_RGB32);
    graph.fill(Qt::white);
    {
        QPainter p(&graph);
        p.setPen(QPen(Qt::magenta, 12));
        p.drawRect(6, 6, 288, 188);
    }
    ASSERT_TRUE(graph.save(QString::fromStdString(root.host("/pim/reports/temp/g.png")), "PNG"));
    EnterSite("Main St");
    AddSector("North");
    _RSSIvsFreq_ s = Sweep("Recorded sweep", "g.png");
    ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&s), 0);

    auto showsFrame = [](DTextView* view) {
        view->verticalScrollBar()->setValue(0);
        for (int step = 0; step < 40; ++step) {
            const QImage shot = view->viewport()->grab().toImage();
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixelColor(x, y) == QColor(Qt::magenta))
                        return true;
            QScrollBar* bar = view->verticalScrollBar();
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + view->viewport()->height() / 2);
        }
        return false;
    };

    ReportManeger_Form menu;
    menu.show();
    ASSERT_NE(menu.View->toPlainText().indexOf("Recorded sweep"), -1);
    EXPECT_TRUE(showsFrame(menu.View)) << "report menu";
    menu.hide();

    ViewReport_Form viewer;
    RPT_RunPreview(kActive);
    viewer.FileName = RPT_PreviewHtml;
    viewer.show();
    platform::deleteFiles(RPT_TempFolder, "*.*");
    EXPECT_TRUE(showsFrame(viewer.View)) << "report viewer";
}

TEST_F(ReportMenu, NewReportAsksOnlyForAChangedStartedReport)
{
    ReportManeger_Form menu;
    // Blank: replaced without a question.
    menu.btn_NewReport_Clicked();
    EXPECT_TRUE(boxes.isEmpty());

    Record();
    answerBox(true, false);  // Cancel keeps it
    menu.btn_NewReport_Clicked();
    EXPECT_EQ(boxes, QStringList{"Confirm Discard|Current report not Saved.\n Do you want to Discard?"});
    EXPECT_EQ(Look(host()).count("RSSIvsFreq"), 1);

    answerBox(true, true);
    menu.btn_NewReport_Clicked();
    EXPECT_EQ(Look(host()).count("RSSIvsFreq"), 0);
    EXPECT_EQ(header("Blank, Changed, ReportName"), "1|0|");
    EXPECT_EQ(SQLREP_HaveSiteInfo, 0);
    EXPECT_EQ(menu.View->toPlainText().trimmed(), "Blank Test Report");
}

TEST_F(ReportMenu, SaveLocalKeepsTheCopyAsItWasAndMarksTheActiveReportSaved)
{
    Record();
    saveAs({{"Site_7", 0}});
    std::strcpy(SQL_SiteInfo.Company, "ACME");
    std::strcpy(SQL_SiteInfo.Site, "Main St");
    ReportManeger_Form menu;
    menu.btn_SaveReport_Clicked();
    EXPECT_EQ(proposals, QStringList{"ACME_Main_St"});
    ASSERT_TRUE(root.exists("/pim/reports/Site_7.report"));
    EXPECT_EQ(Look(root.host("/pim/reports/Site_7.report")).one("SELECT Changed, ReportName FROM SiteRepInfo"),
              "1|Site_7");
    EXPECT_EQ(header("Changed, ReportName"), "0|Site_7");

    // Onto the existing name: Cancel returns to the dialog with the name
    // last chosen; "Active" is refused there too.
    saveAs({{"Site_7", 0}, {"Active", 0}, {"Other", 0}});
    answerBox(true, false);
    answerBox(false);
    boxes.clear();
    menu.btn_SaveReport_Clicked();
    EXPECT_EQ(proposals.mid(1), QStringList({"Site_7", "Site_7", "Active"}));
    EXPECT_EQ(boxes, QStringList({"Confirm Overwrite report|A report with this name already exists !!\n\nDo you want "
                                  "to overwrite the report?",
                                  "File Name Error|File Name Error. \"Active\" is the active report"}));
    EXPECT_TRUE(root.exists("/pim/reports/Other.report"));
    EXPECT_EQ(header("ReportName"), "Other");
}

// The saved report carries the name it was saved under, and so do the
// documents the generator makes from it. The second save goes to the USB
// disk under another name while the active report holds the first one, so
// the disk's documents show the name only when they are made from the copy.
TEST_F(ReportMenu, ASavedReportAndItsDocumentsCarryItsName)
{
    Record();
    ReportManeger_Form menu;
    auto nameRow = [](const char* name) {
        return std::string("<tr><td><b>Report Name</b></td><td>") + name + "</td></tr>";
    };
    auto storedName = [this](const char* report) {
        return Look(root.host(report)).one("SELECT ReportName FROM SiteRepInfo");
    };

    saveAs({{"ACME42", 0}});
    menu.btn_SaveReport_Clicked();
    EXPECT_EQ(storedName("/pim/reports/ACME42.report"), "ACME42");
    EXPECT_EQ(header("ReportName"), "ACME42");
    ASSERT_EQ(RPT_RunPreview("/pim/reports/ACME42.report"), 0);
    EXPECT_NE(root.read(RPT_PreviewHtml).find(nameRow("ACME42")), std::string::npos);

    fs::create_directories(root.host("/udisk"));
    saveAs({{"Tower9", 1}});
    menu.btn_SaveReport_Clicked();
    EXPECT_EQ(storedName("/udisk/Tower9/Tower9.report"), "Tower9");
    EXPECT_NE(root.read("/udisk/Tower9/Tower9.html").find(nameRow("Tower9")), std::string::npos);
    EXPECT_TRUE(root.exists("/udisk/Tower9/Tower9.pdf"));
    EXPECT_EQ(header("Changed, ReportName"), "0|Tower9");
}

TEST_F(ReportMenu, SaveToUsbCopiesAndExportsOrStopsWithoutADisk)
{
    Record();
    ReportManeger_Form menu;
    fs::remove_all(root.host("/udisk"));
    saveAs({{"Tower", 1}});
    answerBox(false);
    menu.btn_SaveReport_Clicked();
    EXPECT_EQ(boxes, QStringList{"USB Disk not found|USB Disk not found"});
    EXPECT_EQ(header("Changed, ReportName"), "1|");

    fs::create_directories(root.host("/udisk"));
    saveAs({{"Tower", 1}});
    menu.btn_SaveReport_Clicked();
    for (const char* f : {"/udisk/Tower/Tower.report", "/udisk/Tower/Tower.html", "/udisk/Tower/Tower.pdf",
                          "/udisk/Tower/Tower_RSSIvsFreq_1.png"})
        EXPECT_TRUE(root.exists(f)) << f;
    EXPECT_EQ(header("Changed, ReportName"), "0|Tower");
}

TEST_F(ReportMenu, AFailedSaveKeepsTheReportUnsaved)
{
    Record();
    fs::create_directories(root.host("/pim/reports/Bad.report/x"));  // a folder where the file goes
    saveAs({{"Bad", 0}});
    answerBox(true, true);
    answerBox(false);
    ReportManeger_Form menu;
    menu.btn_SaveReport_Clicked();
    EXPECT_EQ(boxes.last(), "Save Report|Report not saved");
    EXPECT_EQ(header("Changed, ReportName"), "1|");
}

TEST_F(ReportMenu, NewSectorAsksForTheSiteFirst)
{
    ReportManeger_Form menu;
    answerModal("frm_SiteInfo", [](QWidget* d) {
        answerModal("frm_SectorInfo", [](QWidget* s) { clickButton(s, "btn_OK"); }, 15000);
        clickButton(d, "btn_Exit");
    });
    menu.btn_NewSector_Clicked();
    EXPECT_EQ(SQLREP_HaveSiteInfo, 1);
    EXPECT_EQ(SQLREP_HaveSectorInfo, 1);
    EXPECT_EQ(Look(host()).count("Sectors"), 1);
    EXPECT_EQ(menu.View->toPlainText().indexOf("Blank Test Report"), -1);
}

// A generator that does not finish within the limit is stopped, and the save
// to the USB disk reports the failed export.
TEST_F(ReportMenu, AGeneratorPastItsTimeIsStoppedAndTheSaveFails)
{
    Record();
    fs::create_directories(root.host("/udisk"));
    // A stand-in that notes its process and never ends by itself, in place
    // of the link to this build's generator.
    fs::remove(root.host("/pim/bin/RepGen"));
    root.write("/pim/bin/RepGen", "#!/bin/sh\necho $$ > \"$KIVARO_ROOT/pim/reports/temp/repgen.pid\"\nexec sleep 60\n");
    fs::permissions(root.host("/pim/bin/RepGen"), fs::perms::owner_all);
    const int saved = RPT_RepGenLimitMs;
    RPT_RepGenLimitMs = 300;
    saveAs({{"Tower", 1}});
    answerBox(false);
    ReportManeger_Form menu;
    QElapsedTimer clock;
    clock.start();
    menu.btn_SaveReport_Clicked();
    RPT_RepGenLimitMs = saved;
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(boxes, QStringList{"Save Report|Report not saved"});
    EXPECT_EQ(header("Changed, ReportName"), "1|");
    const std::string pid = root.read("/pim/reports/temp/repgen.pid");
    ASSERT_FALSE(pid.empty()) << "the stand-in ran";
    EXPECT_NE(::kill(pid_t(std::stoi(pid)), 0), 0) << "the generator was stopped and collected";
}
