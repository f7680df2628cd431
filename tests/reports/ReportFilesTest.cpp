// Report files: the schema of a new report, its header row, the date rule,
// header loads of good and bad files, and reopening a report to continue.
#include "ReportFixture.h"
#include "platform/DevicePath.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// name, declared type and key of every column, as PRAGMA table_info gives them.
std::string Columns(const Look& look, const std::string& table)
{
    // Look::rows gives each row as its columns joined by '|', so the key column of a report comes
    // back as "ID|INTEGER|1". A table that does not exist has no rows here and gives an empty
    // string, which then fails the compare.
    std::string out;
    // ORDER BY cid keeps the declared order, so a column that moves fails as surely as one that is
    // missing. The table name goes into the SQL between single quotes and must not hold one
    // itself.
    for (const auto& r : look.rows("SELECT name, type, pk FROM pragma_table_info('" + table + "') ORDER BY cid"))
        out += (out.empty() ? "" : ", ") + r;
    return out;
}

}  // namespace

TEST_F(ReportTest, NewReportHasTheNineTablesWithTheirColumns)
{
    // The order of these entries matters too: it is compared with the order in which the tables
    // were created. An empty middle field, as in "PIMPassFail||0", is a column declared without a
    // type.
    struct Case {
        const char* table;
        const char* columns;
    } cases[] = {
        {"SiteRepInfo",
         "ID|INTEGER|1, Blank|INTEGER|0, Rev|INTEGER|0, ReportName|TEXT(101)|0, Changed|INTEGER|0, "
         "Company|TEXT(101)|0, Site|TEXT(101)|0, Date|TEXT(25)|0, Tech|TEXT(50)|0, Freq|TEXT(25)|0, "
         "Model|TEXT(25)|0, SN|TEXT(50)|0, SW_Rev|TEXT(50)|0, FW_Rev|TEXT(50)|0, FPGA_Rev|TEXT(50)|0, "
         "CalDate|TEXT(25)|0, CalDueDate|TEXT(25)|0, CalValid|INTEGER|0, LogoFileName|TEXT(251)|0, "
         "Logo|BLOB|0, HaveGPS|INTEGER|0, Latitude_Deg|REAL|0, Latitude_Min|REAL|0, "
         "Latitude_NS|TEXT(2)|0, Longitude_Deg|REAL|0, Longitude_Min|REAL|0, Longitude_EW|TEXT(2)|0, "
         "GPS_Time|TEXT(25)|0, GPS_Date|TEXT(25)|0"},
        {"TestList",
         "ID|INTEGER|1, Deleted|INTEGER|0, SectorIndex|INTEGER|0, TestType|TEXT(101)|0, TestIndex|INTEGER|0"},
        {"Sectors", "ID|INTEGER|1, Deleted|INTEGER|0, Site|TEXT|0, Sector|TEXT|0, Feeder|TEXT|0"},
        {"PIMvsFreq",
         "ID|INTEGER|1, Deleted|INTEGER|0, SectorID|INTEGER|0, Date|TEXT(25)|0, Time|TEXT(25)|0, "
         "TestPoint|TEXT(260)|0, Comment|TEXT(260)|0, GraphFileName|TEXT(260)|0, Graph|BLOB|0, "
         "PIMMax|REAL|0, PIMMaxFrx|REAL|0, PIMMaxF1|REAL|0, PIMMaxF2|REAL|0, PassFail|INTEGER|0, "
         "MaxIMPass|REAL|0, MaxIMMarg|REAL|0, FStart|REAL|0, FEnd|REAL|0, FStep|REAL|0, "
         "PowerLevel|REAL|0, IM|INTEGER|0"},
        {"PIM_RLoss_Point",
         "ID|INTEGER|1, Deleted|INTEGER|0, SectorID|INTEGER|0, PIM_RLossID|INTEGER|0, Date|TEXT(25)|0, "
         "Time|TEXT(25)|0, TestPoint|TEXT(260)|0, Comment|TEXT(260)|0, PassFail|REAL|0, RLoss|REAL|0, "
         "PIM|REAL|0, PeakPIM|REAL|0, TxOn|INTEGER|0, SweepTime|REAL|0, PIMvsTime|INTEGER|0, "
         "DisplayGraph|INTEGER|0, GraphFileName|TEXT(260)|0, Graph|BLOB|0"},
        {"PIM_RLoss",
         "ID|INTEGER|1, Deleted|INTEGER|0, SectorID|INTEGER|0, Date|TEXT(25)|0, Time|TEXT(25)|0, "
         "MaxIMPass|REAL|0, MaxIMMarg|REAL|0, F1|REAL|0, F2|REAL|0, FIM|REAL|0, IM|INTEGER|0, "
         "PowerLevel|REAL|0, HaveVSWR|INTEGER|0, PIMvsTime|INTEGER|0, TestLength|REAL|0, "
         "SampleIntervel|REAL|0, DisplayGraphs|INTEGER|0"},
        {"PIMvsTime",
         "ID|INTEGER|1, Deleted|INTEGER|0, SectorID|INTEGER|0, Date|TEXT(25)|0, Time|TEXT(25)|0, "
         "TestPoint|TEXT(260)|0, Comment|TEXT(260)|0, GraphFileName|TEXT(260)|0, Graph|BLOB|0, "
         "MaxIMPass|REAL|0, MaxIMMarg|REAL|0, F1|REAL|0, F2|REAL|0, FIM|REAL|0, PowerLevel|REAL|0, "
         "IM|INTEGER|0, TestLength|REAL|0, HaveVSWR|INTEGER|0, PIM|REAL|0, RLoss|REAL|0, PIMPassFail||0"},
        {"RSSIvsFreq",
         "ID|INTEGER|1, Deleted|INTEGER|0, SectorID|INTEGER|0, Date|TEXT(25)|0, Time|TEXT(25)|0, "
         "TestPoint|TEXT(260)|0, Comment|TEXT(260)|0, GraphFileName|TEXT(260)|0, Graph|BLOB|0, "
         "FStart|REAL|0, FEnd|REAL|0, FStep|REAL|0, MaxRSSIPass|REAL|0, MaxRSSIMarg|REAL|0, "
         "MaxRSSI|REAL|0, MaxRSSIFreq|REAL|0, PassFail|INTEGER|0, PowerLevel|REAL|0"},
        {"DTX",
         "ID|INTEGER|1, Deleted|INTEGER|0, SectorID|INTEGER|0, Date|TEXT(25)|0, Time|TEXT(25)|0, "
         "TestPoint|TEXT(260)|0, Comment|TEXT(260)|0, GraphFileName|TEXT(260)|0, Graph|BLOB|0, "
         "DTP_Active|INTEGER|0, DTF_Active|INTEGER|0, ANT_Active|INTEGER|0, MaxIMPass|REAL|0, "
         "MaxIMMarg|REAL|0, MaxRLossPass|REAL|0, MaxRLossMarg|REAL|0, ANT_Location|REAL|0, "
         "CablePropVol|REAL|0, CableLoss|REAL|0, CableName|TEXT(260)|0, PowerLevel|REAL|0, IM|INTEGER|0, "
         "PIM_Max|REAL|0, PIM_MaxLocation|REAL|0, RLoss_Max|REAL|0, RLoss_MaxLocation|REAL|0, "
         "PassFail|INTEGER|0"},
    };
    Look look(host());
    std::vector<std::string> order;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(Columns(look, c.table), c.columns);
        order.push_back(c.table);
        // SiteRepInfo is the exception because a new report already holds its one header row; the
        // test tables and the sector table start empty.
        if (std::string(c.table) != "SiteRepInfo") {
            EXPECT_EQ(look.count(c.table), 0);
        }
        // table_info does not tell whether a key is AUTOINCREMENT, so the stored CREATE text is
        // searched. The comma in "PRIMARY KEY," matters: it rules out "PRIMARY KEY
        // AUTOINCREMENT,". With AUTOINCREMENT, SQLite does not give the ID of a deleted row to a
        // later one.
        EXPECT_NE(look.one("SELECT sql FROM sqlite_master WHERE name = '" + std::string(c.table) + "'")
                      .find(std::string(c.table) == "SiteRepInfo" ? "PRIMARY KEY," : "AUTOINCREMENT"),
                  std::string::npos);
    }
    // SQLite makes sqlite_sequence by itself for AUTOINCREMENT tables, so it is left out. This
    // compare also catches an extra table, which the loop above would not notice.
    EXPECT_EQ(look.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence' "
                        "ORDER BY rowid"),
              order);
    // WAL mode is stored in the database file and would show on this separate connection, so
    // "delete" proves that the report was not left in it.
    EXPECT_EQ(look.one("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(look.one("PRAGMA integrity_check"), "ok");

    // The blank header row; the date is empty until the first rewrite.
    EXPECT_EQ(look.rows("SELECT ID, Blank, Rev, Changed, ReportName, Company, Site, Date, CalValid, HaveGPS, "
                        "Latitude_Deg, Longitude_Min, GPS_Date, Logo FROM SiteRepInfo"),
              std::vector<std::string>{"1|1|1|0|||||0|0|0.0|0.0||NULL"});
    // The copy in memory must agree with the row just read from the file, since later rewrites
    // start from this state.
    EXPECT_EQ(SQL_SiteInfo.Blank, 1);
    EXPECT_EQ(SQL_SiteInfo.Rev, 1);
    EXPECT_EQ(SQLREP_ChangesMade, 0);
    // A 1 goes with having no set-up to continue. The reopening test further down shows it turn to
    // 0 when the last sector already holds a set-up.
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);
    EXPECT_EQ(SQLREP_HaveSiteInfo, 0);
    EXPECT_EQ(SQLREP_HaveSectorInfo, 0);
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 0);
    EXPECT_EQ(SQLREP_CurrentReportName, kActive);
    // Creating a report leaves no connection open behind it; the calls that follow work with
    // ReportDB null at their start.
    EXPECT_EQ(ReportDB, nullptr);

    // The callers' rewrite stamps today's date; rewriting twice keeps one row 1.
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    // The whole result is compared, so a second header row would fail. Blank stays 1: a rewrite
    // alone does not start the report, and a later rewrite may still change the date.
    EXPECT_EQ(look.rows("SELECT ID, Blank, Changed, Date FROM SiteRepInfo"),
              std::vector<std::string>{"1|1|0|12/13/2026"});
}

