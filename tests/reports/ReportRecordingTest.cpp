// Recording into the current report: the recording sequence with its flags,
// reopening, moving readings between sectors, and operations that fail as a
// whole.
#include "ReportFixture.h"
#include "foundation/PimTestPoint.h"

#include <QMutexLocker>
#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

// Checks what recording leaves behind, in the report file and in the globals that say where the
// next reading goes. A sector must exist before a set-up, and a set-up before a reading. A need
// flag per kind of reading is raised by a new sector or a changed test point and lowered by a new
// set-up. The tests record through these calls and read the tables through Look; some make a step
// fail, move readings between sectors, or write from a second thread.
TEST_F(ReportTest, ARecordingSequenceFilesEveryTestUnderItsSector)
{
    Look look(host());
    EnterSite();
    const int a = AddSector("A");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 1);

    // A reading before its set-up is refused.
    _PIM_RLOSS_POINT p1 = Point("P1");
    EXPECT_EQ(SQLREP_Add_PIM_RLoss_Point(&p1), SQLREP_ERR_NEED_SETUP);
    EXPECT_EQ(look.count("PIM_RLoss_Point"), 0);

    _PIM_RLoss_ s1 = Setup();
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&s1), 0);
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 0);
    // The kinds have separate flags: this set-up serves PIM & RL readings, while vs-time readings
    // still need their own.
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);
    EXPECT_EQ(SQLREP_LastPIM_RLossIndex, 1);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&p1), 0);
    _PIM_RLOSS_POINT p2 = Point("P2", "not-stored.png");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&p2), 0);  // no graph for a PIM & RL reading
    EXPECT_EQ(p2.PIM_RLossID, 1);
    EXPECT_STREQ(p2.Date, "12/13/2026");
    EXPECT_STREQ(p2.Time, "14:05");

    // A set-up change on the test point asks both kinds for a new set-up.
    PimTestPoint point;
    point.SetTones(1935.0, 1990.0);
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);
    _PIM_RLOSS_POINT p3 = Point("P3");
    EXPECT_EQ(SQLREP_Add_PIM_RLoss_Point(&p3), SQLREP_ERR_NEED_SETUP);
    _PIM_RLoss_ s2 = Setup(1935.0);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&s2), 0);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&p3), 0);

    // A new sector: both flags up, then a vs-time test and a DTX result.
    SQLREP_PRL_NeedNewTestInfo = 0;
    const int b = AddSector("B");
    EXPECT_EQ(b, 2);
    // It was 0 just before AddSector, so entering the sector raised it; a set-up of sector 1 must
    // not take readings of sector 2.
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1);
    // Goes in with PIMvsTime 0 and is stored with 1 below: the function called decides the kind,
    // not the struct.
    _PIM_RLoss_ vt = Setup(1935.0, 0);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_vs_Time(&vt), 0);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 0);
    // Both kinds of set-up share the PIM_RLoss table and its numbering, so after set-ups 1 and 2
    // this one is 3.
    EXPECT_EQ(SQLREP_LastPIM_RLoss_vs_TimeIndex, 3);
    const std::string graph = WriteGraph("vt.png", 2000);
    _PIM_RLOSS_POINT vp = Point("VT", "vt.png");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point_vs_Time(&vp), 0);
    WriteGraph("dtx.png");
    _DTX_ dtx{};
    std::strcpy(dtx.TestPoint, "D");
    std::strcpy(dtx.GraphFileName, "dtx.png");
    std::strcpy(dtx.CableName, "LDF4-50A");
    ASSERT_EQ(SQLREP_Add_DTX(&dtx), 0);

    // TestIndex is a row ID in the table behind TestType. Entry 7 is a vs-time reading with index
    // 4 because readings of both kinds share PIM_RLoss_Point, where three came before it.
    EXPECT_EQ(look.rows("SELECT ID, Deleted, SectorIndex, TestType, TestIndex FROM TestList"),
              (std::vector<std::string>{"1|0|1|PIM_RLoss|1", "2|0|1|PIM_RLoss_Point|1", "3|0|1|PIM_RLoss_Point|2",
                                        "4|0|1|PIM_RLoss|2", "5|0|1|PIM_RLoss_Point|3",
                                        "6|0|2|PIM_RLoss_vs_Time|3", "7|0|2|PIM_RLoss_vsTimePoint|4",
                                        "8|0|2|DTX|1"}));
    EXPECT_EQ(look.rows("SELECT ID, SectorID, F1, PIMvsTime, DisplayGraphs, Date, Time FROM PIM_RLoss"),
              (std::vector<std::string>{"1|1|1930.0|0|0|12/13/2026|14:05", "2|1|1935.0|0|0|12/13/2026|14:05",
                                        "3|2|1935.0|1|1|12/13/2026|14:05"}));
    EXPECT_EQ(look.rows("SELECT ID, SectorID, PIM_RLossID, PIMvsTime, DisplayGraph, Graph IS NULL FROM "
                        "PIM_RLoss_Point"),
              (std::vector<std::string>{"1|1|1|0|0|1", "2|1|1|0|0|1", "3|1|2|0|0|1", "4|2|3|1|1|0"}));
    EXPECT_EQ(look.one("SELECT Graph FROM PIM_RLoss_Point WHERE ID = 4"), graph);
    EXPECT_EQ(look.one("SELECT SectorID, CableName, length(Graph) FROM DTX"), "2|LDF4-50A|300");
    EXPECT_EQ(look.one("SELECT Site, Sector FROM Sectors WHERE ID = 2"), "Site 7|B");
    EXPECT_EQ(look.one("SELECT Changed, Blank FROM SiteRepInfo"), "1|0");
    EXPECT_EQ(SQLREP_ChangesMade, 1);

    // Reopening restores the last sector and its set-ups.
    SQLREP_CurrentSectorIndex = 0;
    // Cleared by hand so that the values checked after reopening must come from the file.
    SQLREP_LastPIM_RLossIndex = SQLREP_LastPIM_RLoss_vs_TimeIndex = 0;
    ASSERT_EQ(SQLREP_OpenReportToContinue(kActive), 0);
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 2);
    EXPECT_EQ(SQLREP_LastPIM_RLoss_vs_TimeIndex, 3);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 0);
    // Sector 2 has no PIM & RL set-up; those of sector 1 are not taken over, so the index is 0 and
    // the flag is up.
    EXPECT_EQ(SQLREP_LastPIM_RLossIndex, 0);
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1);
    _PIM_RLOSS_POINT vp2 = Point("VT2", "vt.png");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point_vs_Time(&vp2), 0);
    EXPECT_EQ(vp2.PIM_RLossID, 3);
    EXPECT_EQ(look.one("PRAGMA integrity_check"), "ok");
}

