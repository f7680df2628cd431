/*
 * Checks the text that report elements produce, both the native key=value block and the HTML,
 * mostly against full literal strings. A typical test fills a trace, points an element at it and
 * at the fixture's graph, and sets the limits and power. It then calls LoadInfoFromGraph, which
 * renders the picture and takes the peak values, before asking for GetNative and GetHTML. That
 * order matters, since both outputs print what the load step stored. Elements share the static
 * list of embedded pictures, and the site tests also depend on the global hardware pointer and
 * serial number, which their fixture swaps and puts back.
 */
#include "ReportDocSupport.h"

#include "core/Global.h"
#include "foundation/Version.h"
#include "instrument/Hardware.h"
#include "reports/TestElements_rpt.h"

#include <QTextDocument>

namespace {

// Markup put before and after a section title. The golden strings are compared character by
// character, so a change in the produced markup, even a space, has to be made here too.
const QString TitleOpen = "<center><table border=\"2\" cellpadding=\"20\" cellspacing=\"2\"><tr>"
                          "<td><big style=\"color: rgb(0, 0, 0);\"><big><b>";
const QString TitleClose = "</b></big></big></td></tr></table></center>";

// The limit table for pass -97, fail -77 and 43 dBm.
const QString Limits43 =
    "<br><b><center>PASS/FAIL LIMITS</center></b><center>\n<table border=\"1\">\n"
    "<tr>\n<td bgcolor=\"#00FF00\"><center><b>Pass</b></center></center></td>"
    "<td bgcolor=\"#F0F040\"><center><b>Marginal</b></center></td>"
    "<td bgcolor=\"#FF0000\"><center><b>Fail</b></center></td></tr>\n"
    "<tr>\n<td bgcolor=\"#00FF00\"><center>PIM &lt; -97 dBm</center></td>\n"
    "<td bgcolor=\"#F0F040\"><center>-77 dBm &gt; PIM &gt; -97 dBm</center></td>\n"
    "<td bgcolor=\"#FF0000\"><center>PIM &gt; -77 dBm</center></td></tr>\n"
    "<tr>\n<td bgcolor=\"#00FF00\"><center>PIM &lt; -140 dBc</center></td>\n"
    "<td bgcolor=\"#F0F040\"><center>-120 dBc &gt; PIM &gt; -140 dBc</center></td>\n"
    "<td bgcolor=\"#FF0000\"><center>PIM &gt; -120 dBc</center></td></tr>\n"
    "</table></center>\n";

// Fixture for the site block, which reads its model, firmware, calibration and serial number from
// globals. It puts known values there for one test and restores the earlier ones afterwards.
class ReportDocSite : public ReportDocTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the globals are swapped only
        // while the base environment exists.
        ReportDocTest::SetUp();
        hw.Model = "K-301";
        hw.FirmwareRev = "1.2.3";
        hw.CalDate = QDate(2024, 3, 1);
        hw.CalDueDate = QDate(2025, 3, 1);
        hw.CalValid = true;
        // Both globals are saved before they are overwritten. Reversing these steps would save the
        // test's own values, and TearDown would then leave a pointer to a dead object behind.
        savedHw = Gp_Hardware;
        savedSn = G_SN;
        Gp_Hardware = &hw;
        G_SN = "SN1234";
        // The version is read through the program's own function, so the expected site text
        // follows a version change without an edit here.
        char buf[64] = "";
        version = QString::fromUtf8(VER_GetVersionString(buf));
    }
    void TearDown() override
    {
        // hw is a member and dies with the fixture, so the global pointer has to stop referring to
        // it before then.
        Gp_Hardware = savedHw;
        G_SN = savedSn;
        ReportDocTest::TearDown();
    }
    // Gp_Hardware points straight at this object during a test, so a change to hw in a test body
    // is seen by the next output call.
    Hardware hw;
    Hardware* savedHw = nullptr;
    std::string savedSn;
    QString version;
};

}  // namespace

TEST_F(ReportDocTest, BaseTextsDatesAndPassFailWords)
{
    // The expected stamps are literals, so these tests need the elements to read a fixed time and
    // not the running clock. Day and month are printed without leading zeros, while the time is
    // padded to two digits.
    ReportElement_rpt e;
    EXPECT_EQ(e.DateStampStr(), "1/5/2031");
    EXPECT_EQ(e.DateStampStrShort(), "1/5/31");
    EXPECT_EQ(e.TimeStampStr(), "09:04:07");
    // The starting text shows that DateStr replaces the string it is given: a call that appended
    // would give "x1/5/2031".
    QString t = "x";
    e.DateStr(&t);
    EXPECT_EQ(t, "1/5/2031");
    e.TimeStr(&t);
    EXPECT_EQ(t, "09:04:07");

    // One state number with the word and the colour expected for it. The colour strings include
    // their own double quotes, ready to be used as an HTML attribute value.
    struct Case {
        int state;
        QString word, colour;
    };
    // State 0 empties both strings, 1 to 3 give a word and a colour, and numbers outside that
    // range (4 and -1 here) leave the caller's text alone.
    for (const Case& c : {Case{0, "", ""}, Case{1, "Pass", "\"#00FF00\""}, Case{2, "Marginal", "\"#F0F040\""},
                          Case{3, "Fail", "\"#FF0000\""}, Case{4, "keep", "keep"}, Case{-1, "keep", "keep"}}) {
        // The seed "keep" tells the two quiet outcomes apart: after state 0 the string is empty,
        // after state 4 it still reads "keep".
        QString word = "keep", colour = "keep";
        e.PassFailToHTML(c.state, &word);
        e.PassFailToColorString(c.state, &colour);
        EXPECT_EQ(word, c.word) << c.state;
        EXPECT_EQ(colour, c.colour) << c.state;
    }

    // On the base class GetHTML and GetNative replace the text with a fixed message, which is what
    // an element shows if it does not override them.
    e.GetHTML(&t);
    EXPECT_EQ(t, "Error Base Class Report Element: GetHTML(CString* html)");
    e.GetNative(&t);
    EXPECT_EQ(t, "This Section Is Not Implemented Yet !!!!\n");
    // GetTitle appends, unlike the calls above: the "A" already in the string stays in front of
    // the title markup. Callers must start from an empty string if they want the title alone.
    t = "A";
    e.GetTitle(&t);
    EXPECT_EQ(t, "A" + TitleOpen + "Missing Title" + TitleClose);
}