// The start-up's new active report, made and dated in one transaction, has
// the same tables and rows as a new report whose header is then rewritten.
TEST_F(ReportTest, ADatedNewReportEqualsANewReportWithItsHeaderRewritten)
{
    // Collects the schema and then the rows of each table, in creation order, with the table name
    // in front so that equal rows of different tables stay apart. Look is opened anew in each call
    // because the file is deleted and rebuilt between calls, and an older connection would go on
    // reading the removed file.
    auto dump = [this] {
        Look look(host());
        std::vector<std::string> all = look.rows("SELECT name, sql FROM sqlite_master ORDER BY rowid");
        for (const auto& table : look.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))
            for (const auto& row : look.rows("SELECT * FROM \"" + table + "\""))
                all.push_back(table + ": " + row);
        return all;
    };
    std::remove(host().c_str());
    ASSERT_EQ(SQLREP_CreateNewReportDB(kActive), 0);
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    const std::vector<std::string> twoSteps = dump();
    // Copied by value, because the second build below writes to the same global header.
    const _SiteRepInfo_ twoStepsHeader = SQL_SiteInfo;

    std::remove(host().c_str());
    std::strcpy(SQL_SiteInfo.Site, "Last Site");  // the last report's must not reach the new one
    // Together with the old site name this imitates a report that was already started. Such a
    // report keeps its own date on a rewrite, so a leftover 0 could keep today's date out of the
    // new one.
    SQL_SiteInfo.Blank = 0;
    ASSERT_EQ(SQLREP_CreateNewDatedReportDB(kActive), 0);
    EXPECT_EQ(dump(), twoSteps);
    // memcmp looks at the bytes behind each terminating zero as well, so even the tail of "Last
    // Site" left in the buffer would fail, where a string compare would pass.
    EXPECT_EQ(std::memcmp(&SQL_SiteInfo, &twoStepsHeader, sizeof SQL_SiteInfo), 0);
    EXPECT_STREQ(SQL_SiteInfo.Date, "12/13/2026");
    EXPECT_EQ(SQLREP_CurrentReportName, kActive);
    EXPECT_EQ(ReportDB, nullptr);
    EXPECT_FALSE(std::filesystem::exists(host() + "-journal"));
    EXPECT_FALSE(std::filesystem::exists(host() + ".new"));
    EXPECT_EQ(Look(host()).one("PRAGMA journal_mode"), "delete");

    // A stray file of a build cut short is replaced; where nothing can be
    // built beside the report, the report is made in place all the same.
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "stray");
        std::remove(host().c_str());
        // A folder that is not empty cannot be removed like a plain file, nor opened as a
        // database, so it blocks the ".new" path for certain.
        if (blocked)
            std::filesystem::create_directories(host() + ".new/inside");
        else
            std::ofstream(host() + ".new") << "half a report";
        ASSERT_EQ(SQLREP_CreateNewDatedReportDB(kActive), 0);
        EXPECT_EQ(dump(), twoSteps);
        // The stray file must be gone after the build, while the blocking folder must still be
        // there: the fallback does not clear it away.
        EXPECT_EQ(std::filesystem::exists(host() + ".new"), blocked);
        std::filesystem::remove_all(host() + ".new");
    }
}

