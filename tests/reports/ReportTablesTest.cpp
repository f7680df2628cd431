// Table functions: rounding per table, texts, list queries, set-up matching,
// graph files in and out of BLOB cells, and graph rendering.
#include "ReportFixture.h"
#include "reports/SQLREP_QT_Interface.h"
#include "toolkit/DGraph.h"

#include <QImage>
#include <cmath>
#include <sys/stat.h>

namespace {

// Runs f on the current report opened read-write, then closes it.
template <typename F>
void OnReport(F f)
{
    // A failed open returns from OnReport alone, so f is not run and the calling test goes on.
    ASSERT_EQ(SQLREP_ReOpenCurrentReport(), 0);
    // An ASSERT that fails inside f leaves f only, so the report is closed below in that case too.
    f(ReportDB);
    SQLREP_CloseCurrentDataBase();
}

}  // namespace

// Each table has its own number format, so the same 1930.26 is stored as 1930.3 in PIM_RLoss and
// unchanged in PIMvsFreq. Values that are not finite become NULL, and NULL comes back as NaN. A
// whole number may be stored as a REAL, as PassFail is in PIM_RLoss_Point but not in RSSIvsFreq.
TEST_F(ReportTest, EachTableRoundsWithItsOwnFormat)
{
    EnterSite();
    AddSector("A");
    WriteGraph("g.png");
    _PIM_RLoss_ setup = Setup(1930.26);
    setup.MaxIMMarg = NAN;
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&setup), 0);
    _PIM_RLOSS_POINT point = Point("P1");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&point), 0);
    _PIMvsFreq_ sweep{};
    sweep.PIMMaxF1 = 1930.26;
    sweep.PIMMax = -120.123456;
    std::strcpy(sweep.GraphFileName, "g.png");
    ASSERT_EQ(SQLREP_Add_PIMvsFreq(&sweep), 0);
    _DTX_ dtx{};
    // Three decimals for the cable values, 0.87654 to 0.877 and 0.0664 to 0.066, but one for the
    // location and the level, 12.34 to 12.3 and -99.96 to -100.0.
    dtx.CablePropVol = 0.87654;
    dtx.CableLoss = 0.0664;
    dtx.ANT_Location = 12.34;
    dtx.PIM_Max = -99.96;
    std::strcpy(dtx.GraphFileName, "g.png");
    ASSERT_EQ(SQLREP_Add_DTX(&dtx), 0);
    _RSSIvsFreq_ rssi = Sweep("R", "g.png");
    ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&rssi), 0);
    std::strcpy(SQL_SiteInfo.Latitude_NS, "N");
    SQL_SiteInfo.Latitude_Deg = 45.1234567;
    SQL_SiteInfo.Longitude_Min = INFINITY;
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);

    struct Case {
        const char* table;
        const char* column;
        // The storage class is read along with the value, which tells a stored NULL from the text
        // NULL.
        const char* stored;  // typeof|value
    } cases[] = {
        {"PIM_RLoss", "F1", "real|1930.3"},
        {"PIM_RLoss", "MaxIMMarg", "null|NULL"},
        {"PIMvsFreq", "PIMMaxF1", "real|1930.26"},
        {"PIMvsFreq", "PIMMax", "real|-120.12346"},
        {"DTX", "CablePropVol", "real|0.877"},
        {"DTX", "CableLoss", "real|0.066"},
        {"DTX", "ANT_Location", "real|12.3"},
        {"DTX", "PIM_Max", "real|-100.0"},
        {"PIM_RLoss_Point", "PIM", "real|-121.3"},
        {"PIM_RLoss_Point", "PassFail", "real|2.0"},
        {"RSSIvsFreq", "MaxRSSIFreq", "real|1880.3"},
        {"RSSIvsFreq", "PassFail", "integer|2"},
        {"SiteRepInfo", "Latitude_Deg", "real|45.12346"},
        {"SiteRepInfo", "Longitude_Min", "null|NULL"},
    };
    Look look(host());
    for (const auto& c : cases)
        EXPECT_EQ(look.one(std::string("SELECT typeof(") + c.column + "), " + c.column + " FROM " + c.table),
                  c.stored)
            << c.table << "." << c.column;

    // The integer stored as a REAL reads back as an integer; NULL as NaN.
    OnReport([&](sqlite3* db) {
        _PIM_RLOSS_POINT back{};
        EXPECT_EQ(SQLREP_PRLP_GetEntry(db, 1, &back), 0);
        EXPECT_EQ(back.PassFail, 2);
        EXPECT_DOUBLE_EQ(back.PIM, -121.3);
        _PIM_RLoss_ s{};
        EXPECT_EQ(SQLREP_PRL_GetEntry(db, 1, &s), 0);
        EXPECT_TRUE(std::isnan(s.MaxIMMarg));
        EXPECT_DOUBLE_EQ(s.F1, 1930.3);
    });
}

