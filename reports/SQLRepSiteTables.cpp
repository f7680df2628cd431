/*
 * Holds the SQL for three tables of the report database: the header row, the sectors, and the list
 * that files each test under a sector. Column descriptors tie the record structs to the tables, so
 * adding and reading a row is left to the shared column code, while updates and queries spell out
 * their own SQL. Sectors and list entries carry a Deleted flag that is set or cleared in place;
 * only the header row is really removed. A test entry names its result by type and index, and the
 * per-sector queries return either entry IDs or those indexes. Functions that run SQL return 0 or
 * an SQLite error code.
 */
#include "reports/SQLRepSiteTables.h"
#include "reports/DSQLite.h"
#include "reports/SQLRepColumns.h"
#include "reports/SQLReport.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sqlite3.h>

namespace {

// The macros turn each field name into the column name, so renaming a field here means renaming
// the column in CREATE TABLE as well. ID and Logo are left out: SQLite assigns the ID, and Logo
// stays NULL on insert. The hemisphere fields are two bytes wide, so they hold one letter and the
// terminator.
const SQLCOL_Column kSiteColumns[] = {
    SQLCOL_INT(_SiteRepInfo_, Blank),
    SQLCOL_INT(_SiteRepInfo_, Rev),
    SQLCOL_TEXT(_SiteRepInfo_, ReportName),
    SQLCOL_INT(_SiteRepInfo_, Changed),
    SQLCOL_TEXT(_SiteRepInfo_, Company),
    SQLCOL_TEXT(_SiteRepInfo_, Site),
    SQLCOL_TEXT(_SiteRepInfo_, Date),
    SQLCOL_TEXT(_SiteRepInfo_, Tech),
    SQLCOL_TEXT(_SiteRepInfo_, Freq),
    SQLCOL_TEXT(_SiteRepInfo_, Model),
    SQLCOL_TEXT(_SiteRepInfo_, SN),
    SQLCOL_TEXT(_SiteRepInfo_, SW_Rev),
    SQLCOL_TEXT(_SiteRepInfo_, FW_Rev),
    SQLCOL_TEXT(_SiteRepInfo_, FPGA_Rev),
    SQLCOL_TEXT(_SiteRepInfo_, CalDate),
    SQLCOL_TEXT(_SiteRepInfo_, CalDueDate),
    SQLCOL_INT(_SiteRepInfo_, CalValid),
    SQLCOL_TEXT(_SiteRepInfo_, LogoFileName),
    SQLCOL_INT(_SiteRepInfo_, HaveGPS),
    SQLCOL_REAL(_SiteRepInfo_, Latitude_Deg, 5),
    SQLCOL_REAL(_SiteRepInfo_, Latitude_Min, 5),
    SQLCOL_TEXT(_SiteRepInfo_, Latitude_NS),
    SQLCOL_REAL(_SiteRepInfo_, Longitude_Deg, 5),
    SQLCOL_REAL(_SiteRepInfo_, Longitude_Min, 5),
    SQLCOL_TEXT(_SiteRepInfo_, Longitude_EW),
    SQLCOL_TEXT(_SiteRepInfo_, GPS_Time),
    SQLCOL_TEXT(_SiteRepInfo_, GPS_Date),
};
const SQLCOL_Table kSite = {"SiteRepInfo", kSiteColumns, std::size(kSiteColumns)};

const SQLCOL_Column kSectorColumns[] = {
    SQLCOL_INT(_Sector_, Deleted),
    SQLCOL_TEXT(_Sector_, Site),
    SQLCOL_TEXT(_Sector_, Sector),
    SQLCOL_TEXT(_Sector_, Feeder),
};
const SQLCOL_Table kSector = {"Sectors", kSectorColumns, std::size(kSectorColumns)};

// SectorIndex, TestType and TestIndex are also named literally in the queries below, so a rename
// must reach those too.
const SQLCOL_Column kTestListColumns[] = {
    SQLCOL_INT(_SiteTestListInfo_, Deleted),
    SQLCOL_INT(_SiteTestListInfo_, SectorIndex),
    SQLCOL_TEXT(_SiteTestListInfo_, TestType),
    SQLCOL_INT(_SiteTestListInfo_, TestIndex),
};
const SQLCOL_Table kTestList = {"TestList", kTestListColumns, std::size(kTestListColumns)};

int listQuery(sqlite3* db, const char* sql, int param, const char* text, std::vector<int>* ids,
              int* n, const char* op)
{
    // The list is emptied first because the query appends, and again after a failure so that the
    // caller never sees part of a result. The count then agrees with the list: 0 on failure. The
    // list itself is required, the count may be null.
    ids->clear();
    int rc = SQLCOL_QueryInts(db, sql, param, text, ids, op);
    if (rc != 0)
        ids->clear();
    if (n)
        *n = int(ids->size());
    return rc;
}

// The length comes from strlen, so the text must not be null and must be terminated.
void copyText(char* field, size_t width, const char* text)
{
    SQLCOL_CopyText(field, width, text, std::strlen(text));
}

}  // namespace

