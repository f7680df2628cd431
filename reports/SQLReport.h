// The current report: one SQLite file per report, its header row in memory,
// the recording flags that drive the recording dialogs, and the operations
// that make, reopen, stamp and record into it.
//
// Every operation opens the file, runs its statements in one transaction,
// commits and closes it before it returns; a failing step rolls the file and
// the in-memory state (SQL_SiteInfo, flags, current sector, set-up indexes)
// back and returns the failing code. Operations hold GLOBAL_AppLock
// throughout, so the GUI thread and the JSON server thread may both call them.
//
// Results: 0 success, SQLite's result code for a failed statement, and these
// codes of our own:
//   -1  no current report (empty name), a missing or badly named graph file,
//       a null connection, a header that cannot be opened
//   -2  a header row that cannot be read
//   -10 a recording while no sector is current
//   -11 a reading while its kind's need flag asks for a new set-up first
//   -12 a write refused while the report editor runs (see SQLREP_WriteAllowed)
#pragma once

#include "foundation/ReportNeedFlags.h"
#include "reports/DSQLite.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLRepSiteTables.h"
#include "reports/SQLRepTestTables.h"

#include <atomic>
#include <functional>
#include <string>

struct sqlite3;

enum {
    SQLREP_ERR_NO_SECTOR = -10,
    SQLREP_ERR_NEED_SETUP = -11,
    SQLREP_ERR_EDITOR_OPEN = -12,
};

// Device path of the current report file ("/pim/reports/Active.report"; the
// editor's working copy while it runs). Empty: every write fails with -1.
extern std::string SQLREP_CurrentReportName;
// The connection; open only while one operation runs.
extern sqlite3* ReportDB;
// In-memory copy of the current report's header row.
extern _SiteRepInfo_ SQL_SiteInfo;
// 1 once anything was recorded or edited: the header row's Changed.
extern int& SQLREP_ChangesMade;
extern int SQLREP_HaveSiteInfo;        // 0: the recorders collect site information first
extern int SQLREP_HaveSectorInfo;      // 0: the recorders collect a sector first
extern int SQLREP_CurrentSectorIndex;  // Sectors ID new tests are filed under
// SQLREP_PRL_NeedNewTestInfo and SQLREP_PRLT_NeedNewTestInfo live beside the
// PIM test point (foundation/ReportNeedFlags.h), which raises them.
extern int SQLREP_LastPIM_RLossIndex;          // PIM_RLoss set-up of new PIM & RL readings
extern int SQLREP_LastPIM_RLoss_vs_TimeIndex;  // PIM_RLoss set-up of new PIM-vs-time readings
// Device folders graph PNGs are read from when recorded and written to when
// read back: "/pim/reports/temp" (set by start-up).
extern std::string SQLREP_ImageLoadDir;
extern std::string SQLREP_ImageSaveDir;

// Set by the report editor while it runs. Writes are gated by
// SQLREP_WriteAllowed, the one place that decides whether a write may go on.
extern std::atomic<int> SQLREP_EditorRunning;
// 0 when a write into the current report may proceed; -1 without a current
// report; -12 from a thread other than the GUI thread while the editor runs.
int SQLREP_WriteAllowed();

// Deletes nothing: creates the report file at path (the caller removed any
// old one), makes it the current report and sets it up with
// SQLREP_SetupReportDB in one transaction. A file that cannot be opened
// prints "Can't open database: %s" and ends the program with status 1.
int SQLREP_CreateNewReportDB(const std::string& path);
// As SQLREP_CreateNewReportDB, with the blank header row dated today (as
// SQLREP_Update_SiteInfo dates a blank header) in the same transaction.
int SQLREP_CreateNewDatedReportDB(const std::string& path);
// Creates the nine tables and the blank header row on an open connection
// (in a transaction of its own unless one is open) and resets the recording
// state: both need flags 1, no site, no sector, current sector and both
// set-up indexes 0. 0, or -1 for a null connection, or the code of a failed
// header insert or commit (a CREATE that fails is printed and skipped).
int SQLREP_SetupReportDB(sqlite3* db);