// Texts must reach the tables unchanged whatever quotes or semicolons they hold, and a text in the
// file that is longer than the struct field is cut when read.
TEST_F(ReportTest, TextsAreBoundAndCutAtTheFieldWidth)
{
    // Pasted into a statement, the apostrophe would end the literal and the rest could be read as
    // SQL; the TestList count below shows that the table survived.
    const char* hostile = "O'Brien \"x\"; DROP TABLE TestList; --";
    std::string longLabel(300, 'x');
    // The character takes bytes 258 and 259. A cut after 259 bytes would keep its first half, so
    // reading stops after 258.
    longLabel.replace(258, 2, "\xc3\xa9");  // a two-byte character across the cut at 259
    EnterSite(hostile);
    AddSector("S'1;", "F\"1");
    _PIM_RLoss_ setup = Setup();
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&setup), 0);
    _PIM_RLOSS_POINT point = Point(hostile);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&point), 0);
    {
        Look look(host());
        // Written by SQL, because the struct field cannot hold 300 bytes.
        look.exec("UPDATE PIM_RLoss_Point SET Comment = '" + longLabel + "'");
        EXPECT_EQ(look.one("SELECT Site, Sector, Feeder FROM Sectors"), std::string(hostile) + "|S'1;|F\"1");
        EXPECT_EQ(look.count("TestList"), 2);
    }
    OnReport([&](sqlite3* db) {
        _PIM_RLOSS_POINT back{};
        ASSERT_EQ(SQLREP_PRLP_GetEntry(db, 1, &back), 0);
        EXPECT_STREQ(back.TestPoint, hostile);
        EXPECT_EQ(std::string(back.Comment), longLabel.substr(0, 258));  // the character is not split
        _Sector_ s{};
        ASSERT_EQ(SQLREP_SEC_GetEntry(db, 1, &s), 0);
        EXPECT_STREQ(s.Site, hostile);
        // Editing a sector keeps its site.
        ASSERT_EQ(SQLREP_SEC_UpdateEntryFromEdit(db, 1, 1, "North", "F'2"), 0);
        ASSERT_EQ(SQLREP_SEC_GetEntry(db, 1, &s), 0);
        EXPECT_STREQ(s.Site, hostile);
        EXPECT_STREQ(s.Feeder, "F'2");
        EXPECT_EQ(s.Deleted, 1);
    });
    ASSERT_EQ(SQLREP_OpenReportAndLoadReportInfo(kActive), 0);
    EXPECT_STREQ(SQL_SiteInfo.Site, hostile);
}