// --- SiteRepInfo -----------------------------------------------------------

int SQLREP_SRI_AddTable(sqlite3* db)
{
    // There is no IF NOT EXISTS, so creating the table twice returns an error. SQLite does not
    // enforce lengths such as TEXT(101); the record's field widths set the limit. Without
    // AUTOINCREMENT an emptied table starts again at ID 1.
    return SQLCOL_Run(db,
                       "CREATE TABLE SiteRepInfo (ID INTEGER PRIMARY KEY, Blank INTEGER, Rev INTEGER, "
                       "ReportName TEXT(101), Changed INTEGER, Company TEXT(101), Site TEXT(101), "
                       "Date TEXT(25), Tech TEXT(50), Freq TEXT(25), Model TEXT(25), SN TEXT(50), "
                       "SW_Rev TEXT(50), FW_Rev TEXT(50), FPGA_Rev TEXT(50), CalDate TEXT(25), "
                       "CalDueDate TEXT(25), CalValid INTEGER, LogoFileName TEXT(251), Logo BLOB, "
                       "HaveGPS INTEGER, Latitude_Deg REAL, Latitude_Min REAL, Latitude_NS TEXT(2), "
                       "Longitude_Deg REAL, Longitude_Min REAL, Longitude_EW TEXT(2), "
                       "GPS_Time TEXT(25), GPS_Date TEXT(25))",
                       "SQLREP_SRI_AddTable");
}

int SQLREP_SRI_AddEntry(sqlite3* db, const _SiteRepInfo_* info, int* id)
{
    return SQLCOL_Insert(db, kSite, info, id, "SQLREP_SRI_AddEntry");
}

int SQLREP_SRI_GetEntry(sqlite3* db, int id, _SiteRepInfo_* info, int* found)
{
    char date[25] = "";
    char time[25] = "";
    // Today's date is put in before the read. It remains when the row is missing or the query
    // fails, so info->Date changes even if *found is 0; a row that is found replaces it with its
    // stored date. The time is fetched along with it but not used.
    DTIME_Get_CurrentTimeDateStr(date, time);
    copyText(info->Date, sizeof info->Date, date);
    return SQLCOL_Read(db, kSite, id, info, found, "SQLREP_SRI_GetEntry");
}

int SQL_SRI_Delete_Entry(sqlite3* db, int id)
{
    return SQLCOL_Statement(db, "DELETE FROM SiteRepInfo WHERE ID = ?", "SQL_SRI_Delete_Entry")
        .bind(id)
        .run();
}

int SQLREP_SRI_LoadBlank_SiteRepInfo(_SiteRepInfo_* info)
{
    *info = _SiteRepInfo_{};
    // Everything else was zeroed just above, so the texts are empty and CalValid, HaveGPS and
    // Changed are 0.
    info->Blank = 1;
    info->Rev = 1;
    return 0;
}

int SQLREP_SRI_SetChanged(sqlite3* db, int id, int changed)
{
    // An UPDATE that matches no row still ends normally, so an unknown ID also returns 0. The same
    // holds for the other updates by ID below.
    return SQLCOL_Statement(db, "UPDATE SiteRepInfo SET Changed = ? WHERE ID = ?",
                            "SQLREP_SRI_SetChanged")
        .bind(changed)
        .bind(id)
        .run();
}