// Recording is refused in two ways, with SQLREP_ERR_NO_SECTOR while no sector exists and with -1
// once the current report name is empty, and neither refusal writes a row.
TEST_F(ReportTest, RecordingsNeedASectorAndACurrentReport)
{
    Look look(host());
    WriteGraph("g.png");
    _RSSIvsFreq_ r = Sweep("R", "g.png");
    EXPECT_EQ(SQLREP_Add_RSSIvsFreq(&r), SQLREP_ERR_NO_SECTOR);
    _PIM_RLoss_ s = Setup();
    EXPECT_EQ(SQLREP_Add_PIM_RLoss(&s), SQLREP_ERR_NO_SECTOR);
    EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1);
    EXPECT_EQ(look.count("RSSIvsFreq") + look.count("PIM_RLoss") + look.count("TestList"), 0);
    EXPECT_EQ(look.one("SELECT Changed FROM SiteRepInfo"), "0");

    AddSector("A");
    SQLREP_CurrentReportName.clear();
    EXPECT_EQ(SQLREP_Add_RSSIvsFreq(&r), -1);
    EXPECT_EQ(SQLREP_Update_SiteInfo(), -1);
    _Sector_ sector{};
    int id = 0;
    EXPECT_EQ(SQLREP_Add_NewSector(&sector, &id), -1);
    EXPECT_EQ(SQLREP_ReOpenCurrentReport(), -1);
    EXPECT_EQ(look.count("RSSIvsFreq"), 0);
    EXPECT_EQ(look.count("Sectors"), 1);
}

