/*
 * Checks what the report container and the HTML helper do to folders and files: saving,
 * auto-saving, renaming, copying, clearing and measuring disk use. An element first renders its
 * picture into the current folder. The auto-save step then writes the documents and picture to
 * AutoSave, and renaming runs the PDF converter and builds a named folder from that copy. Picture
 * references are rewritten on the way: full paths for reports under /pim/reports, bare file names
 * on /udisk so that the folder can be moved. The files live below a temporary test root, and the
 * helper tests at the end need no report at all.
 */
#include "ReportDocSupport.h"

#include "ScopedGlobal.h"
#include "reports/DHTMLHelper.h"
#include "reports/ReportPrograms.h"
#include "reports/Report_rpt.h"
#include "reports/TestElements_rpt.h"

#include <QElapsedTimer>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A complete HTML document is this head, the site table, the elements and DocTail. The tests join
// the pieces in that order to get the exact file they expect.
const QString DocHead = "<html><body>\n<center><big style=\"color: rgb(0, 0, 0);\"><big><b><u>Test Report</u></b>"
                        "</big></center><br>";
// The site table as it looks when none of the site fields has been filled in.
const QString EmptySite = "<center><table border=\"1\">\n"
                          "<tr>\n<td> Operator </td><td>  </td>\n</tr>\n"
                          "<tr>\n<td> Site </td><td>  </td>\n</tr>\n"
                          "<tr>\n<td> Tech </td><td>  </td>\n</tr>\n"
                          "</table></center>\n";
const QString DocTail = "</html></body>\n";

// Allocated KB of the non-hidden entries of a host folder, links followed.
double allocatedKB(const std::string& hostFolder)
{
    double kb = 0;
    // This looks at one level. A subfolder adds the blocks of its own directory entry but not the
    // files inside it.
    for (const auto& e : fs::directory_iterator(hostFolder)) {
        if (e.path().filename().string()[0] == '.')
            continue;
        // stat follows symbolic links, so a link is counted with the size of its target, and a
        // dangling link fails here and adds nothing. On Linux st_blocks counts units of 512 bytes:
        // 8 blocks give 4 KB.
        struct stat s;
        if (::stat(e.path().c_str(), &s) == 0)
            kb += double(s.st_blocks) * 512.0 / 1024.0;
    }
    return kb;
}

class ReportDocFolders : public ReportDocTest {
protected:
    void SetUp() override
    {
        ReportDocTest::SetUp();
        // The tests in this fixture start with an AutoSave folder already present, next to
        // whatever the base fixture sets up.
        fs::create_directories(root.host("/pim/reports/AutoSave"));
    }
    // A DTP element with its picture rendered.
    DTP_rpt* element()
    {
        // The trace and the graph belong to the fixture, so they outlive the element that points
        // to them. The element itself is returned as a plain pointer for the caller to hand to a
        // report.
        fill(trace, {{2, -120}});
        auto* e = new DTP_rpt;
        e->Graph = &graph;
        e->PIMTrace = &trace;
        e->TestPoint = "TP";
        e->Pout = 43;
        e->MaxIMPass = -97;
        e->MaxIMMarg = -77;
        e->LoadInfoFromGraph();
        return e;
    }
    std::string pic() const { return reportDocPicture().toStdString(); }
};

}  // namespace

// The two document calls treat their argument differently: GetHTML builds the whole text afresh,
// while GetNative adds to what is there, so the "X" stays in front.
TEST_F(ReportDocFolders, ContainerWithoutElements)
{
    Report_rpt report;
    EXPECT_TRUE(report.NeedSiteInfo);
    EXPECT_TRUE(report.NeedSectorInfo);
    QString html;
    report.GetHTML(&html);
    EXPECT_EQ(html, DocHead + EmptySite + DocTail);
    QString native = "X";
    report.GetNative(&native);
    EXPECT_TRUE(native.startsWith("X#SiteInfo\n  Company=\n"));
    EXPECT_TRUE(native.endsWith("#END\n\n"));
}