// Covers the header, the test list and its filters. Lists come in ID order and replace what the
// caller's vector held; a failed list is left empty with a count of 0, while finding nothing is a
// success.
TEST_F(ReportTest, SiteSectorAndTestListFunctions)
{
    OnReport([](sqlite3* db) {
        // The header row of a file whose SiteRepInfo is empty: only today's date.
        ASSERT_EQ(SQL_SRI_Delete_Entry(db, 1), 0);
        _SiteRepInfo_ info{};
        // Fills the struct with sample values, so Site still reading "Test Site" afterwards shows
        // that an empty header leaves it alone.
        SQLREP_SRI_Test_FillInfo(&info);
        int found = 1;
        EXPECT_EQ(SQLREP_SRI_GetEntry(db, 1, &info, &found), 0);
        EXPECT_EQ(found, 0);
        EXPECT_STREQ(info.Date, "12/13/2026");
        EXPECT_STREQ(info.Site, "Test Site");

        // Lists: in ID order, a sector without tests is empty.
        const struct {
            // IDs follow the order of insertion: sector 1 gets entries 1, 3 and 4, sector 2 gets
            // entry 2.
            int sector;
            const char* type;
            int index;
        } rows[] = {{1, "PIM_RLoss", 4}, {2, "DTX", 1}, {1, "PIM_RLoss_vs_Time", 2}, {1, "PIM_RLoss", 3}};
        for (const auto& r : rows) {
            _SiteTestListInfo_ e{};
            e.SectorIndex = r.sector;
            std::strcpy(e.TestType, r.type);
            e.TestIndex = r.index;
            int id = 0;
            ASSERT_EQ(SQLREP_TSTL_AddEntry(db, &e, &id), 0);
        }
        std::vector<int> ids{99};
        int n = -1;
        EXPECT_EQ(SQLREP_TSTL_GetTestForSector(db, 1, &ids, &n), 0);
        EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
        EXPECT_EQ(n, 3);
        EXPECT_EQ(SQLREP_TSTL_Get_PRL_TestForSector(db, 1, &ids, &n), 0);
        // These are the TestIndex values of entries 1 and 4, not entry IDs, and they keep entry
        // order, so 4 comes before 3.
        EXPECT_EQ(ids, (std::vector<int>{4, 3}));
        EXPECT_EQ(SQLREP_TSTL_Get_PRLT_TestForSector(db, 1, &ids, &n), 0);
        EXPECT_EQ(ids, (std::vector<int>{2}));
        EXPECT_EQ(SQLREP_TSTL_GetTestForSector(db, 7, &ids, &n), 0);
        EXPECT_EQ(n, 0);
        EXPECT_TRUE(ids.empty());
        EXPECT_EQ(SQLREP_TSTL_GetNumberOfEntries(db, &n), 0);
        EXPECT_EQ(n, 4);

        // A change of sector that matches nothing changes nothing.
        EXPECT_EQ(SQLREP_TSTL_ChangeSector(db, "DTX", 9, 5), 0);
        // Type and index together pick the entry. Entry 4 (PIM_RLoss, 3) goes to sector 5, while
        // entry 1 (PIM_RLoss, 4) stays in sector 1.
        EXPECT_EQ(SQLREP_TSTL_ChangeSector(db, "PIM_RLoss", 3, 5), 0);
        _SiteTestListInfo_ e{};
        ASSERT_EQ(SQLREP_TSTL_GetEntry(db, 4, &e), 0);
        EXPECT_EQ(e.SectorIndex, 5);
        ASSERT_EQ(SQLREP_TSTL_GetEntry(db, 1, &e), 0);
        EXPECT_EQ(e.SectorIndex, 1);
        EXPECT_STREQ(e.TestType, "PIM_RLoss");

        // Failed statements report their code; a failed list is empty.
        sqlite3_exec(db, "DROP TABLE TestList", nullptr, nullptr, nullptr);
        EXPECT_NE(SQLREP_TSTL_ChangeSector(db, "DTX", 1, 2), 0);
        EXPECT_NE(SQLREP_TSTL_SetDeleted(db, 1, 1), 0);
        // Filled beforehand, so the empty list after the failure is the function's doing.
        ids = {5};
        n = 5;
        EXPECT_NE(SQLREP_TSTL_GetTestForSector(db, 1, &ids, &n), 0);
        EXPECT_EQ(n, 0);
        EXPECT_TRUE(ids.empty());
        EXPECT_NE(SQLREP_TSTL_GetNumberOfEntries(db, &n), 0);
        EXPECT_EQ(SQLREP_SEC_GetNumberRows(db, &n), 0);
        EXPECT_EQ(n, 0);
    });
}

