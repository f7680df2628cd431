/*
 * Keeps one SQLite report as the current one and writes its header, sectors and test records to
 * disk. A write checks permission, opens the database into the shared ReportDB, runs its
 * statements between BEGIN IMMEDIATE and COMMIT, and closes the connection again. Changes are
 * prepared on local copies, and the globals such as SQL_SiteInfo, the current sector and the last
 * set-up IDs follow once the commit has succeeded. A sector has to be current before a test can be
 * recorded, and a PIM and return-loss reading also needs a set-up of its own kind. Reopening a
 * report derives that same recording state from its rows.
 */
#include "reports/SQLReport.h"
#include "core/Global.h"
#include "foundation/Settings.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "reports/ReportClock.h"
#include "reports/SQLRepColumns.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sqlite3.h>

std::string SQLREP_CurrentReportName;
sqlite3* ReportDB = nullptr;
_SiteRepInfo_ SQL_SiteInfo{};
// An alias, not a copy: assigning a whole record to SQL_SiteInfo changes this value as well.
int& SQLREP_ChangesMade = SQL_SiteInfo.Changed;
int SQLREP_HaveSiteInfo = 0;
int SQLREP_HaveSectorInfo = 0;
int SQLREP_CurrentSectorIndex = 0;
int SQLREP_LastPIM_RLossIndex = 0;
int SQLREP_LastPIM_RLoss_vs_TimeIndex = 0;
std::string SQLREP_ImageLoadDir;
std::string SQLREP_ImageSaveDir;
std::atomic<int> SQLREP_EditorRunning{0};

namespace {

using Locker = QMutexLocker<AppLockMutex>;

const char* const kTempDir = "/pim/reports/temp";

// Runs SQL that returns no rows of interest. The op text only labels the printed message; the
// SQLite code goes back unchanged, so callers can chain steps on it.
int execSql(sqlite3* db, const char* sql, const char* op)
{
    // Stays null when the statement succeeds; sqlite3_free accepts null, so the release below
    // needs no test.
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK)
        std::printf("%s(...): Error %d, %s: %s\n", op, rc, sql, msg ? msg : sqlite3_errstr(rc));
    sqlite3_free(msg);
    return rc;
}

// Opens path into ReportDB. Every connection waits up to 5 s for a reader
// or writer of another process; a writing one keeps a rollback journal
// (never WAL, so a report stays one file) with full syncs.
int openReport(const std::string& path, int flags, const char* op)
{
    // ReportDB is the only handle, so an earlier connection must be closed before the open
    // overwrites the pointer, or it would leak.
    SQLREP_CloseCurrentDataBase();
    int rc = sqlite3_open_v2(platform::devicePath(path).c_str(), &ReportDB, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::printf("%s(...): Can't open report \"%s\": %s\n", op, path.c_str(),
                    ReportDB ? sqlite3_errmsg(ReportDB) : sqlite3_errstr(rc));
        // SQLite usually hands back a handle even when opening fails. It has to be closed too, but
        // only after its error text has been read.
        SQLREP_CloseCurrentDataBase();
        return rc;
    }
    sqlite3_busy_timeout(ReportDB, 5000);
    if (flags & SQLITE_OPEN_READWRITE) {
        rc = execSql(ReportDB, "PRAGMA journal_mode=DELETE", op);
        if (rc == SQLITE_OK)
            rc = execSql(ReportDB, "PRAGMA synchronous=FULL", op);
        if (rc != SQLITE_OK)
            SQLREP_CloseCurrentDataBase();
    }
    return rc;
}

// Runs body on the current report inside one transaction: committed when
// body returns 0, rolled back otherwise. The file is closed afterwards.
template <typename Body>
int writeCurrent(const char* op, Body body)
{
    // Checked before the file is opened, so a refused write touches neither the report nor
    // ReportDB.
    int rc = SQLREP_WriteAllowed();
    if (rc != 0)
        return rc;
    rc = openReport(SQLREP_CurrentReportName, SQLITE_OPEN_READWRITE, op);
    if (rc != 0)
        return rc;
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
    // where a busy database could stop the body halfway through its reads and writes.
    rc = execSql(ReportDB, "BEGIN IMMEDIATE", op);
    if (rc == 0)
        rc = body(ReportDB);
    if (rc == 0)
        rc = execSql(ReportDB, "COMMIT", op);
    // Autocommit is off only while a transaction is open. After a failed BEGIN, or an error on
    // which SQLite rolled back by itself, there is nothing left to undo and ROLLBACK would fail.
    // Its result is not kept, so the caller gets the first error.
    if (rc != 0 && !sqlite3_get_autocommit(ReportDB))
        execSql(ReportDB, "ROLLBACK", op);
    SQLREP_CloseCurrentDataBase();
    return rc;
}