TEST_F(ReportTest, SetupResetsTheRecordingStateOfAReopenedReport)
{
    // Site, sector and set-up are entered first, so that the zeros checked below come from the
    // second creation and not from the state the test began with.
    EnterSite();
    AddSector("A");
    _PIM_RLoss_ setup = Setup();
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&setup), 0);
    // A second new report starts from scratch.
    std::remove(host().c_str());
    ASSERT_EQ(SQLREP_CreateNewReportDB(kActive), 0);
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 0);
    EXPECT_EQ(SQLREP_LastPIM_RLossIndex, 0);
    EXPECT_EQ(SQLREP_LastPIM_RLoss_vs_TimeIndex, 0);
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1);
    EXPECT_EQ(SQLREP_HaveSiteInfo, 0);
    EXPECT_EQ(SQL_SiteInfo.Site[0], '\0');
    // A null argument is answered with -1.
    EXPECT_EQ(SQLREP_SetupReportDB(nullptr), -1);
}

TEST_F(ReportTest, DateAndTimeTextsFollowTheSettingsInTheCLocale)
{
    struct Case {
        // Time format 1 is the 24-hour clock and 2 the 12-hour clock with AM or PM; date format 1
        // puts the month first and 2 the day. On the 12-hour clock both 0:07 and 12:30 show hour
        // 12, as AM and PM. Other values leave the texts alone, yet the call still returns 0.
        int timeFormat, dateFormat, hour, minute;
        const char* time;
        const char* date;
    } cases[] = {
        {1, 1, 14, 5, "14:05", "12/13/2026"},
        {2, 2, 14, 5, "02:05 PM", "13/12/2026"},
        {2, 1, 0, 7, "12:07 AM", "12/13/2026"},
        {2, 1, 12, 30, "12:30 PM", "12/13/2026"},
        {1, 2, 9, 0, "09:00", "13/12/2026"},
        {3, 0, 9, 0, "untouched", "untouched"},
    };
    for (const auto& c : cases) {
        SavedSettings.TimeFormat = c.timeFormat;
        SavedSettings.DateFormat = c.dateFormat;
        SetReportClock(2026, 12, 13, c.hour, c.minute);
        // The filler shows whether a buffer was written at all. Note the argument order of the
        // call: date first, then time.
        char date[25] = "untouched";
        char time[25] = "untouched";
        EXPECT_EQ(DTIME_Get_CurrentTimeDateStr(date, time), 0);
        EXPECT_STREQ(time, c.time) << c.timeFormat << " " << c.hour;
        EXPECT_STREQ(date, c.date) << c.dateFormat;
    }
}

