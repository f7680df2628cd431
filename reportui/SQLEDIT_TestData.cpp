/*
 * Turns a report file into the flat list the report editor shows and writes edited items back.
 * Loading walks the header row, then each sector, then that sector's test list entries, and
 * appends items in that order, so a line's parent is the nearest earlier item of a lower level.
 * Rows that cannot be read are skipped and only their code is kept. Writing picks the update calls
 * by ItemType and hands them to SQLREP_WriteEdit() as one function. Loading and writing each take
 * GLOBAL_AppLock, because both work through the shared report connection or the current report.
 */
#include "reportui/SQLEDIT_TestData.h"

#include "core/Global.h"
#include "reports/SQLRepColumns.h"
#include "reports/SQLReport.h"
#include "reportui/ReportUi.h"

#include <QMutexLocker>
#include <cstring>
#include <functional>
#include <cstdio>
#include <sqlite3.h>

namespace {

// A text field of a record as a string (a field may fill its array).
template <size_t N>
QString text(const char (&field)[N])
{
    // strnlen() stops at N, so a 4-byte field holding "ABCD" without a terminator gives four
    // characters and nothing past the array is read.
    return QString::fromUtf8(field, int(strnlen(field, N)));
}

// The item of a test or reading row: its hidden flag, time, label and comment.
template <typename Rec>
SQLEDIT_TestData rowItem(const char* type, int level, int id, const Rec& r)
{
    // SectorID and DisplayGraph keep their default 0 here; the callers set them for the kinds that
    // carry them.
    SQLEDIT_TestData item;
    item.ItemType = type;
    item.Level = level;
    item.ID = id;
    item.Deleted = r.Deleted;
    item.TimeText = text(r.Time);
    item.Label = text(r.TestPoint);
    item.Comment = text(r.Comment);
    return item;
}

// The item of a test row of one of the four single-test kinds.
template <typename Rec>
SQLEDIT_TestData testItem(const char* type, int id, const Rec& r)
{
    SQLEDIT_TestData item = rowItem(type, 2, id, r);
    item.SectorID = r.SectorID;
    return item;
}

// Reads test row id with get and appends its item; a row that cannot be read
// is left out. A graph that cannot be written into the scratch folder does
// not keep the test from the list.
template <typename Rec, typename Get>
int loadTest(std::vector<SQLEDIT_TestData>* items, const char* type, int id, Get get)
{
    Rec rec{};
    int found = 0;
    int rc = get(ReportDB, id, &rec, &found);
    // The row counts as read when found is set, whatever rc says. A found row with a nonzero rc is
    // therefore still listed, and its code goes back to the caller; a missing row with rc 0 is
    // turned into -1 so that it cannot pass as success.
    if (!found) {
        std::printf("SQLEDIT_TestDataList::LoadTestDataToList(): Error %d, %s row %d cannot be read; "
                    "left out\n", rc, type, id);
        return rc != 0 ? rc : -1;
    }
    items->push_back(testItem(type, id, rec));
    return rc;
}

// A text of the editor cut to a report field of 260 bytes.
struct Field {
    explicit Field(const QString& s) { RPT_CopyField(bytes, sizeof bytes, s); }
    char bytes[260];
};

}  // namespace