// Both buffers start empty because DTIME_Get_CurrentTimeDateStr leaves them alone for a format
// other than 1 or 2; the copied date then has length 0.
void stampDate(char* date, size_t width)
{
    char d[25] = "";
    char t[25] = "";
    DTIME_Get_CurrentTimeDateStr(d, t);
    SQLCOL_CopyText(date, width, d, std::strlen(d));
}

// Replaces the header row by info. A blank report takes today's date; a
// started one keeps the date it has stored.
int writeHeader(sqlite3* db, _SiteRepInfo_* info, const char* op)
{
    if (info->Blank != 0) {
        stampDate(info->Date, sizeof info->Date);
    } else {
        // The stored date wins over whatever the caller's record holds, so editing a header in
        // memory cannot move the date of a started report. A failed read stops here, before the
        // old row is deleted.
        _SiteRepInfo_ stored;
        SQLREP_SRI_LoadBlank_SiteRepInfo(&stored);
        int rc = SQLREP_SRI_GetEntry(db, 1, &stored);
        if (rc != 0)
            return rc;
        std::memcpy(info->Date, stored.Date, sizeof info->Date);
    }
    // Delete and insert together form the replacement, so this must run inside the caller's
    // transaction; otherwise a failed insert would leave the report without a header. Readers look
    // the header up by ID 1.
    int rc = SQL_SRI_Delete_Entry(db, 1);
    if (rc != 0)
        return rc;
    int id = 0;
    rc = SQLREP_SRI_AddEntry(db, info, &id);
    if (rc != 0)
        std::printf("%s(...): Error %d writing the header row\n", op, rc);
    return rc;
}

// Writes proposed as the header row; SQL_SiteInfo takes it once committed.
int rewriteHeader(_SiteRepInfo_ proposed, const char* op)
{
    // The parameter is a private copy. writeHeader fills its Date, so SQL_SiteInfo later receives
    // exactly the date that went into the row, and a failed write leaves SQL_SiteInfo untouched.
    int rc = writeCurrent(op, [&](sqlite3* db) { return writeHeader(db, &proposed, op); });
    if (rc == 0)
        SQL_SiteInfo = proposed;
    return rc;
}

// Opens path for reading. A report that a killed writer left with a
// journal is opened read-write first, so that the journal is rolled back
// and the committed rows are seen.
int openForReading(const std::string& path, const char* op)
{
    // The value -1 means not opened yet. The read-only open therefore runs both when there is no
    // journal and when the read-write attempt failed, for example on a file that may not be
    // written.
    int rc = -1;
    if (platform::fileExists(path + "-journal"))
        rc = openReport(path, SQLITE_OPEN_READWRITE, op);
    if (rc != 0)
        rc = openReport(path, SQLITE_OPEN_READONLY, op);
    return rc;
}

// Reads the header row of the report at path. 0, -1, -2.
int loadHeader(const std::string& path, _SiteRepInfo_* out, const char* op)
{
    if (openForReading(path, op) != 0)
        return -1;
    _SiteRepInfo_ info;
    SQLREP_SRI_LoadBlank_SiteRepInfo(&info);
    int found = 0;
    // A lookup can succeed without finding a row, so found is checked besides rc. The connection
    // is closed before either outcome is handled, and *out is written only on success.
    int rc = SQLREP_SRI_GetEntry(ReportDB, 1, &info, &found);
    SQLREP_CloseCurrentDataBase();
    if (rc != 0 || !found) {
        std::printf("%s(...): Error %d, no header row in \"%s\"\n", op, rc, path.c_str());
        return -2;
    }
    *out = info;
    return 0;
}

// The fields every recording sets, on a record with Deleted, SectorID,
// Date and Time.
template <typename Rec>
void stampRecord(Rec* r)
{
    // Date and Time must each hold at least 25 bytes. With a time or date format other than 1 or 2
    // the matching field keeps the text the caller put there.
    r->Deleted = 0;
    r->SectorID = SQLREP_CurrentSectorIndex;
    DTIME_Get_CurrentTimeDateStr(r->Date, r->Time);
}