TEST_F(ReportTest, ABlankReportTakesTodaysDateAStartedOneKeepsItsOwn)
{
    Look look(host());
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    EXPECT_EQ(look.one("SELECT Date FROM SiteRepInfo"), "12/13/2026");

    // The report is still blank, so moving the clock two days on moves the stored date as well,
    // from 12/13 to 12/15.
    SetReportClock(2026, 12, 15, 9, 0);
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    EXPECT_EQ(look.one("SELECT Date FROM SiteRepInfo"), "12/15/2026");

    EnterSite();  // Blank 0 from here on
    SetReportClock(2027, 1, 2, 9, 0);
    // Both the clock, now in 2027, and this text in memory disagree with the file. The stored
    // 12/15/2026 must win over both and be copied back into memory.
    std::strcpy(SQL_SiteInfo.Date, "01/01/1999");
    ASSERT_EQ(SQLREP_SetChanged(0), 0);
    EXPECT_EQ(look.one("SELECT Date, Changed, Blank FROM SiteRepInfo"), "12/15/2026|0|0");
    EXPECT_STREQ(SQL_SiteInfo.Date, "12/15/2026");

    // The quotes and the semicolon must be stored as plain text. The DTX count afterwards works
    // only if that table still exists.
    ASSERT_EQ(SQLREP_SetReportName("Tower 'A'; DROP TABLE DTX;"), 0);
    EXPECT_EQ(look.one("SELECT ReportName FROM SiteRepInfo"), "Tower 'A'; DROP TABLE DTX;");
    EXPECT_EQ(look.count("DTX"), 0);
}