// Picks the wording by ItemType, then adds the parentheses and last the indent, so the blanks stay
// outside the parentheses. A hidden "PIMvsFreq" item at level 2 with time "10:15" and label "P1"
// gives eight blanks and "(Freq Sweep @ 10:15, P1)". For the two vs-time kinds, "GR" means the
// graph flag is 1 and "(GR)" that it is not. A type not named here leaves the text empty before
// parentheses and indent.
QString SQLEDIT_DisplayText(const SQLEDIT_TestData& item)
{
    const QString& type = item.ItemType;
    QString base;
    if (type == "SiteRepInfo")
        base = "Report: " + item.Label + ", " + item.Comment;
    else if (type == "Sectors")
        base = "Sector: " + item.Label + ", Feeder: " + item.Comment;
    else if (type == "PIMvsFreq")
        base = "Freq Sweep @ " + item.TimeText + ", " + item.Label;
    else if (type == "DTX")
        base = "Tavexo @ " + item.TimeText + ", " + item.Label;
    else if (type == "RSSIvsFreq")
        base = "RX Inter. @ " + item.TimeText + ", " + item.Label;
    else if (type == "PIMvsTime")
        base = "PIM vs Time @ " + item.TimeText + ", " + item.Label;
    else if (type == "PIM_RLoss")
        base = "PIM & RLoss @ " + item.TimeText;
    else if (type == "PIM_RLoss_Point")
        base = "Point @ " + item.TimeText + ", " + item.Label;
    else if (type == "PIM_RLossVsTime")
        base = item.DisplayGraph == 1 ? "PIM & RLoss vs Time-GR @" + item.TimeText
                                      : "PIM & RLoss vs Time-(GR): " + item.TimeText;
    else if (type == "PIM_RLossVsTimePoint")
        base = (item.DisplayGraph == 1 ? "Point-GR @ " : "Point-(GR) @ ") + item.TimeText + ", " + item.Label;
    if (item.Deleted == 1)
        base = "(" + base + ")";
    return QString(4 * item.Level, ' ') + base;
}

int SQLEDIT_TestDataList::GenerateDisplayInfo(SQLEDIT_TestData* item)
{
    item->DisplayText = SQLEDIT_DisplayText(*item);
    return 0;
}

// Holds the lock for the whole load, since the helpers read through the shared ReportDB. Once the
// file is open, each way out closes it again.
int SQLEDIT_TestDataList::SQLEDTL_LoadList()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const char* op = "SQLEDIT_TestDataList::SQLEDTL_LoadList()";
    Items.clear();
    int rc = SQLREP_OpenDataBaseForRead(FileName);
    if (rc != 0) {
        std::printf("%s: Error %d, \"%s\" cannot be opened\n", op, rc, FileName.c_str());
        return rc;
    }
    _SiteRepInfo_ info;
    SQLREP_SRI_LoadBlank_SiteRepInfo(&info);
    int found = 0;
    rc = SQLREP_SRI_GetEntry(ReportDB, 1, &info, &found);
    // Without a header row nothing has been appended yet, so Items stays empty. A missing row that
    // came with rc 0 is reported as -2, which sets it apart from the -1 of a skipped entry.
    if (rc != 0 || !found) {
        std::printf("%s: Error %d, \"%s\" has no header row\n", op, rc, FileName.c_str());
        SQLREP_CloseCurrentDataBase();
        return rc != 0 ? rc : -2;
    }
    SQLEDIT_TestData report;
    report.ItemType = "SiteRepInfo";
    report.ID = 1;
    report.Deleted = 0;
    report.TimeText = text(info.Tech);
    report.Label = text(info.Company);
    report.Comment = text(info.Site);
    GenerateDisplayInfo(&report);
    Items.push_back(report);

    // Sectors in ID order; rows with gaps in their IDs are listed as they are.
    std::vector<int> sectors;
    {
        // The IDs are collected first, and the block ends the statement object's life before the
        // same connection reads the rows and is closed.
        SQLCOL_Statement q(ReportDB, "SELECT ID FROM Sectors ORDER BY ID", op);
        int step = 0;
        while ((step = q.step()) == SQLITE_ROW)
            sectors.push_back(sqlite3_column_int(q.get(), 0));
        // SQLITE_DONE is the normal end of the rows, so it becomes 0. Another code is kept, and
        // the sectors collected up to then are still loaded.
        rc = step == SQLITE_DONE ? 0 : step;
    }
    // Only failures are stored in last, so a later entry that loads well does not hide an earlier
    // error.
    int last = rc;
    for (int sectorID : sectors) {
        _Sector_ sector{};
        rc = SQLREP_SEC_GetEntry(ReportDB, sectorID, &sector, &found);
        // Skipping an unreadable sector skips its tests too, as they would have no sector line to
        // stand under.
        if (rc != 0 || !found) {
            last = rc != 0 ? rc : -1;
            continue;
        }
        SQLEDIT_TestData item;
        item.ItemType = "Sectors";
        item.Level = 1;
        item.ID = sectorID;
        item.Deleted = sector.Deleted;
        item.Label = text(sector.Sector);
        item.Comment = text(sector.Feeder);
        Items.push_back(item);

        std::vector<int> entries;
        rc = SQLREP_TSTL_GetTestForSector(ReportDB, sectorID, &entries, nullptr);
        if (rc != 0)
            last = rc;
        for (int entryID : entries) {
            _SiteTestListInfo_ entry{};
            rc = SQLREP_TSTL_GetEntry(ReportDB, entryID, &entry, &found);
            if (rc != 0 || !found) {
                std::printf("%s: Error %d, test list entry %d cannot be read; left out\n", op, rc, entryID);
                last = rc != 0 ? rc : -1;
                continue;
            }
            rc = LoadTestDataToList(entry.TestType, entry.TestIndex);
            if (rc != 0)
                last = rc;
        }
    }
    SQLREP_CloseCurrentDataBase();
    return last;
}