// One recording: the test row (by insert), its TestList row and the header
// with Changed 1 in one transaction. needFlag, when given, is the need flag
// that must be 0 for a reading of its kind. On success the caller's record
// gets the filled-in fields and *newId the row's ID.
template <typename Rec, typename Insert>
int recordTest(const char* op, Rec* rec, Rec work, const char* testType,
               const std::atomic<int>* needFlag, Insert insert, int* newId)
{
    // Both refusals come before any file access. SectorID 0 means no sector, so a test recorded
    // now would belong to nothing.
    if (SQLREP_CurrentSectorIndex == 0) {
        std::printf("%s(...): Error, no current sector; nothing recorded\n", op);
        return SQLREP_ERR_NO_SECTOR;
    }
    // Set-ups and stand-alone tests pass a null needFlag and skip this check; only readings that
    // hang under a set-up supply one.
    if (needFlag && needFlag->load() != 0) {
        std::printf("%s(...): Error, the set-up changed; record a new set-up first\n", op);
        return SQLREP_ERR_NEED_SETUP;
    }
    // work is a copy of the caller's record, so a failure in any later step leaves that record
    // without half-filled fields.
    stampRecord(&work);
    _SiteRepInfo_ info = SQL_SiteInfo;
    info.Changed = 1;
    int id = 0;
    int rc = writeCurrent(op, [&](sqlite3* db) {
        int rc = insert(db, &work, &id);
        if (rc != 0) {
            std::printf("%s(...): Error %d inserting the test\n", op, rc);
            return rc;
        }
        // The list row points at the test by type and ID together. The ID alone is ambiguous,
        // because the tests live in several tables that number their rows separately.
        _SiteTestListInfo_ entry{};
        entry.Deleted = 0;
        entry.SectorIndex = work.SectorID;
        SQLCOL_CopyText(entry.TestType, sizeof entry.TestType, testType, std::strlen(testType));
        entry.TestIndex = id;
        int listId = 0;
        rc = SQLREP_TSTL_AddEntry(db, &entry, &listId);
        if (rc != 0) {
            std::printf("%s(...): Error %d adding the test list entry\n", op, rc);
            return rc;
        }
        // Runs last, so the header says Changed only if both rows were inserted; an error here
        // rolls those rows back too.
        return writeHeader(db, &info, op);
    });
    if (rc != 0)
        return rc;
    *rec = work;
    SQL_SiteInfo = info;
    if (newId)
        *newId = id;
    return 0;
}

}  // namespace

// The empty name is tested first, so it gives -1 whether or not the editor runs.
int SQLREP_WriteAllowed()
{
    if (SQLREP_CurrentReportName.empty()) {
        std::printf("SQLREP: Error, no current report\n");
        return -1;
    }
    // With the flag at 1, a recording from a worker thread gets -12 while the thread owning the
    // application object goes on to 0. Without an application object there is no thread to compare
    // with, and the write proceeds.
    if (SQLREP_EditorRunning.load() != 0) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            return SQLREP_ERR_EDITOR_OPEN;
    }
    return 0;
}

// --- files -------------------------------------------------------------------

