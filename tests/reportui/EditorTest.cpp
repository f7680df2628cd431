// The report editor on a working copy of a recorded report: its list, Hide
// Toggle, Edit Entry through each dialog, Change Sector, View Report, Save
// and Exit and Cancel through the report menu, and report writes of other
// threads while it runs.
#include "ReportUiFixture.h"

#include "platform/FileOps.h"
#include "reportui/ChangeSector_Form.h"
#include "reportui/EditReport_Form.h"
#include "reportui/EditSiteInfo_Form.h"
#include "reportui/EditTestInfo_Form.h"
#include "reportui/Edit_SectorInfo_Form.h"
#include "reportui/ReportManeger_Form.h"
#include "reportui/ViewReport_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/DTextView.h"

#include <QCheckBox>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Device path of the editor's working copy. Tests compare it with kActive to see which of the two
// files an action touched.
const char* const kCopy = "/pim/reports/temp/edit.report";
const char* const kLabels = "/pim/setups/Labels.list";

// Works for a record type that has these three character arrays; the other fields stay zero.
// strcpy checks no length, so the texts passed must fit the arrays.
template <typename Rec>
Rec MakeTest(const char* label, const char* graph)
{
    Rec r{};
    std::strcpy(r.TestPoint, label);
    std::strcpy(r.Comment, "comment");
    std::strcpy(r.GraphFileName, graph);
    return r;
}

// Fixture() records the report, Run() or RunFromMenu() drives the editor from inside its modal
// loop, and Rows(), Copy() and TempFiles() read what the list, the working copy and the temp
// folder then hold.
class Editor : public ReportUiTest {
public:
    // Sector North: a PIM & return-loss set-up with two readings, one
    // without readings, a vs-time set-up whose first reading is hidden, and
    // one test of each single kind. Sector South (hidden) with a sweep.
    void Fixture()
    {
        // The order of the calls fixes the row IDs that the tests use in their SQL: North is
        // sector 1 and South 2; the set-ups are 1, 2 and 3; the readings Ant, Jumper, V1 and V2
        // are 1 to 4; the sweeps RVF and "Hidden sweep" are 1 and 2. A record added in between
        // would shift them.
        EnterSite("Main St");
        AddSector("North");
        for (const char* g : {"g.png", "pvf.png", "dtx.png", "rvf.png", "pvt.png"})
            WriteGraph(g);
        _PIM_RLoss_ a = Setup();
        ASSERT_EQ(SQLREP_Add_PIM_RLoss(&a), 0);
        // A reading names no set-up: it joins the one added last, so both must be recorded before
        // the next set-up.
        for (const char* label : {"Ant", "Jumper"}) {
            _PIM_RLOSS_POINT p = Point(label);
            ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point(&p), 0);
        }
        // This set-up gets no readings and is therefore missing from kFixtureRows, though it still
        // takes ID 2.
        _PIM_RLoss_ b = Setup(1940.0);
        ASSERT_EQ(SQLREP_Add_PIM_RLoss(&b), 0);
        _PIM_RLoss_ c = Setup(1930.0, 1);
        ASSERT_EQ(SQLREP_Add_PIM_RLoss_vs_Time(&c), 0);
        for (const char* label : {"V1", "V2"}) {
            _PIM_RLOSS_POINT p = Point(label, "g.png");
            ASSERT_EQ(SQLREP_Add_PIM_RLoss_Point_vs_Time(&p), 0);
        }
        auto pvf = MakeTest<_PIMvsFreq_>("PVF", "pvf.png");
        ASSERT_EQ(SQLREP_Add_PIMvsFreq(&pvf), 0);
        auto dtx = MakeTest<_DTX_>("DTX", "dtx.png");
        ASSERT_EQ(SQLREP_Add_DTX(&dtx), 0);
        auto rvf = MakeTest<_RSSIvsFreq_>("RVF", "rvf.png");
        ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&rvf), 0);
        auto pvt = MakeTest<_PIMvsTime_>("PVT", "pvt.png");
        ASSERT_EQ(SQLREP_Add_PIMvsTime(&pvt), 0);
        AddSector("South", "Feeder 2");
        auto hidden = MakeTest<_RSSIvsFreq_>("Hidden sweep", "g.png");
        ASSERT_EQ(SQLREP_Add_RSSIvsFreq(&hidden), 0);
        // Reading 3 is V1 and sector 2 is South. The flags are set straight in the file because
        // the recording calls leave entries shown.
        Look(host()).exec("UPDATE PIM_RLoss_Point SET Deleted = 1 WHERE ID = 3; "
                          "UPDATE Sectors SET Deleted = 1 WHERE ID = 2");
        // Empties the temp folder, so that graphs found there later must have been written by the
        // editor.
        platform::deleteFiles(RPT_TempFolder, "");
    }

    // Runs the editor; script acts on it from its modal loop and should
    // leave it (a script that does not is ended with Cancel).
    int Run(EditReport_Form& ed, std::function<void()> script)
    {
        // Registered before exec() blocks. The closing check on isVisible() matters because exec()
        // would not return while the editor stays open.
        answerModal("frm_EditReport", [&ed, script](QWidget*) {
            script();
            if (ed.isVisible())
                QTest::mouseClick(ed.btn_Cancle, Qt::LeftButton);
        });
        return ed.exec();
    }

    // The report menu's Edit Report with script run in the editor.
    void RunFromMenu(std::function<void(EditReport_Form&)> script)
    {
        // Here the editor is created inside the menu's handler, so the script can reach it only
        // through the widget passed to the answer. The cast relies on the object name
        // "frm_EditReport" belonging to that form.
        ReportManeger_Form menu;
        answerModal("frm_EditReport", [script](QWidget* d) {
            auto& ed = *static_cast<EditReport_Form*>(d);
            script(ed);
            if (ed.isVisible())
                QTest::mouseClick(ed.btn_Cancle, Qt::LeftButton);
        });
        menu.btn_EditReport_Clicked();
    }

    // Returns the texts with their leading spaces, which show the level of an entry.
    static QStringList Rows(EditReport_Form& ed)
    {
        QStringList rows;
        for (int i = 0; i < ed.lst_TestList->count(); ++i)
            rows << ed.lst_TestList->item(i)->text();
        return rows;
    }

    static void Select(EditReport_Form& ed, const QString& text)
    {
        // The whole text must match, indentation and parentheses included, and the first equal row
        // is taken.
        const int row = Rows(ed).indexOf(text);
        // A failed ASSERT leaves this function only: the caller goes on with the selection it had
        // before.
        ASSERT_GE(row, 0) << text.toStdString();
        ed.lst_TestList->setCurrentRow(row);
    }

    // Opens the file anew for the query, so it shows what the editor has written and not what it
    // holds in memory. Several columns come back joined with "|", as in "1|1".
    std::string Copy(const std::string& sql) const { return Look(host(kCopy)).one(sql); }
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root.host("/pim/reports/temp")))
            names.push_back(e.path().filename().string());
        return names;
    }
};