// A null connection is an error to report, not a crash, and the refused fetch and store leave no
// file behind.
TEST_F(ReportTest, WithoutAnOpenReportTheTableFunctionsFailCleanly)
{
    // Holds because creating a report in SetUp leaves no connection open.
    ASSERT_EQ(ReportDB, nullptr);
    int n = 7;
    EXPECT_NE(SQLREP_SEC_GetNumberRows(nullptr, &n), 0);
    // The count is untouched on failure here, unlike TSTL_GetTestForSector, which sets it to 0.
    EXPECT_EQ(n, 7);
    _SiteTestListInfo_ entry{};
    EXPECT_NE(SQLREP_TSTL_GetEntry(nullptr, 1, &entry), 0);
    _Sector_ sector{};
    int id = 0;
    EXPECT_NE(SQLREP_SEC_AddEntry(nullptr, &sector, &id), 0);
    EXPECT_EQ(DSQLite_GetAndSaveFileFromDB(nullptr, "DTX", 1, "GRAPH", "/pim/reports/temp/n.png"), -1);
    EXPECT_EQ(DSQLite_LoadFileAndStorInDB(nullptr, "DTX", 1, "GRAPH", "/pim/reports/temp/n.png"), -5);
    const _PIM_RLoss_ setup = Setup();
    // Takes no connection and so depends on ReportDB, which is null here.
    EXPECT_EQ(SQLREP_HLP_Have_PRL_InSector(1, &setup), -1);
    _SiteRepInfo_ info{};
    EXPECT_NE(SQLREP_Get_SiteInfo(&info), 0);
    EXPECT_FALSE(root.exists("/pim/reports/temp/n.png"));
}

// Set-ups count as equal when the compared values agree within a tolerance: a frequency may differ
// by 0.005 but not 0.02, the power by 0.0005 but not 0.002. A false match would file readings
// under the wrong set-up, and a false mismatch would add needless copies.
TEST_F(ReportTest, SetupsMatchWithinTheirTolerances)
{
    struct Case {
        const char* what;
        void (*change)(_PIM_RLoss_*);
        int equal;
    } cases[] = {
        {"same", [](_PIM_RLoss_*) {}, 1},
        {"F1 +0.005", [](_PIM_RLoss_* s) { s->F1 += 0.005; }, 1},
        {"F1 +0.02", [](_PIM_RLoss_* s) { s->F1 += 0.02; }, 0},
        {"FIM -0.02", [](_PIM_RLoss_* s) { s->FIM -= 0.02; }, 0},
        {"IM 5", [](_PIM_RLoss_* s) { s->IM = 5; }, 0},
        {"power +0.0005", [](_PIM_RLoss_* s) { s->PowerLevel += 0.0005; }, 1},
        {"power +0.002", [](_PIM_RLoss_* s) { s->PowerLevel += 0.002; }, 0},
        {"pass limit +0.002", [](_PIM_RLoss_* s) { s->MaxIMPass += 0.002; }, 0},
        {"vs time", [](_PIM_RLoss_* s) { s->PIMvsTime = 1; }, 0},
        {"not compared", [](_PIM_RLoss_* s) {
             // Fields outside the comparison; changing them all at once still leaves the set-ups
             // equal.
             s->Deleted = 1;
             s->SectorID = 9;
             s->HaveVSWR = 0;
             s->TestLength = 99;
             s->SampleIntervel = 7;
             s->DisplayGraphs = 1;
             std::strcpy(s->Date, "x");
         }, 1},
    };
    const _PIM_RLoss_ base = Setup();
    for (const auto& c : cases) {
        _PIM_RLoss_ other = base;
        c.change(&other);
        EXPECT_EQ(SQLREP_PRL_Equal(&base, &other), c.equal) << c.what;
    }
    EXPECT_EQ(DMATH_DoubleEqual(1.0, 1.0099, 0.01), 1);
    // In doubles 1.01 - 1.0 comes out slightly above 0.01, so this does not settle whether a
    // difference of exactly the tolerance counts as equal.
    EXPECT_EQ(DMATH_DoubleEqual(1.0, 1.01, 0.01), 0);
}

