// The report generator as a child process on fixture reports made with the
// program's own report database: what shows and what is left out, the
// pictures beside the HTML, the PDF, the report left unchanged, exit codes;
// and the PDF converter.
#include "RepGenInstall.h"
#include "tests/reports/ReportFixture.h"

#include "platform/Process.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string kOut = "/pim/reports/temp/";

int runRepGen(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/pim/bin/RepGen"};
    argv.insert(argv.end(), args.begin(), args.end());
    return platform::runProcess("/pim/bin/RepGen", argv);
}

// A real PNG of a given colour, written as a graph into the scratch folder.
std::string WritePng(const TestRoot& root, const char* name, Qt::GlobalColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    root.write(std::string("/pim/reports/temp/") + name, bytes.toStdString());
    return bytes.toStdString();
}

std::vector<std::string> FilesIn(const std::string& hostFolder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(hostFolder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RepGen : public ReportTest {
public:
    void SetUp() override
    {
        ReportTest::SetUp();
        installRepGen(root);
    }

    // Shown: sector "North" with an interference sweep, a PIM & RL set-up
    // with one shown and one hidden reading, a vs-time set-up with a graphed
    // reading, a hidden sweep and a set-up without readings. Hidden: sector
    // "South" with its sweep.
    void MakeFixture()
    {
        EnterSite("Main <St> & \"1\"");
        AddSector("North", "F<1>");
        sweepPng = WritePng(root, "s1.png", Qt::red);
        _RSSIvsFreq_ s = Sweep("Sweep shown", "s1.png");
        ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&s), 0);
        _PIM_RLoss_ setup = Setup();
        ASSERT_EQ(SQLREP_Add_PIM_RLoss(&setup), 0);
        _PIM_RLOSS_POINT p1 = Point("Reading shown");
        p1.PassFail = 3;
        ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&p1), 0);
        _PIM_RLOSS_POINT p2 = Point("Reading hidden");
        ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&p2), 0);
        _PIM_RLoss_ vsTime = Setup(1935.0, 1);
        ASSERT_EQ(SQLREP_Add_PIM_RLoss_vs_Time(&vsTime), 0);
        timePng = WritePng(root, "t1.png", Qt::blue);
        _PIM_RLOSS_POINT p3 = Point("Timed reading", "t1.png");
        p3.PassFail = 1;
        p3.PIMvsTime = 1;
        p3.DisplayGraph = 1;
        ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point_vs_Time(&p3), 0);
        WritePng(root, "s2.png", Qt::green);
        _RSSIvsFreq_ hidden = Sweep("Sweep hidden", "s2.png");
        ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&hidden), 0);
        _PIM_RLoss_ empty = Setup(1940.0);
        SQLREP_PRL_NeedNewTestInfo = 1;
        ASSERT_EQ(SQLREP_Add_PIM_RLoss(&empty), 0);
        AddSector("South");
        WritePng(root, "s3.png", Qt::green);
        _RSSIvsFreq_ south = Sweep("South sweep", "s3.png");
        ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&south), 0);
        Look look(host());
        look.exec("UPDATE PIM_RLoss_Point SET Deleted = 1 WHERE TestPoint = 'Reading hidden'");
        look.exec("UPDATE RSSIvsFreq SET Deleted = 1 WHERE TestPoint = 'Sweep hidden'");
        look.exec("UPDATE Sectors SET Deleted = 1 WHERE Sector = 'South'");
        // The scratch folder holds only what the generator writes.
        for (const char* f : {"s1.png", "s2.png", "s3.png", "t1.png"})
            fs::remove(root.host(std::string("/pim/reports/temp/") + f));
    }

    std::string sweepPng, timePng;
};

}  // namespace