// Four spaces stand for one level: report, sector, test, reading. Parentheses mark a hidden entry,
// and parentheses around GR alone mark a hidden graph. The sweep in South has no row because its
// sector is hidden.
const QStringList kFixtureRows = {
    "Report: Company, Main St",
    "    Sector: North, Feeder: Feeder 1",
    "        PIM & RLoss @ 14:05",
    "            Point @ 14:05, Ant",
    "            Point @ 14:05, Jumper",
    "        PIM & RLoss vs Time-GR @14:05",
    "            (Point-GR @ 14:05, V1)",
    "            Point-GR @ 14:05, V2",
    "        Freq Sweep @ 14:05, PVF",
    "        Tavexo @ 14:05, DTX",
    "        RX Inter. @ 14:05, RVF",
    "        PIM vs Time @ 14:05, PVT",
    "    (Sector: South, Feeder: Feeder 2)",
};

}  // namespace

TEST_F(Editor, ListsEveryRowInOrderAndWritesTheGraphsOfTheTests)
{
    Fixture();
    EditReport_Form ed;
    Run(ed, [&] {
        EXPECT_EQ(Rows(ed), kFixtureRows);
        // The model holds the hidden sector's test too, and readings carry
        // no sector of their own.
        ASSERT_EQ(ed.DataList.Items.size(), 14u);
        // There are 14 items for 13 rows: the extra one is the sweep of the hidden sector, which
        // comes last in the model.
        EXPECT_EQ(ed.DataList.Items.back().ItemType, "RSSIvsFreq");
        EXPECT_EQ(ed.DataList.Items[3].SectorID, 0);
        // RowMap leads from a list row to an item index. The last row is South, item 12; the sweep
        // after it, item 13, has no row. Code that takes a row for an item index would go wrong as
        // soon as something is hidden.
        EXPECT_EQ(ed.RowMap.back(), 12);
        for (const char* g : {"pvf.png", "dtx.png", "rvf.png", "pvt.png"})
            EXPECT_TRUE(root.exists(std::string("/pim/reports/temp/") + g)) << g;
        // While the editor runs, the global report name points to the working copy, so report
        // writes made through it leave the active report alone.
        EXPECT_EQ(SQLREP_CurrentReportName, kCopy);
        // Nothing selected: the three buttons do nothing.
        const std::string before = root.read(kCopy);
        ed.lst_TestList->setCurrentRow(-1);
        // The file is compared byte by byte, so even a write that stores equal values may show up.
        for (QPushButton* b : {ed.btn_ToggleHide, ed.btn_Edit, ed.btn_ChangeSector})
            QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(root.read(kCopy), before);
        // Escape does not close the editor.
        QTest::keyClick(&ed, Qt::Key_Escape);
        EXPECT_TRUE(ed.isVisible());
    });
}

TEST_F(Editor, ABlankReportListsTheReportLineOnly)
{
    EditReport_Form ed;
    // Company and site are both empty, which leaves just the separators of the line.
    Run(ed, [&] { EXPECT_EQ(Rows(ed), QStringList{"Report: , "}); });
}