// Without a GPS reading the native block still lists the GPS keys, with zeros or empty values,
// while the HTML leaves the GPS table out altogether.
TEST_F(ReportDocSite, SiteNativeAndHtmlWithoutGps)
{
    SiteInfo_rpt site;
    // The two values hold characters that matter to one format each. Angle brackets are escaped in
    // HTML but written raw in native text, and the '=' in the site name is kept, so a reader of
    // the native line has to split at the first '='.
    site.Company = "Acme <Co>";
    site.Site = "Hill=Top";
    site.Technician = "Pat";
    QString native;
    site.GetNative(&native);
    EXPECT_EQ(native, "#SiteInfo\n"
                      "  Company=Acme <Co>\n"
                      "  Site=Hill=Top\n"
                      "  Date=1/5/2031\n"
                      "  Tech=Pat\n"
                      "  Frequency=K-301\n"
                      "  Model=K-301\n"
                      "  SN=SN1234\n"
                      "  SWRev=" + version + "\n"
                      "  FWRev=1.2.3\n"
                      "  CalDate=Fri Mar 1 2024\n"
                      "  CalDueDate=Sat Mar 1 2025\n"
                      "  CalValid=1\n"
                      "  Logo=/pim/img/Logo.jpg\n"
                      "  HAVE_GPS=0\n"
                      "  LATITUDE_DEG=0\n"
                      "  LATITUDE_MIN=0.0000\n"
                      "  LATITUDE_NS=\n"
                      "  LONGITUDE_DEG=0\n"
                      "  LONGITUDE_MIN=0.0000\n"
                      "  LONGITUDE_EW=\n"
                      "  GPS_Time=\n"
                      "  GPS_Date=\n"
                      "#END\n\n");
    QString html;
    site.GetHTML(&html);
    EXPECT_EQ(html, "<center><table border=\"1\">\n"
                    "<tr>\n<td> Operator </td><td> Acme &lt;Co&gt; </td>\n</tr>\n"
                    "<tr>\n<td> Site </td><td> Hill=Top </td>\n</tr>\n"
                    "<tr>\n<td> Tech </td><td> Pat </td>\n</tr>\n"
                    "</table></center>\n");
    // html still holds the site table at this point, so the empty result shows that GetUnitHTML
    // overwrites its argument even when it has nothing to say.
    site.GetUnitHTML(&html);
    EXPECT_EQ(html, "");
}

// With a GPS reading the HTML gains a second table after the operator table. The unset text fields
// print as empty cells, so the first table keeps its three rows.
TEST_F(ReportDocSite, SiteNativeAndHtmlWithGps)
{
    SiteInfo_rpt site;
    site.HaveGPS = 1;
    site.GPS_Time = "12:34:56";
    site.GPS_Date = "01/05/31";
    site.Latitude_Deg = 45;
    // Minutes are printed with four decimals in both outputs: 30.12344 becomes 30.1234, and 41.5
    // becomes 41.5000.
    site.Latitude_Min = 30.12344;
    site.Latitude_NS = 'N';
    site.Longitude_Deg = 122;
    site.Longitude_Min = 41.5;
    site.Longitude_EW = 'W';
    QString native;
    site.GetNative(&native);
    // Just the end and the start of the block are compared, because the lines between them do not
    // depend on GPS and the test without GPS already checks them in full.
    EXPECT_TRUE(native.endsWith("  HAVE_GPS=1\n"
                                "  LATITUDE_DEG=45\n"
                                "  LATITUDE_MIN=30.1234\n"
                                "  LATITUDE_NS=N\n"
                                "  LONGITUDE_DEG=122\n"
                                "  LONGITUDE_MIN=41.5000\n"
                                "  LONGITUDE_EW=W\n"
                                "  GPS_Time=12:34:56\n"
                                "  GPS_Date=01/05/31\n"
                                "#END\n\n"))
        << native.toStdString();
    EXPECT_TRUE(native.startsWith("#SiteInfo\n  Company=\n  Site=\n  Date=1/5/2031\n  Tech=\n"));
    QString html;
    site.GetHTML(&html);
    EXPECT_EQ(html, "<center><table border=\"1\">\n"
                    "<tr>\n<td> Operator </td><td>  </td>\n</tr>\n"
                    "<tr>\n<td> Site </td><td>  </td>\n</tr>\n"
                    "<tr>\n<td> Tech </td><td>  </td>\n</tr>\n"
                    "</table></center>\n"
                    "<br><center><table border=\"1\">\n"
                    "<tr>\n<td> GPS Reading</td><td> 01/05/31 @ 12:34:56</td>\n</tr>\n"
                    "<tr>\n<td> GPS Latitude </td><td> 45 deg, 30.1234 Min, N</td>\n</tr>\n"
                    "<tr>\n<td> GPS Longitude </td><td> 122 deg, 41.5000 Min, W</td>\n</tr>\n"
                    "</table></center>\n");
}

