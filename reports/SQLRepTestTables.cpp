/*
 * Keeps a report's test records in six SQLite tables: it creates the tables, inserts, reads,
 * edits, lists, compares and prints. One column list per table drives the insert, the read and the
 * print, while the CREATE TABLE and UPDATE texts are written by hand, so a renamed column has to
 * change in both places. For records with a graph, the row and the image travel in two steps: an
 * insert writes the row and then loads the file into its Graph cell, and the matching reads copy
 * the row and then write the cell out to a file. Most functions use the connection they are given,
 * but the search for a matching set-up works on the global ReportDB.
 */
#include "reports/SQLRepTestTables.h"
#include "reports/DSQLite.h"
#include "reports/SQLRepColumns.h"
#include "reports/SQLRepSiteTables.h"
#include "reports/SQLReport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sqlite3.h>
#include <string>

namespace {

// The seven leading columns shared by the PIMvsFreq, PIMvsTime, RSSIvsFreq and DTX lists. The
// argument is the record type, not an object, so each of those types needs members with exactly
// these names. Graph is left out on purpose: it is a blob filled after the insert, not a member
// copied from the record. The expansion has no trailing comma, so the list that uses it supplies
// one.
#define HEAD_COLUMNS(rec)                                                                          \
    SQLCOL_INT(rec, Deleted), SQLCOL_INT(rec, SectorID), SQLCOL_TEXT(rec, Date),                   \
        SQLCOL_TEXT(rec, Time), SQLCOL_TEXT(rec, TestPoint), SQLCOL_TEXT(rec, Comment),            \
        SQLCOL_TEXT(rec, GraphFileName)

// Columns in each table's order, with the format each insert writes.
const SQLCOL_Column kPRLColumns[] = {
    SQLCOL_INT(_PIM_RLoss_, Deleted),
    SQLCOL_INT(_PIM_RLoss_, SectorID),
    SQLCOL_TEXT(_PIM_RLoss_, Date),
    SQLCOL_TEXT(_PIM_RLoss_, Time),
    SQLCOL_REAL(_PIM_RLoss_, MaxIMPass, 1),
    SQLCOL_REAL(_PIM_RLoss_, MaxIMMarg, 1),
    SQLCOL_REAL(_PIM_RLoss_, F1, 1),
    SQLCOL_REAL(_PIM_RLoss_, F2, 1),
    SQLCOL_REAL(_PIM_RLoss_, FIM, 1),
    SQLCOL_INT(_PIM_RLoss_, IM),
    SQLCOL_REAL(_PIM_RLoss_, PowerLevel, 1),
    SQLCOL_INT(_PIM_RLoss_, HaveVSWR),
    SQLCOL_INT(_PIM_RLoss_, PIMvsTime),
    SQLCOL_REAL(_PIM_RLoss_, TestLength, 1),
    SQLCOL_REAL(_PIM_RLoss_, SampleIntervel, 1),
    SQLCOL_INT(_PIM_RLoss_, DisplayGraphs),
};
// The count is taken from the array, so a column added to the list above is picked up here by
// itself. The CREATE TABLE text in SQLREP_PRL_AddTable must name the same column, or SQLite
// rejects the statements that use it.
const SQLCOL_Table kPRL = {"PIM_RLoss", kPRLColumns, std::size(kPRLColumns)};

// Written out in full because PIM_RLossID follows SectorID and GraphFileName comes last, which
// HEAD_COLUMNS cannot express. PIM_RLossID ties a reading to its row in PIM_RLoss, and PIMvsTime
// decides whether the insert also stores a graph.
const SQLCOL_Column kPRLPColumns[] = {
    SQLCOL_INT(_PIM_RLOSS_POINT, Deleted),
    SQLCOL_INT(_PIM_RLOSS_POINT, SectorID),
    SQLCOL_INT(_PIM_RLOSS_POINT, PIM_RLossID),
    SQLCOL_TEXT(_PIM_RLOSS_POINT, Date),
    SQLCOL_TEXT(_PIM_RLOSS_POINT, Time),
    SQLCOL_TEXT(_PIM_RLOSS_POINT, TestPoint),
    SQLCOL_TEXT(_PIM_RLOSS_POINT, Comment),
    SQLCOL_INT(_PIM_RLOSS_POINT, PassFail),
    SQLCOL_REAL(_PIM_RLOSS_POINT, RLoss, 1),
    SQLCOL_REAL(_PIM_RLOSS_POINT, PIM, 1),
    SQLCOL_REAL(_PIM_RLOSS_POINT, PeakPIM, 1),
    SQLCOL_INT(_PIM_RLOSS_POINT, TxOn),
    SQLCOL_REAL(_PIM_RLOSS_POINT, SweepTime, 1),
    SQLCOL_INT(_PIM_RLOSS_POINT, PIMvsTime),
    SQLCOL_INT(_PIM_RLOSS_POINT, DisplayGraph),
    SQLCOL_TEXT(_PIM_RLOSS_POINT, GraphFileName),
};
const SQLCOL_Table kPRLP = {"PIM_RLoss_Point", kPRLPColumns, std::size(kPRLPColumns)};

// The REAL columns here use format 5 where the other tables mostly use 1, so the same number can
// be stored differently in this table than in, say, PIMvsTime.
const SQLCOL_Column kPVFColumns[] = {
    HEAD_COLUMNS(_PIMvsFreq_),
    SQLCOL_REAL(_PIMvsFreq_, PIMMax, 5),
    SQLCOL_REAL(_PIMvsFreq_, PIMMaxFrx, 5),
    SQLCOL_REAL(_PIMvsFreq_, PIMMaxF1, 5),
    SQLCOL_REAL(_PIMvsFreq_, PIMMaxF2, 5),
    SQLCOL_INT(_PIMvsFreq_, PassFail),
    SQLCOL_REAL(_PIMvsFreq_, MaxIMPass, 5),
    SQLCOL_REAL(_PIMvsFreq_, MaxIMMarg, 5),
    SQLCOL_REAL(_PIMvsFreq_, FStart, 5),
    SQLCOL_REAL(_PIMvsFreq_, FEnd, 5),
    SQLCOL_REAL(_PIMvsFreq_, FStep, 5),
    SQLCOL_REAL(_PIMvsFreq_, PowerLevel, 5),
    SQLCOL_INT(_PIMvsFreq_, IM),
};
const SQLCOL_Table kPVF = {"PIMvsFreq", kPVFColumns, std::size(kPVFColumns)};

// A row here carries its own limits, tones and power. Unlike a reading in PIM_RLoss_Point it has
// no PIM_RLossID, so it does not depend on a set-up row.
const SQLCOL_Column kPVTColumns[] = {
    HEAD_COLUMNS(_PIMvsTime_),
    SQLCOL_REAL(_PIMvsTime_, MaxIMPass, 1),
    SQLCOL_REAL(_PIMvsTime_, MaxIMMarg, 1),
    SQLCOL_REAL(_PIMvsTime_, F1, 1),
    SQLCOL_REAL(_PIMvsTime_, F2, 1),
    SQLCOL_REAL(_PIMvsTime_, FIM, 1),
    SQLCOL_REAL(_PIMvsTime_, PowerLevel, 1),
    SQLCOL_INT(_PIMvsTime_, IM),
    SQLCOL_REAL(_PIMvsTime_, TestLength, 1),
    SQLCOL_INT(_PIMvsTime_, HaveVSWR),
    SQLCOL_REAL(_PIMvsTime_, PIM, 1),
    SQLCOL_REAL(_PIMvsTime_, RLoss, 1),
    SQLCOL_INT(_PIMvsTime_, PIMPassFail),
};
const SQLCOL_Table kPVT = {"PIMvsTime", kPVTColumns, std::size(kPVTColumns)};

const SQLCOL_Column kRVFColumns[] = {
    HEAD_COLUMNS(_RSSIvsFreq_),
    SQLCOL_REAL(_RSSIvsFreq_, FStart, 1),
    SQLCOL_REAL(_RSSIvsFreq_, FEnd, 1),
    SQLCOL_REAL(_RSSIvsFreq_, FStep, 1),
    SQLCOL_REAL(_RSSIvsFreq_, MaxRSSIPass, 1),
    SQLCOL_REAL(_RSSIvsFreq_, MaxRSSIMarg, 1),
    SQLCOL_REAL(_RSSIvsFreq_, MaxRSSI, 1),
    SQLCOL_REAL(_RSSIvsFreq_, MaxRSSIFreq, 1),
    SQLCOL_INT(_RSSIvsFreq_, PassFail),
    SQLCOL_REAL(_RSSIvsFreq_, PowerLevel, 1),
};
const SQLCOL_Table kRVF = {"RSSIvsFreq", kRVFColumns, std::size(kRVFColumns)};

// CablePropVol and CableLoss have format 3 while the other REAL columns have 1. They hold small
// fractions, such as 0.88 and 0.066 in the sample record, which coarse rounding would distort.
const SQLCOL_Column kDTXColumns[] = {
    HEAD_COLUMNS(_DTX_),
    SQLCOL_INT(_DTX_, DTP_Active),
    SQLCOL_INT(_DTX_, DTF_Active),
    SQLCOL_INT(_DTX_, ANT_Active),
    SQLCOL_REAL(_DTX_, MaxIMPass, 1),
    SQLCOL_REAL(_DTX_, MaxIMMarg, 1),
    SQLCOL_REAL(_DTX_, MaxRLossPass, 1),
    SQLCOL_REAL(_DTX_, MaxRLossMarg, 1),
    SQLCOL_REAL(_DTX_, ANT_Location, 1),
    SQLCOL_REAL(_DTX_, CablePropVol, 3),
    SQLCOL_REAL(_DTX_, CableLoss, 3),
    SQLCOL_TEXT(_DTX_, CableName),
    SQLCOL_REAL(_DTX_, PowerLevel, 1),
    SQLCOL_INT(_DTX_, IM),
    SQLCOL_REAL(_DTX_, PIM_Max, 1),
    SQLCOL_REAL(_DTX_, PIM_MaxLocation, 1),
    SQLCOL_REAL(_DTX_, RLoss_Max, 1),
    SQLCOL_REAL(_DTX_, RLoss_MaxLocation, 1),
    SQLCOL_INT(_DTX_, PassFail),
};
const SQLCOL_Table kDTX = {"DTX", kDTXColumns, std::size(kDTXColumns)};

// Stores SQLREP_ImageLoadDir/name into the Graph cell of the new row.
int storeGraph(sqlite3* db, const char* table, int id, const char* name, const char* op)
{
    // The name is about to be joined to a directory, so it must be a plain file name for the path
    // to stay in that directory. The -1 cannot be mistaken for an SQLite result code, since those
    // are not negative.
    if (!DSQLite_IsBareFileName(name)) {
        std::printf("%s(...): Error, graph file name \"%s\" is not a plain file name\n", op, name);
        return -1;
    }
    // The column is created as Graph; SQLite compares column names without regard to case, so
    // "GRAPH" finds it. The row must already exist, because the cell is addressed by its ID.
    int rc = DSQLite_LoadFileAndStorInDB(db, table, id, "GRAPH", SQLREP_ImageLoadDir + "/" + name);
    if (rc != 0)
        std::printf("%s(...): Error %d, storing the graph \"%s\"\n", op, rc, name);
    return rc;
}

// Writes the Graph cell of the row to SQLREP_ImageSaveDir/name.
int fetchGraph(sqlite3* db, const char* table, int id, const char* name, const char* op)
{
    // The name was just read from the database row and now decides where a file is written, so it
    // is checked again here and not only when the row was stored.
    if (!DSQLite_IsBareFileName(name)) {
        std::printf("%s(...): Error, graph file name \"%s\" is not a plain file name\n", op, name);
        return -1;
    }
    // The path depends on the name alone, not on the table or ID, so two rows with the same
    // GraphFileName are written to the same path. The result is handed back without a message from
    // this function.
    return DSQLite_GetAndSaveFileFromDB(db, table, id, "GRAPH", SQLREP_ImageSaveDir + "/" + name);
}

// Inserts the row, then stores its graph under the new ID. A template is used because the file
// name is taken from rec->GraphFileName, so any record type with that member fits. The two steps
// are not wrapped in a transaction here: when the graph step fails, the row stays in the table
// with its file name unless the caller rolls back.
template <typename Rec>
int insertWithGraph(sqlite3* db, const SQLCOL_Table& t, const Rec* rec, int* id, const char* op)
{
    int newId = 0;
    int rc = SQLCOL_Insert(db, t, rec, &newId, op);
    if (rc != 0)
        return rc;
    // Set before the graph step, so a caller who gets a graph error still learns which row was
    // created. After a failed insert *id is left as it was.
    if (id)
        *id = newId;
    return storeGraph(db, t.table, newId, rec->GraphFileName, op);
}

// Reads the row and, if it is there, writes its graph to a file. A nonzero result can therefore
// come with found 1 and a filled record, when the row was read but the graph step failed. The
// local have is needed because found may be null while the decision below still depends on it.
template <typename Rec>
int readWithGraph(sqlite3* db, const SQLCOL_Table& t, int id, Rec* rec, int* found, const char* op)
{
    int have = 0;
    int rc = SQLCOL_Read(db, t, id, rec, &have, op);
    if (found)
        *found = have;
    // For a missing row rc is 0 and have is 0. Going on would use whatever GraphFileName the
    // caller's record held before the call, so the function stops here.
    if (rc != 0 || !have)
        return rc;
    return fetchGraph(db, t.table, id, rec->GraphFileName, op);
}

// Deleted, TestPoint, Comment and SectorID of a test with a graph.
int updateHeadFromEdit(sqlite3* db, const char* sql, int id, int deleted, const char* testPoint,
                       const char* comment, int sectorID, const char* op)
{
    SQLCOL_Statement u(db, sql, op);
    // The binds go by position, so every statement passed in must have its marks in the order
    // Deleted, TestPoint, Comment, SectorID, ID. An UPDATE that matches no row is not an error in
    // SQLite, so success does not prove that the ID exists.
    u.bind(deleted).bindText(testPoint).bindText(comment).bind(sectorID).bind(id);
    u.print();
    return u.run();
}

// Fills the five text members the graph records share. The copies have no length check, so the
// arrays must hold at least 11, 6, 11, 13 and 6 bytes in parameter order, counting the final zero.
void fillHead(char* date, char* time, char* testPoint, char* comment, char* graph)
{
    std::strcpy(date, "01/01/2000");
    std::strcpy(time, "12:00");
    std::strcpy(testPoint, "Test Point");
    std::strcpy(comment, "Test Comment");
    std::strcpy(graph, "0.png");
}

}  // namespace