TEST_F(ReportDocFolders, SavedDocumentsAndWriteFailure)
{
    Report_rpt report;
    DTP_rpt* e = element();
    report.AddElement(e);
    QString elementHtml, elementNative, siteNative;
    // The element's and the site's own texts are taken first, and the saved files must equal those
    // pieces joined together. In HTML a <br> follows the element; in the native file nothing
    // stands between the blocks.
    e->GetHTML(&elementHtml);
    e->GetNative(&elementNative);
    report.SiteInfo.GetNative(&siteNative);

    // The name is given without an extension, and each call adds its own, .html or .native.
    EXPECT_EQ(report.SaveHTML("/pim/reports/AutoSaveReport"), 0);
    EXPECT_EQ(report.SaveNative("/pim/reports/AutoSaveReport"), 0);
    EXPECT_EQ(QString::fromStdString(root.read("/pim/reports/AutoSaveReport.html")),
              DocHead + EmptySite + elementHtml + "<br>" + DocTail);
    EXPECT_EQ(QString::fromStdString(root.read("/pim/reports/AutoSaveReport.native")), siteNative + elementNative);

    // A missing target folder is an error, and it is not created along the way.
    EXPECT_EQ(report.SaveHTML("/pim/none/x"), -1);
    EXPECT_EQ(report.SaveNative("/pim/none/x"), -1);
    EXPECT_FALSE(root.exists("/pim/none"));
}

TEST_F(ReportDocFolders, ClearDeletesElementsAndPictures)
{
    Report_rpt report;
    // Set to false so that the check after Clear can tell a reset to the default from a value that
    // was simply left alone.
    report.NeedSectorInfo = false;
    report.AddElement(element());
    // Clear leaves this file in the picture folder: its name has no dot, whereas the picture's
    // name has one.
    root.write("/pim/reports/current/keep", "no dot");
    ASSERT_TRUE(root.exists("/pim/reports/current/" + pic()));
    report.Clear();
    EXPECT_TRUE(report.Elements.isEmpty());
    EXPECT_TRUE(report.NeedSectorInfo);
    EXPECT_FALSE(root.exists("/pim/reports/current/" + pic()));
    EXPECT_TRUE(root.exists("/pim/reports/current/keep"));
}

