// The header (SiteRepInfo), Sectors and TestList tables of a report. Every
// function works on a connection its caller opened and returns 0 or SQLite's
// result code; texts are bound, never spliced into statements.
#pragma once

#include "reports/SQLRepRecords.h"

#include <vector>

struct sqlite3;

// SiteRepInfo.
int SQLREP_SRI_AddTable(sqlite3* db);
int SQLREP_SRI_AddEntry(sqlite3* db, const _SiteRepInfo_* info, int* id);
// Presets info->Date to today's date, then copies the row's columns into the
// record. No such row: only the date changes, result 0 (found, when given, 0).
int SQLREP_SRI_GetEntry(sqlite3* db, int id, _SiteRepInfo_* info, int* found = nullptr);
int SQL_SRI_Delete_Entry(sqlite3* db, int id);
// Blank 1, Rev 1, every text empty, every number 0. No database access.
int SQLREP_SRI_LoadBlank_SiteRepInfo(_SiteRepInfo_* info);
int SQLREP_SRI_SetChanged(sqlite3* db, int id, int changed);
int SQLREP_SRI_Test_FillInfo(_SiteRepInfo_* info);
int SQLREP_SRI_PrintEntry(const _SiteRepInfo_* info);

// Sectors.
int SQLREP_SEC_AddTable(sqlite3* db);
int SQLREP_SEC_AddEntry(sqlite3* db, const _Sector_* sector, int* id);
int SQLREP_SEC_GetEntry(sqlite3* db, int id, _Sector_* sector, int* found = nullptr);
int SQLREP_SEC_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* sector,
                                   const char* feeder);
int SQLREP_SEC_SetDeleted(sqlite3* db, int id, int deleted);
int SQLREP_SEC_GetNumberRows(sqlite3* db, int* n);
int SQLREP_SEC_PrintEntry(const _Sector_* sector);

// TestList.
int SQLREP_TSTL_AddTable(sqlite3* db);
int SQLREP_TSTL_AddEntry(sqlite3* db, const _SiteTestListInfo_* entry, int* id);
int SQLREP_TSTL_GetEntry(sqlite3* db, int id, _SiteTestListInfo_* entry, int* found = nullptr);
// SectorIndex = sector on every row of that TestType and TestIndex.
int SQLREP_TSTL_ChangeSector(sqlite3* db, const char* testType, int testIndex, int sector);
int SQLREP_TSTL_ChangeEntry(sqlite3* db, int id, const _SiteTestListInfo_* entry);
int SQLREP_TSTL_SetDeleted(sqlite3* db, int id, int deleted);
int SQLREP_TSTL_GetNumberOfEntries(sqlite3* db, int* n);
// List queries, in ID order: ids receives the values, *n (when given) their
// number; a failed query leaves both empty.
int SQLREP_TSTL_GetTestForSector(sqlite3* db, int sector, std::vector<int>* ids, int* n);
int SQLREP_TSTL_Get_PRL_TestForSector(sqlite3* db, int sector, std::vector<int>* ids, int* n);
int SQLREP_TSTL_Get_PRLT_TestForSector(sqlite3* db, int sector, std::vector<int>* ids, int* n);
int SQLREP_TSTL_Test_FillInfo(_SiteTestListInfo_* entry);
int SQLREP_TSTL_PrintEntry(const _SiteTestListInfo_* entry);