// An entry without a graph flips between shown and hidden. One with a graph goes through three
// states, written here as Deleted|DisplayGraph: 0|1 shown with graph, 1|1 hidden, 0|0 shown
// without graph, then 0|1 again.
TEST_F(Editor, HideToggleFlipsOrCyclesAndWritesTheColumns)
{
    Fixture();
    struct Case {
        QString row;          // the row pressed
        const char* column;   // what the working copy then holds
        const char* expected;
        QString after;        // the row's text afterwards
    };
    // The cases run in this order in one editor, and several start from the text the case before
    // them left. V1 starts hidden at 1|1, so its first press gives 0|0 and its second 0|1. The
    // sector comes last because hiding it removes the rows of its tests.
    const std::vector<Case> cases = {
        {"        Freq Sweep @ 14:05, PVF", "SELECT Deleted FROM PIMvsFreq", "1", "        (Freq Sweep @ 14:05, PVF)"},
        {"        (Freq Sweep @ 14:05, PVF)", "SELECT Deleted FROM PIMvsFreq", "0", "        Freq Sweep @ 14:05, PVF"},
        {"            Point @ 14:05, Jumper", "SELECT Deleted FROM PIM_RLoss_Point WHERE ID = 2", "1",
         "            (Point @ 14:05, Jumper)"},
        {"        PIM & RLoss vs Time-GR @14:05", "SELECT Deleted, DisplayGraphs FROM PIM_RLoss WHERE ID = 3", "1|1",
         "        (PIM & RLoss vs Time-GR @14:05)"},
        {"        (PIM & RLoss vs Time-GR @14:05)", "SELECT Deleted, DisplayGraphs FROM PIM_RLoss WHERE ID = 3",
         "0|0", "        PIM & RLoss vs Time-(GR): 14:05"},
        {"        PIM & RLoss vs Time-(GR): 14:05", "SELECT Deleted, DisplayGraphs FROM PIM_RLoss WHERE ID = 3",
         "0|1", "        PIM & RLoss vs Time-GR @14:05"},
        {"            (Point-GR @ 14:05, V1)", "SELECT Deleted, DisplayGraph FROM PIM_RLoss_Point WHERE ID = 3", "0|0",
         "            Point-(GR) @ 14:05, V1"},
        {"            Point-(GR) @ 14:05, V1", "SELECT Deleted, DisplayGraph FROM PIM_RLoss_Point WHERE ID = 3", "0|1",
         "            Point-GR @ 14:05, V1"},
        {"    Sector: North, Feeder: Feeder 1", "SELECT Deleted FROM Sectors WHERE ID = 1", "1",
         "    (Sector: North, Feeder: Feeder 1)"},
    };
    // Recording leaves Changed at 1. It is cleared before the editor makes its copy, so that the 1
    // found after the presses must come from them.
    Look(host()).exec("UPDATE SiteRepInfo SET Changed = 0");
    EditReport_Form ed;
    Run(ed, [&] {
        // Opening the editor and making the copy do not count as a change.
        EXPECT_EQ(Copy("SELECT Changed FROM SiteRepInfo"), "0");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row.toStdString());
            Select(ed, c.row);
            // The row number is kept from before the press, because the text used to find the row
            // changes with it.
            const int row = ed.GetEntryNumber();
            QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
            EXPECT_EQ(Copy(c.column), c.expected);
            EXPECT_EQ(ed.lst_TestList->item(row)->text(), c.after);
            EXPECT_EQ(ed.GetEntryNumber(), row);  // the selection is kept
        }
        EXPECT_EQ(Copy("SELECT Changed FROM SiteRepInfo"), "1");
        // A hidden set-up hides its readings; a hidden sector everything under it.
        EXPECT_EQ(Rows(ed), QStringList({"Report: Company, Main St", "    (Sector: North, Feeder: Feeder 1)",
                                         "    (Sector: South, Feeder: Feeder 2)"}));
        // Showing the sector again brings its entries back with the states they had. The count is
        // compared and not the texts, since the cases above have changed some of them.
        Select(ed, "    (Sector: North, Feeder: Feeder 1)");
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        EXPECT_EQ(Rows(ed).size(), kFixtureRows.size());
        Select(ed, "        PIM & RLoss @ 14:05");
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        // Row 2 is the hidden set-up and row 3 is already the next set-up: the Ant and Jumper rows
        // in between are gone, although their own flags were not touched by this press.
        EXPECT_EQ(Rows(ed).mid(2, 2), QStringList({"        (PIM & RLoss @ 14:05)", "        PIM & RLoss vs Time-GR @14:05"}));
        EXPECT_EQ(Copy("SELECT Deleted FROM PIM_RLoss WHERE ID = 1"), "1");
        // The report line is left alone.
        const std::string before = root.read(kCopy);
        Select(ed, "Report: Company, Main St");
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        QTest::mouseClick(ed.btn_ChangeSector, Qt::LeftButton);
        EXPECT_EQ(root.read(kCopy), before);
    });
}

// Runs through the menu, so that the state after the editor has closed is checked too: report
// name, header values, running flag and present sector.
TEST_F(Editor, CancelKeepsTheActiveReportAndItsChangedValue)
{
    Fixture();
    const std::string before = root.read(kActive);
    // The test needs a starting value of 1, as the check on SQL_SiteInfo.Changed below compares
    // with it.
    ASSERT_EQ(header("Changed"), "1");
    RunFromMenu([&](EditReport_Form& ed) {
        Select(ed, "        Freq Sweep @ 14:05, PVF");
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        // The flag is 1 for as long as the editor is open and must be back at 0 afterwards; while
        // it is set, recordings are refused.
        EXPECT_EQ(SQLREP_EditorRunning.load(), 1);
        QTest::mouseClick(ed.btn_Cancle, Qt::LeftButton);
    });
    EXPECT_EQ(root.read(kActive), before);
    EXPECT_FALSE(root.exists(kCopy));
    EXPECT_EQ(SQLREP_CurrentReportName, kActive);
    EXPECT_EQ(SQL_SiteInfo.Changed, 1);  // as the active report holds it
    EXPECT_EQ(SQLREP_EditorRunning.load(), 0);
    // Sector 2 is South, the sector added last, so new tests go on where recording had stopped.
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 2);
}