// --- create ---------------------------------------------------------------

int SQLREP_PRL_AddTable(sqlite3* db)
{
    // There is no IF NOT EXISTS, so a second call on the same database returns an error.
    // AUTOINCREMENT keeps SQLite from giving a deleted row's ID to a new one, which matters
    // because readings refer to set-ups by ID. The lengths in TEXT(25) are not enforced by SQLite.
    return SQLCOL_Run(db,
                       "CREATE TABLE PIM_RLoss (ID INTEGER PRIMARY KEY AUTOINCREMENT, Deleted INTEGER, "
                       "SectorID INTEGER, Date TEXT(25), Time TEXT(25), MaxIMPass REAL, MaxIMMarg REAL, "
                       "F1 REAL, F2 REAL, FIM REAL, IM INTEGER, PowerLevel REAL, HaveVSWR INTEGER, "
                       "PIMvsTime INTEGER, TestLength REAL, SampleIntervel REAL, DisplayGraphs INTEGER)",
                       "SQLREP_PRL_AddTable");
}

int SQLREP_PRLP_AddTable(sqlite3* db)
{
    // PIM_RLossID is a plain integer with no foreign key, so SQLite accepts a reading whose set-up
    // does not exist. Graph stays NULL for a reading inserted without a graph.
    return SQLCOL_Run(db,
                       "CREATE TABLE PIM_RLoss_Point (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Deleted INTEGER, SectorID INTEGER, PIM_RLossID INTEGER, Date TEXT(25), "
                       "Time TEXT(25), TestPoint TEXT(260), Comment TEXT(260), PassFail REAL, "
                       "RLoss REAL, PIM REAL, PeakPIM REAL, TxOn INTEGER, SweepTime REAL, "
                       "PIMvsTime INTEGER, DisplayGraph INTEGER, GraphFileName TEXT(260), Graph BLOB)",
                       "SQLREP_PRLP_AddTable");
}