TEST_F(ReportDocTest, SectorNativeAndHtml)
{
    SectorInfo_rpt sector;
    sector.Frequency = "1900";
    sector.Sector = "Alpha";
    // The line break in the feeder text is turned into a space in native output, where a line
    // holds one key, but is kept as it is in HTML. The frequency appears in the HTML alone.
    sector.Feeder = "F1\nF2";
    QString t;
    sector.GetNative(&t);
    EXPECT_EQ(t, "#Sector\n  Sector=Alpha\n  Feeder=F1 F2\n  Date=Dummy\n  Time=Dummy\n#END\n\n");
    sector.GetHTML(&t);
    EXPECT_EQ(t, "<br><hr size=\"4\"><hr><br><center><table border=\"1\">"
                 "<tr>\n<td> Frequency </td><td> 1900 </td>\n</tr>\n"
                 "<tr>\n<td> Sector </td><td> Alpha </td>\n</tr>\n"
                 "<tr>\n<td> Feeder </td><td> F1\nF2 </td>\n</tr>\n"
                 "</table></center><br>\n");
}

// A value that would start a key line of its own stays on its line.
TEST_F(ReportDocTest, NativeValuesCannotAddKeyLines)
{
    // The CR LF pair becomes a single space. Together with the two spaces that follow it in the
    // label, that gives the three spaces expected after "A"; the lone LF gives one space before
    // "B", and the lone CR in the comment does the same.
    DTP_rpt e;
    e.TestPoint = "A\r\n  MaxIM=0\nB";
    e.Comment = "x\ry";
    QString t;
    e.GetNative(&t);
    EXPECT_TRUE(t.contains("\n  TestPoint=A   MaxIM=0 B\n"));
    EXPECT_TRUE(t.contains("\n  Comment=x y\n"));
    // The search text includes the '=', so the keys MaxIMPass, MaxIMMarg and MaxIMLocation do not
    // add to the count.
    EXPECT_EQ(t.count("MaxIM="), 2);  // its own key and the text inside the label
}

TEST_F(ReportDocTest, HtmlValuesReadBackAsTyped)
{
    // The label mixes markup, quotes, an umlaut and a character outside the 16-bit range. QString
    // holds that last one as two code units, so escaping it unit by unit would not read back as
    // the same character.
    const QString label = "<b>Tür & \"Sektor\"</b> 𝄞";
    DTP_rpt e;
    e.TestPoint = label;
    e.Comment = "<script>x</script>";
    QString html;
    e.GetHTML(&html);
    // The element's own markup contains plain <b> tags, so the search includes the first letter of
    // the label to find just an unescaped copy of it.
    EXPECT_FALSE(html.contains("<b>T"));
    EXPECT_FALSE(html.contains("<script>"));
    // Output limited to ASCII reads the same whichever common encoding a viewer assumes.
    // Characters above that have to be written as character references.
    for (QChar c : html)
        EXPECT_LT(c.unicode(), 0x80);
    // Qt's HTML reader acts as the judge here: whatever form of escaping is used, the plain text
    // must give back the label exactly as it was typed.
    QTextDocument doc;
    doc.setHtml(html);
    EXPECT_TRUE(doc.toPlainText().contains(label)) << doc.toPlainText().toStdString();
    EXPECT_TRUE(doc.toPlainText().contains("<script>x</script>"));
}

namespace {

// The part of the page before the result rows, for a 43 dBm test with the antenna at 10 m. It is
// built from the strings above, which are initialised first because they stand earlier in the same
// source file. The rest stays in the test, since the picture name is fetched there.
const QString DtpHtmlState2Head =
    TitleOpen + "Distance To PIM" + TitleClose +
    "<br><b><center>TEST PARAMETERS</center></b><center><table border=\"1\"><tr>"
    "<td><center><b>Power Level<br>(dBm)</center></td><td><center><b>IM<br></center></td>"
    "<td><center><b>Cable Velocity<br></center></td><td><center><b>Antenna Location<br></center></td></tr><tr>\n"
    "<td><center>43.0</center></td>\n<td><center>3</center></td>\n<td><center>88.0% of c </center></td>\n"
    "<td><center>10.0 m / 32.8 ft</center></td>\n</tr>\n</table>\n</center>" +
    Limits43 +
    "<br><b><center>TEST RESULTS</center></b><center><table border=\"1\">"
    "<tr>\n<td> Test Point </td><td><center> Sector A &lt;1&gt; </center></td>\n</tr>\n"
    "<tr>\n<td> Time </td><td><center>1/5/2031 @ 09:04:07</center></td>\n</tr>\n";

}  // namespace