// Runs seven ways for a step to fail against the same starting report. The call must return
// nonzero and leave the file bytes and the RecordingState as they were just before it, or a test
// could be left with a row but no TestList entry.
TEST_F(ReportTest, AFailedStepLeavesFileAndStateAsTheyWere)
{
    EnterSite();
    AddSector("A");
    _PIM_RLoss_ first = Setup();
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&first), 0);
    // Up before the cases start, so a failing set-up that lowered it too early would show in the
    // state.
    SQLREP_PRL_NeedNewTestInfo = 1;  // a set-up change since

    struct Case {
        const char* what;
        void (*arrange)(ReportTest*, const Look&);
        int (*record)();
    } cases[] = {
        {"missing graph PNG", [](ReportTest*, const Look&) {},
         [] {
             _RSSIvsFreq_ r = Sweep("R", "missing.png");
             return SQLREP_Add_RSSIvsFreq(&r);
         }},
        {"test list insert fails (set-up)",
         [](ReportTest*, const Look& l) {
             l.exec("CREATE TRIGGER refuse BEFORE INSERT ON TestList BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         [] {
             _PIM_RLoss_ s = Setup(1940.0);
             return SQLREP_Add_PIM_RLoss(&s);
         }},
        {"test list insert fails (vs-time reading)",
         [](ReportTest* t, const Look& l) {
             t->WriteGraph("v.png");
             // Stays 0 for the later cases as well: the loop puts back the file, not the globals.
             SQLREP_PRLT_NeedNewTestInfo = 0;
             l.exec("CREATE TRIGGER refuse BEFORE INSERT ON TestList BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         [] {
             _PIM_RLOSS_POINT p = Point("V", "v.png");
             return SQLREP_Add_PIM_RLoss_Point_vs_Time(&p);
         }},
        {"sector insert fails",
         [](ReportTest*, const Look& l) {
             l.exec("CREATE TRIGGER refuse BEFORE INSERT ON Sectors BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         [] {
             _Sector_ s{};
             std::strcpy(s.Sector, "B");
             int id = 0;
             return SQLREP_Add_NewSector(&s, &id);
         }},
        {"header insert fails",
         [](ReportTest* t, const Look& l) {
             t->WriteGraph("h.png");
             // Filing a sweep also inserts the header row, so a refusal there must undo the sweep
             // too.
             l.exec("CREATE TRIGGER refuse BEFORE INSERT ON SiteRepInfo BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         [] {
             _RSSIvsFreq_ r = Sweep("R", "h.png");
             return SQLREP_Add_RSSIvsFreq(&r);
         }},
        {"file cannot be written",
         [](ReportTest* t, const Look&) { mkdir(t->host((std::string(kActive) + "-journal").c_str()).c_str(), 0700); },
         [] { return SQLREP_SetChanged(0); }},
        {"file is not a database",
         [](ReportTest* t, const Look&) { t->root.write(kActive, std::string(4096, 'z')); },
         [] {
             _PIM_RLoss_ s = Setup(1940.0);
             return SQLREP_Add_PIM_RLoss(&s);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string saved = root.read(kActive);
        {
            Look look(host());
            c.arrange(this, look);
        }
        // Taken after arrange, because a new trigger or an overwritten file is itself a change of
        // the bytes.
        const std::string before = root.read(kActive);
        const RecordingState state = RecordingState::Now();
        EXPECT_NE(c.record(), 0);
        EXPECT_EQ(root.read(kActive), before);
        EXPECT_TRUE(RecordingState::Now() == state);
        // A journal left as a file would mean an unfinished transaction. A directory is let
        // through because one case makes it itself, in the place where SQLite would create its
        // rollback journal.
        EXPECT_FALSE(root.exists(std::string(kActive) + "-journal") &&
                     !std::filesystem::is_directory(host(std::string(kActive) + "-journal")));
        // Back to the report as it was for the next case.
        std::filesystem::remove_all(host(std::string(kActive) + "-journal"));
        root.write(kActive, saved);
    }
    Look look(host());
    EXPECT_EQ(look.count("TestList"), 1);
    EXPECT_EQ(look.count("RSSIvsFreq"), 0);
    EXPECT_EQ(look.count("PIM_RLoss"), 1);
    EXPECT_EQ(look.one("PRAGMA integrity_check"), "ok");
}

// Moving a reading files it under a set-up of the target sector that matches its own in values and
// kind; when there is none, the set-up is copied into that sector with its own TestList entry.
TEST_F(ReportTest, ReadingsMoveToASectorUnderAMatchingSetup)
{
    EnterSite();
    // Sector 1: PIM & RL set-up 1 (1930) with reading 1, vs-time set-up 2
    // (1930) with reading 2. Sector 2: vs-time set-up 3 (1930), PIM & RL
    // set-up 4 (1950). Sector 3: PIM & RL set-up 5 (1930) only.
    WriteGraph("v.png");
    AddSector("S1");
    _PIM_RLoss_ s = Setup(1930.0);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&s), 0);
    _PIM_RLOSS_POINT p = Point("R1");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&p), 0);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_vs_Time(&s), 0);
    p = Point("V1", "v.png");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point_vs_Time(&p), 0);
    AddSector("S2");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss_vs_Time(&s), 0);
    _PIM_RLoss_ other = Setup(1950.0);
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&other), 0);
    AddSector("S3");
    ASSERT_EQ(SQLREP_Add_PIM_RLoss(&s), 0);

    struct Case {
        const char* what;
        // The cases build on each other. Reading 2 goes to sector 3, where set-up 5 is equal but
        // of the other kind, so set-up 6 is made; the repeated move finds 6 and adds nothing.
        // Reading 1 in sector 2 meets set-up 3 of the wrong kind and set-up 4 at 1950, so set-up 7
        // is made.
        int toSector, pointID, result;
        const char* point;  // SectorID|PIM_RLossID afterwards
        int setups;         // PIM_RLoss rows afterwards
        const char* newSetup;  // SectorID|PIMvsTime|F1 of the newest set-up and its TestList row
    } cases[] = {
        {"vs-time reading to an equal vs-time set-up", 2, 2, 0, "2|3", 5, nullptr},
        {"vs-time reading to a sector with only a PIM & RL set-up", 3, 2, 0, "3|6", 6,
         "3|1|1930.0|3|PIM_RLoss_vs_Time"},
        {"into its own sector", 3, 2, 0, "3|6", 6, nullptr},
        {"PIM & RL reading to a sector with only another set-up", 2, 1, 0, "2|7", 7,
         "2|0|1930.0|2|PIM_RLoss"},
        {"a reading that does not exist", 1, 42, -1, nullptr, 7, nullptr},
    };
    Look look(host());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset each round, so a 1 afterwards comes from this move.
        SQL_SiteInfo.Changed = 0;
        EXPECT_EQ(SQLREP_HLP_Move_PRLP_ToSector(c.toSector, c.pointID), c.result);
        if (c.point) {
            EXPECT_EQ(look.one("SELECT SectorID, PIM_RLossID FROM PIM_RLoss_Point WHERE ID = " +
                               std::to_string(c.pointID)),
                      c.point);
        }
        EXPECT_EQ(look.count("PIM_RLoss"), c.setups);
        if (c.newSetup) {
            // TestIndex repeats across tables, so the join needs the type as well. The pattern
            // also takes in reading entries: PIM_RLoss_Point is excluded by name, and the vs-time
            // reading has index 2, which cannot meet the new set-ups 6 and 7.
            EXPECT_EQ(look.one("SELECT p.SectorID, p.PIMvsTime, p.F1, t.SectorIndex, t.TestType FROM PIM_RLoss p "
                               "JOIN TestList t ON t.TestIndex = p.ID AND t.TestType LIKE 'PIM_RLoss%' "
                               "WHERE p.ID = (SELECT MAX(ID) FROM PIM_RLoss) AND t.TestType != "
                               "'PIM_RLoss_Point'"),
                      c.newSetup);
        }
        EXPECT_EQ(SQL_SiteInfo.Changed, c.result == 0 ? 1 : 0);
    }
    // The reading's own TestList row keeps its old sector.
    EXPECT_EQ(look.one("SELECT SectorIndex FROM TestList WHERE TestType = 'PIM_RLoss_vsTimePoint'"), "1");
}