int SQLREP_SRI_Test_FillInfo(_SiteRepInfo_* info)
{
    // Starting from the blank record clears what is not set here, such as the report name, the
    // logo and the GPS fields. Blank must therefore be reset afterwards.
    SQLREP_SRI_LoadBlank_SiteRepInfo(info);
    info->Blank = 0;
    copyText(info->Company, sizeof info->Company, "Test Company");
    copyText(info->Site, sizeof info->Site, "Test Site");
    copyText(info->Date, sizeof info->Date, "01/01/2000");
    copyText(info->Tech, sizeof info->Tech, "Test Tech");
    copyText(info->Freq, sizeof info->Freq, "Test Model");
    copyText(info->Model, sizeof info->Model, "Test Model");
    copyText(info->SN, sizeof info->SN, "000000");
    copyText(info->SW_Rev, sizeof info->SW_Rev, "1.0");
    copyText(info->FW_Rev, sizeof info->FW_Rev, "1.0.0");
    copyText(info->CalDate, sizeof info->CalDate, "01/01/2000");
    copyText(info->CalDueDate, sizeof info->CalDueDate, "01/01/2001");
    info->CalValid = 1;
    return 0;
}

int SQLREP_SRI_PrintEntry(const _SiteRepInfo_* info)
{
    SQLCOL_Print(kSite, info, "SiteRepInfo");
    return 0;
}

// --- Sectors ---------------------------------------------------------------

int SQLREP_SEC_AddTable(sqlite3* db)
{
    // AUTOINCREMENT keeps SQLite from giving the ID of a removed row to a later sector.
    return SQLCOL_Run(db,
                       "CREATE TABLE Sectors (ID INTEGER PRIMARY KEY AUTOINCREMENT, Deleted INTEGER, "
                       "Site TEXT, Sector TEXT, Feeder TEXT)",
                       "SQLREP_SEC_AddTable");
}

int SQLREP_SEC_AddEntry(sqlite3* db, const _Sector_* sector, int* id)
{
    return SQLCOL_Insert(db, kSector, sector, id, "SQLREP_SEC_AddEntry");
}

int SQLREP_SEC_GetEntry(sqlite3* db, int id, _Sector_* sector, int* found)
{
    return SQLCOL_Read(db, kSector, id, sector, found, "SQLREP_SEC_GetEntry");
}

int SQLREP_SEC_UpdateEntryFromEdit(sqlite3* db, int id, int deleted, const char* sector,
                                   const char* feeder)
{
    // The binds follow the order of the placeholders, with the ID last. Site is not part of the
    // edit and keeps its stored value, and a null sector or feeder is written as empty text.
    return SQLCOL_Statement(db, "UPDATE Sectors SET Deleted = ?, Sector = ?, Feeder = ? WHERE ID = ?",
                            "SQLREP_SEC_UpdateEntryFromEdit")
        .bind(deleted)
        .bindText(sector)
        .bindText(feeder)
        .bind(id)
        .run();
}

int SQLREP_SEC_SetDeleted(sqlite3* db, int id, int deleted)
{
    // Only the flag changes, so the row keeps its ID and texts and passing 0 brings it back.
    return SQLCOL_SetDeleted(db, "Sectors", id, deleted, "SQLREP_SEC_SetDeleted");
}

int SQLREP_SEC_GetNumberRows(sqlite3* db, int* n)
{
    return DSQLite_GetNumberOfRowsInTable(db, "Sectors", n);
}

int SQLREP_SEC_PrintEntry(const _Sector_* sector)
{
    SQLCOL_Print(kSector, sector, "Sectors");
    return 0;
}

// --- TestList --------------------------------------------------------------

int SQLREP_TSTL_AddTable(sqlite3* db)
{
    // TestIndex and SectorIndex are plain integers without a foreign key, so SQLite does not check
    // that the rows they refer to exist.
    return SQLCOL_Run(db,
                       "CREATE TABLE TestList (ID INTEGER PRIMARY KEY AUTOINCREMENT, Deleted INTEGER, "
                       "SectorIndex INTEGER, TestType TEXT(101), TestIndex INTEGER)",
                       "SQLREP_TSTL_AddTable");
}

int SQLREP_TSTL_AddEntry(sqlite3* db, const _SiteTestListInfo_* entry, int* id)
{
    return SQLCOL_Insert(db, kTestList, entry, id, "SQLREP_TSTL_AddEntry");
}