namespace {

// Sets a new report up on db in one transaction, its blank header dated
// today; *header is the header written. Rolled back on failure.
int setUpDated(sqlite3* db, _SiteRepInfo_* header, const char* op)
{
    // Beginning here turns autocommit off, so SQLREP_SetupReportDB sees an open transaction and
    // leaves the commit to this function. Tables and dated header then become visible together.
    int rc = execSql(db, "BEGIN IMMEDIATE", op);
    if (rc == 0)
        rc = SQLREP_SetupReportDB(db);
    *header = SQL_SiteInfo;
    // The set-up left Blank at 1 in SQL_SiteInfo, so writeHeader takes its dating branch and
    // replaces the undated row just inserted. Callers use *header only when the result is 0.
    if (rc == 0)
        rc = writeHeader(db, header, op);
    if (rc == 0)
        rc = execSql(db, "COMMIT", op);
    if (rc != 0 && !sqlite3_get_autocommit(db))
        execSql(db, "ROLLBACK", op);
    return rc;
}

// Builds a new dated report beside path and renames it into place: a file
// nobody else has open needs no journal, and one sync of the whole file
// before the rename stands for the journal's. A crash leaves either no
// report or the whole one (and a stray "<path>.new" the next build removes).
// -1 when any step fails; the partial file is removed.
int buildDatedReport(const std::string& path)
{
    const std::string building = path + ".new";
    // A leftover from an interrupted build would be opened instead of a new file, and its existing
    // tables and header row would mix with the new ones.
    platform::removeFile(building);
    const char* op = "SQLREP_CreateNewDatedReportDB";
    SQLREP_CloseCurrentDataBase();
    int rc = sqlite3_open_v2(platform::devicePath(building).c_str(), &ReportDB,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = execSql(ReportDB, "PRAGMA journal_mode=OFF", op);
    if (rc == SQLITE_OK)
        rc = execSql(ReportDB, "PRAGMA synchronous=OFF", op);
    _SiteRepInfo_ header;
    if (rc == SQLITE_OK)
        rc = setUpDated(ReportDB, &header, op);
    // Closing comes before the sync and the rename, so SQLite has finished with the file under its
    // temporary name.
    SQLREP_CloseCurrentDataBase();
    // The order matters: the contents reach storage first, and only then does the final name point
    // at them. The && chain skips the rename when the set-up or the sync failed.
    if (rc == 0 && platform::syncFile(building) == platform::FILEOP_OK &&
        platform::renameFile(building, path) == platform::FILEOP_OK) {
        SQL_SiteInfo = header;
        return 0;
    }
    platform::removeFile(building);
    return -1;
}

// Creates the report at path and sets it up; a dated report's blank header
// takes today's date in the same transaction, as SQLREP_Update_SiteInfo
// would write it afterwards.
int createReport(const std::string& path, bool dated)
{
    Locker lock(&GLOBAL_AppLock);
    SQLREP_CurrentReportName = path;
    // A failed build is not yet an error. Control falls through and creates the report directly
    // under its final name, this time with a journal and full syncs.
    if (dated && buildDatedReport(path) == 0)
        return 0;
    SQLREP_CloseCurrentDataBase();
    int rc = sqlite3_open_v2(platform::devicePath(path).c_str(), &ReportDB,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(ReportDB, 5000);
        rc = execSql(ReportDB, "PRAGMA journal_mode=DELETE", "SQLREP_CreateNewReportDB");
        if (rc == SQLITE_OK)
            rc = execSql(ReportDB, "PRAGMA synchronous=FULL", "SQLREP_CreateNewReportDB");
    }
    if (rc != SQLITE_OK) {
        std::printf("Can't open database: %s\n", ReportDB ? sqlite3_errmsg(ReportDB) : sqlite3_errstr(rc));
        SQLREP_CloseCurrentDataBase();
        std::fflush(stdout);
        std::exit(1);
    }
    // No transaction is open at this point, so SQLREP_SetupReportDB begins and commits its own.
    if (!dated) {
        rc = SQLREP_SetupReportDB(ReportDB);
        SQLREP_CloseCurrentDataBase();
        return rc;
    }
    _SiteRepInfo_ header;
    rc = setUpDated(ReportDB, &header, "SQLREP_CreateNewDatedReportDB");
    if (rc == 0)
        SQL_SiteInfo = header;
    SQLREP_CloseCurrentDataBase();
    return rc;
}

}  // namespace

int SQLREP_CreateNewReportDB(const std::string& path)
{
    return createReport(path, false);
}

int SQLREP_CreateNewDatedReportDB(const std::string& path)
{
    return createReport(path, true);
}

int SQLREP_SetupReportDB(sqlite3* db)
{
    if (!db)
        return -1;
    // createReport already holds this lock when it calls here, so GLOBAL_AppLock has to allow the
    // same thread to lock it again.
    Locker lock(&GLOBAL_AppLock);
    const char* op = "SQLREP_SetupReportDB";
    // SQLite does not nest BEGIN. When the caller has a transaction open, this function neither
    // begins, commits nor rolls back, and leaves all three to the caller.
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    int rc = ownTransaction ? execSql(db, "BEGIN IMMEDIATE", op) : 0;
    if (rc != 0)
        return rc;
    SQLREP_ImageLoadDir = kTempDir;

    SQLREP_SRI_AddTable(db);
    _SiteRepInfo_ blank;
    SQLREP_SRI_LoadBlank_SiteRepInfo(&blank);
    // Blank 1 marks a report nobody has started: writeHeader keeps renewing its date, and
    // reopening it sets SQLREP_HaveSiteInfo to 0.
    blank.Blank = 1;
    blank.Changed = 0;
    blank.ReportName[0] = '\0';
    int id = 0;
    rc = SQLREP_SRI_AddEntry(db, &blank, &id);
    if (rc == 0) {
        // A table that cannot be made (it exists) is printed and skipped.
        SQLREP_TSTL_AddTable(db);
        SQLREP_SEC_AddTable(db);
        SQLREP_PVF_AddTable(db);
        SQLREP_PRLP_AddTable(db);
        SQLREP_PRL_AddTable(db);
        SQLREP_PVT_AddTable(db);
        SQLREP_RVF_AddTable(db);
        SQLREP_DTX_AddTable(db);
        if (ownTransaction)
            rc = execSql(db, "COMMIT", op);
    }
    if (rc != 0) {
        if (ownTransaction && !sqlite3_get_autocommit(db))
            execSql(db, "ROLLBACK", op);
        return rc;
    }
    SQL_SiteInfo = blank;
    // Raised flags make recordTest refuse readings with -11 until a set-up of the same kind has
    // been recorded, so the zero indexes below are never used as set-up IDs meanwhile.
    SQLREP_PRL_NeedNewTestInfo = 1;
    SQLREP_PRLT_NeedNewTestInfo = 1;
    SQLREP_HaveSiteInfo = 0;
    SQLREP_HaveSectorInfo = 0;
    SQLREP_CurrentSectorIndex = 0;
    SQLREP_LastPIM_RLossIndex = 0;
    SQLREP_LastPIM_RLoss_vs_TimeIndex = 0;
    return 0;
}

// On success the connection stays open for the caller, who ends its use with
// SQLREP_CloseCurrentDataBase. The next operation that opens a report would close it as well.
int SQLREP_ReOpenCurrentReport()
{
    Locker lock(&GLOBAL_AppLock);
    if (SQLREP_CurrentReportName.empty())
        return -1;
    return openReport(SQLREP_CurrentReportName, SQLITE_OPEN_READWRITE, "SQLREP_ReOpenCurrentReport");
}

int SQLREP_OpenDataBaseForRead(const std::string& path)
{
    Locker lock(&GLOBAL_AppLock);
    return openForReading(path, "SQLREP_OpenDataBaseForRead");
}

// Clearing the pointer is what makes a second call harmless. No lock is taken here; the functions
// of this module that call it already hold GLOBAL_AppLock.
int SQLREP_CloseCurrentDataBase()
{
    if (ReportDB) {
        sqlite3_close(ReportDB);
        ReportDB = nullptr;
    }
    return 0;
}

// --- header --------------------------------------------------------------------

int SQLREP_Get_SiteInfo(_SiteRepInfo_* info)
{
    Locker lock(&GLOBAL_AppLock);
    // Opens nothing itself, so ReportDB must have been opened beforehand, for instance with
    // SQLREP_OpenDataBaseForRead.
    return SQLREP_SRI_GetEntry(ReportDB, 1, info);
}

int SQLREP_Update_SiteInfo()
{
    Locker lock(&GLOBAL_AppLock);
    return rewriteHeader(SQL_SiteInfo, "SQLREP_Update_SiteInfo");
}

int SQLREP_SetChanged(int changed)
{
    Locker lock(&GLOBAL_AppLock);
    // The flag is changed on a copy. If the write fails, SQL_SiteInfo.Changed and its alias
    // SQLREP_ChangesMade keep their old value.
    _SiteRepInfo_ info = SQL_SiteInfo;
    info.Changed = changed;
    return rewriteHeader(info, "SQLREP_SetChanged");
}

int SQLREP_SetReportName(const char* name)
{
    Locker lock(&GLOBAL_AppLock);
    _SiteRepInfo_ info = SQL_SiteInfo;
    // A null name counts as an empty one and clears the stored name.
    SQLCOL_CopyText(info.ReportName, sizeof info.ReportName, name ? name : "", name ? std::strlen(name) : 0);
    return rewriteHeader(info, "SQLREP_SetReportName");
}

int SQLREP_SetReportNameOf(const std::string& path, const char* name)
{
    Locker lock(&GLOBAL_AppLock);
    const char* op = "SQLREP_SetReportNameOf";
    // Does not go through writeCurrent, whose checks and path concern the current report. The one
    // UPDATE is a transaction in itself, so no BEGIN is needed.
    int rc = openReport(path, SQLITE_OPEN_READWRITE, op);
    if (rc != 0)
        return rc;
    // Cut as the in-memory header cuts it, so both copies hold the same text.
    char field[sizeof SQL_SiteInfo.ReportName];
    SQLCOL_CopyText(field, sizeof field, name ? name : "", name ? std::strlen(name) : 0);
    rc = SQLCOL_Statement(ReportDB, "UPDATE SiteRepInfo SET ReportName = ? WHERE ID = 1", op).bindText(field).run();
    // An UPDATE that matches no row still succeeds in SQLite; only the count of changed rows
    // reveals a missing header.
    if (rc == 0 && sqlite3_changes(ReportDB) != 1) {
        std::printf("%s(...): Error, no header row in \"%s\"\n", op, path.c_str());
        rc = -2;
    }
    SQLREP_CloseCurrentDataBase();
    return rc;
}

// Everything is read into locals and assigned to the globals at the end, so a failure at any step
// leaves the previous report current with its recording state intact.
int SQLREP_OpenReportToContinue(const std::string& path)
{
    Locker lock(&GLOBAL_AppLock);
    const char* op = "SQLREP_OpenReportToContinue";
    int rc = openReport(path, SQLITE_OPEN_READWRITE, op);
    if (rc != 0)
        return rc;

    _SiteRepInfo_ info;
    SQLREP_SRI_LoadBlank_SiteRepInfo(&info);
    int found = 0;
    int sectors = 0;
    // These defaults describe a report without sectors or set-ups: both kinds still ask for a new
    // set-up.
    int sector = 0, last = 0, lastVsTime = 0, need = 1, needVsTime = 1;
    // One transaction around the reads gives them a single view of the file, so header, sector
    // count and test lists belong together.
    rc = execSql(ReportDB, "BEGIN", op);
    if (rc == 0)
        rc = SQLREP_SRI_GetEntry(ReportDB, 1, &info, &found);
    if (rc == 0 && !found) {
        std::printf("%s(...): Error, no header row in \"%s\"\n", op, path.c_str());
        rc = -2;
    }
    if (rc == 0)
        rc = SQLREP_SEC_GetNumberRows(ReportDB, &sectors);
    // With 3 sectors, sector 3 becomes current. If its set-up list is 4, 9, then last is 9 and
    // need is 0; with no set-up over time, lastVsTime stays 0 and needVsTime stays 1. Taking the
    // back element relies on the lists running from oldest to newest.
    if (rc == 0 && sectors >= 1) {
        // Sectors are never deleted: the last one added has ID n.
        sector = sectors;
        std::vector<int> ids;
        rc = SQLREP_TSTL_Get_PRL_TestForSector(ReportDB, sector, &ids, nullptr);
        if (!ids.empty()) {
            last = ids.back();
            need = 0;
        }
        if (rc == 0)
            rc = SQLREP_TSTL_Get_PRLT_TestForSector(ReportDB, sector, &ids, nullptr);
        if (!ids.empty()) {
            lastVsTime = ids.back();
            needVsTime = 0;
        }
    }
    // Nothing was written, so COMMIT merely ends the read and its result does not affect rc.
    if (!sqlite3_get_autocommit(ReportDB))
        execSql(ReportDB, "COMMIT", op);
    SQLREP_CloseCurrentDataBase();
    if (rc != 0)
        return rc;

    SQLREP_CurrentReportName = path;
    SQL_SiteInfo = info;
    SQLREP_HaveSiteInfo = info.Blank == 1 ? 0 : 1;
    SQLREP_CurrentSectorIndex = sector;
    SQLREP_HaveSectorInfo = sector > 0 ? 1 : 0;
    SQLREP_LastPIM_RLossIndex = last;
    SQLREP_LastPIM_RLoss_vs_TimeIndex = lastVsTime;
    SQLREP_PRL_NeedNewTestInfo = need;
    SQLREP_PRLT_NeedNewTestInfo = needVsTime;
    std::printf("%s(): \"%s\": Sector = %d, PIM_RLoss = %d, PIM_RLoss_vs_Time = %d, "
                "PRL_NeedNewTestInfo = %d, PRLT_NeedNewTestInfo = %d\n",
                op, path.c_str(), sector, last, lastVsTime, need, needVsTime);
    return 0;
}

int SQLREP_OpenReportToEdit(const std::string& path)
{
    return SQLREP_OpenReportToContinue(path);
}

int SQLREP_GetFirstSector()
{
    return 0;
}

// Replaces SQL_SiteInfo with the header found at path, while SQLREP_CurrentReportName and the
// sector and set-up state stay as they are.
int SQLREP_OpenReportAndLoadReportInfo(const std::string& path)
{
    Locker lock(&GLOBAL_AppLock);
    _SiteRepInfo_ info;
    int rc = loadHeader(path, &info, "SQLREP_OpenReportAndLoadReportInfo");
    if (rc == 0)
        SQL_SiteInfo = info;
    return rc;
}

// The header goes into a local, so SQL_SiteInfo is not disturbed. *blank is written only on
// success, and blank may be null.
int SQLREP_Is_Blank(const std::string& path, int* blank)
{
    Locker lock(&GLOBAL_AppLock);
    _SiteRepInfo_ info;
    int rc = loadHeader(path, &info, "SQLREP_Is_Blank");
    if (rc == 0 && blank)
        *blank = info.Blank;
    return rc;
}

// Either pointer may be null to ask for just the other text.
int DTIME_Get_CurrentTimeDateStr(char* date, char* time)
{
    const struct timeval now = REPORT_Now();
    const time_t seconds = now.tv_sec;
    struct tm t {};
    localtime_r(&seconds, &t);
    // Written by hand so that the texts do not follow the locale.
    char text[64];
    if (time && (SavedSettings.TimeFormat == 1 || SavedSettings.TimeFormat == 2)) {
        if (SavedSettings.TimeFormat == 1) {
            std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min);
        } else {
            // Maps 24 hours to 12: hour 0 gives 12 AM, 12 gives 12 PM, and 15 gives 03 PM. The
            // remainder 0 must be shown as 12.
            const int hour = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
            std::snprintf(text, sizeof text, "%02d:%02d %s", hour, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
        }
        SQLCOL_CopyText(time, 25, text, std::strlen(text));
    }
    if (date && (SavedSettings.DateFormat == 1 || SavedSettings.DateFormat == 2)) {
        // tm_mon counts from 0 and tm_year from 1900, hence the additions. With tm_mon 2 and
        // tm_mday 7 the text starts 03/07 under format 1 and 07/03 under format 2.
        const int first = SavedSettings.DateFormat == 1 ? t.tm_mon + 1 : t.tm_mday;
        const int second = SavedSettings.DateFormat == 1 ? t.tm_mday : t.tm_mon + 1;
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", first, second, t.tm_year + 1900);
        SQLCOL_CopyText(date, 25, text, std::strlen(text));
    }
    return 0;
}

// --- sectors and recordings -------------------------------------------------------

int SQLREP_Add_NewSector(_Sector_* sector, int* id)
{
    Locker lock(&GLOBAL_AppLock);
    const char* op = "SQLREP_Add_NewSector";
    _Sector_ rec = *sector;
    rec.Deleted = 0;
    // The site always comes from the report header, overriding what the caller put in the record.
    // strnlen bounds the read in case the text fills the array without a terminator.
    SQLCOL_CopyText(rec.Site, sizeof rec.Site, SQL_SiteInfo.Site,
                    strnlen(SQL_SiteInfo.Site, sizeof SQL_SiteInfo.Site));
    _SiteRepInfo_ info = SQL_SiteInfo;
    info.Changed = 1;
    int newId = 0;
    int rc = writeCurrent(op, [&](sqlite3* db) {
        int rc = SQLREP_SEC_AddEntry(db, &rec, &newId);
        if (rc != 0) {
            std::printf("SQLREP_AddNewSector(...) : Error SQLREP_SEC_AddEntry(...)\n");
            return rc;
        }
        return writeHeader(db, &info, op);
    });
    if (rc != 0)
        return rc;
    *sector = rec;
    if (id)
        *id = newId;
    SQLREP_CurrentSectorIndex = newId;
    // A set-up belongs to one sector, so the new sector needs its own. The last set-up indexes
    // still name the old sector's rows, but the raised flags block readings until recordSetup
    // replaces them.
    SQLREP_PRL_NeedNewTestInfo = 1;
    SQLREP_PRLT_NeedNewTestInfo = 1;
    SQL_SiteInfo = info;
    return 0;
}

namespace {

// A set-up row of either kind; its need flag is cleared and its ID kept once
// it is committed.
int recordSetup(const char* op, _PIM_RLoss_* setup, int vsTime)
{
    // Both kinds share one table and one insert function; PIMvsTime and the TestList type tell
    // them apart. Graph display is forced on for the kind over time, and the other keeps the
    // caller's choice.
    _PIM_RLoss_ work = *setup;
    work.PIMvsTime = vsTime;
    if (vsTime)
        work.DisplayGraphs = 1;
    int id = 0;
    // No need flag is passed, since recording a set-up is the very step that clears it. The ID
    // returned through id is what later readings refer to.
    int rc = recordTest(op, setup, work, vsTime ? "PIM_RLoss_vs_Time" : "PIM_RLoss", nullptr,
                        SQLREP_PRL_AddEntry, &id);
    if (rc == 0) {
        (vsTime ? SQLREP_PRLT_NeedNewTestInfo : SQLREP_PRL_NeedNewTestInfo) = 0;
        (vsTime ? SQLREP_LastPIM_RLoss_vs_TimeIndex : SQLREP_LastPIM_RLossIndex) = id;
    }
    return rc;
}

// A reading of either kind, under the last set-up of its kind.
int recordReading(const char* op, _PIM_RLOSS_POINT* point, int vsTime)
{
    _PIM_RLOSS_POINT work = *point;
    work.PIMvsTime = vsTime;
    if (vsTime)
        work.DisplayGraph = 1;
    // Links the reading to its set-up: after a set-up saved with ID 5, following readings of that
    // kind carry PIM_RLossID 5. If the need flag is up, recordTest refuses and this copy is
    // discarded.
    work.PIM_RLossID = vsTime ? SQLREP_LastPIM_RLoss_vs_TimeIndex : SQLREP_LastPIM_RLossIndex;
    return recordTest(op, point, work, vsTime ? "PIM_RLoss_vsTimePoint" : "PIM_RLoss_Point",
                      vsTime ? &SQLREP_PRLT_NeedNewTestInfo : &SQLREP_PRL_NeedNewTestInfo,
                      SQLREP_PRLP_AddEntry, nullptr);
}

}  // namespace

int SQLREP_Add_PIM_RLoss(_PIM_RLoss_* setup)
{
    Locker lock(&GLOBAL_AppLock);
    return recordSetup("SQLREP_Add_PIM_RLoss", setup, 0);
}

int SQLREP_Add_PIM_RLoss_Point(_PIM_RLOSS_POINT* point)
{
    Locker lock(&GLOBAL_AppLock);
    return recordReading("SQLREP_Add_PIM_RLoss_Point", point, 0);
}

int SQLREP_Add_PIM_RLoss_vs_Time(_PIM_RLoss_* setup)
{
    Locker lock(&GLOBAL_AppLock);
    return recordSetup("SQLREP_Add_PIM_RLoss_vs_Time", setup, 1);
}

int SQLREP_Add_PIM_RLoss_Point_vs_Time(_PIM_RLOSS_POINT* point)
{
    Locker lock(&GLOBAL_AppLock);
    return recordReading("SQLREP_Add_PIM_RLoss_Point_vs_Time", point, 1);
}

int SQLREP_Add_PIMvsFreq(_PIMvsFreq_* test)
{
    Locker lock(&GLOBAL_AppLock);
    // Stands alone without a set-up row, so a current sector and write permission are the only
    // conditions. The RSSI, DTX and PIMvsTime recordings below work the same way.
    return recordTest("SQLREP_Add_PIMvsFreq", test, *test, "PIMvsFreq", nullptr, SQLREP_PVF_AddEntry,
                      nullptr);
}

int SQLREP_Add_RSSIvsFreq(_RSSIvsFreq_* test)
{
    Locker lock(&GLOBAL_AppLock);
    return recordTest("SQLREP_Add_RSSIvsFreq", test, *test, "RSSIvsFreq", nullptr, SQLREP_RVF_AddEntry,
                      nullptr);
}

int SQLREP_Add_DTX(_DTX_* test)
{
    Locker lock(&GLOBAL_AppLock);
    return recordTest("SQLREP_Add_DTX", test, *test, "DTX", nullptr, SQLREP_DTX_AddEntry, nullptr);
}

int SQLREP_Add_PIMvsTime(_PIMvsTime_* test)
{
    Locker lock(&GLOBAL_AppLock);
    // Not to be confused with PIM_RLoss_vs_Time: this one has its own insert function and list
    // type and no separate readings under it.
    return recordTest("SQLREP_Add_PIMvsTime", test, *test, "PIMvsTime", nullptr, SQLREP_PVT_AddEntry,
                      nullptr);
}

int SQLREP_WriteEdit(const _SiteRepInfo_& header, const std::function<int(sqlite3*)>& body)
{
    Locker lock(&GLOBAL_AppLock);
    const char* op = "SQLREP_WriteEdit";
    // Copied before anything runs, because callers may pass SQL_SiteInfo itself as header.
    _SiteRepInfo_ info = header;
    info.Changed = 1;
    int rc = writeCurrent(op, [&](sqlite3* db) {
        // The body signals failure by a nonzero result, which undoes its statements. It must leave
        // the transaction and the connection open, since the header write and COMMIT still follow
        // on them.
        int rc = body(db);
        if (rc != 0)
            return rc;
        return writeHeader(db, &info, op);
    });
    if (rc == 0)
        SQL_SiteInfo = info;
    return rc;
}

int SQLREP_HLP_Move_PRLP_ToSector(int toSector, int pointID)
{
    Locker lock(&GLOBAL_AppLock);
    const char* op = "SQLREP_HLP_Move_PRLP_ToSector";
    // SQLREP_WriteEdit locks GLOBAL_AppLock a second time on this thread. Everything below,
    // lookups included, happens in its single transaction, so a failed step leaves no stray set-up
    // copy behind.
    return SQLREP_WriteEdit(SQL_SiteInfo, [&](sqlite3* db) {
        _PIM_RLOSS_POINT point{};
        _PIM_RLoss_ setup{};
        int found = 0;
        int rc = SQLREP_PRLP_GetEntry(db, pointID, &point, &found);
        if (rc == 0 && !found)
            rc = -1;
        if (rc == 0)
            rc = SQLREP_PRL_GetEntry(db, point.PIM_RLossID, &setup, &found);
        if (rc == 0 && !found)
            rc = -1;
        if (rc != 0) {
            std::printf("%s(...): Error %d reading reading %d and its set-up\n", op, rc, pointID);
            return rc;
        }
        // A negative result means no matching set-up in the target sector. For example, reading 12
        // under set-up 3 moves to sector 2: with a match at ID 6 it goes under 6; without one,
        // set-up 3 is copied and the reading goes under the copy's new ID.
        int target = SQLREP_HLP_Have_PRL_InSector(toSector, &setup);
        if (target < 0) {
            // Inserted directly, not through recordTest, so the copy keeps its original Date and
            // Time, and the current sector, need flags and last set-up indexes are not affected.
            setup.SectorID = toSector;
            rc = SQLREP_PRL_AddEntry(db, &setup, &target);
            if (rc != 0)
                return rc;
            _SiteTestListInfo_ entry{};
            // The list row takes over the deletion mark of the set-up it stands for, so the two
            // agree.
            entry.Deleted = setup.Deleted;
            entry.SectorIndex = toSector;
            const char* type = setup.PIMvsTime == 1 ? "PIM_RLoss_vs_Time" : "PIM_RLoss";
            SQLCOL_CopyText(entry.TestType, sizeof entry.TestType, type, std::strlen(type));
            entry.TestIndex = target;
            int listId = 0;
            rc = SQLREP_TSTL_AddEntry(db, &entry, &listId);
            if (rc != 0) {
                std::printf("%s(...): Error %d adding the test list entry\n", op, rc);
                return rc;
            }
        }
        // Comes last because target must already be the ID of an existing set-up, either the one
        // found or the copy just inserted.
        return SQLREP_PRLP_Update_PRLFromEdit(db, pointID, toSector, target);
    });
}