// Writes wait for the application lock and for a reader of the file, but are turned away from a
// second thread while the editor runs.
TEST_F(ReportTest, WritesFromAnotherThreadWaitForTheLockAndTheEditor)
{
    EnterSite();
    AddSector("A");
    _PIM_RLoss_ s = Setup();
    // The lock: a server thread's recording waits while the GUI thread holds it.
    std::atomic<int> result{99};
    {
        QMutexLocker<AppLockMutex> hold(&GLOBAL_AppLock);
        std::thread server([&] { result = SQLREP_Add_PIM_RLoss(&s); });
        // Gives the thread time to reach the lock. If it starts late, result is still 99, so a
        // slow machine cannot make the next check fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(result, 99);
        // Must come before join, or the thread would wait for the lock while this one waits for
        // the thread.
        hold.unlock();
        server.join();
    }
    EXPECT_EQ(result, 0);

    // A reader of the file (the report generator, a copy) makes a write wait.
    {
        Look reader(host());
        // BEGIN alone locks nothing in SQLite; the SELECT that follows takes the read lock, and
        // the open transaction keeps it until COMMIT.
        reader.exec("BEGIN");
        EXPECT_EQ(reader.count("TestList"), 1);  // holds the file for reading
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            reader.exec("COMMIT");
        });
        // Has to wait some 300 ms for the reader to let go, where a write that did not wait would
        // report the file as busy.
        EXPECT_EQ(SQLREP_SetChanged(1), 0);
        release.join();
    }

    // While the editor runs, a write from another thread is refused.
    SQLREP_EditorRunning = 1;
    std::thread([&] { result = SQLREP_SetChanged(1); }).join();
    EXPECT_EQ(result, SQLREP_ERR_EDITOR_OPEN);
    // The same call on the test's own thread goes through: the refusal depends on the calling
    // thread, not on the editor flag alone.
    EXPECT_EQ(SQLREP_SetChanged(1), 0);
    SQLREP_EditorRunning = 0;
}