TEST_F(Editor, SaveAndExitReplacesTheActiveReportOnlyWhenChanged)
{
    Fixture();
    // Unchanged everywhere: the active report keeps its bytes.
    Look(host()).exec("UPDATE SiteRepInfo SET Changed = 0");
    // Read after the update above, which itself changes the file.
    const std::string before = root.read(kActive);
    {
        EditReport_Form ed;
        // Save and Exit gives 1 even when there was nothing to save. The temp folder is checked
        // while the editor object still exists, so the clearing does not depend on its destructor.
        EXPECT_EQ(Run(ed, [&] { QTest::mouseClick(ed.btn_SaveExit, Qt::LeftButton); }), 1);
        EXPECT_TRUE(TempFiles().empty());
    }
    EXPECT_EQ(root.read(kActive), before);

    // A change goes over, with Changed 1, and stays the menu's value.
    RunFromMenu([&](EditReport_Form& ed) {
        Select(ed, "        RX Inter. @ 14:05, RVF");
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        QTest::mouseClick(ed.btn_SaveExit, Qt::LeftButton);
    });
    // Read from the active report itself, where the sweep RVF has ID 1.
    EXPECT_EQ(Look(host()).one("SELECT Deleted FROM RSSIvsFreq WHERE ID = 1"), "1");
    EXPECT_EQ(header("Changed"), "1");
    // The value in memory has to agree with the file, or a later header write could put the old
    // value back.
    EXPECT_EQ(SQL_SiteInfo.Changed, 1);
    EXPECT_EQ(SQLREP_CurrentReportName, kActive);
}

// A save that fails must lose nothing: the edit stays in the working copy, the editor stays open,
// and a second press succeeds once the obstacle is gone.
TEST_F(Editor, AFailedCopyKeepsTheEditorOpenWithItsWorkingCopy)
{
    Fixture();
    EditReport_Form ed;
    Run(ed, [&] {
        Select(ed, "        Tavexo @ 14:05, DTX");
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        // The active report's place is taken by a folder: the copy fails.
        fs::rename(host(), host() + ".kept");
        // A file cannot be written over a folder of the same name, which makes the copy fail
        // whatever rights the test runs with.
        fs::create_directory(host());
        answerBox(false);
        QTest::mouseClick(ed.btn_SaveExit, Qt::LeftButton);
        EXPECT_EQ(boxes, QStringList{"Save Report|Report not saved"});
        EXPECT_TRUE(ed.isVisible());
        EXPECT_TRUE(root.exists(kCopy));
        EXPECT_EQ(Copy("SELECT Deleted FROM DTX"), "1");
        // The folder is still empty, so remove() succeeds and makes room for the report to take
        // its name back.
        fs::remove(host());
        fs::rename(host() + ".kept", host());
        QTest::mouseClick(ed.btn_SaveExit, Qt::LeftButton);
        EXPECT_FALSE(ed.isVisible());
    });
    EXPECT_EQ(Look(host()).one("SELECT Deleted FROM DTX"), "1");
}

// Save and Exit still closes with 1, but the unreadable file keeps its bytes instead of being
// replaced by an empty report.
TEST_F(Editor, AnUnreadableReportListsNothingAndSaveCopiesNothing)
{
    root.write(kActive, "not a report");
    EditReport_Form ed;
    EXPECT_EQ(Run(ed, [&] {
        EXPECT_EQ(ed.lst_TestList->count(), 0);
        QTest::mouseClick(ed.btn_SaveExit, Qt::LeftButton);
    }), 1);
    EXPECT_EQ(root.read(kActive), "not a report");
}

TEST_F(Editor, AFailedWriteSaysSoAndReloadsWhatTheFileHolds)
{
    Fixture();
    EditReport_Form ed;
    Run(ed, [&] {
        // The value is noted first, because a failed write must not alter the Changed mark either.
        const std::string changed = Copy("SELECT Changed FROM SiteRepInfo");
        // Dropping the table behind the editor's back makes its next write to that table fail,
        // while the list still shows the test.
        Look(host(kCopy)).exec("DROP TABLE PIMvsFreq");
        Select(ed, "        Freq Sweep @ 14:05, PVF");
        answerBox(false);
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        EXPECT_EQ(boxes, QStringList{"Edit Report|Report not changed"});
        // The test whose row cannot be read is left out; the rest is listed.
        QStringList rows = kFixtureRows;
        rows.removeAll("        Freq Sweep @ 14:05, PVF");
        // The list is built again from the file after the failure, so it cannot show a state that
        // was not stored.
        EXPECT_EQ(Rows(ed), rows);
        EXPECT_EQ(Copy("SELECT Changed FROM SiteRepInfo"), changed);
    });
}