int SQLREP_PVF_AddTable(sqlite3* db)
{
    // Graph has no entry in kPVFColumns, so a new row starts with it NULL until storeGraph fills
    // it. The same holds for the three tables below.
    return SQLCOL_Run(db,
                       "CREATE TABLE PIMvsFreq (ID INTEGER PRIMARY KEY AUTOINCREMENT, Deleted INTEGER, "
                       "SectorID INTEGER, Date TEXT(25), Time TEXT(25), TestPoint TEXT(260), "
                       "Comment TEXT(260), GraphFileName TEXT(260), Graph BLOB, PIMMax REAL, "
                       "PIMMaxFrx REAL, PIMMaxF1 REAL, PIMMaxF2 REAL, PassFail INTEGER, "
                       "MaxIMPass REAL, MaxIMMarg REAL, FStart REAL, FEnd REAL, FStep REAL, "
                       "PowerLevel REAL, IM INTEGER)",
                       "SQLREP_PVF_AddTable");
}

int SQLREP_PVT_AddTable(sqlite3* db)
{
    return SQLCOL_Run(db,
                       "CREATE TABLE PIMvsTime (ID INTEGER PRIMARY KEY AUTOINCREMENT, Deleted INTEGER, "
                       "SectorID INTEGER, Date TEXT(25), Time TEXT(25), TestPoint TEXT(260), "
                       "Comment TEXT(260), GraphFileName TEXT(260), Graph BLOB, MaxIMPass REAL, "
                       "MaxIMMarg REAL, F1 REAL, F2 REAL, FIM REAL, PowerLevel REAL, IM INTEGER, "
                       "TestLength REAL, HaveVSWR INTEGER, PIM REAL, RLoss REAL, PIMPassFail)",
                       "SQLREP_PVT_AddTable");
}