TEST_F(ReportTest, HeaderLoadsOfGoodAndBadFiles)
{
    EnterSite("Loaded site");
    root.write("/pim/reports/text.report", "this is not a database, only text\n");
    {
        // The inner block closes the connection before the file is loaded. This file has the
        // header table but no row in it, the next one lacks the table altogether.
        Look noHeader(host("/pim/reports/noheader.report"));
        noHeader.exec("CREATE TABLE SiteRepInfo (ID INTEGER PRIMARY KEY, Blank INTEGER)");
    }
    {
        Look noTable(host("/pim/reports/notable.report"));
        noTable.exec("CREATE TABLE Other (ID INTEGER)");
    }
    struct Case {
        const char* path;
        // 0 is a loaded header, -1 a file that is not there, and -2 a file that exists but gives
        // no header row, whatever the cause.
        int result;
        int blank;
    } cases[] = {
        {kActive, 0, 0},
        {"/pim/reports/missing.report", -1, -7},
        {"/pim/reports/text.report", -2, -7},
        {"/pim/reports/noheader.report", -2, -7},
        {"/pim/reports/notable.report", -2, -7},
    };
    // Cleared in memory, so that "Loaded site" at the end can only have come from the file. It
    // must happen before the snapshot below, which the failed loads are compared with.
    std::memset(SQL_SiteInfo.Site, 0, sizeof SQL_SiteInfo.Site);
    const RecordingState before = RecordingState::Now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // -7 is a value no header holds here; finding it again after a failed call shows that the
        // output was not written.
        int blank = -7;
        EXPECT_EQ(SQLREP_Is_Blank(c.path, &blank), c.result);
        EXPECT_EQ(blank, c.blank);
        if (c.result != 0) {
            EXPECT_EQ(SQLREP_OpenReportAndLoadReportInfo(c.path), c.result);
            EXPECT_TRUE(RecordingState::Now() == before);
        }
        EXPECT_EQ(ReportDB, nullptr);
    }
    // SQLite by default creates a database that it is asked to open and does not find, so a mere
    // look at a missing report could leave an empty file behind.
    EXPECT_FALSE(root.exists("/pim/reports/missing.report"));
    EXPECT_EQ(root.read("/pim/reports/text.report"), "this is not a database, only text\n");

    ASSERT_EQ(SQLREP_OpenReportAndLoadReportInfo(kActive), 0);
    EXPECT_STREQ(SQL_SiteInfo.Site, "Loaded site");
    EXPECT_EQ(SQL_SiteInfo.Changed, 1);
}