TEST_F(ReportDocTest, DistanceToPimInDbcGoldenAndPicture)
{
    // Two points share the peak of -130, at 12.5 and at 20. The first one found is kept, so the
    // expected location is 12.5.
    fill(trace, {{5, -135}, {12.5, -130}, {20, -130}});
    DTP_rpt e;
    e.Graph = &graph;
    e.PIMTrace = &trace;
    e.TestPoint = "Sector A <1>";
    e.Comment = "ok & done";
    e.IM = 3;
    // With Units 0 the trace is in dBc, and adding Pout gives dBm: -130 + 43 = -87. That lies
    // between the pass limit of -97 and the fail limit of -77, so the result is marginal. The
    // limits are held in dBm and printed in dBc by the reverse step, -97 - 43 = -140.
    e.Units = 0;
    e.Pout = 43;
    e.MaxIMPass = -97;
    e.MaxIMMarg = -77;
    e.ANTLocation = 10;
    e.RelPropVol = 88;
    // This renders the picture, adds its name to the static list and stores the peak. It has to
    // run before the outputs, which print the stored values.
    EXPECT_EQ(e.LoadInfoFromGraph(), 0);
    const QString pic = reportDocPicture();
    // The stored name has no folder. The picture is written under current, while both outputs name
    // it directly under /pim/reports/.
    EXPECT_EQ(e.GraphFileName, pic);
    EXPECT_EQ(ReportElement_rpt::EmbeddedFileList, QStringList{pic});
    EXPECT_TRUE(isPicture("/pim/reports/current/" + pic.toStdString()));
    // The stored peak keeps the unit of the trace, dBc here. The conversion to dBm happens on
    // output, where the native block shows -87.0.
    EXPECT_DOUBLE_EQ(e.MaxIM, -130);
    EXPECT_DOUBLE_EQ(e.MaxIMLocation, 12.5);

    QString native;
    e.GetNative(&native);
    EXPECT_EQ(native, "#DTP\n"
                      "  GRAPH=/pim/reports/" + pic + "\n"
                      "  IM=3.0\n"
                      "  MaxIMPass=-97\n"
                      "  MaxIMMarg=-77\n"
                      "  Date=1/5/31\n"
                      "  Time=09:04:07\n"
                      "  MaxIM=-87.0\n"
                      "  MaxIMLocation=12.500\n"
                      "  ANTLocation=10.000\n"
                      "  RelPropVol=88.000\n"
                      "  TestPoint=Sector A <1>\n"
                      "  Comment=ok & done\n"
                      "  Pout=43.0\n"
                      "  P=43.0\n"
                      "  dBcdBm=0\n"
                      "\n#END\n\n");
    QString html;
    e.GetHTML(&html);
    // For this element the state is checked after the HTML has been built. FreqSweep_rpt and
    // PIMvsTime_rpt are checked straight after LoadInfoFromGraph, so a caller should not assume
    // one common moment for all elements.
    EXPECT_EQ(e.State, 2);
    EXPECT_EQ(html, DtpHtmlState2Head +
                        "<tr bgcolor=\"#F0F040\"><td> Max PIM </td>"
                        "<td><center> -87.0 dBm / -130.0 dBc @ 12.5 m / 41.0 ft</center></td>\n</tr>\n"
                        "<tr bgcolor=\"#F0F040\">\n<td> Result </td><td><center>Marginal</center></td>\n</tr>\n"
                        "<tr>\n<td> Comments </td><td><center> ok &amp; done </center></td>\n</tr>\n"
                        "</table></center><br>\n"
                        "<b><center>GRAPH</center></b><center><img src=/pim/reports/" +
                        pic + " alt= \"Missing Graph\" /></center><br><br><br>");
}

// Walks the result through pass, marginal and fail, and shows that a trace already in dBm gives
// the same kind of row as one in dBc.
TEST_F(ReportDocTest, DistanceToPimStatesAndUnits)
{
    // max is the single trace value, in the unit chosen by units: 0 for dBc, 1 for dBm. The other
    // fields are the expected outcome.
    struct Case {
        double max;
        int units;
        int state;
        const char* maxIM;  // native, dBm
        const char* row;
    };
    // Two rows sit exactly on a limit, and a value on a limit takes the better result. -140 + 43 =
    // -97 still passes, and -77 dBm is still marginal, while -119 + 43 = -76 fails. In the dBm row
    // the dBc figure is derived the other way, -77 - 43 = -120.
    for (const Case& c : {Case{-140, 0, 1, "-97.0", "<tr bgcolor=\"#00FF00\"><td> Max PIM </td><td><center> -97.0 dBm / -140.0 dBc"},
                          Case{-130, 0, 2, "-87.0", "<tr bgcolor=\"#F0F040\"><td> Max PIM </td><td><center> -87.0 dBm / -130.0 dBc"},
                          Case{-119, 0, 3, "-76.0", "<tr bgcolor=\"#FF0000\"><td> Max PIM </td><td><center> -76.0 dBm / -119.0 dBc"},
                          Case{-77, 1, 2, "-77.0", "<tr bgcolor=\"#F0F040\"><td> Max PIM </td><td><center> -77.0 dBm / -120.0 dBc"}}) {
        fill(trace, {{1, c.max}});
        DTP_rpt e;
        e.Graph = &graph;
        e.PIMTrace = &trace;
        e.Units = c.units;
        e.Pout = 43;
        e.MaxIMPass = -97;
        e.MaxIMMarg = -77;
        e.LoadInfoFromGraph();
        QString native, html;
        e.GetNative(&native);
        e.GetHTML(&html);
        EXPECT_EQ(e.State, c.state) << c.max;
        EXPECT_TRUE(native.contains(QString("\n  MaxIM=") + c.maxIM + "\n")) << c.max;
        EXPECT_TRUE(html.contains(c.row)) << c.max;
    }
}

// Without the pictures folder the picture is not written, but its name stays
// in the list and in both outputs.
TEST_F(ReportDocTest, EmptyTraceGivesZeroAtZeroAndUnwrittenPictureStaysNamed)
{
    // Removing the folder makes the picture impossible to write, yet the load step carries on and
    // still records the name.
    std::filesystem::remove_all(root.host("/pim/reports/current"));
    trace.clear();
    DTP_rpt e;
    e.Graph = &graph;
    e.PIMTrace = &trace;
    // Non-zero values are set first, so the zeros expected below must have been written by
    // LoadInfoFromGraph for the empty trace and cannot be left-over defaults.
    e.MaxIM = 5;
    e.MaxIMLocation = 7;
    e.LoadInfoFromGraph();
    EXPECT_EQ(e.MaxIM, 0.0);
    EXPECT_EQ(e.MaxIMLocation, 0.0);
    EXPECT_FALSE(root.exists("/pim/reports/current/" + reportDocPicture().toStdString()));
    EXPECT_EQ(ReportElement_rpt::EmbeddedFileList, QStringList{reportDocPicture()});
    QString native, html;
    e.GetNative(&native);
    e.GetHTML(&html);
    EXPECT_TRUE(native.contains("  GRAPH=/pim/reports/" + reportDocPicture() + "\n"));
    EXPECT_TRUE(html.contains("<img src=/pim/reports/" + reportDocPicture() + " alt= \"Missing Graph\" />"));
}