// Report-folder trees: what ClearAllReports removes and what the disk usage counts.
TEST_F(ReportDocFolders, ReportFolderTrees)
{
    const std::string outside = root.host("/outside");
    fs::create_directories(outside);
    // Large enough to show up in the disk usage, and placed outside the report tree so that it can
    // be reached only through the links made below.
    root.write("/outside/big", std::string(20000, 'x'));
    root.write("/pim/reports/Active.report", "db");
    root.write("/pim/reports/old.report", "db");

    struct Folder {
        const char* name;
        bool counted;  // a report folder: counted and emptied
        bool remains;  // still there after ClearAllReports
    };
    // Which folders are reports depends on the name. current, temp and AutoSave are not, and
    // neither are names that add a dot and more to current or AutoSave. Case counts, so "Current"
    // is a report, and a dot alone does not exclude one, as "rep.v2" shows.
    const std::vector<Folder> folders = {
        {"site1", true, false},        {"current", false, true},     {"temp", false, true},
        {"AutoSave", false, true},     {"current.old", false, true}, {"AutoSave.x", false, true},
        {"Current", true, false},      {"rep.v2", true, false},      {"nested", true, true},
    };
    for (const Folder& f : folders) {
        const std::string dir = std::string("/pim/reports/") + f.name;
        root.write(dir + "/a.html", std::string(5000, 'a'));
        root.write(dir + "/b", "b");
    }
    // The subfolder and the hidden file survive clearing, so nested loses its ordinary files but
    // cannot be removed itself. That is why it is marked both counted and remaining.
    fs::create_directories(root.host("/pim/reports/nested/inner"));
    root.write("/pim/reports/nested/.hidden", "h");
    // The link inside a report folder is counted with its target's size. The linked folder on the
    // top level adds its own entry, but the files in it are not added.
    fs::create_symlink(outside + "/big", root.host("/pim/reports/nested/link.png"));
    fs::create_symlink(outside, root.host("/pim/reports/linked"));

    // Expected usage is the entries directly in the root plus the entries of each report folder,
    // both one level deep.
    double expected = allocatedKB(root.host("/pim/reports"));
    for (const Folder& f : folders)
        if (f.counted)
            expected += allocatedKB(root.host(std::string("/pim/reports/") + f.name));
    Report_rpt report;
    double kb = -1;
    report.GetReportDiskUsage(&kb);
    EXPECT_DOUBLE_EQ(kb, expected);
    // Guards against a hollow match in which both sides are zero.
    EXPECT_GT(kb, 0);

    EXPECT_EQ(report.ClearAllReports(), 0);
    for (const Folder& f : folders) {
        const std::string dir = std::string("/pim/reports/") + f.name;
        EXPECT_EQ(root.exists(dir), f.remains) << f.name;
        // The ordinary file is gone in exactly those folders that were counted, so measuring and
        // clearing agree on what a report folder is.
        EXPECT_EQ(root.exists(dir + "/a.html"), !f.counted) << f.name;
    }
    EXPECT_TRUE(root.exists("/pim/reports/nested/inner"));
    EXPECT_TRUE(root.exists("/pim/reports/nested/.hidden"));
    EXPECT_TRUE(fs::is_symlink(root.host("/pim/reports/nested/link.png")));
    EXPECT_TRUE(fs::is_symlink(root.host("/pim/reports/linked")));
    // Clearing must not reach through a link: the links stay, and so does the file outside.
    EXPECT_TRUE(root.exists("/outside/big"));
    EXPECT_TRUE(root.exists("/pim/reports/Active.report"));
    EXPECT_TRUE(root.exists("/pim/reports/old.report"));
}

// Without the root folder there is nothing to count or clear, and neither is an error. The
// starting value of -1 shows that the zero was really written.
TEST_F(ReportDocFolders, MissingRootCountsNothing)
{
    fs::remove_all(root.host("/pim/reports"));
    Report_rpt report;
    double kb = -1;
    report.GetReportDiskUsage(&kb);
    EXPECT_EQ(kb, 0.0);
    EXPECT_EQ(report.ClearAllReports(), 0);
    EXPECT_FALSE(report.DoseAutoSaveFileExist());
}