TEST_F(RepGen, WritesTheShownContentsWithPicturesAndPdfAndLeavesTheReportAlone)
{
    MakeFixture();
    const std::string before = root.read(kActive);
    ASSERT_EQ(runRepGen({kActive, kOut, "rep", "-HR", "-P"}), 0);
    EXPECT_EQ(root.read(kActive), before);

    const std::string html = root.read(kOut + "rep.html");
    EXPECT_NE(html.find("Test Report"), std::string::npos);
    EXPECT_NE(html.find("Main &lt;St&gt; &amp; &quot;1&quot;"), std::string::npos);
    EXPECT_EQ(html.find("<St>"), std::string::npos);
    EXPECT_NE(html.find("Sector: North, Feeder: F&lt;1&gt;"), std::string::npos);
    for (const char* gone : {"Reading hidden", "Sweep hidden", "South", "1940.0"})
        EXPECT_EQ(html.find(gone), std::string::npos) << gone;
    // Shown tests in the order of recording, with their results on colour.
    const size_t sweep = html.find("Sweep shown"), reading = html.find("Reading shown"),
                 timed = html.find("Timed reading");
    ASSERT_NE(sweep, std::string::npos);
    ASSERT_NE(reading, std::string::npos);
    ASSERT_NE(timed, std::string::npos);
    EXPECT_LT(sweep, reading);
    EXPECT_LT(reading, timed);
    EXPECT_NE(html.find("<b>Marginal</b>"), std::string::npos);
    EXPECT_NE(html.find("<b>Fail</b>"), std::string::npos);
    EXPECT_NE(html.find("<b>Pass</b>"), std::string::npos);
    EXPECT_NE(html.find("-95.0 dBm @ 1880.3 MHz"), std::string::npos);

    // Pictures by bare names beside the HTML, with the stored bytes.
    EXPECT_NE(html.find("src=\"rep_RSSIvsFreq_1.png\""), std::string::npos);
    EXPECT_NE(html.find("src=\"rep_PIM_RLoss_Point_3.png\""), std::string::npos);
    EXPECT_EQ(root.read(kOut + "rep_RSSIvsFreq_1.png"), sweepPng);
    EXPECT_EQ(root.read(kOut + "rep_PIM_RLoss_Point_3.png"), timePng);
    EXPECT_EQ(root.read(kOut + "rep.pdf").substr(0, 5), "%PDF-");
    // Nothing else is left in the folder: no temporary files.
    EXPECT_EQ(FilesIn(root.host(kOut)),
              (std::vector<std::string>{"rep.html", "rep.pdf", "rep_PIM_RLoss_Point_3.png", "rep_RSSIvsFreq_1.png"}));
}

TEST_F(RepGen, VsTimeGraphsNeedBothShowFlags)
{
    MakeFixture();
    Look(host()).exec("UPDATE PIM_RLoss SET DisplayGraphs = 0 WHERE PIMvsTime = 1");
    ASSERT_EQ(runRepGen({kActive, kOut, "temp", "-H"}), 0);
    const std::string html = root.read(kOut + "temp.html");
    EXPECT_NE(html.find("Timed reading"), std::string::npos);
    EXPECT_EQ(html.find("PIM_RLoss_Point"), std::string::npos);
    EXPECT_FALSE(root.exists(kOut + "temp_PIM_RLoss_Point_3.png"));
    EXPECT_FALSE(root.exists(kOut + "temp.pdf"));
}

TEST_F(RepGen, ArgumentsAndInputsGiveTheirExitCodes)
{
    root.write("/pim/reports/text.report", "just some text, not a report\n");
    {
        Look other(root.host("/pim/reports/other.report"));
        other.exec("CREATE TABLE X (ID INTEGER)");
    }
    fs::create_directories(root.host("/pim/reports/folder.report"));
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, 2},
        {{kActive, kOut, "base"}, 2},                 // no option
        {{kActive, kOut, "base", "-X"}, 2},           // unknown option
        {{kActive, "/pim/reports/temp", "b", "-H"}, 2},  // folder without "/"
        {{kActive, kOut, "a/b", "-H"}, 2},            // base with a folder
        {{kActive, kOut, "", "-H"}, 2},
        {{"/pim/reports/none.report", kOut, "b", "-H"}, 1},
        {{"/pim/reports/text.report", kOut, "b", "-H"}, 1},
        {{"/pim/reports/other.report", kOut, "b", "-H"}, 1},
        {{"/pim/reports/folder.report", kOut, "b", "-H"}, 1},
        {{kActive, "/pim/reports/missing/", "b", "-H"}, 1},
        {{kActive, kOut, "-H", "-H"}, 0},  // the first three are never options
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(runRepGen(c.args), c.status) << shown;
    }
    // Only the last case wrote anything.
    EXPECT_EQ(FilesIn(root.host(kOut)), std::vector<std::string>{"-H.html"});
}