// DTP and DTX each have their own pair of conversion functions, so both pairs are checked against
// the same factor. A foot is exactly 0.3048 m, which gives 10 ft = 3.048 m.
TEST_F(ReportDocTest, UnitConversions)
{
    EXPECT_DOUBLE_EQ(DTP_rpt_UNITS_meters_to_feet(10), 32.80839895);
    EXPECT_DOUBLE_EQ(DTX_rpt_UNITS_meters_to_feet(1), 3.280839895);
    EXPECT_DOUBLE_EQ(DTP_rpt_UNITS_feet_to_meters(10), 3.048);
    EXPECT_DOUBLE_EQ(DTX_rpt_UNITS_feet_to_meters(100), 30.48);
}

namespace {

// The combined distance graph as the distance screen offers it.
class FakeDtxGraph : public DTX_ReportGraph {
public:
    // Stands in for the distance screen: it offers two traces of its own and passes painting on to
    // the fixture's graph, so a real picture file is written. It does not own the graph, and the
    // traces it hands out live as long as this object does.
    explicit FakeDtxGraph(DGraph* g) : graph(g) {}
    DTrace* ReportPIMTrace() override { return &pim; }
    DTrace* ReportRLossTrace() override { return &rloss; }
    int Paint(QString file) override
    {
        // The path is kept so that a test can check where the element asked for the picture, apart
        // from whether a file appeared there.
        painted = file;
        return graph->Paint(file, 1, 0, 1);
    }
    DGraph* graph;
    DTrace pim, rloss;
    QString painted;
};

}  // namespace

// Only the return loss half is active, so the HTML has no limit table, PIM row or result row,
// although limits and power are set. The native block writes all its keys regardless of the flags.
TEST_F(ReportDocTest, DtxFaultOnlyGolden)
{
    FakeDtxGraph g(&graph);
    // The largest return loss, 25.5, occurs at 7.5 and again at 9, and the first location is the
    // one reported. The PIM trace stays empty, so its peak is 0.0 dBm at 0, and the dBc line shows
    // 0 - 43 = -43.0.
    fill(g.rloss, {{3, 12.0}, {7.5, 25.5}, {9, 25.5}});
    DTX_rpt e;
    e.Graph = &g;
    e.DTF_Active = 1;
    e.TestPoint = "Feeder 2";
    e.RelPropVol = 85;
    e.CableLoss = 1.2;
    e.IM = 3;
    e.Pout = 43;
    e.MaxIMPass = -97;
    e.MaxIMMarg = -77;
    e.LoadInfoFromGraph();
    const QString pic = reportDocPicture();
    EXPECT_EQ(g.painted, "/pim/reports/current/" + pic);
    EXPECT_TRUE(isPicture("/pim/reports/current/" + pic.toStdString()));

    QString native;
    e.GetNative(&native);
    EXPECT_EQ(native, "#DTX\n"
                      "  DTP_Active=0\n"
                      "  DTF_Active=1\n"
                      "  DisplayAntenna=0\n"
                      "  Date=1/5/31\n"
                      "  Time=09:04:07\n"
                      "  TestPoint=Feeder 2\n"
                      "  Comment=\n"
                      "  GRAPH=/pim/reports/" + pic + "\n"
                      "  ANTLocation=0.000\n"
                      "  RelPropVol=85.000\n"
                      "  CableLoss=1.2\n"
                      "  IM=3.0\n"
                      "  Pout=43.0\n"
                      "  MaxIMPass=-97\n"
                      "  MaxIMMarg=-77\n"
                      "  MaxIMdBm=0.0\n"
                      "  MaxIMdBc=-43.0\n"
                      "  MaxIMLocation=0.000\n"
                      "  RLossMax=25.5\n"
                      "  MaxRLossLocation=7.5\n"
                      "#END\n\n");
    QString html;
    e.GetHTML(&html);
    EXPECT_EQ(html, TitleOpen + "Distance To FAULT" + TitleClose +
                        "<br><b><center>TEST PARAMETERS</center></b><center><table border=\"1\"><tr>"
                        "<td><center><b>Cable Velocity<br></center></td><td><center><b>Cable Loss<br></center></td></tr><tr>\n"
                        "<td><center>85.0% of c </center></td>\n<td><center>1.2 dB per 100 ft </center></td>\n"
                        "</tr>\n</table>\n</center>"
                        "<br><b><center>TEST RESULTS</center></b><center><table border=\"1\">"
                        "<tr>\n<td> Test Point </td><td><center> Feeder 2 </center></td>\n</tr>\n"
                        "<tr>\n<td> Time </td><td><center>1/5/2031 @ 09:04:07</center></td>\n</tr>\n"
                        "<tr>\n<td> Max Return Loss </td><td><center> 25.5 dB @ 7.5 m / 24.6 ft</center></td>\n</tr>\n"
                        "<tr>\n<td> Comments </td><td><center>  </center></td>\n</tr>\n"
                        "</table></center><br>\n"
                        "<b><center>GRAPH</center></b><center><img src=/pim/reports/" +
                        pic + " alt= \"Missing Graph\" /></center><br><br><br>");
}