// Readings, plain tests and vs-time set-ups move in different ways. A reading needs an equal
// set-up in the new sector, which is made if there is none; a plain test or a vs-time set-up keeps
// its own row and just changes its sector.
TEST_F(Editor, ChangeSectorMovesReadingsTestsAndVsTimeSetups)
{
    Fixture();
    EditReport_Form ed;
    // The next sector dialog: checks its rows and preselection, then picks row.
    auto pick = [&](int preselected, int row) {
        // The values are captured by copy because pick() has returned by the time the dialog
        // opens. Row 0 is North and row 1 is South; the hidden sector is offered too, so entries
        // can be moved into it.
        answerModal("frm_ChangeSector", [=](QWidget* d) {
            auto* cs = static_cast<ChangeSector_Form*>(d);
            EXPECT_EQ(cs->lst_SectorList->count(), 2);
            EXPECT_EQ(cs->lst_SectorList->item(1)->text(), "    (Sector: South, Feeder: Feeder 2)");
            EXPECT_EQ(cs->lst_SectorList->currentRow(), preselected);
            cs->lst_SectorList->setCurrentRow(row);
            clickButton(d, "btn_SaveExit");
        });
    };
    Run(ed, [&] {
        // The present sector: nothing is written.
        std::string before = root.read(kCopy);
        // Choosing the sector an entry is already in must not write, not even the Changed mark.
        for (const char* row : {"        Freq Sweep @ 14:05, PVF", "            Point @ 14:05, Ant"}) {
            Select(ed, row);
            pick(0, 0);
            QTest::mouseClick(ed.btn_ChangeSector, Qt::LeftButton);
        }
        EXPECT_EQ(root.read(kCopy), before);

        // A reading into a sector without an equal set-up: a copy of its
        // set-up is made there; the second reading joins that copy.
        Select(ed, "            Point @ 14:05, Ant");
        pick(0, 1);
        QTest::mouseClick(ed.btn_ChangeSector, Qt::LeftButton);
        // Fixture() made three set-ups, so the copy is the fourth and has ID 4.
        EXPECT_EQ(Copy("SELECT COUNT(*) FROM PIM_RLoss"), "4");
        EXPECT_EQ(Copy("SELECT SectorID, PIM_RLossID FROM PIM_RLoss_Point WHERE ID = 1"), "2|4");
        // The new set-up needs a test list row of its own, since the list is built from those
        // rows.
        EXPECT_EQ(Copy("SELECT SectorIndex FROM TestList WHERE TestType = 'PIM_RLoss' AND TestIndex = 4"), "2");
        // The reading now belongs to a hidden sector and has no row, so there is nothing left to
        // keep selected.
        EXPECT_EQ(ed.GetEntryNumber(), -1);
        Select(ed, "            Point @ 14:05, Jumper");
        pick(0, 1);
        QTest::mouseClick(ed.btn_ChangeSector, Qt::LeftButton);
        // Still four: the second reading found set-up 4 equal to its own and did not make a fifth.
        EXPECT_EQ(Copy("SELECT COUNT(*) FROM PIM_RLoss"), "4");
        EXPECT_EQ(Copy("SELECT PIM_RLossID FROM PIM_RLoss_Point WHERE ID = 2"), "4");

        // A sweep and a vs-time set-up move with their test list rows.
        Select(ed, "        RX Inter. @ 14:05, RVF");
        pick(0, 1);
        QTest::mouseClick(ed.btn_ChangeSector, Qt::LeftButton);
        // The sector is stored twice, in the test's own row and in its test list row. Both must
        // change together, or the two would name different sectors.
        EXPECT_EQ(Copy("SELECT SectorID FROM RSSIvsFreq WHERE ID = 1"), "2");
        EXPECT_EQ(Copy("SELECT SectorIndex FROM TestList WHERE TestType = 'RSSIvsFreq' AND TestIndex = 1"), "2");
        Select(ed, "        PIM & RLoss vs Time-GR @14:05");
        pick(0, 1);
        QTest::mouseClick(ed.btn_ChangeSector, Qt::LeftButton);
        // The set-up keeps ID 3, so its readings stay attached without being rewritten.
        EXPECT_EQ(Copy("SELECT SectorID FROM PIM_RLoss WHERE ID = 3"), "2");
        EXPECT_EQ(Copy("SELECT SectorIndex FROM TestList WHERE TestType = 'PIM_RLoss_vs_Time'"), "2");

        // What is left in North; South is hidden, so its entries are not listed.
        EXPECT_EQ(Rows(ed), QStringList({"Report: Company, Main St", "    Sector: North, Feeder: Feeder 1",
                                         "        Freq Sweep @ 14:05, PVF", "        Tavexo @ 14:05, DTX",
                                         "        PIM vs Time @ 14:05, PVT", "    (Sector: South, Feeder: Feeder 2)"}));
        Select(ed, "    (Sector: South, Feeder: Feeder 2)");
        // The copied set-up comes last because its test list row was added last, while the moved
        // entries keep their old places in that table. V1 is still hidden, so a move leaves the
        // flags as they were.
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        // South in the order of the test list rows.
        EXPECT_EQ(Rows(ed).mid(5), QStringList({"    Sector: South, Feeder: Feeder 2",
                                                "        PIM & RLoss vs Time-GR @14:05",
                                                "            (Point-GR @ 14:05, V1)", "            Point-GR @ 14:05, V2",
                                                "        RX Inter. @ 14:05, RVF", "        RX Inter. @ 14:05, Hidden sweep",
                                                "        PIM & RLoss @ 14:05", "            Point @ 14:05, Ant",
                                                "            Point @ 14:05, Jumper"}));

        // Cancel in the dialog changes nothing.
        before = root.read(kCopy);
        Select(ed, "        Tavexo @ 14:05, DTX");
        // A different row is picked before Cancel, so the test would notice if the choice were
        // stored regardless of the button.
        answerModal("frm_ChangeSector", [](QWidget* d) {
            static_cast<ChangeSector_Form*>(d)->lst_SectorList->setCurrentRow(1);
            clickButton(d, "btn_Cancle");
        });
        QTest::mouseClick(ed.btn_ChangeSector, Qt::LeftButton);
        EXPECT_EQ(root.read(kCopy), before);
    });
}