TEST_F(RepGen, DrawsOffscreenWhateverPlatformItInherits)
{
    const char* old = std::getenv("QT_QPA_PLATFORM");
    const std::string saved = old ? old : "";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("DISPLAY");
    const int status = runRepGen({kActive, kOut, "temp", "-P"});
    if (old)
        setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(root.read(kOut + "temp.pdf").substr(0, 5), "%PDF-");
}

TEST_F(RepGen, PdfRepConvertsANativeReport)
{
    root.write("/pim/reports/AutoSave/AutoSave.native", "#SiteInfo\n  Company=A<B>\n  Site=S\n#END\n\n");
    const std::string in = "/pim/reports/AutoSave/AutoSave.native", out = "/pim/reports/AutoSave/AutoSave.pdf";
    EXPECT_EQ(platform::runProcess("/pim/bin/PDFRep", {"/pim/bin/PDFRep", in, out}), 0);
    EXPECT_EQ(root.read(out).substr(0, 5), "%PDF-");
    fs::remove(root.host(out));
    EXPECT_EQ(platform::runProcess("/pim/bin/PDFRep", {"/pim/bin/PDFRep", "/pim/none.native", out}), 1);
    EXPECT_EQ(platform::runProcess("/pim/bin/PDFRep", {"/pim/bin/PDFRep", in}), 2);
    EXPECT_FALSE(root.exists(out));
}

// An output name that is a symbolic link is refused: the link's target, a
// file elsewhere, keeps its bytes, and so does the link.
TEST_F(RepGen, NeverWritesThroughALinkOfAnOutputName)
{
    root.write("/elsewhere/victim.txt", "precious");
    const std::string target = root.host("/elsewhere/victim.txt");
    fs::create_directories(root.host("/udisk/out"));
    for (const char* link : {"lnk.html", "lnk.pdf"}) {
        SCOPED_TRACE(link);
        for (const auto& e : fs::directory_iterator(root.host("/udisk/out")))
            fs::remove(e.path());
        fs::create_symlink(target, root.host(std::string("/udisk/out/") + link));
        EXPECT_EQ(runRepGen({kActive, "/udisk/out/", "lnk", "-HR", "-P"}), 1);
        EXPECT_EQ(root.read("/elsewhere/victim.txt"), "precious");
        EXPECT_TRUE(fs::is_symlink(root.host(std::string("/udisk/out/") + link)));
    }
    const std::string out = "/pim/reports/AutoSave/x.pdf";
    root.write("/pim/reports/AutoSave/x.native", "#SiteInfo\n  Site=S\n#END\n\n");
    fs::create_symlink(target, root.host(out));
    EXPECT_EQ(platform::runProcess("/pim/bin/PDFRep", {"/pim/bin/PDFRep", "/pim/reports/AutoSave/x.native", out}), 1);
    EXPECT_EQ(root.read("/elsewhere/victim.txt"), "precious");
}

// What the generator writes, and so its time, grows with the text of the
// report, no faster: a company text four times as long gives a PDF about
// four times as large (drawn whole on every page it reached, it grew with
// the square of the text).
TEST_F(RepGen, OutputGrowsNoFasterThanTheText)
{
    EnterSite("Site");
    AddSector("North");
    auto pdfWith = [&](int chars) {
        // Words with characters that need escaping, as long texts hold them.
        const std::string text = "replace(hex(zeroblob(" + std::to_string(chars / 10) + ")), '00', 'ab <&> c ')";
        Look(host()).exec("UPDATE SiteRepInfo SET Company = " + text);
        EXPECT_EQ(runRepGen({kActive, kOut, "long", "-HR", "-P"}), 0);
        // The HTML holds the whole text in its row.
        EXPECT_NE(root.read(kOut + "long.html").find("<td>ab &lt;&amp;&gt; c ab"), std::string::npos);
        return double(root.read(kOut + "long.pdf").size());
    };
    const double small = pdfWith(150000);
    const double large = pdfWith(600000);
    EXPECT_GT(large, 2.0 * small);
    EXPECT_LT(large, 6.0 * small) << small << " bytes, then " << large;
}
