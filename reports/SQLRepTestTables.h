// The test tables of a report: PIM_RLoss (PRL, set-ups), PIM_RLoss_Point
// (PRLP, readings), PIMvsFreq (PVF), PIMvsTime (PVT), RSSIvsFreq (RVF) and
// DTX. Every function works on a connection its caller opened and returns 0
// or SQLite's result code unless said. Inserts round each REAL with the
// table's own format; a non-finite REAL is stored as NULL (read back as NaN).
#pragma once

#include "reports/SQLRepRecords.h"

#include <vector>

struct sqlite3;

int SQLREP_PRL_AddTable(sqlite3* db);
int SQLREP_PRLP_AddTable(sqlite3* db);
int SQLREP_PVF_AddTable(sqlite3* db);
int SQLREP_PVT_AddTable(sqlite3* db);
int SQLREP_RVF_AddTable(sqlite3* db);
int SQLREP_DTX_AddTable(sqlite3* db);

// Inserts; *id = the new row's ID. Kinds with a graph then store the file
// SQLREP_ImageLoadDir/GraphFileName into the row (PRLP only when PIMvsTime
// is 1): its code (DSQLite_LoadFileAndStorInDB, -1 also for a name that is
// not a bare file name) becomes the result.
int SQLREP_PRL_AddEntry(sqlite3* db, const _PIM_RLoss_* rec, int* id);
int SQLREP_PRLP_AddEntry(sqlite3* db, const _PIM_RLOSS_POINT* rec, int* id);
int SQLREP_PVF_AddEntry(sqlite3* db, const _PIMvsFreq_* rec, int* id);
int SQLREP_PVT_AddEntry(sqlite3* db, const _PIMvsTime_* rec, int* id);
int SQLREP_RVF_AddEntry(sqlite3* db, const _RSSIvsFreq_* rec, int* id);
int SQLREP_DTX_AddEntry(sqlite3* db, const _DTX_* rec, int* id);

// Reads by ID, copying columns by name. No such row: the record is left as
// it was (found 0). Kinds with a graph then write the Graph cell to
// SQLREP_ImageSaveDir/GraphFileName (DSQLite_GetAndSaveFileFromDB's code);
// a row that is not there writes no graph.
int SQLREP_PRL_GetEntry(sqlite3* db, int id, _PIM_RLoss_* rec, int* found = nullptr);
int SQLREP_PRLP_GetEntry(sqlite3* db, int id, _PIM_RLOSS_POINT* rec, int* found = nullptr);
int SQLREP_PVF_GetEntry(sqlite3* db, int id, _PIMvsFreq_* rec, int* found = nullptr);
int SQLREP_PVT_GetEntry(sqlite3* db, int id, _PIMvsTime_* rec, int* found = nullptr);
int SQLREP_RVF_GetEntry(sqlite3* db, int id, _RSSIvsFreq_* rec, int* found = nullptr);
int SQLREP_DTX_GetEntry(sqlite3* db, int id, _DTX_* rec, int* found = nullptr);

// Editor updates of one row.
int SQLREP_PRL_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, int sectorID);
int SQLREP_PRLP_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                    const char* comment);
int SQLREP_PVF_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID);
int SQLREP_PVT_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID);
int SQLREP_RVF_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID);
int SQLREP_DTX_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* testPoint,
                                   const char* comment, int sectorID);
// Deleted, SectorID and DisplayGraphs of a vs-time set-up.
int SQLREP_PRLT_UpdateEntryFromEdit(sqlite3* db, int id, const _PIM_RLoss_* rec);
// Deleted, TestPoint, Comment and DisplayGraph of a vs-time reading.
int SQLREP_PRLPT_UpdateEntry(sqlite3* db, int id, const _PIM_RLOSS_POINT* rec);
// SectorID and PIM_RLossID of a reading.
int SQLREP_PRLP_Update_PRLFromEdit(sqlite3* db, int id, int sectorID, int prlID);

// Hidden flags. PRL and PVF set Deleted; the others do nothing. 0 or the code.
int SQLREP_PRL_SetDeleted(sqlite3* db, int id, int deleted);
int SQLREP_PRLP_SetDeleted(sqlite3* db, int id, int deleted);
int SQLREP_PVF_SetDeleted(sqlite3* db, int id, int deleted);
int SQLREP_RVF_SetDeleted(sqlite3* db, int id, int deleted);
int SQLREP_DTX_SetDeleted(sqlite3* db, int id, int deleted);

// The readings (IDs in ID order) of set-up prlID with PIMvsTime 0, or 1.
int SQLREP_PRLP_GetPIMRLossTestList(sqlite3* db, int prlID, std::vector<int>* ids, int* n);
int SQLREP_PRLP_GetPIMRLoss_vsTimeTestList(sqlite3* db, int prlID, std::vector<int>* ids, int* n);

// 1 when the set-ups match: same IM, tones and IM frequency within 0.01 MHz,
// limits and power within 0.001, same PIMvsTime; else 0.
int SQLREP_PRL_Equal(const _PIM_RLoss_* a, const _PIM_RLoss_* b);
// ID of the first set-up of setup's kind in the sector (TestList order) that
// matches setup, or -1. Works on the open ReportDB.
int SQLREP_HLP_Have_PRL_InSector(int sector, const _PIM_RLoss_* setup);
// 1 when |a - b| < tolerance.
int DMATH_DoubleEqual(double a, double b, double tolerance);

// Sample values and trace printing of each record.
int SQLREP_PRL_Test_FillInfo(_PIM_RLoss_* rec);
int SQLREP_PRLP_Test_FillInfo(_PIM_RLOSS_POINT* rec);
int SQLREP_PVF_Test_FillInfo(_PIMvsFreq_* rec);
int SQLREP_PVT_Test_FillInfo(_PIMvsTime_* rec);
int SQLREP_RVF_Test_FillInfo(_RSSIvsFreq_* rec);
int SQLREP_DTX_Test_FillInfo(_DTX_* rec);
int SQLREP_PRL_PrintEntry(const _PIM_RLoss_* rec);
int SQLREP_PRLP_PrintEntry(const _PIM_RLOSS_POINT* rec);
int SQLREP_PVF_PrintEntry(const _PIMvsFreq_* rec);
int SQLREP_PVT_PrintEntry(const _PIMvsTime_* rec);
int SQLREP_RVF_PrintEntry(const _RSSIvsFreq_* rec);
int SQLREP_DTX_PrintEntry(const _DTX_* rec);