int SQLREP_RVF_AddTable(sqlite3* db)
{
    return SQLCOL_Run(db,
                       "CREATE TABLE RSSIvsFreq (ID INTEGER PRIMARY KEY AUTOINCREMENT, Deleted INTEGER, "
                       "SectorID INTEGER, Date TEXT(25), Time TEXT(25), TestPoint TEXT(260), "
                       "Comment TEXT(260), GraphFileName TEXT(260), Graph BLOB, FStart REAL, "
                       "FEnd REAL, FStep REAL, MaxRSSIPass REAL, MaxRSSIMarg REAL, MaxRSSI REAL, "
                       "MaxRSSIFreq REAL, PassFail INTEGER, PowerLevel REAL)",
                       "SQLREP_RVF_AddTable");
}

int SQLREP_DTX_AddTable(sqlite3* db)
{
    return SQLCOL_Run(db,
                       "CREATE TABLE DTX (ID INTEGER PRIMARY KEY AUTOINCREMENT, Deleted INTEGER, "
                       "SectorID INTEGER, Date TEXT(25), Time TEXT(25), TestPoint TEXT(260), "
                       "Comment TEXT(260), GraphFileName TEXT(260), Graph BLOB, DTP_Active INTEGER, "
                       "DTF_Active INTEGER, ANT_Active INTEGER, MaxIMPass REAL, MaxIMMarg REAL, "
                       "MaxRLossPass REAL, MaxRLossMarg REAL, ANT_Location REAL, CablePropVol REAL, "
                       "CableLoss REAL, CableName TEXT(260), PowerLevel REAL, IM INTEGER, "
                       "PIM_Max REAL, PIM_MaxLocation REAL, RLoss_Max REAL, RLoss_MaxLocation REAL, "
                       "PassFail INTEGER)",
                       "SQLREP_DTX_AddTable");
}

// --- insert ----------------------------------------------------------------

int SQLREP_PRL_AddEntry(sqlite3* db, const _PIM_RLoss_* rec, int* id)
{
    return SQLCOL_Insert(db, kPRL, rec, id, "SQLREP_PRL_AddEntry");
}