// Connection management of the current report.
int SQLREP_ReOpenCurrentReport();                    // read-write, no create
int SQLREP_OpenDataBaseForRead(const std::string& path);  // read-only (read-write after a killed writer)
int SQLREP_CloseCurrentDataBase();                   // twice does nothing; 0

// Reads the header row (ID 1) of the open ReportDB into the record.
int SQLREP_Get_SiteInfo(_SiteRepInfo_* info);
// Rewrites the header row from SQL_SiteInfo. A blank report takes today's
// date; a started one keeps its stored date.
int SQLREP_Update_SiteInfo();
// SQL_SiteInfo.Changed = changed, then SQLREP_Update_SiteInfo.
int SQLREP_SetChanged(int changed);
// Copies name into SQL_SiteInfo.ReportName and rewrites the header row.
int SQLREP_SetReportName(const char* name);
// Writes name as the ReportName of the header row of the report file at
// path, which need not be the current report (SQL_SiteInfo stays as it is):
// a report saved under a name carries it. 0; an SQLite code when the file
// cannot be opened or written, -2 when it has no header row.
int SQLREP_SetReportNameOf(const std::string& path, const char* name);

// Makes the report at path current and restores the recording state from it
// (the last sector current, its last set-up of each kind). The current
// report is switched only when the file opened and its header row was read.
int SQLREP_OpenReportToContinue(const std::string& path);
int SQLREP_OpenReportToEdit(const std::string& path);  // the same
int SQLREP_GetFirstSector();                           // 0, does nothing

// Header loads that leave the current report alone: 0, -1 the file cannot
// be opened, -2 its header row cannot be read.
int SQLREP_OpenReportAndLoadReportInfo(const std::string& path);
int SQLREP_Is_Blank(const std::string& path, int* blank);

// Current local date and time texts by SavedSettings DateFormat (1
// "%m/%d/%Y", 2 "%d/%m/%Y") and TimeFormat (1 "%H:%M", 2 "%I:%M %p" with
// "AM"/"PM"); another format leaves its buffer as it was. Buffers hold at
// least 25 bytes. The clock is REPORT_Now(). Returns 0.
int DTIME_Get_CurrentTimeDateStr(char* date, char* time);

// Adds a sector (the caller filled Sector and Feeder) and makes it current;
// both need flags go to 1. *id = the new Sectors ID. SQLREP_HaveSectorInfo is
// left to the caller.
int SQLREP_Add_NewSector(_Sector_* sector, int* id);

// Recording operations: each fills Deleted, SectorID, Date and Time (and its
// kind's fields), inserts the row (with the graph PNG
// SQLREP_ImageLoadDir/GraphFileName where the kind has one) and its TestList
// row and marks the header Changed, all in one transaction.
int SQLREP_Add_PIM_RLoss(_PIM_RLoss_* setup);                // "PIM_RLoss"
int SQLREP_Add_PIM_RLoss_Point(_PIM_RLOSS_POINT* point);     // "PIM_RLoss_Point"
int SQLREP_Add_PIM_RLoss_vs_Time(_PIM_RLoss_* setup);        // "PIM_RLoss_vs_Time"
int SQLREP_Add_PIM_RLoss_Point_vs_Time(_PIM_RLOSS_POINT* point); // "PIM_RLoss_vsTimePoint"
int SQLREP_Add_PIMvsFreq(_PIMvsFreq_* test);                 // "PIMvsFreq"
int SQLREP_Add_RSSIvsFreq(_RSSIvsFreq_* test);               // "RSSIvsFreq"
int SQLREP_Add_DTX(_DTX_* test);                             // "DTX"
int SQLREP_Add_PIMvsTime(_PIMvsTime_* test);                 // "PIMvsTime"

// One edit of the report editor: body's statements on the current report and
// the header row rewritten from header with Changed 1, in one transaction.
// SQL_SiteInfo takes the written header once committed. 0, or the failing
// code (nothing of the edit is kept then).
int SQLREP_WriteEdit(const _SiteRepInfo_& header, const std::function<int(sqlite3*)>& body);

// Moves a PIM & return-loss reading (either kind) to another sector, under a
// matching set-up there or a copy of its own. 0, -1 when the reading or its
// set-up does not exist, or the failing code.
int SQLREP_HLP_Move_PRLP_ToSector(int toSector, int pointID);