// Dispatches on the type name stored in the test list. That name is "PIM_RLoss_vs_Time" for a
// vs-time set-up, whereas its item gets the type "PIM_RLossVsTime"; the two spellings must not be
// mixed up. An unknown type is printed and returns 0, so it does not mark the load as failed.
int SQLEDIT_TestDataList::LoadTestDataToList(const char* testType, int testIndex)
{
    const QString type = QString::fromUtf8(testType);
    if (type == "PIMvsFreq")
        return loadTest<_PIMvsFreq_>(&Items, "PIMvsFreq", testIndex, SQLREP_PVF_GetEntry);
    if (type == "DTX")
        return loadTest<_DTX_>(&Items, "DTX", testIndex, SQLREP_DTX_GetEntry);
    if (type == "RSSIvsFreq")
        return loadTest<_RSSIvsFreq_>(&Items, "RSSIvsFreq", testIndex, SQLREP_RVF_GetEntry);
    if (type == "PIMvsTime")
        return loadTest<_PIMvsTime_>(&Items, "PIMvsTime", testIndex, SQLREP_PVT_GetEntry);
    if (type == "PIM_RLoss")
        return LoadPRL_Data(testType, testIndex);
    if (type == "PIM_RLoss_vs_Time")
        return LoadPRLT_Data(testType, testIndex);
    if (type == "PIM_RLoss_Point" || type == "PIM_RLoss_vsTimePoint")
        return 0;  // listed under their set-up
    std::printf("SQLEDIT_TestDataList::LoadTestDataToList(): unknown test type \"%s\"; left out\n", testType);
    return 0;
}

int SQLEDIT_TestDataList::LoadPRL_Data(const char* testType, int setupID)
{
    return loadSetup(testType, setupID, false);
}

int SQLEDIT_TestDataList::LoadPRLT_Data(const char* testType, int setupID)
{
    return loadSetup(testType, setupID, true);
}