TEST_F(ReportDocFolders, AutoSaveThenRenameWithConverter)
{
    root.write("/pim/bin/PDFRep", "#!/bin/sh\n"
                                  "printf '%s\\n' \"$@\" > \"$KIVARO_ROOT/pim/bin/PDFRep.args\"\n"
                                  "echo PDF > \"$KIVARO_ROOT$2\"\n");
    fs::permissions(root.host("/pim/bin/PDFRep"), fs::perms::owner_all);

    Report_rpt report;
    report.AddElement(element());
    EXPECT_EQ(report.CreateAutoSaveReport(), 0);
    EXPECT_TRUE(report.DoseAutoSaveFileExist());
    // Saving switches the shared picture path to AutoSave, and both documents name their pictures
    // there, as the next checks show.
    EXPECT_EQ(ReportElement_rpt::EmbeddedFilePath, "/pim/reports/AutoSave/");
    const std::string autoHtml = root.read("/pim/reports/AutoSave/AutoSave.html");
    EXPECT_NE(autoHtml.find("<img src=/pim/reports/AutoSave/" + pic() + " "), std::string::npos);
    EXPECT_NE(root.read("/pim/reports/AutoSave/AutoSave.native").find("  GRAPH=/pim/reports/AutoSave/" + pic() + "\n"),
              std::string::npos);
    EXPECT_TRUE(isPicture("/pim/reports/AutoSave/" + pic()));

    // The target is outside /pim/reports, so the HTML refers to the picture by its bare name. The
    // native file is copied byte for byte and keeps its AutoSave path.
    EXPECT_EQ(report.RenameAutoSaveReport("/udisk/", "Site_1"), 0);
    EXPECT_EQ(root.read("/pim/bin/PDFRep.args"),
              "/pim/reports/AutoSave/AutoSave.native\n/pim/reports/AutoSave/AutoSave.pdf\n");
    EXPECT_EQ(root.read("/udisk/Site_1/Site_1.pdf"), "PDF\n");
    EXPECT_EQ(root.read("/udisk/Site_1/Site_1.native"), root.read("/pim/reports/AutoSave/AutoSave.native"));
    const std::string html = root.read("/udisk/Site_1/Site_1.html");
    EXPECT_NE(html.find("<img src=" + pic() + " "), std::string::npos);
    EXPECT_TRUE(isPicture("/udisk/Site_1/" + pic()));
    EXPECT_FALSE(root.exists("/udisk/Site_1/AutoSave.html"));

    // A second rename works from the same auto-saved copy, so the first one did not use it up.
    // Under /pim/reports the references carry the full path of the new folder.
    EXPECT_EQ(report.RenameAutoSaveReport("/pim/reports/", "kept"), 0);
    EXPECT_NE(root.read("/pim/reports/kept/kept.html").find("<img src=/pim/reports/kept/" + pic() + " "),
              std::string::npos);
    EXPECT_TRUE(isPicture("/pim/reports/kept/" + pic()));
    EXPECT_EQ(root.read("/pim/reports/kept/kept.pdf"), "PDF\n");

    // As with Clear, a name without a dot is left in the folder, while the documents and pictures
    // go.
    root.write("/pim/reports/AutoSave/nodot", "x");
    EXPECT_EQ(report.DeleteAutoSaveReport(), 0);
    EXPECT_FALSE(report.DoseAutoSaveFileExist());
    EXPECT_FALSE(root.exists("/pim/reports/AutoSave/" + pic()));
    EXPECT_TRUE(root.exists("/pim/reports/AutoSave/nodot"));
}

// A converter that never ends is stopped at its limit and collected; the
// folder is made from the auto-saved copy all the same.
TEST_F(ReportDocFolders, AConverterPastItsTimeIsStopped)
{
    // exec replaces the shell with sleep in the same process, so stopping the converter ends the
    // sleep as well and leaves no process behind it.
    root.write("/pim/bin/PDFRep", "#!/bin/sh\nexec sleep 60\n");
    fs::permissions(root.host("/pim/bin/PDFRep"), fs::perms::owner_all);
    const int limitMs = 300;
    // The limit is lowered to 300 ms to keep the test short. The elapsed time must reach it and
    // stay far below the 60 seconds of the sleep.
    ScopedGlobal<int> limit(RPT_PDFRepLimitMs, limitMs);
    Report_rpt report;
    report.AddElement(element());
    ASSERT_EQ(report.CreateAutoSaveReport(), 0);
    QElapsedTimer clock;
    clock.start();
    // The rename still reports success: a missing PDF does not stop the other files from being
    // delivered.
    EXPECT_EQ(report.RenameAutoSaveReport("/udisk/", "Site_1"), 0);
    EXPECT_GE(clock.elapsed(), limitMs);
    EXPECT_LT(clock.elapsed(), 30000);
    // waitpid gives -1 with ECHILD only when the process has no children at all. A result of 0
    // would mean one still runs, and a process id would mean one had ended without being
    // collected. Clearing errno first makes sure the value comes from this call.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child left running or unreaped";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(root.read("/udisk/Site_1/Site_1.native"), root.read("/pim/reports/AutoSave/AutoSave.native"));
}