int SQLREP_TSTL_GetEntry(sqlite3* db, int id, _SiteTestListInfo_* entry, int* found)
{
    return SQLCOL_Read(db, kTestList, id, entry, found, "SQLREP_TSTL_GetEntry");
}

int SQLREP_TSTL_ChangeSector(sqlite3* db, const char* testType, int testIndex, int sector)
{
    // The entry is found by the test it stands for, not by its own ID. The index alone would not
    // do, since tests of different types can share a number: ("PIM_RLoss", 3) and ("DTX", 3) are
    // separate entries.
    return SQLCOL_Statement(db, "UPDATE TestList SET SectorIndex = ? WHERE TestType = ? AND TestIndex = ?",
                            "SQLREP_TSTL_ChangeSector")
        .bind(sector)
        .bindText(testType)
        .bind(testIndex)
        .run();
}

int SQLREP_TSTL_ChangeEntry(sqlite3* db, int id, const _SiteTestListInfo_* entry)
{
    char type[sizeof entry->TestType];
    copyText(type, sizeof type, entry->TestType);
    // Rewrites every column except the ID, so the entry must be filled completely, usually by
    // reading it first; a zeroed field would overwrite the stored value.
    return SQLCOL_Statement(db,
                            "UPDATE TestList SET Deleted = ?, SectorIndex = ?, TestType = ?, "
                            "TestIndex = ? WHERE ID = ?",
                            "SQLREP_TSTL_ChangeEntry")
        .bind(entry->Deleted)
        .bind(entry->SectorIndex)
        .bindText(type)
        .bind(entry->TestIndex)
        .bind(id)
        .run();
}

int SQLREP_TSTL_SetDeleted(sqlite3* db, int id, int deleted)
{
    return SQLCOL_SetDeleted(db, "TestList", id, deleted, "SQLREP_TSTL_SetDeleted");
}

int SQLREP_TSTL_GetNumberOfEntries(sqlite3* db, int* n)
{
    return DSQLite_GetNumberOfRowsInTable(db, "TestList", n);
}

int SQLREP_TSTL_GetTestForSector(sqlite3* db, int sector, std::vector<int>* ids, int* n)
{
    // Returns the entries' own IDs, fit for SQLREP_TSTL_GetEntry. Entries flagged as deleted are
    // included, because the query does not test the flag; a caller that wants only live ones must
    // look at Deleted.
    return listQuery(db, "SELECT ID FROM TestList WHERE SectorIndex = ? ORDER BY ID", sector, nullptr,
                     ids, n, "SQLREP_TSTL_GetTestForSector");
}

int SQLREP_TSTL_Get_PRL_TestForSector(sqlite3* db, int sector, std::vector<int>* ids, int* n)
{
    // Returns TestIndex rather than the entry's ID: an entry with ID 7 that points to test 3
    // yields 3. The order is still that of the entry IDs, and deleted entries are included here
    // too.
    return listQuery(db,
                     "SELECT TestIndex FROM TestList WHERE SectorIndex = ? AND TestType = ? ORDER BY ID",
                     sector, "PIM_RLoss", ids, n, "SQLREP_TSTL_Get_PRL_TestForSector");
}

int SQLREP_TSTL_Get_PRLT_TestForSector(sqlite3* db, int sector, std::vector<int>* ids, int* n)
{
    // The type is compared as a whole, so these entries and the plain "PIM_RLoss" ones never
    // appear in each other's lists.
    return listQuery(db,
                     "SELECT TestIndex FROM TestList WHERE SectorIndex = ? AND TestType = ? ORDER BY ID",
                     sector, "PIM_RLoss_vs_Time", ids, n, "SQLREP_TSTL_Get_PRLT_TestForSector");
}

int SQLREP_TSTL_Test_FillInfo(_SiteTestListInfo_* entry)
{
    *entry = _SiteTestListInfo_{};
    // Sector 1 and test 1 are just numbers here; neither row is created or looked up. Deleted
    // stays 0 from the zeroed record.
    entry->SectorIndex = 1;
    copyText(entry->TestType, sizeof entry->TestType, "PIM_RLoss");
    entry->TestIndex = 1;
    return 0;
}

int SQLREP_TSTL_PrintEntry(const _SiteTestListInfo_* entry)
{
    SQLCOL_Print(kTestList, entry, "TestList");
    return 0;
}
