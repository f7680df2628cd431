/*
 * Reads a report database directly through SQLite to check what was stored, and creates the active
 * report with one sector for tests to work on.
 */
#include "ScreenReport.h"

#include "reports/SQLReport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

std::vector<std::string> reportRows(const std::string& hostPath, const char* sql)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(hostPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << hostPath;
        // SQLite can hand back a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    // After a failed prepare st is null: the loop is skipped and the finalize below does nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            // Columns are joined with "|", so 1, null and "a" give "1|NULL|a".
            row += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void openActiveReport()
{
    SQLREP_ImageLoadDir = "/pim/reports/temp";
    SQLREP_ImageSaveDir = "/pim/reports/temp";
    SQLREP_EditorRunning = 0;
    // A failed ASSERT returns from this function only; the calling test goes on unless it checks.
    ASSERT_EQ(SQLREP_CreateNewReportDB("/pim/reports/Active.report"), 0);
    _Sector_ sector{};
    snprintf(sector.Sector, sizeof sector.Sector, "Alpha");
    snprintf(sector.Feeder, sizeof sector.Feeder, "1");
    int sectorId = 0;
    ASSERT_EQ(SQLREP_Add_NewSector(&sector, &sectorId), 0);
}