TEST_F(ReportDocFolders, CopyReportFoldersAndRefusedNames)
{
    // One reference has a full path and one a bare name, so both forms go through the copy in each
    // direction.
    root.write("/pim/reports/old/old.html", "<p><img src=/pim/reports/old/1.png alt= \"M\" /><img src=2.png >");
    root.write("/pim/reports/old/1.png", "one");
    root.write("/pim/reports/old/2.png", "two");
    root.write("/pim/reports/old/old.pdf", "pdf");
    root.write("/pim/reports/old/old.native", "native");
    Report_rpt report;
    // The numbers select the store: 0 is /pim/reports and 1 is /udisk. The files named after the
    // report take the new name, while the pictures keep theirs.
    EXPECT_EQ(report.CopyReport(0, "old", 1, "new"), 0);
    EXPECT_EQ(root.read("/udisk/new/new.html"), "<p><img src=1.png alt= \"M\" /><img src=2.png >");
    EXPECT_EQ(root.read("/udisk/new/1.png"), "one");
    EXPECT_EQ(root.read("/udisk/new/2.png"), "two");
    EXPECT_EQ(root.read("/udisk/new/new.pdf"), "pdf");
    EXPECT_EQ(root.read("/udisk/new/new.native"), "native");

    EXPECT_EQ(report.CopyReport(1, "new", 0, "back"), 0);
    EXPECT_EQ(root.read("/pim/reports/back/back.html"),
              "<p><img src=/pim/reports/back/1.png alt= \"M\" /><img src=/pim/reports/back/2.png >");

    // Each name is tried as source and as target. With "../old" as the name, the folder would be
    // /pim/old on one store and /old on the other, and the checks below make sure that neither
    // appears.
    for (const char* bad : {"..", ".", "../old", "a/b"}) {
        EXPECT_EQ(report.CopyReport(0, bad, 1, "x"), -1) << bad;
        EXPECT_EQ(report.CopyReport(0, "old", 1, bad), -1) << bad;
    }
    EXPECT_FALSE(root.exists("/udisk/x"));
    EXPECT_FALSE(root.exists("/old"));
    EXPECT_FALSE(root.exists("/pim/old"));
}

TEST_F(ReportDocFolders, OlderFlatReportGetsSafeFolderName)
{
    // An older report lies loose in /pim/reports with its picture beside it, although the HTML
    // points into current. The picture is found by its file name, not by the path in the
    // reference.
    root.write("/pim/reports/flat.html", "<img src=/pim/reports/current/9.png >");
    root.write("/pim/reports/9.png", "nine");
    root.write("/pim/reports/flat.pdf", "pdf");
    root.write("/pim/reports/flat.native", "native");
    Report_rpt report;
    // The space and the exclamation mark are each replaced by an underscore, so "my report!"
    // becomes "my_report_" for the folder and the files in it.
    EXPECT_EQ(report.CopyOldRepot(0, "flat", 1, "my report!"), 0);
    EXPECT_EQ(root.read("/udisk/my_report_/my_report_.html"), "<img src=9.png >");
    EXPECT_EQ(root.read("/udisk/my_report_/9.png"), "nine");
    EXPECT_EQ(root.read("/udisk/my_report_/my_report_.pdf"), "pdf");
    EXPECT_EQ(root.read("/udisk/my_report_/my_report_.native"), "native");
    EXPECT_TRUE(report.HaveUSB());
    // HaveUSB follows the presence of the /udisk folder: it turns false as soon as the folder is
    // gone.
    fs::remove_all(root.host("/udisk"));
    EXPECT_FALSE(report.HaveUSB());
}

// ---------------------------------------------------------------------------