int SQLREP_PRLP_AddEntry(sqlite3* db, const _PIM_RLOSS_POINT* rec, int* id)
{
    // Only the exact value 1 takes the graph path. With any other value GraphFileName is still
    // stored as text, but no file is loaded and the name is not checked.
    if (rec->PIMvsTime == 1)
        return insertWithGraph(db, kPRLP, rec, id, "SQLREP_PRLP_AddEntry");
    return SQLCOL_Insert(db, kPRLP, rec, id, "SQLREP_PRLP_AddEntry");
}

int SQLREP_PVF_AddEntry(sqlite3* db, const _PIMvsFreq_* rec, int* id)
{
    return insertWithGraph(db, kPVF, rec, id, "SQLREP_PVF_AddEntry");
}

int SQLREP_PVT_AddEntry(sqlite3* db, const _PIMvsTime_* rec, int* id)
{
    return insertWithGraph(db, kPVT, rec, id, "SQLREP_PVT_AddEntry");
}

int SQLREP_RVF_AddEntry(sqlite3* db, const _RSSIvsFreq_* rec, int* id)
{
    return insertWithGraph(db, kRVF, rec, id, "SQLREP_RVF_AddEntry");
}

int SQLREP_DTX_AddEntry(sqlite3* db, const _DTX_* rec, int* id)
{
    return insertWithGraph(db, kDTX, rec, id, "SQLREP_DTX_AddEntry");
}

// --- read ------------------------------------------------------------------

int SQLREP_PRL_GetEntry(sqlite3* db, int id, _PIM_RLoss_* rec, int* found)
{
    return SQLCOL_Read(db, kPRL, id, rec, found, "SQLREP_PRL_GetEntry");
}

// Copies the columns only. No graph file is written, even for a reading with PIMvsTime 1 whose
// insert stored one.
int SQLREP_PRLP_GetEntry(sqlite3* db, int id, _PIM_RLOSS_POINT* rec, int* found)
{
    return SQLCOL_Read(db, kPRLP, id, rec, found, "SQLREP_PRLP_GetEntry");
}

int SQLREP_PVF_GetEntry(sqlite3* db, int id, _PIMvsFreq_* rec, int* found)
{
    return readWithGraph(db, kPVF, id, rec, found, "SQLREP_PVF_GetEntry");
}

int SQLREP_PVT_GetEntry(sqlite3* db, int id, _PIMvsTime_* rec, int* found)
{
    return readWithGraph(db, kPVT, id, rec, found, "SQLREP_PVT_GetEntry");
}

int SQLREP_RVF_GetEntry(sqlite3* db, int id, _RSSIvsFreq_* rec, int* found)
{
    return readWithGraph(db, kRVF, id, rec, found, "SQLREP_RVF_GetEntry");
}

int SQLREP_DTX_GetEntry(sqlite3* db, int id, _DTX_* rec, int* found)
{
    return readWithGraph(db, kDTX, id, rec, found, "SQLREP_DTX_GetEntry");
}

// --- editor updates --------------------------------------------------------

int SQLREP_PRL_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, int sectorID)
{
    SQLCOL_Statement u(db, "UPDATE PIM_RLoss SET Deleted = ?, SectorID = ? WHERE ID = ?",
                       "SQLREP_PRL_UpdateEntryFromEdit");
    // The binds follow the order of the marks in the statement: the two new values first, the ID
    // of the WHERE clause last.
    u.bind(deleted).bind(sectorID).bind(id);
    u.print();
    return u.run();
}

// Leaves SectorID and PIM_RLossID alone; those two change together through
// SQLREP_PRLP_Update_PRLFromEdit.
int SQLREP_PRLP_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                    const char* comment)
{
    SQLCOL_Statement u(db, "UPDATE PIM_RLoss_Point SET Deleted = ?, TestPoint = ?, Comment = ? WHERE ID = ?",
                       "SQLREP_PRLP_UpdateEntryFromEdit");
    u.bind(deleted).bindText(testPoint).bindText(comment).bind(id);
    u.print();
    return u.run();
}

int SQLREP_PVF_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID)
{
    // SQLite cannot bind a table name, so each kind spells out its own statement. Only the table
    // may differ between the four, as updateHeadFromEdit binds them all in one fixed order.
    return updateHeadFromEdit(
        db, "UPDATE PIMvsFreq SET Deleted = ?, TestPoint = ?, Comment = ?, SectorID = ? WHERE ID = ?", id,
        deleted, testPoint, comment, sectorID, "SQLREP_PVF_UpdateEntryFromEdit");
}

int SQLREP_PVT_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID)
{
    return updateHeadFromEdit(
        db, "UPDATE PIMvsTime SET Deleted = ?, TestPoint = ?, Comment = ?, SectorID = ? WHERE ID = ?", id,
        deleted, testPoint, comment, sectorID, "SQLREP_PVT_UpdateEntryFromEdit");
}

int SQLREP_RVF_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID)
{
    return updateHeadFromEdit(
        db, "UPDATE RSSIvsFreq SET Deleted = ?, TestPoint = ?, Comment = ?, SectorID = ? WHERE ID = ?", id,
        deleted, testPoint, comment, sectorID, "SQLREP_RVF_UpdateEntryFromEdit");
}