// Texts typed in a dialog reach the list and the file when its OK or Exit button is pressed;
// Cancel drops them.
TEST_F(Editor, EditEntryThroughTheSiteAndSectorDialogs)
{
    Fixture();
    EditReport_Form ed;
    Run(ed, [&] {
        Select(ed, "Report: Company, Main St");
        answerModal("Edit Site Info", [&](QWidget* d) {
            auto* site = static_cast<EditSiteInfo_Form*>(d);
            EXPECT_EQ(site->parentWidget(), &ed);
            // When editing, the dialog offers Cancel and leaves out the GPS part, so the stored
            // position cannot be replaced from here.
            EXPECT_TRUE(site->btn_Cancel->isVisible());
            EXPECT_FALSE(site->btn_GetGPSData->isVisible());
            EXPECT_FALSE(site->lbl_GPS_Latitude->isVisible());
            EXPECT_EQ(site->lbl_Technician->text(), "Tech");
            answerKeyboard("Operator:", "Company", "ACME");
            QTest::mouseClick(site->lbl_Operator, Qt::LeftButton);
            // An empty text clears the field, whereas the cancelled keyboard below keeps the old
            // one. That gives "ACME|Main St||1" with nothing between the last two bars but one.
            answerKeyboard("Technician:", "Tech", "");
            QTest::mouseClick(site->lbl_Technician, Qt::LeftButton);
            answerKeyboard("Site:", "Main St", nullptr);  // the keyboard cancelled keeps it
            QTest::mouseClick(site->lbl_Site, Qt::LeftButton);
            clickButton(d, "btn_Exit");
        });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        EXPECT_EQ(Copy("SELECT Company, Site, Tech, Changed FROM SiteRepInfo"), "ACME|Main St||1");
        EXPECT_EQ(ed.lst_TestList->item(0)->text(), "Report: ACME, Main St");
        EXPECT_EQ(ed.GetEntryNumber(), 0);

        // A rejected dialog leaves row and file alone.
        std::string before = root.read(kCopy);
        answerModal("Edit Site Info", [&](QWidget* d) {
            answerKeyboard("Site:", "Main St", "Elsewhere");
            QTest::mouseClick(static_cast<EditSiteInfo_Form*>(d)->lbl_Site, Qt::LeftButton);
            clickButton(d, "btn_Cancel");
        });
        // The report line is still selected after the edit before, so the same button opens the
        // same entry again.
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        EXPECT_EQ(root.read(kCopy), before);
        EXPECT_EQ(ed.lst_TestList->item(0)->text(), "Report: ACME, Main St");
        Select(ed, "    Sector: North, Feeder: Feeder 1");
        answerModal("Edit Sector", [&](QWidget* d) {
            auto* sector = static_cast<Edit_SectorInfo_Form*>(d);
            answerKeyboard("Feeder:", "Feeder 1", "Changed");
            QTest::mouseClick(sector->lbl_Feeder, Qt::LeftButton);
            clickButton(d, "btn_Cancel");
        });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        EXPECT_EQ(root.read(kCopy), before);
        // The row keeps its old text, so the cancelled dialog has not touched the editor's model
        // either.
        EXPECT_EQ(ed.lst_TestList->item(1)->text(), "    Sector: North, Feeder: Feeder 1");

        answerModal("Edit Sector", [&](QWidget* d) {
            auto* sector = static_cast<Edit_SectorInfo_Form*>(d);
            EXPECT_TRUE(sector->btn_Cancel->isVisible());
            answerKeyboard("Sector", "North", "North 2");
            QTest::mouseClick(sector->lbl_Sector, Qt::LeftButton);
            answerKeyboard("Feeder:", "Feeder 1", "F9");
            QTest::mouseClick(sector->lbl_Feeder, Qt::LeftButton);
            clickButton(d, "btn_OK");
        });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        // Deleted is read as well, to see that writing the names leaves the hide flag at 0.
        EXPECT_EQ(Copy("SELECT Sector, Feeder, Deleted FROM Sectors WHERE ID = 1"), "North 2|F9|0");
        EXPECT_EQ(ed.lst_TestList->item(1)->text(), "    Sector: North 2, Feeder: F9");

        // A set-up opens no dialog; it is written back, which marks the copy changed.
        Look(host(kCopy)).exec("UPDATE SiteRepInfo SET Changed = 0");
        // The mark is cleared in memory as well as in the file, so the 1 read below must come from
        // this press.
        SQL_SiteInfo.Changed = 0;
        Select(ed, "        PIM & RLoss @ 14:05");
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        EXPECT_EQ(Copy("SELECT Changed FROM SiteRepInfo"), "1");
    });
}