// Switches the two halves and the antenna display on and off, and checks that the title and the
// optional parts follow those flags.
TEST_F(ReportDocTest, DtxTitlesAndOptionalParts)
{
    FakeDtxGraph g(&graph);
    // Units is not set here: this graph's PIM values are taken as dBm. That makes -70 a fail
    // against the limit of -77, with no power added.
    fill(g.pim, {{4, -70}});
    struct Case {
        int dtp, dtf, antenna;
        const char* title;
    };
    // The title comes from both flags together: both on gives the combined title, PIM alone gives
    // its own, and with neither the base class text "Missing Title" remains.
    for (const Case& c : {Case{1, 1, 1, "Distance To PIM/FAULT"}, Case{1, 0, 0, "Distance To PIM"},
                          Case{0, 0, 0, "Missing Title"}}) {
        DTX_rpt e;
        e.Graph = &g;
        e.DTP_Active = c.dtp;
        e.DTF_Active = c.dtf;
        e.DisplayAntenna = c.antenna;
        e.MaxIMPass = -97;
        e.MaxIMMarg = -77;
        e.LoadInfoFromGraph();
        QString html;
        e.GetHTML(&html);
        EXPECT_TRUE(html.contains(TitleOpen + c.title + TitleClose)) << c.title;
        // Comparing the search result with the flag tests both directions in one line: the part
        // must be there when the flag is set and absent when it is not.
        EXPECT_EQ(html.contains("PASS/FAIL LIMITS"), c.dtp == 1) << c.title;
        EXPECT_EQ(html.contains("<td> Max PIM </td>"), c.dtp == 1) << c.title;
        EXPECT_EQ(html.contains("<td> Result </td>"), c.dtp == 1) << c.title;
        EXPECT_EQ(html.contains("<td> Max Return Loss </td>"), c.dtf == 1) << c.title;
        EXPECT_EQ(html.contains("Antenna Location"), c.antenna == 1) << c.title;
        EXPECT_EQ(html.contains("Power Level"), c.dtp == 1) << c.title;
        if (c.dtp) {
            EXPECT_EQ(e.State, 3);  // -70 dBm as held, above the fail limit
        }
    }
}

// Both sweep elements get their peak from the caller instead of a trace. LoadInfoFromGraph still
// has to be called, because it makes the picture and sets its name.
TEST_F(ReportDocTest, SweepElementsNativeBlocks)
{
    PIMSweep_rpt s;
    s.Graph = &graph;
    // -120 dBc + 43 dBm is -77 dBm, exactly the marginal limit, so the state is 2 and not 3.
    s.MaxIM = -120;
    s.Units = 0;
    s.Pout = 43;
    s.P = 43;
    s.IM = 3;
    s.MaxIMPass = -97;
    s.MaxIMMarg = -77;
    s.Fstart = 1930;
    s.Fend = 1990;
    s.Fstep = 0.5;
    s.MaxIMFrx = 1870.2;
    s.MaxIMFtx1 = 1935;
    s.MaxIMFtx2 = 2000.1;
    s.TestPoint = "T";
    s.LoadInfoFromGraph();
    EXPECT_TRUE(isPicture("/pim/reports/current/" + reportDocPicture().toStdString()));
    QString t;
    s.GetNative(&t);
    EXPECT_EQ(t, "#PIM_SWEEP\n  GRAPH=/pim/reports/" + reportDocPicture() +
                     "\n  Fstart=1930.0\n  Fend=1990.0\n  Fstep=0.5\n  P=43.0\n  IM=3.0\n  MaxIMPass=-97\n"
                     "  MaxIMMarg=-77\n  Date=1/5/31\n  Time=09:04:07\n  MaxIM=-77.0\n  MaxIMFrx=1870.2\n"
                     "  MaxIMFtx1=1935.0\n  MaxIMFtx2=2000.1\n  TestPoint=T\n  Comment=\n  Pout=43\n  dBcdBm=0\n"
                     "\n#END\n\n");
    s.GetHTML(&t);
    EXPECT_EQ(s.State, 2);
    EXPECT_TRUE(t.contains("<tr bgcolor=\"#F0F040\"><td> Max PIM </td><td><center> -77.0 dBm / -120.0 dBc @ "
                           "1870.2MHz<br>F1=1935.0 MHz, F2=2000.1 MHz</center></td>\n</tr>\n"));
    EXPECT_TRUE(t.contains(TitleOpen + "Frequency Sweep" + TitleClose));

    FreqSweep_rpt f;
    f.Graph = &graph;
    // The peak signal level is held in dBm, so no power is added for the verdict: -96.5 is just
    // above the pass limit of -97 and counts as marginal. The HTML derives -96.5 - 43 = -139.5 dBc
    // from it.
    f.MaxRSSI = -96.5;
    f.MaxRSSIFreq = 1880;
    f.MaxIMPass = -97;
    f.MaxIMMarg = -77;
    f.Pout = 43;
    f.LoadInfoFromGraph();
    EXPECT_EQ(f.State, 2);
    f.GetNative(&t);
    // The native block stores the peak level and its frequency under the keys MaxIM and MaxIMFrx.
    // A reader has to use the block name to know that these are signal levels.
    EXPECT_EQ(t, "#INTERFERENCE_SWEEP\n  GRAPH=/pim/reports/" + reportDocPicture() +
                     "\n  Date=1/5/31\n  Time=09:04:07\n  TestPoint=\n  Comment=\n  MaxIMPass=-97\n  MaxIMMarg=-77\n"
                     "  Fstart=0.0\n  Fend=0.0\n  Fstep=0.0\n  MaxIM=-96.5\n  MaxIMFrx=1880.0\n  Pout=43\n"
                     "  dBcdBm=0\n\n#END\n\n");
    f.GetHTML(&t);
    EXPECT_TRUE(t.contains("<td> Max RSSI </td><td><center> -96.5 dBm / -139.5 dBc @ 1880.0 MHz</center></td>\n"));
    EXPECT_TRUE(t.contains("<b><center>GRAPH</center></b><img src=/pim/reports/" + reportDocPicture() +
                           " alt= \"Missing Graph\" /><br>"));
    EXPECT_EQ(ReportElement_rpt::EmbeddedFileList.size(), 2);  // duplicates kept
}