int SQLREP_DTX_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID)
{
    return updateHeadFromEdit(
        db, "UPDATE DTX SET Deleted = ?, TestPoint = ?, Comment = ?, SectorID = ? WHERE ID = ?", id,
        deleted, testPoint, comment, sectorID, "SQLREP_DTX_UpdateEntryFromEdit");
}

// Works on the same table as SQLREP_PRL_UpdateEntryFromEdit but also writes DisplayGraphs. Only
// three members of rec are used, and the row is chosen by id, not by anything in the record.
int SQLREP_PRLT_UpdateEntryFromEdit(sqlite3* db, int id, const _PIM_RLoss_* rec)
{
    SQLCOL_Statement u(db, "UPDATE PIM_RLoss SET Deleted = ?, SectorID = ?, DisplayGraphs = ? WHERE ID = ?",
                       "SQLREP_PRLT_UpdateEntryFromEdit");
    u.bind(rec->Deleted).bind(rec->SectorID).bind(rec->DisplayGraphs).bind(id);
    u.print();
    return u.run();
}

int SQLREP_PRLPT_UpdateEntry(sqlite3* db, int id, const _PIM_RLOSS_POINT* rec)
{
    // The texts are copied first because the record's arrays may be full to the last byte without
    // a final zero; strnlen stops at the array's end in that case. Sizing the copies with sizeof
    // keeps them in step with the record. They are declared before the statement, so they outlive
    // it.
    char testPoint[sizeof rec->TestPoint];
    char comment[sizeof rec->Comment];
    SQLCOL_CopyText(testPoint, sizeof testPoint, rec->TestPoint, strnlen(rec->TestPoint, sizeof testPoint));
    SQLCOL_CopyText(comment, sizeof comment, rec->Comment, strnlen(rec->Comment, sizeof comment));
    SQLCOL_Statement u(db,
                       "UPDATE PIM_RLoss_Point SET Deleted = ?, TestPoint = ?, Comment = ?, "
                       "DisplayGraph = ? WHERE ID = ?",
                       "SQLREP_PRLPT_UpdateEntry");
    u.bind(rec->Deleted).bindText(testPoint).bindText(comment).bind(rec->DisplayGraph).bind(id);
    u.print();
    return u.run();
}

// Moves a reading to another set-up and sector in a single UPDATE, so neither value can change
// without the other. Whether prlID names an existing row is not checked.
int SQLREP_PRLP_Update_PRLFromEdit(sqlite3* db, int id, int sectorID, int prlID)
{
    SQLCOL_Statement u(db, "UPDATE PIM_RLoss_Point SET SectorID = ?, PIM_RLossID = ? WHERE ID = ?",
                       "SQLREP_PRLP_Update_PRLFromEdit");
    u.bind(sectorID).bind(prlID).bind(id);
    u.print();
    return u.run();
}

// --- hidden flags ------------------------------------------------------------

int SQLREP_PRL_SetDeleted(sqlite3* db, int id, int deleted)
{
    // Marks the row and does not remove it, so IDs that refer to it stay valid.
    return SQLCOL_SetDeleted(db, "PIM_RLoss", id, deleted, "SQLREP_PRL_SetDeleted");
}

// A 0 from here is no sign that a row changed. Deleted of a reading is written by
// SQLREP_PRLP_UpdateEntryFromEdit and SQLREP_PRLPT_UpdateEntry.
int SQLREP_PRLP_SetDeleted(sqlite3*, int, int) { return 0; }

int SQLREP_PVF_SetDeleted(sqlite3* db, int id, int deleted)
{
    return SQLCOL_SetDeleted(db, "PIMvsFreq", id, deleted, "SQLREP_PVF_SetDeleted");
}

// For this kind and the next, Deleted is written by their UpdateEntryFromEdit functions.
int SQLREP_RVF_SetDeleted(sqlite3*, int, int) { return 0; }
int SQLREP_DTX_SetDeleted(sqlite3*, int, int) { return 0; }

// --- lists and set-up matching ------------------------------------------------

static int pointList(sqlite3* db, int prlID, int vsTime, std::vector<int>* ids, int* n, const char* op)
{
    // Emptied before the query so that IDs from an earlier call cannot be taken for results. ids
    // must not be null; n may be.
    ids->clear();
    // Deleted is not part of the condition, so hidden readings are listed too and a caller who
    // wants to skip them has to look at each row.
    SQLCOL_Statement q(db, "SELECT ID FROM PIM_RLoss_Point WHERE PIM_RLossID = ? AND PIMvsTime = ? ORDER BY ID",
                       op);
    q.bind(prlID).bind(vsTime);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        ids->push_back(sqlite3_column_int(q.get(), 0));
    // The loop also ends on an error. If two IDs were read and the third step fails, the two are
    // dropped, so a caller never works on a partial list, and the count below becomes 0.
    if (rc != SQLITE_DONE)
        ids->clear();
    if (n)
        *n = int(ids->size());
    // SQLITE_DONE is itself a nonzero code, so the normal end has to be turned into 0.
    return rc == SQLITE_DONE ? 0 : rc;
}