// A write to a file without write permission must fail with bytes and state unchanged, while
// reading still works.
TEST_F(ReportTest, AReadOnlyReportRefusesWritesAndKeepsItsBytes)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    chmod(host().c_str(), 0444);
    const std::string before = root.read(kActive);
    const RecordingState state = RecordingState::Now();
    EXPECT_NE(SQLREP_SetChanged(1), 0);
    EXPECT_EQ(root.read(kActive), before);
    EXPECT_TRUE(RecordingState::Now() == state);
    int blank = 0;
    EXPECT_EQ(SQLREP_Is_Blank(kActive, &blank), 0);
    EXPECT_EQ(blank, 1);
}

// A reading must not be filed under a set-up that no longer describes it, so tones, power, IM
// order and limits each have to raise the flags of both kinds.
TEST_F(ReportTest, EverySetupChangeOfTheTestPointRaisesBothNeedFlags)
{
    struct Case {
        const char* what;
        void (*change)(PimTestPoint&);
    } cases[] = {
        {"tones", [](PimTestPoint& p) { p.SetTones(1930.0, 1990.0); }},
        {"power", [](PimTestPoint& p) { p.SetTxPower(40.0); }},
        {"IM order", [](PimTestPoint& p) { p.SetIM(5, 0); }},
        {"limits", [](PimTestPoint& p) { p.SetLimits(-110.0, -100.0); }},
    };
    PimTestPoint point;
    for (const auto& c : cases) {
        // Lowered again for every case, so a flag raised by the previous change cannot pass for
        // this one.
        SQLREP_PRL_NeedNewTestInfo = 0;
        SQLREP_PRLT_NeedNewTestInfo = 0;
        c.change(point);
        EXPECT_EQ(SQLREP_PRL_NeedNewTestInfo, 1) << c.what;
        EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1) << c.what;
    }
}