// A graph travels from a file in the scratch folder into a BLOB cell and back. Reading an entry
// writes its graph file if there is none yet, and a stored name that is not a bare file name makes
// the read fail.
TEST_F(ReportTest, GraphFilesInAndOutOfCells)
{
    EnterSite();
    AddSector("A");
    const std::string bytes = WriteGraph("in.png", 5000);
    _RSSIvsFreq_ rssi = Sweep("R", "in.png");
    ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&rssi), 0);
    Look look(host());
    look.exec("INSERT INTO RSSIvsFreq (GraphFileName) VALUES ('empty.png')");  // row 2, Graph NULL
    // With the file gone, the copy read back below has to come from the cell.
    std::remove(root.host("/pim/reports/temp/in.png").c_str());

    OnReport([&](sqlite3* db) {
        // Store: a missing file, a row that does not exist.
        EXPECT_EQ(DSQLite_LoadFileAndStorInDB(db, "RSSIvsFreq", 2, "GRAPH", "/pim/reports/temp/none.png"), -1);
        EXPECT_EQ(look.one("SELECT Graph IS NULL FROM RSSIvsFreq WHERE ID = 2"), "1");
        root.write("/pim/reports/temp/other.png", "xyz");
        // An update that matches no row is no error in SQLite, so the call returns 0 and adds
        // nothing.
        EXPECT_EQ(DSQLite_LoadFileAndStorInDB(db, "RSSIvsFreq", 99, "GRAPH", "/pim/reports/temp/other.png"), 0);
        EXPECT_EQ(look.count("RSSIvsFreq"), 2);

        // Fetch: the same bytes, mode 0600; an existing file is left alone.
        _RSSIvsFreq_ back{};
        EXPECT_EQ(SQLREP_RVF_GetEntry(db, 1, &back), 0);
        EXPECT_EQ(root.read("/pim/reports/temp/in.png"), bytes);
        struct stat st {};
        ASSERT_EQ(stat(root.host("/pim/reports/temp/in.png").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        root.write("/pim/reports/temp/in.png", "kept");
        EXPECT_EQ(SQLREP_RVF_GetEntry(db, 1, &back), 0);
        EXPECT_EQ(root.read("/pim/reports/temp/in.png"), "kept");

        // An empty cell gives an empty file; a missing row no file.
        EXPECT_EQ(SQLREP_RVF_GetEntry(db, 2, &back), 0);
        EXPECT_TRUE(root.exists("/pim/reports/temp/empty.png"));
        EXPECT_EQ(root.read("/pim/reports/temp/empty.png"), "");
        EXPECT_EQ(DSQLite_GetAndSaveFileFromDB(db, "RSSIvsFreq", 5, "GRAPH", "/pim/reports/temp/five.png"), -1);
        EXPECT_FALSE(root.exists("/pim/reports/temp/five.png"));
        // A folder that does not exist.
        EXPECT_EQ(DSQLite_GetAndSaveFileFromDB(db, "RSSIvsFreq", 1, "GRAPH", "/pim/nowhere/x.png"), -2);
        // The missing folder is not created on the way, and its code, -2, differs from the -1 of a
        // missing row.
        EXPECT_FALSE(root.exists("/pim/nowhere/x.png"));

        int n = 0;
        EXPECT_EQ(DSQLite_GetNumberOfRowsInTable(db, "RSSIvsFreq", &n), 0);
        EXPECT_EQ(n, 2);
        EXPECT_NE(DSQLite_GetNumberOfRowsInTable(db, "NoTable", &n), 0);
    });

    // Graph file names come from files: only bare names are joined to the folder.
    root.write("/pim/reports/x.png", "outside");
    for (const char* name : {"", ".", "..", "../x.png", "/pim/reports/x.png", "sub/x.png"}) {
        SCOPED_TRACE(name);
        look.exec(std::string("UPDATE RSSIvsFreq SET GraphFileName = '") + name + "' WHERE ID = 1");
        OnReport([&](sqlite3* db) {
            _RSSIvsFreq_ back{};
            // Seen from the load folder, ../x.png leads to the file written above, so a name that
            // was simply followed would find something there.
            EXPECT_EQ(SQLREP_RVF_GetEntry(db, 1, &back), -1);
        });
        // The same names are refused when recording, so they do not enter the file this way.
        _RSSIvsFreq_ rec = Sweep("bad", name);
        EXPECT_EQ(SQLREP_Add_RSSIvsFreq(&rec), -1);
    }
    EXPECT_EQ(root.read("/pim/reports/x.png"), "outside");
    EXPECT_EQ(look.count("RSSIvsFreq"), 2);
}

// The file name is a number of microseconds based on the report clock, plus .png. Names must
// differ even when the clock has not moved, or a later graph would overwrite an earlier one.
TEST_F(ReportTest, GraphsRenderIntoUniquelyNamedPngs)
{
    DGraph graph;
    graph.resize(400, 300);
    char first[260] = "";
    char second[260] = "";
    ASSERT_EQ(SQLREP_QT_Interface::SQLREP_QT_SaveGraph(&graph, "/pim/reports/temp/", first), 0);
    ASSERT_EQ(SQLREP_QT_Interface::SQLREP_QT_SaveGraph(&graph, "/pim/reports/temp/", second), 0);
    const struct timeval now = LocalTime(2026, 12, 13, 14, 5);
    const long long micros = (long long)now.tv_sec * 1000000LL;
    // The clock stands still: the second name is still a new one.
    EXPECT_GE(std::stoll(first), micros);
    // stoll stops at the dot, so rebuilding the name shows that it is digits and .png with no
    // folder in front.
    EXPECT_EQ(std::string(first), std::to_string(std::stoll(first)) + ".png");
    EXPECT_EQ(std::stoll(second), std::stoll(first) + 1);
    QImage image(QString::fromStdString(root.host(std::string("/pim/reports/temp/") + first)));
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(SQLREP_QT_Interface::SQLREP_QT_SaveGraph(nullptr, "/pim/reports/temp/", first), -1);
    // A folder that cannot take the file: the failure, and no name.
    root.write("/pim/reports/plain", "not a folder");
    EXPECT_EQ(SQLREP_QT_Interface::SQLREP_QT_SaveGraph(&graph, "/pim/reports/plain/", second), -1);
    // The buffer held a valid name before, so the failed call has emptied it.
    EXPECT_STREQ(second, "");
}

// Editor updates write a few columns of one row. The rows are made by direct SQL, changed through
// the table functions, then read back with neighbouring columns so that one written by mistake
// shows.
TEST_F(ReportTest, EditorUpdatesChangeOnlyTheirColumns)
{
    Look look(host());
    for (const char* table : {"PIMvsFreq", "PIMvsTime", "RSSIvsFreq", "DTX"})
        look.exec(std::string("INSERT INTO ") + table +
                  " (Deleted, SectorID, TestPoint, Comment, GraphFileName) VALUES (0, 1, 'tp', 'c', 'g.png')");
    look.exec("INSERT INTO PIM_RLoss (Deleted, SectorID, F1, PIMvsTime, DisplayGraphs) VALUES (0, 1, 1930.0, 1, 0)");
    // Readings 1 to 3 belong to set-up 1, with 2 the vs-time one, and reading 4 belongs to set-up
    // 2.
    look.exec("INSERT INTO PIM_RLoss_Point (Deleted, SectorID, PIM_RLossID, TestPoint, Comment, PIMvsTime, "
              "DisplayGraph) VALUES (0, 1, 1, 'tp', 'c', 0, 0), (0, 1, 1, 'tp', 'c', 1, 0), "
              "(0, 1, 1, 'tp', 'c', 0, 0), (0, 1, 2, 'tp', 'c', 0, 0)");
    OnReport([](sqlite3* db) {
        EXPECT_EQ(SQLREP_PVF_UpdateEntryFromEdit(db, 1, 1, "a'1", "b;1", 2), 0);
        EXPECT_EQ(SQLREP_PVT_UpdateEntryFromEdit(db, 1, 1, "a2", "b2", 3), 0);
        EXPECT_EQ(SQLREP_RVF_UpdateEntryFromEdit(db, 1, 0, "a3", "b3", 4), 0);
        EXPECT_EQ(SQLREP_DTX_UpdateEntryFromEdit(db, 1, 1, "a4", "b4", 5), 0);
        EXPECT_EQ(SQLREP_PRL_UpdateEntryFromEdit(db, 1, 1, 6), 0);
        _PIM_RLoss_ setup{};
        setup.Deleted = 0;
        setup.SectorID = 7;
        setup.DisplayGraphs = 1;
        // Not written by this update: F1 stays 1930.0 in the row, while Deleted, SectorID and
        // DisplayGraphs are taken over.
        setup.F1 = 5.0;
        EXPECT_EQ(SQLREP_PRLT_UpdateEntryFromEdit(db, 1, &setup), 0);
        EXPECT_EQ(SQLREP_PRLP_UpdateEntryFromEdit(db, 1, 1, "p1", "q1"), 0);
        _PIM_RLOSS_POINT point{};
        point.Deleted = 1;
        std::strcpy(point.TestPoint, "p2");
        std::strcpy(point.Comment, "q2");
        point.DisplayGraph = 1;
        // Ignored as well; reading 2 keeps sector 1.
        point.SectorID = 9;
        EXPECT_EQ(SQLREP_PRLPT_UpdateEntry(db, 2, &point), 0);
        // Moves reading 3 to sector 8 and set-up 2, which is why the lists below give 1 for set-up
        // 1 and 3, 4 for set-up 2.
        EXPECT_EQ(SQLREP_PRLP_Update_PRLFromEdit(db, 3, 8, 2), 0);
        // The do-nothing hidden flags, and the two that set it.
        EXPECT_EQ(SQLREP_PRLP_SetDeleted(db, 4, 1), 0);
        // Passes 1 although the row keeps 0, while the DTX call passes 0 and its row keeps 1: both
        // return 0 and change nothing. The PIMvsFreq call does set the flag, from 1 to 0.
        EXPECT_EQ(SQLREP_RVF_SetDeleted(db, 1, 1), 0);
        EXPECT_EQ(SQLREP_DTX_SetDeleted(db, 1, 0), 0);
        EXPECT_EQ(SQLREP_PVF_SetDeleted(db, 1, 0), 0);

        std::vector<int> ids;
        int n = 0;
        EXPECT_EQ(SQLREP_PRLP_GetPIMRLossTestList(db, 1, &ids, &n), 0);
        // Hidden readings are listed too: reading 1 was marked deleted above.
        EXPECT_EQ(ids, (std::vector<int>{1}));
        EXPECT_EQ(SQLREP_PRLP_GetPIMRLoss_vsTimeTestList(db, 1, &ids, &n), 0);
        EXPECT_EQ(ids, (std::vector<int>{2}));
        EXPECT_EQ(SQLREP_PRLP_GetPIMRLossTestList(db, 2, &ids, &n), 0);
        EXPECT_EQ(ids, (std::vector<int>{3, 4}));
        EXPECT_EQ(n, 2);
    });
    struct Case {
        const char* table;
        const char* row;  // Deleted|SectorID|TestPoint|Comment|GraphFileName
    } cases[] = {
        {"PIMvsFreq", "0|2|a'1|b;1|g.png"},
        {"PIMvsTime", "1|3|a2|b2|g.png"},
        {"RSSIvsFreq", "0|4|a3|b3|g.png"},
        {"DTX", "1|5|a4|b4|g.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(look.one(std::string("SELECT Deleted, SectorID, TestPoint, Comment, GraphFileName FROM ") +
                           c.table),
                  c.row)
            << c.table;
    EXPECT_EQ(look.one("SELECT Deleted, SectorID, F1, DisplayGraphs FROM PIM_RLoss"), "0|7|1930.0|1");
    EXPECT_EQ(look.rows("SELECT Deleted, SectorID, PIM_RLossID, TestPoint, Comment, DisplayGraph FROM "
                        "PIM_RLoss_Point"),
              (std::vector<std::string>{"1|1|1|p1|q1|0", "1|1|1|p2|q2|1", "0|8|2|tp|c|0", "0|1|2|tp|c|0"}));
}