// Together with the next function this splits a set-up's readings by PIMvsTime 0 and 1. A row with
// another value, or NULL, appears in neither list.
int SQLREP_PRLP_GetPIMRLossTestList(sqlite3* db, int prlID, std::vector<int>* ids, int* n)
{
    return pointList(db, prlID, 0, ids, n, "SQLREP_PRLP_GetPIMRLossTestList");
}

int SQLREP_PRLP_GetPIMRLoss_vsTimeTestList(sqlite3* db, int prlID, std::vector<int>* ids, int* n)
{
    return pointList(db, prlID, 1, ids, n, "SQLREP_PRLP_GetPIMRLoss_vsTimeTestList");
}

// The limit itself does not count as equal. With tolerance 0.01, 1930.0 and 1930.005 match while
// 1930.0 and 1930.02 do not. If either value is NaN the comparison is false and the result 0, so a
// REAL stored as NULL does not even match another NULL.
int DMATH_DoubleEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance ? 1 : 0;
}

// Compares only what defines the measurement. Sector, date, time, Deleted, HaveVSWR, TestLength,
// SampleIntervel and DisplayGraphs may differ between two set-ups that match. Because of the
// tolerances, a matching b and b matching c does not mean that a matches c.
int SQLREP_PRL_Equal(const _PIM_RLoss_* a, const _PIM_RLoss_* b)
{
    if (a->IM != b->IM)
        return 0;
    if (!DMATH_DoubleEqual(a->F1, b->F1, 0.01) || !DMATH_DoubleEqual(a->F2, b->F2, 0.01) ||
        !DMATH_DoubleEqual(a->FIM, b->FIM, 0.01))
        return 0;
    if (!DMATH_DoubleEqual(a->MaxIMPass, b->MaxIMPass, 0.001) ||
        !DMATH_DoubleEqual(a->MaxIMMarg, b->MaxIMMarg, 0.001) ||
        !DMATH_DoubleEqual(a->PowerLevel, b->PowerLevel, 0.001))
        return 0;
    return a->PIMvsTime == b->PIMvsTime ? 1 : 0;
}

// Takes the sector's set-up IDs from TestList, loads each row and returns the first that matches.
// ReportDB must be open before the call. The results of the list queries are not looked at: a
// failed query leaves ids empty, so -1 can mean a failed query as well as no match.
int SQLREP_HLP_Have_PRL_InSector(int sector, const _PIM_RLoss_* setup)
{
    std::vector<int> ids;
    if (setup->PIMvsTime == 1)
        SQLREP_TSTL_Get_PRLT_TestForSector(ReportDB, sector, &ids, nullptr);
    else
        SQLREP_TSTL_Get_PRL_TestForSector(ReportDB, sector, &ids, nullptr);
    for (int id : ids) {
        // A fresh record on each turn, because a read that finds no row leaves the record
        // unchanged and would otherwise keep the previous set-up's values.
        _PIM_RLoss_ other{};
        int found = 0;
        // The order matters: the record is compared only after a read that succeeded and found a
        // row. An ID in TestList without a row in PIM_RLoss is passed over, and the search goes
        // on. Deleted is not tested here.
        if (SQLREP_PRL_GetEntry(ReportDB, id, &other, &found) == 0 && found &&
            SQLREP_PRL_Equal(&other, setup))
            return id;
    }
    return -1;
}

// --- samples and prints ----------------------------------------------------------

int SQLREP_PRL_Test_FillInfo(_PIM_RLoss_* rec)
{
    *rec = _PIM_RLoss_{};
    rec->SectorID = 1;
    rec->F1 = 1930.0;
    rec->F2 = 1990.0;
    // Fits the two tones and IM 3: 2 * 1930 - 1990 = 1870. PIMvsTime stays 0 from the reset above,
    // so the sample is an ordinary set-up and not a vs-time one.
    rec->FIM = 1870.0;
    rec->IM = 3;
    rec->MaxIMPass = -110.0;
    rec->MaxIMMarg = -100.0;
    std::strcpy(rec->Time, "12:00");
    std::strcpy(rec->Date, "01/01/2000");
    rec->PowerLevel = 43.0;
    rec->HaveVSWR = 1;
    rec->TestLength = 30.0;
    rec->SampleIntervel = 1.0;
    return 0;
}

int SQLREP_PRLP_Test_FillInfo(_PIM_RLOSS_POINT* rec)
{
    *rec = _PIM_RLOSS_POINT{};
    rec->SectorID = 1;
    // Points at the first ID a new PIM_RLoss table gives out, so a sample set-up should be
    // inserted first if the link is to lead anywhere. PIMvsTime stays 0, so inserting this sample
    // needs no graph file.
    rec->PIM_RLossID = 1;
    std::strcpy(rec->Time, "12:00");
    std::strcpy(rec->Date, "01/01/2000");
    std::strcpy(rec->TestPoint, "Test Point");
    std::strcpy(rec->Comment, "Test Comment");
    rec->PassFail = 1;
    rec->RLoss = 20.0;
    rec->PIM = -120.0;
    rec->TxOn = 1;
    rec->PeakPIM = -118.0;
    rec->SweepTime = 1.0;
    return 0;
}