// Loads both set-up kinds from the same table; vsTime selects the list of readings, the item types
// and whether the graph flags are taken over.
int SQLEDIT_TestDataList::loadSetup(const char* testType, int setupID, bool vsTime)
{
    _PIM_RLoss_ setup{};
    int found = 0;
    int rc = SQLREP_PRL_GetEntry(ReportDB, setupID, &setup, &found);
    if (rc != 0 || !found) {
        std::printf("SQLEDIT_TestDataList::LoadTestDataToList(): Error %d, %s set-up %d cannot be read; "
                    "left out\n", rc, testType, setupID);
        return rc != 0 ? rc : -1;
    }
    std::vector<int> readings;
    rc = vsTime ? SQLREP_PRLP_GetPIMRLoss_vsTimeTestList(ReportDB, setupID, &readings, nullptr)
                : SQLREP_PRLP_GetPIMRLossTestList(ReportDB, setupID, &readings, nullptr);
    // An empty list still returns its rc, so a failed query is told apart from a set-up that has
    // no readings.
    if (readings.empty())
        return rc;
    SQLEDIT_TestData item;
    item.ItemType = vsTime ? "PIM_RLossVsTime" : "PIM_RLoss";
    item.Level = 2;
    item.ID = setupID;
    item.Deleted = setup.Deleted;
    item.TimeText = text(setup.Time);
    item.SectorID = setup.SectorID;
    item.DisplayGraph = vsTime ? setup.DisplayGraphs : 0;
    // The text has to be made before push_back(), which stores a copy of the item.
    GenerateDisplayInfo(&item);
    Items.push_back(item);
    for (int id : readings) {
        _PIM_RLOSS_POINT point{};
        int rcPoint = SQLREP_PRLP_GetEntry(ReportDB, id, &point, &found);
        if (rcPoint != 0 || !found) {
            // A bad reading is left out and its code remembered, while the set-up and its other
            // readings stay in the list.
            rc = rcPoint != 0 ? rcPoint : -1;
            continue;
        }
        SQLEDIT_TestData reading = rowItem(vsTime ? "PIM_RLossVsTimePoint" : "PIM_RLoss_Point", 3, id, point);
        reading.DisplayGraph = vsTime ? point.DisplayGraph : 0;
        Items.push_back(reading);
    }
    return rc;
}