TEST_F(ReportTest, ANewReportThatCannotBeOpenedEndsTheProgram)
{
    // In this style the child process starts the test program afresh and runs this test up to the
    // statement, which avoids forking while other threads may hold locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Trace lines go to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            SQLREP_CreateNewReportDB("/pim/no/such/folder/Active.report");
        },
        ::testing::ExitedWithCode(1), "Can't open database: ");
}

TEST_F(ReportTest, ReopeningRestoresSectorSetupsAndFlags)
{
    // No sectors: a sector must be asked for first.
    ASSERT_EQ(SQLREP_OpenReportToContinue(kActive), 0);
    EXPECT_EQ(SQLREP_HaveSiteInfo, 0);
    EXPECT_EQ(SQLREP_HaveSectorInfo, 0);
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 0);
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);

    // Three sectors, the second hidden; the last one holds set-ups 4 and 9.
    EnterSite();
    AddSector("A");
    AddSector("B");
    AddSector("C");
    {
        Look look(host());
        // Hides B but keeps its row, so the sector IDs stay 1, 2 and 3.
        look.exec("UPDATE Sectors SET Deleted = 1 WHERE ID = 2");
        // Only 4 and 9 are PIM_RLoss set-ups of sector 3, and the later one, 9, must be picked. 12
        // belongs to sector 2 and 15 is a point, so taking the highest index without checking
        // sector and type would fail. The vs_Time set-up 5 is in sector 2 and must not count
        // either.
        look.exec("INSERT INTO TestList (Deleted, SectorIndex, TestType, TestIndex) VALUES "
                  "(0, 3, 'PIM_RLoss', 4), (0, 2, 'PIM_RLoss', 12), (0, 3, 'PIM_RLoss_Point', 15), "
                  "(0, 3, 'PIM_RLoss', 9), (0, 2, 'PIM_RLoss_vs_Time', 5)");
    }
    // Wiped so that the values checked next are proved to be restored by the reopening and not
    // left over from entering the site and sectors.
    SQLREP_HaveSiteInfo = 0;
    SQLREP_CurrentSectorIndex = 0;
    ASSERT_EQ(SQLREP_OpenReportToContinue(kActive), 0);
    EXPECT_EQ(SQLREP_HaveSiteInfo, 1);
    EXPECT_EQ(SQLREP_HaveSectorInfo, 1);
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 3);
    EXPECT_EQ(SQLREP_LastPIM_RLossIndex, 9);
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 0);
    // Sector 3 has no set-up of this kind, so the index is 0 and the flag next to it asks for a
    // new one, independently of the PIM_RLoss pair above.
    EXPECT_EQ(SQLREP_LastPIM_RLoss_vs_TimeIndex, 0);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);
    EXPECT_STREQ(SQL_SiteInfo.Site, "Site 7");

    // A report that cannot be opened, or has no header row, leaves all as it was.
    {
        Look noHeader(host("/pim/reports/noheader.report"));
        noHeader.exec("CREATE TABLE SiteRepInfo (ID INTEGER PRIMARY KEY, Blank INTEGER)");
    }
    // Taken while the good report's values are loaded, so a failed open that cleared or half
    // filled them would show.
    const RecordingState before = RecordingState::Now();
    EXPECT_NE(SQLREP_OpenReportToContinue("/pim/reports/missing.report"), 0);
    EXPECT_TRUE(RecordingState::Now() == before);
    EXPECT_FALSE(root.exists("/pim/reports/missing.report"));
    EXPECT_EQ(SQLREP_OpenReportToContinue("/pim/reports/noheader.report"), -2);
    EXPECT_TRUE(RecordingState::Now() == before);
    EXPECT_EQ(SQLREP_GetFirstSector(), 0);
}