int SQLREP_PVF_Test_FillInfo(_PIMvsFreq_* rec)
{
    *rec = _PIMvsFreq_{};
    rec->SectorID = 1;
    // Sets GraphFileName to "0.png", so inserting this sample also tries to load that file from
    // SQLREP_ImageLoadDir. If the load fails, the insert returns its error although the row has
    // been written.
    fillHead(rec->Date, rec->Time, rec->TestPoint, rec->Comment, rec->GraphFileName);
    rec->PIMMax = -115.0;
    // Agrees with the tones below, 2 * 1930 - 1990 = 1870, which are also the two ends of the
    // sweep from FStart to FEnd.
    rec->PIMMaxFrx = 1870.0;
    rec->PIMMaxF1 = 1930.0;
    rec->PIMMaxF2 = 1990.0;
    rec->PassFail = 1;
    rec->MaxIMPass = -110.0;
    rec->MaxIMMarg = -100.0;
    rec->FStart = 1930.0;
    rec->FEnd = 1990.0;
    rec->FStep = 1.0;
    rec->PowerLevel = 43.0;
    rec->IM = 3;
    return 0;
}

int SQLREP_PVT_Test_FillInfo(_PIMvsTime_* rec)
{
    *rec = _PIMvsTime_{};
    rec->SectorID = 1;
    fillHead(rec->Date, rec->Time, rec->TestPoint, rec->Comment, rec->GraphFileName);
    rec->MaxIMPass = -110.0;
    rec->MaxIMMarg = -100.0;
    rec->F1 = 1930.0;
    rec->F2 = 1990.0;
    rec->FIM = 1870.0;
    rec->PowerLevel = 43.0;
    rec->IM = 3;
    rec->TestLength = 30.0;
    rec->HaveVSWR = 1;
    // Lies below MaxIMPass, -120 against -110, in keeping with PIMPassFail 1.
    rec->PIM = -120.0;
    rec->RLoss = 20.0;
    rec->PIMPassFail = 1;
    return 0;
}

int SQLREP_RVF_Test_FillInfo(_RSSIvsFreq_* rec)
{
    *rec = _RSSIvsFreq_{};
    rec->SectorID = 1;
    fillHead(rec->Date, rec->Time, rec->TestPoint, rec->Comment, rec->GraphFileName);
    rec->FStart = 1850.0;
    rec->FEnd = 1910.0;
    // From 1850 to 1910 in steps of 0.1 makes 600 steps, or 601 points with both ends.
    rec->FStep = 0.1;
    rec->MaxRSSIPass = -100.0;
    rec->MaxRSSIMarg = -90.0;
    rec->PowerLevel = 0.0;
    rec->MaxRSSI = -105.0;
    rec->MaxRSSIFreq = 1880.0;
    rec->PassFail = 1;
    return 0;
}

int SQLREP_DTX_Test_FillInfo(_DTX_* rec)
{
    *rec = _DTX_{};
    rec->SectorID = 1;
    fillHead(rec->Date, rec->Time, rec->TestPoint, rec->Comment, rec->GraphFileName);
    // ANT_Active and ANT_Location are not set here and keep the 0 from the reset.
    rec->DTP_Active = 1;
    rec->DTF_Active = 1;
    rec->MaxIMPass = -110.0;
    rec->MaxIMMarg = -100.0;
    // These limits run opposite to the IM pair above: the marginal value is below the pass value,
    // 15 against 20, while for IM it is above, -100 against -110. The sample results fit both,
    // with RLoss_Max 25 over 20 and PIM_Max -115 under -110.
    rec->MaxRLossPass = 20.0;
    rec->MaxRLossMarg = 15.0;
    rec->CablePropVol = 0.88;
    rec->CableLoss = 0.066;
    std::strcpy(rec->CableName, "Test Cable");
    rec->PowerLevel = 43.0;
    rec->IM = 3;
    rec->PIM_Max = -115.0;
    rec->PIM_MaxLocation = 12.0;
    rec->RLoss_Max = 25.0;
    rec->RLoss_MaxLocation = 3.0;
    rec->PassFail = 1;
    return 0;
}

int SQLREP_PRL_PrintEntry(const _PIM_RLoss_* rec)
{
    // Prints through the same column list as the insert, so a column added there shows up here as
    // well. No connection is needed, and the result is 0 in all six print functions.
    SQLCOL_Print(kPRL, rec, "PIM_RLoss");
    return 0;
}

int SQLREP_PRLP_PrintEntry(const _PIM_RLOSS_POINT* rec)
{
    SQLCOL_Print(kPRLP, rec, "PIM_RLoss_Point");
    return 0;
}

int SQLREP_PVF_PrintEntry(const _PIMvsFreq_* rec)
{
    SQLCOL_Print(kPVF, rec, "PIMvsFreq");
    return 0;
}

int SQLREP_PVT_PrintEntry(const _PIMvsTime_* rec)
{
    SQLCOL_Print(kPVT, rec, "PIMvsTime");
    return 0;
}

int SQLREP_RVF_PrintEntry(const _RSSIvsFreq_* rec)
{
    SQLCOL_Print(kRVF, rec, "RSSIvsFreq");
    return 0;
}

int SQLREP_DTX_PrintEntry(const _DTX_* rec)
{
    SQLCOL_Print(kDTX, rec, "DTX");
    return 0;
}