TEST_F(Editor, EditEntryThroughTheTestInformationEditor)
{
    // "Ant Only" stands twice, as rows 0 and 2, which makes it visible that the first match is
    // selected and that equal labels are not merged on writing.
    root.write(kLabels, "Ant Only\nBTS to Feeder Out\nAnt Only\n");
    Fixture();
    // Sets up two labels the file does not have: an empty one and an unknown one. They are treated
    // differently by the dialog.
    Look(host()).exec("UPDATE DTX SET TestPoint = ''; UPDATE PIMvsTime SET TestPoint = 'Foreign'");
    EditReport_Form ed;
    Run(ed, [&] {
        // A label in the file: the first equal row is selected; OK takes
        // another row and the typed comment, cut to the field's 259 bytes.
        Look(host(kCopy)).exec("UPDATE PIMvsFreq SET TestPoint = 'Ant Only'");
        // The label was changed directly in the file, so the editor has to load again before the
        // row with the new text can be selected.
        ed.LoadAndDisplyTest();
        QString longComment;
        // Each character takes two bytes in UTF-8, so the comment has 400 bytes. 259 is odd and
        // would split the 130th character, so 129 characters or 258 bytes are kept.
        for (int i = 0; i < 200; ++i)
            longComment += QChar(0xE9);
        const std::string longUtf8 = longComment.toUtf8().toStdString();
        Select(ed, "        Freq Sweep @ 14:05, Ant Only");
        answerModal("frm_EditTestInfo", [&](QWidget* d) {
            auto* info = static_cast<EditTestInfo_Form*>(d);
            EXPECT_FALSE(info->chk_Deleted->isVisible());
            EXPECT_FALSE(info->btn_EditLabel->isVisible());
            EXPECT_EQ(info->lst_LabelList->count(), 3);
            EXPECT_EQ(info->lst_LabelList->currentRow(), 0);
            EXPECT_EQ(info->lbl_Comment->text(), "comment");
            answerKeyboard("Comment", "comment", longUtf8.c_str());
            QTest::mouseClick(info->lbl_Comment, Qt::LeftButton);
            info->lst_LabelList->setCurrentRow(1);
            clickButton(d, "btn_OK");
        });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        // length() counts characters for a text; the cast to BLOB makes it count bytes, which is
        // what the field limits.
        EXPECT_EQ(Copy("SELECT TestPoint, length(CAST(Comment AS BLOB)), Deleted FROM PIMvsFreq"),
                  "BTS to Feeder Out|258|0");
        EXPECT_EQ(ed.lst_TestList->currentItem()->text(), "        Freq Sweep @ 14:05, BTS to Feeder Out");

        // Rejected: nothing written.
        std::string before = root.read(kCopy);
        // Another label is selected first, so that Cancel has something to throw away.
        answerModal("frm_EditTestInfo", [](QWidget* d) {
            static_cast<EditTestInfo_Form*>(d)->lst_LabelList->setCurrentRow(0);
            clickButton(d, "btn_Cancel");
        });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        EXPECT_EQ(root.read(kCopy), before);

        // An empty label opens as "NONE", appended and selected; a hidden
        // reading keeps its hide flag.
        Select(ed, "        Tavexo @ 14:05, ");
        answerModal("frm_EditTestInfo", [](QWidget* d) {
            auto* info = static_cast<EditTestInfo_Form*>(d);
            EXPECT_EQ(info->lst_LabelList->count(), 4);
            EXPECT_EQ(info->lst_LabelList->currentItem()->text(), "NONE");
            // Three labels come from the file, so the appended one is row 3. OK then stores "NONE"
            // in place of the empty label.
            EXPECT_EQ(info->lst_LabelList->currentRow(), 3);
            clickButton(d, "btn_OK");
        });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        EXPECT_EQ(Copy("SELECT TestPoint FROM DTX"), "NONE");
        Select(ed, "            (Point-GR @ 14:05, V1)");
        answerModal("frm_EditTestInfo", [](QWidget* d) { clickButton(d, "btn_OK"); });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        // The dialog has a control for hiding that is not shown, so OK must give back the flags it
        // was opened with: V1 stays at 1|1.
        EXPECT_EQ(Copy("SELECT Deleted, DisplayGraph, TestPoint FROM PIM_RLoss_Point WHERE ID = 3"), "1|1|V1");

        // A foreign label is appended and kept; Add Label writes the whole
        // list, the foreign label included, even when the edit is cancelled.
        Select(ed, "        PIM vs Time @ 14:05, Foreign");
        answerModal("frm_EditTestInfo", [&](QWidget* d) {
            auto* info = static_cast<EditTestInfo_Form*>(d);
            EXPECT_EQ(info->lst_LabelList->currentItem()->text(), "Foreign");
            // Adding a label extends the list but does not select it: "Foreign", the label of the
            // test, has to stay the current row.
            answerKeyboard("New Label", "", "Jumper");
            clickButton(d, "btn_AddLabel");
            EXPECT_EQ(info->lst_LabelList->currentItem()->text(), "Foreign");
            clickButton(d, "btn_Cancel");
        });
        QTest::mouseClick(ed.btn_Edit, Qt::LeftButton);
        // Cancel does not undo Add Label, because the file was written at that press. "NONE" and
        // "V1" from the dialogs before are not in it: a label appended for display is stored only
        // if Add Label is pressed in the same dialog.
        EXPECT_EQ(root.read(kLabels), "Ant Only\nBTS to Feeder Out\nAnt Only\nForeign\nJumper\n");
        EXPECT_EQ(Copy("SELECT TestPoint FROM PIMvsTime"), "Foreign");
    });
}