TEST(ReportDocHtml, ScanTable)
{
    struct Case {
        QString html;
        QStringList refs;
    };
    // The rows fix the scanner's exact rules. The tag must be lower case, but the .png ending may
    // be either case. Spaces and tabs around the parts are accepted. A reference runs to the next
    // blank or the end of the text, so quotes and a '>' without a blank before it become part of
    // it. Repeated references are listed each time.
    const std::vector<Case> cases = {
        {"<img src=/pim/reports/AutoSave/1.png alt= \"x\" />", {"/pim/reports/AutoSave/1.png"}},
        {"<IMG SRC=/a/b.png >", {}},
        {"<img src=/a/B.PNG >", {"/a/B.PNG"}},
        {"<img src=\"/a/b.png\" alt=x>", {"\"/a/b.png\""}},
        {"<  img\tsrc =  c.png>", {"c.png>"}},
        {"<img src=/a/b.gif>", {}},
        {"<img src=x.gif><img src=y.png z", {"x.gif><img src=y.png"}},
        {"text <img src=/a/b.png", {"/a/b.png"}},
        {"<img src=/a/b.pn", {}},
        {"<img src=a.png ><img src=a.png >", {"a.png", "a.png"}},
        {"no tags at all", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DHTMLHelper::GetPNGImageList(c.html), c.refs) << c.html.toStdString();

    QString folder, file;
    // Surrounding blanks and line ends are trimmed, and the folder keeps its trailing slash so
    // that a file name can be added directly. The second call shows that a name without a slash
    // empties the folder string.
    DHTMLHelper::SeperateFullFileName("  /pim/reports/x/r.html \n", &folder, &file);
    EXPECT_EQ(folder, "/pim/reports/x/");
    EXPECT_EQ(file, "r.html");
    DHTMLHelper::SeperateFullFileName("r.html", &folder, &file);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(file, "r.html");
}

TEST(ReportDocHtml, RewriteTable)
{
    struct Case {
        QString html, folder, expected;
    };
    // An empty folder gives bare names. The replacement covers the whole text, so the same path in
    // a paragraph changes too, and a reference that occurs twice gets its new folder once in each
    // place.
    const std::vector<Case> cases = {
        {"<img src=/pim/reports/AutoSave/1.png alt= \"M\" />", "", "<img src=1.png alt= \"M\" />"},
        {"<img src=/pim/reports/AutoSave/1.png alt= \"M\" />", "/udisk/site1/",
         "<img src=/udisk/site1/1.png alt= \"M\" />"},
        // A shorter reference does not hide the tag that follows.
        {"<img src=/pim/reports/AutoSave/1.png ><img src=/x/2.png >", "", "<img src=1.png ><img src=2.png >"},
        {"<img src=/a/1.png ><p>/a/1.png</p>", "/b/", "<img src=/b/1.png ><p>/b/1.png</p>"},
        {"<img src=/a/1.png ><img src=/a/1.png >", "", "<img src=1.png ><img src=1.png >"},
        {"<p>no pictures</p>", "/b/", "<p>no pictures</p>"},
    };
    for (const Case& c : cases) {
        QString html = c.html;
        DHTMLHelper::ChangePNGImagePath(&html, c.folder);
        EXPECT_EQ(html, c.expected) << c.html.toStdString();
    }
}

TEST(ReportDocHtml, RewriteFile)
{
    TestRoot root;
    root.write("/pim/reports/x/r.html", "<img src=/pim/reports/x/1.png >");
    EXPECT_EQ(DHTMLHelper::ChangePNGImagePathInFile("/pim/reports/x/r.html", "/udisk/y/"), 0);
    EXPECT_EQ(root.read("/pim/reports/x/r.html"), "<img src=/udisk/y/1.png >");
    EXPECT_EQ(DHTMLHelper::ChangePNGImagePathInFile("/pim/reports/x/none.html", ""), -1);
    // The old entry shows that the list is emptied even when the file cannot be read, so a caller
    // does not go on with stale names.
    QStringList list{"old"};
    DHTMLHelper::GetPNGImageListFromFile("/pim/reports/x/none.html", &list);
    EXPECT_TRUE(list.isEmpty());
    DHTMLHelper::GetPNGImageListFromFile("/pim/reports/x/r.html", &list);
    EXPECT_EQ(list, QStringList{"/udisk/y/1.png"});
}

TEST(ReportDocHtml, CopyWithAndWithoutBareNames)
{
    TestRoot root;
    // Two references share the name 7.png but give different folders. Both end up pointing at the
    // single copy taken from the source folder.
    const std::string report = "<img src=/pim/reports/AutoSave/7.png alt= \"M\" /><img src=/elsewhere/7.png >"
                               "<img src=/pim/reports/AutoSave/8.png >";
    root.write("/pim/reports/AutoSave/r.html", report);
    root.write("/pim/reports/AutoSave/7.png", "seven");
    // A decoy: 8.png exists in another folder but not beside the report, so it must not be picked
    // up.
    root.write("/elsewhere/8.png", "not taken");

    EXPECT_EQ(DHTMLHelper::CopyHTMLReportCorrecPngPath("r.html", "/pim/reports/AutoSave/", "/udisk/", true), 0);
    EXPECT_EQ(root.read("/udisk/r.html"), "<img src=7.png alt= \"M\" /><img src=7.png ><img src=8.png >");
    EXPECT_EQ(root.read("/udisk/7.png"), "seven");
    EXPECT_FALSE(root.exists("/udisk/8.png"));  // missing in the source: reported, still referenced

    // The target folder has to exist beforehand. The last call shows -2 for a missing target,
    // while a missing source report gives -1.
    fs::create_directories(root.host("/udisk/site1"));
    EXPECT_EQ(DHTMLHelper::CopyHTMLReportCorrecPngPath("r.html", "/pim/reports/AutoSave/", "/udisk/site1/", false), 0);
    EXPECT_EQ(root.read("/udisk/site1/r.html"),
              "<img src=/udisk/site1/7.png alt= \"M\" /><img src=/udisk/site1/7.png ><img src=/udisk/site1/8.png >");
    EXPECT_EQ(root.read("/udisk/site1/7.png"), "seven");
    // The rewriting is done on the copy, and the source report must stay exactly as it was.
    EXPECT_EQ(root.read("/pim/reports/AutoSave/r.html"), report);

    EXPECT_EQ(DHTMLHelper::CopyHTMLReportCorrecPngPath("none.html", "/pim/reports/AutoSave/", "/udisk/", true), -1);
    EXPECT_EQ(DHTMLHelper::CopyHTMLReportCorrecPngPath("r.html", "/pim/reports/AutoSave/", "/udisk/no/", true), -2);
}

TEST(ReportDocHtml, DeleteStaysInsideReportFolders)
{
    TestRoot root;
    // Pictures to delete come from the report text, so the list mixes ones inside the report
    // folders with ones that lead out: a direct path, a link and a path with "..".
    root.write("/pim/reports/old/old.html", "<img src=a.png ><img src=/pim/reports/old/b.png >"
                                            "<img src=/pim/reports/current/c.png ><img src=/pim/setups/d.png >"
                                            "<img src=/pim/reports/old/link.png ><img src=/pim/reports/../setups/e.png >");
    for (const char* f : {"/pim/reports/old/a.png", "/pim/reports/old/b.png", "/pim/reports/current/c.png",
                          "/pim/setups/d.png", "/pim/setups/e.png", "/pim/setups/f.png"})
        root.write(f, "x");
    // The link lies in the report folder but its target does not, and the target must survive the
    // deletion.
    fs::create_symlink(root.host("/pim/setups/f.png"), root.host("/pim/reports/old/link.png"));

    EXPECT_EQ(DHTMLHelper::DeletHTMLReportAndPNGs("/pim/reports/old/old.html"), 0);
    EXPECT_FALSE(root.exists("/pim/reports/old/old.html"));
    EXPECT_FALSE(root.exists("/pim/reports/old/a.png"));
    EXPECT_FALSE(root.exists("/pim/reports/old/b.png"));
    EXPECT_FALSE(root.exists("/pim/reports/current/c.png"));
    EXPECT_TRUE(root.exists("/pim/setups/d.png"));
    EXPECT_TRUE(root.exists("/pim/setups/e.png"));
    EXPECT_TRUE(root.exists("/pim/setups/f.png"));

    // A report on /udisk is deleted together with its picture in the same way, the bare name being
    // looked up beside the report.
    root.write("/udisk/r/r.html", "<img src=p.png >");
    root.write("/udisk/r/p.png", "p");
    DHTMLHelper::DeletHTMLReportAndPNGs("/udisk/r/r.html");
    EXPECT_FALSE(root.exists("/udisk/r/p.png"));
    EXPECT_FALSE(root.exists("/udisk/r/r.html"));
}