// One element draws on two traces and looks for opposite extremes: the highest PIM and the lowest
// return loss, which is the worst case of each.
TEST_F(ReportDocTest, PimVsTimeFromTraces)
{
    DTrace rl;
    fill(trace, {{0, -130}, {10, -125.5}, {20, -128}});
    fill(rl, {{0, 19.5}, {10, 17.2}, {20, 18}});
    PIMvsTime_rpt e;
    e.Graph = &graph;
    e.PIMTrace = &trace;
    e.RLossTrace = &rl;
    e.Units = 0;
    e.Pout = 43;
    e.F1 = 1930;
    e.F2 = 1990;
    e.IM = 3;
    e.FIM = 1870;
    e.MaxIMPass = -97;
    e.MaxIMMarg = -77;
    e.LoadInfoFromGraph();
    // The highest PIM point is -125.5 dBc, and adding 43 gives -82.5 dBm. Here the converted value
    // is stored at load time, while DTP_rpt converts on output.
    EXPECT_DOUBLE_EQ(e.MaxIMdBm, -82.5);
    EXPECT_DOUBLE_EQ(e.MinRLoss, 17.2);
    EXPECT_EQ(e.State, 2);
    QString t;
    e.DateStr(&t);
    EXPECT_EQ(t, "1/5/2031");
    // This element has its own short time, hours and minutes without padding, and it is the one
    // used in the HTML. The native block keeps the full 09:04:07.
    e.TimeStr(&t);
    EXPECT_EQ(t, "9:4");
    e.GetNative(&t);
    EXPECT_TRUE(t.startsWith("#PIM_RLOSS_VS_TIME\n  IMdBm=-82.5\n  GRAPH=/pim/reports/" + reportDocPicture() +
                             "\n  F1=1930.0\n  F2=1990.0\n  P1=43.0\n  P2=43.0\n  IM=3.0\n  FIM=1870.0\n"
                             "  Date=1/5/31\n  Time=09:04:07\n"));
    EXPECT_TRUE(t.endsWith("  Pout=43\n  dBcdBm=0\n  RLoss=17.2\n  NoVSWR=0\n\n#END\n\n"));
    e.GetHTML(&t);
    EXPECT_TRUE(t.startsWith(TitleOpen + "PIM & Return Loss vs Time" + TitleClose + "<br>"));
    EXPECT_TRUE(t.contains("<td> Time </td><td><center>1/5/2031 @ 9:4</center></td>"));
    EXPECT_TRUE(t.contains("<td> Min Return Loss </td>"));
    e.GetStartHTML(&t);
    EXPECT_TRUE(t.contains("R.Loss"));

    // The flag is set after loading and without a second load, so it acts when the text is built.
    // The title, the result row and the start page all drop return loss, while the native block
    // keeps its RLoss key and writes 0.0.
    e.NoRLoss = 1;
    e.GetNative(&t);
    EXPECT_TRUE(t.endsWith("  RLoss=0.0\n  NoVSWR=1\n\n#END\n\n"));
    e.GetHTML(&t);
    EXPECT_TRUE(t.startsWith(TitleOpen + "PIM vs Time" + TitleClose + "<br>"));
    EXPECT_FALSE(t.contains("Min Return Loss"));
    e.GetStartHTML(&t);
    EXPECT_FALSE(t.contains("R.Loss"));
}

namespace {

// The test parameter table for exactly the values that setUpTones assigns, so the two have to be
// changed together.
const QString ToneTable =
    "<br><b><center>TEST PARAMETERS</center></b><center><table border=\"1\"><tr>"
    "<td><center><b>F1<br>Frequency<br>(MHz)</b></center></td><td><center><b>F1<br>Power<br>(dBm)</b></center></td>"
    "<td><center><b>F2<br>Frequency</b><br><b>(MHz)</b></center></td><td><center><b>F2<br>Power<br>(dBm)</b></center></td>"
    "<td><center><b>IM<br>Product</b></center></td><td><center><b>IM<br>Frequency<br>(MHz)</b></center></td></tr><tr>\n"
    "<td><center>1930.0</td>\n<td><center>43.0</td>\n<td><center>1990.0</td>\n<td><center>42.0</td>\n"
    "<td><center>3.0</td>\n<td><center>1870.0</td>\n</tr>\n</table>\n</center>";

// Sets the tones, powers and limits but adds no measured points, so that each test can decide
// which results the element holds.
void setUpTones(PIM_RLOSS_rpt& e)
{
    e.F1 = 1930;
    e.F2 = 1990;
    e.P1 = 43;
    e.P2 = 42;
    e.IM = 3;
    e.FIM = 1870;
    e.MaxIMPass = -97;
    e.MaxIMMarg = -77;
    e.Pout = 43;
}

}  // namespace

// With no points the HTML still shows the parameters and limits, then a notice in place of the
// result table. The native block is closed without any point sections.
TEST_F(ReportDocTest, PimAndReturnLossWithoutPoints)
{
    PIM_RLOSS_rpt e;
    setUpTones(e);
    QString t;
    e.GetNative(&t);
    EXPECT_EQ(t, "#PIM_RLOSS\n  F1=1930.0\n  F2=1990.0\n  P1=43.0\n  P2=43.0\n  IM=3.0\n  FIM=1870.0\n"
                 "  Date=Dummy\n  Time=Dummy\n  MaxIMPass=-97\n  MaxIMMarg=-77\n  Pout=43\n  dBcdBm=0\n"
                 "    NoVSWR=0\n\n#END\n\n");
    e.GetHTML(&t);
    EXPECT_EQ(t, TitleOpen + "PIM and Return Loss Test" + TitleClose + "<br>" + ToneTable + Limits43 +
                     "<br><b><center>TEST RESULTS</center></b><b><center>NO TESTS PERFORMED</center></b>");
}