TEST_F(Editor, ViewReportShowsThePreviewOfTheWorkingCopy)
{
    Fixture();
    EditReport_Form ed;
    Run(ed, [&] {
        // Only the working copy gets this name, so finding it on the page shows that the preview
        // was not made from the active report.
        Look(host(kCopy)).exec("UPDATE SiteRepInfo SET Company = 'Working Co'");
        QTest::mouseClick(ed.btn_ViewReport, Qt::LeftButton);
        // The viewer is found as a child of the editor by its object name, and by the time the
        // click returns it is already there.
        auto* viewer = ed.findChild<ViewReport_Form*>("View Report");
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->FileName, "/pim/reports/temp/temp.html");
        const QString page = viewer->View->toPlainText();
        EXPECT_NE(page.indexOf("Main St"), -1);
        EXPECT_NE(page.indexOf("Working Co"), -1);
        QPointer<ViewReport_Form> gone(viewer);
        QTest::mouseClick(viewer->btn_Exit, Qt::LeftButton);
        // The deferred deletion is carried out here, while the editor's modal loop is still
        // running; closing the viewer must leave the editor open.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull());
        EXPECT_TRUE(ed.isVisible());
    });
}

TEST_F(Editor, RecordingsOfOtherThreadsAreRefusedWhileItRuns)
{
    Fixture();
    EditReport_Form ed;
    Run(ed, [&] {
        // Both files are noted, since a refused recording must reach neither the active report nor
        // the working copy that the global name points to.
        const std::string active = root.read(kActive);
        const std::string copy = root.read(kCopy);
        // The graph exists, so a missing picture cannot be the reason for the refusal.
        WriteGraph("late.png");
        // A start value that tells "not called" apart from a result of 0.
        int result = 99;
        // join() comes before the checks, so the other thread has finished with result and both
        // files are at rest when they are read.
        std::thread([&] {
            auto sweep = MakeTest<_RSSIvsFreq_>("Late", "late.png");
            result = SQLREP_Add_RSSIvsFreq(&sweep);
        }).join();
        EXPECT_EQ(result, SQLREP_ERR_EDITOR_OPEN);
        EXPECT_EQ(root.read(kActive), active);
        EXPECT_EQ(root.read(kCopy), copy);
    });
}

TEST_F(Editor, RowsNamingMissingSectorsOrTestsAreLeftOut)
{
    Fixture();
    // Makes three kinds of dangling test list rows: those of North name a missing sector, the one
    // of the South sweep names a deleted test, and the new one names a DTX test 99 that was never
    // recorded.
    Look(host()).exec("DELETE FROM Sectors WHERE ID = 1; DELETE FROM RSSIvsFreq WHERE ID = 2; "
                      "INSERT INTO TestList (Deleted, SectorIndex, TestType, TestIndex) VALUES (0, 2, 'DTX', 99)");
    EditReport_Form ed;
    Run(ed, [&] {
        EXPECT_EQ(Rows(ed), QStringList({"Report: Company, Main St", "    (Sector: South, Feeder: Feeder 2)"}));
        Select(ed, "    (Sector: South, Feeder: Feeder 2)");
        // South is shown so that its two broken entries would appear if they were kept; the list
        // still ends with the sector line.
        QTest::mouseClick(ed.btn_ToggleHide, Qt::LeftButton);
        EXPECT_EQ(Rows(ed), QStringList({"Report: Company, Main St", "    Sector: South, Feeder: Feeder 2"}));
    });
}

TEST_F(Editor, TheSectorDialogMapsRowsToSectorsAndOkWithoutARowChangesNothing)
{
    // Sector IDs with a gap; the test item between them is not listed.
    SQLEDIT_TestDataList list;
    // ID 0 stands for the test item here. The sectors 1, 2 and 4 fill rows 0, 1 and 2, but sector
    // 4 is item 3, so neither the item index nor the ID minus one can pass for the row.
    for (int id : {1, 2, 0, 4}) {
        SQLEDIT_TestData item;
        item.ItemType = id ? "Sectors" : "DTX";
        item.Level = id ? 1 : 2;
        item.ID = id;
        item.DisplayText = QString("    Sector: S%1, Feeder: F").arg(id);
        list.Items.push_back(item);
    }
    struct Case {
        int old, preselected, pick, result, newId;
    };
    // In the first case sector 1 is preselected at row 0, row 2 is picked, and the result is 1
    // with sector 4. Picking the present sector gives 0. In the last case sector 9 is not in the
    // list, so nothing is selected and OK gives 0 with NewSectorID still 9.
    for (const Case& c : std::vector<Case>{{1, 0, 2, 1, 4}, {2, 1, 1, 0, 2}, {2, 1, 0, 1, 1}, {9, -1, -1, 0, 9}}) {
        SCOPED_TRACE(c.old);
        ChangeSector_Form dialog;
        dialog.DataList = &list;
        dialog.OldSectorID = c.old;
        answerModal("frm_ChangeSector", [&](QWidget*) {
            EXPECT_EQ(dialog.lst_SectorList->count(), 3);
            EXPECT_FALSE(dialog.btn_ChangeToSctor->isVisible());
            // The selection is read and not the current row, because a Qt list can have a current
            // row that is not selected.
            const auto selected = dialog.lst_SectorList->selectedItems();
            EXPECT_EQ(selected.isEmpty() ? -1 : dialog.lst_SectorList->row(selected.front()), c.preselected);
            // With -1 the selection is left as the dialog made it, which is the case of OK without
            // a row.
            if (c.pick >= 0)
                dialog.lst_SectorList->setCurrentRow(c.pick);
            QTest::mouseClick(dialog.btn_SaveExit, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_EQ(dialog.NewSectorID, c.newId);
    }
}