// Makes the report current, copies the item's values into locals, chooses the row update for its
// type and passes it to SQLREP_WriteEdit(). The report is already current when an unknown type
// ends the call with -1.
int SQLEDIT_TestDataList::UpdateEntry(SQLEDIT_TestData* item)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    int rc = SQLREP_OpenReportToContinue(FileName);
    if (rc != 0) {
        std::printf("SQLEDIT_TestDataList::UpdateEntry(): Error %d, \"%s\" cannot be made current\n", rc,
                    FileName.c_str());
        return rc;
    }
    const QString& type = item->ItemType;
    const QByteArray typeBytes = type.toUtf8();
    const Field label(item->Label);
    const Field comment(item->Comment);
    const int id = item->ID;
    const int deleted = item->Deleted;
    const int sector = item->SectorID;
    // A copy, taken after the report was made current. A "SiteRepInfo" item changes this copy and
    // not SQL_SiteInfo itself; for other items it is passed on as it is.
    _SiteRepInfo_ header = SQL_SiteInfo;
    std::function<int(sqlite3*)> body;

    using TestUpdate = int (*)(sqlite3*, int, int, const char*, const char*, int);
    // These four kinds share one update signature, so a function pointer serves them all; nullptr
    // sends the item on to the branches below.
    TestUpdate testUpdate = type == "PIMvsFreq"    ? SQLREP_PVF_UpdateEntryFromEdit
                            : type == "DTX"        ? SQLREP_DTX_UpdateEntryFromEdit
                            : type == "RSSIvsFreq" ? SQLREP_RVF_UpdateEntryFromEdit
                            : type == "PIMvsTime"  ? SQLREP_PVT_UpdateEntryFromEdit
                                                   : nullptr;
    if (testUpdate) {
        body = [&](sqlite3* db) {
            int rc = testUpdate(db, id, deleted, label.bytes, comment.bytes, sector);
            // The sector is held both in the test row and in the test list, and the loader finds
            // tests through the list. Both must change together, or the item would be listed under
            // its old sector. The list is left alone when the row update fails.
            return rc != 0 ? rc : SQLREP_TSTL_ChangeSector(db, typeBytes.constData(), id, sector);
        };
    } else if (type == "PIM_RLoss") {
        body = [&](sqlite3* db) {
            int rc = SQLREP_PRL_UpdateEntryFromEdit(db, id, deleted, sector);
            return rc != 0 ? rc : SQLREP_TSTL_ChangeSector(db, "PIM_RLoss", id, sector);
        };
    } else if (type == "PIM_RLoss_Point") {
        body = [&](sqlite3* db) { return SQLREP_PRLP_UpdateEntryFromEdit(db, id, deleted, label.bytes, comment.bytes); };
    } else if (type == "Sectors") {
        body = [&](sqlite3* db) { return SQLREP_SEC_UpdateEntryFromEdit(db, id, deleted, label.bytes, comment.bytes); };
    } else if (type == "SiteRepInfo") {
        RPT_CopyField(header.Company, sizeof header.Company, item->Label);
        RPT_CopyField(header.Site, sizeof header.Site, item->Comment);
        RPT_CopyField(header.Tech, sizeof header.Tech, item->TimeText);
        // The header carries the whole change, so there is no row left to update.
        body = [](sqlite3*) { return 0; };
    } else if (type == "PIM_RLossVsTime") {
        const int graphs = item->DisplayGraph;
        // graphs is captured by value because its block ends before body is called. The values
        // captured by reference belong to the function and live until SQLREP_WriteEdit() returns.
        body = [&, graphs](sqlite3* db) {
            _PIM_RLoss_ setup{};
            int found = 0;
            int rc = SQLREP_PRL_GetEntry(db, id, &setup, &found);
            if (rc != 0 || !found)
                return rc != 0 ? rc : -1;
            // The update takes a whole record, so the row is read first and only the edited
            // members are replaced; the others go back with the values they had.
            setup.Deleted = deleted;
            setup.DisplayGraphs = graphs;
            setup.SectorID = sector;
            rc = SQLREP_PRLT_UpdateEntryFromEdit(db, id, &setup);
            return rc != 0 ? rc : SQLREP_TSTL_ChangeSector(db, "PIM_RLoss_vs_Time", id, sector);
        };
    } else if (type == "PIM_RLossVsTimePoint") {
        const int graph = item->DisplayGraph;
        body = [&, graph](sqlite3* db) {
            _PIM_RLOSS_POINT point{};
            int found = 0;
            int rc = SQLREP_PRLP_GetEntry(db, id, &point, &found);
            if (rc != 0 || !found)
                return rc != 0 ? rc : -1;
            point.Deleted = deleted;
            // The copies take the size of the destination, so neither record field may be larger
            // than the 260 bytes of Field.
            std::memcpy(point.TestPoint, label.bytes, sizeof point.TestPoint);
            std::memcpy(point.Comment, comment.bytes, sizeof point.Comment);
            point.DisplayGraph = graph;
            return SQLREP_PRLPT_UpdateEntry(db, id, &point);
        };
    } else {
        std::printf("SQLEDIT_TestDataList::UpdateEntry(): unknown item type \"%s\"\n", typeBytes.constData());
        return -1;
    }
    rc = SQLREP_WriteEdit(header, body);
    if (rc != 0)
        std::printf("SQLEDIT_TestDataList::UpdateEntry(): Error %d, %s %d not written\n", rc,
                    typeBytes.constData(), id);
    return rc;
}

// Writes each edited item through its own UpdateEntry() call, so a failure neither undoes earlier
// items nor stops later ones. With codes 0, 5, 0 the result is 5.
int SQLEDIT_TestDataList::SQLEDIT_UpdateDataBase()
{
    int last = 0;
    for (SQLEDIT_TestData& item : Items)
        if (item.Edited == 1) {
            int rc = UpdateEntry(&item);
            if (rc != 0)
                last = rc;
        }
    return last;
}