TEST_F(ReportDocTest, PimAndReturnLossWithTransmitterOnAndOffPoints)
{
    PIM_RLOSS_rpt e;
    setUpTones(e);
    // The points are made with new and not deleted by this test after being handed to
    // AppendResult. The pointer to the first one is kept, because the test changes that point
    // further down.
    auto* on = new PIM_RL_Result_rpt;
    on->TestPoint = "TP1";
    on->Comment = "c1";
    // A point carries both units as set by the caller, here 43 apart: -90.5 dBm and -133.5 dBc.
    // They are printed as given.
    on->PIMdBm = -90.5;
    on->PIMdBc = -133.5;
    on->RLoss = 18.4;
    on->State = 2;
    on->PeakPIMdBm = -88;
    on->PeakPIMdBc = -131;
    auto* off = new PIM_RL_Result_rpt;
    off->TestPoint = "TP2";
    off->Comment = "off";
    // A point taken with the transmitter off is no verdict on the site. The HTML row turns white
    // in spite of its state, shows N/A for peak, return loss and result, marks the dBc value with
    // an asterisk and puts "Tx OFF" before the comment. The native text writes the flag the other
    // way round, as TXOn=0, and a return loss of 0.0 instead of 17, but keeps the peaks.
    off->TxOff = 1;
    off->PIMdBm = -120;
    off->PIMdBc = -163;
    off->RLoss = 17;
    off->State = 1;
    off->PeakPIMdBm = -119;
    off->PeakPIMdBc = -162;
    e.AppendResult(on);
    e.AppendResult(off);

    // Each point section has a date and time of its own, so the same two lines occur in both of
    // them.
    const QString pointTail = "    Date=1/5/31\n    Time=09:04:07\n";
    QString t;
    e.GetNative(&t);
    EXPECT_EQ(t, "#PIM_RLOSS\n  F1=1930.0\n  F2=1990.0\n  P1=43.0\n  P2=43.0\n  IM=3.0\n  FIM=1870.0\n"
                 "  Date=Dummy\n  Time=Dummy\n  MaxIMPass=-97\n  MaxIMMarg=-77\n  Pout=43\n  dBcdBm=0\n"
                 "    NoVSWR=0\n"
                 "\n  ##PIM_RLOSS_POINT\n    TestPoint=TP1\n    Comment=c1\n    PIMdBm=-90.5\n    PimdBc=-133.5\n"
                 "    NoVSWR=0\n    TXOn=1\n    RLoss=18.4\n" +
                     pointTail +
                     "    PeakPIMdBm=-88.0\n    PeakPIMdBc=-131.0\n  ##END\n"
                     "\n  ##PIM_RLOSS_POINT\n    TestPoint=TP2\n    Comment=off\n    PIMdBm=-120.0\n    PimdBc=-163.0\n"
                     "    NoVSWR=0\n    TXOn=0\n    RLoss=0.0\n" +
                     pointTail +
                     "    PeakPIMdBm=-119.0\n    PeakPIMdBc=-162.0\n  ##END\n"
                     "\n#END\n\n");
    e.GetHTML(&t);
    EXPECT_EQ(t, TitleOpen + "PIM and Return Loss Test" + TitleClose + "<br>" + ToneTable + Limits43 +
                     "<br><b><center>TEST RESULTS</center></b>"
                     "<center>\n<table border=\"2\">\n<tr>\n"
                     "<td style=\"text-align: center; vertical-align: middle;\"><b><center>Test Point</b></td>"
                     "<td><b><center>Date<br>Time</b></td><td><b><center>PIM</b></td><td><b><center>Peak<br>PIM</b></td>"
                     "<td><b><center>R.Loss</b></td><td><b><center>Result</b></td><td><b><center>Comment</b></td></tr>\n"
                     "<tr bgcolor=\"#F0F040\">\n<td><center>TP1</center></td>\n"
                     "<td><center>1/5/2031<br>09:04:07</center></td>\n"
                     "<td><center>-133.5 dBc<br>\n-90.5 dBm</center></td>\n"
                     "<td><center>-131.0 dBc<br>\n-88.0 dBm</center></td>\n"
                     "<td><center>18.4</center></td>\n<td><center>Marginal</center></td>\n"
                     "<td><center>c1</center></td></tr>\n<br>"
                     "<tr bgcolor=\"#FFFFFF\">\n<td><center>TP2</center></td>\n"
                     "<td><center>1/5/2031<br>09:04:07</center></td>\n"
                     "<td><center> -163.0 dBc*<br>\n-120.0 dBm</center></td>\n"
                     "<td><center>N/A<br>\nN/A</center></td>\n<td><center>N/A</center></td>\n"
                     "<td><center><b>Tx OFF</b><br>off</center></td></tr>\n<br>"
                     "</tbody></table>");

    // The flag exists on the element and on the point. The element's flag governs the title and
    // the return loss column, while the point's flag governs its own native section, which is why
    // GetNative is called on the point directly.
    e.NoRLoss = 1;
    on->NoRLoss = 1;
    on->GetNative(&t);
    EXPECT_TRUE(t.contains("    NoVSWR=1\n    TXOn=1\n    RLoss=0.0\n"));
    e.GetHTML(&t);
    EXPECT_TRUE(t.startsWith(TitleOpen + "PIM Test" + TitleClose));
    EXPECT_FALSE(t.contains("<td><center>18.4</center></td>"));
    EXPECT_FALSE(t.contains("R.Loss"));
}
