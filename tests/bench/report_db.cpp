// The report database against bare sqlite3 calls doing the same work:
//  (a) recording an interference sweep with a 30 KB graph PNG
//      (SQLREP_Add_RSSIvsFreq: test row with graph, TestList row, header row,
//      one transaction, one open per test) next to bare calls writing the same
//      rows the same way;
//  (b) opening a report of 2,000 tests to continue and reading each test by
//      ID through its table's read (graph files written) next to bare selects
//      of the same rows by ID, with one statement, writing the same files;
//  (c) the recordings of (a) again, into reports already holding ten times
//      as many tests.
// The two sides run in turn (one recording each; reading in three rounds,
// medians), so that the machine's load falls on both alike.
//
//   report_db [tests]      (a) records that many tests (default 200)
//
// Prints the total of each in milliseconds and the ratio. Exits with 1 when
// recording (either report) takes 1.5 times the bare floor or more, or
// reading 2 times.
#include "TestRoot.h"
#include "core/Global.h"
#include "platform/DevicePath.h"
#include "reports/SQLReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const int kReadTests = 2000;
const int kReadRounds = 3;
const size_t kGraphBytes = 30 * 1024;

std::string graphBytes()
{
    std::string g(kGraphBytes, '\0');
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = char((i * 131) ^ (i >> 7));
    return g;
}

void writeFile(const std::string& host, const std::string& data)
{
    std::ofstream(host, std::ios::binary) << data;
}

bool check(int rc, const char* what)
{
    if (rc != 0)
        std::fprintf(stderr, "report_db: %s failed with %d\n", what, rc);
    return rc == 0;
}

_RSSIvsFreq_ sweep(int n, const char* graph)
{
    _RSSIvsFreq_ r{};
    std::snprintf(r.TestPoint, sizeof r.TestPoint, "Antenna %d", n);
    std::strcpy(r.Comment, "benchmark");
    std::strcpy(r.GraphFileName, graph);
    r.FStart = 1850.0;
    r.FEnd = 1910.0;
    r.FStep = 0.1;
    r.MaxRSSIPass = -100.0;
    r.MaxRSSIMarg = -90.0;
    r.MaxRSSI = -95.0 - n % 10;
    r.MaxRSSIFreq = 1880.0;
    r.PassFail = 1;
    return r;
}

// A report with site information and one sector, made by the module.
bool newReport(const std::string& device)
{
    std::remove(platform::devicePath(device).c_str());
    if (!check(SQLREP_CreateNewReportDB(device), "new report"))
        return false;
    std::strcpy(SQL_SiteInfo.Site, "Bench");
    SQL_SiteInfo.Blank = 0;
    SQLREP_HaveSiteInfo = 1;
    if (!check(SQLREP_Update_SiteInfo(), "site"))
        return false;
    _Sector_ s{};
    std::strcpy(s.Sector, "A");
    int id = 0;
    SQLREP_HaveSectorInfo = 1;
    return check(SQLREP_Add_NewSector(&s, &id), "sector");
}

sqlite3* openBare(const std::string& device)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(platform::devicePath(device).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

// The rows of one recording, written with bare calls: the file read, test
// row with its graph, TestList row, header row; one transaction.
int bareRecord(sqlite3* db, int n, const std::string& graphHost, bool withTransaction)
{
    std::string png;
    {
        std::ifstream in(graphHost, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (withTransaction)
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO RSSIvsFreq (Deleted, SectorID, Date, Time, TestPoint, Comment, "
                       "GraphFileName, Graph, FStart, FEnd, FStep, MaxRSSIPass, MaxRSSIMarg, MaxRSSI, "
                       "MaxRSSIFreq, PassFail, PowerLevel) VALUES (0, 1, '12/13/2026', '14:05', ?, "
                       "'benchmark', 'g.png', ?, 1850.0, 1910.0, 0.1, -100.0, -90.0, ?, 1880.0, 1, 0.0)",
                       -1, &s, nullptr);
    const std::string label = "Antenna " + std::to_string(n);
    sqlite3_bind_text(s, 1, label.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 2, png.data(), int(png.size()), SQLITE_STATIC);
    sqlite3_bind_double(s, 3, -95.0 - n % 10);
    int rc = sqlite3_step(s) == SQLITE_DONE ? 0 : 1;
    sqlite3_finalize(s);
    const int id = int(sqlite3_last_insert_rowid(db));
    sqlite3_prepare_v2(db,
                       "INSERT INTO TestList (Deleted, SectorIndex, TestType, TestIndex) VALUES (0, 1, "
                       "'RSSIvsFreq', ?)",
                       -1, &s, nullptr);
    sqlite3_bind_int(s, 1, id);
    rc |= sqlite3_step(s) == SQLITE_DONE ? 0 : 1;
    sqlite3_finalize(s);
    rc |= sqlite3_exec(db, "UPDATE SiteRepInfo SET Changed = 1 WHERE ID = 1", nullptr, nullptr, nullptr);
    if (withTransaction)
        rc |= sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    const int recordTests = argc > 1 ? std::atoi(argv[1]) : 200;
    if (recordTests < 1) {
        std::fprintf(stderr, "usage: report_db [tests]\n");
        return 2;
    }
    TestRoot root;
    SQLREP_ImageLoadDir = "/pim/reports/temp";
    SQLREP_ImageSaveDir = "/pim/reports/temp/module";
    std::filesystem::create_directories(root.host("/pim/reports/temp/module"));
    std::filesystem::create_directories(root.host("/pim/reports/temp/bare"));
    const std::string png = graphBytes();
    writeFile(root.host("/pim/reports/temp/g.png"), png);

    // recordTests recordings of each side into its report (the module's is
    // the active report); the two sides alternate, one recording each, so
    // that a change in the machine's load falls on both.
    auto recordings = [&](const std::string& bareDevice, double* moduleMs, double* bareMs) {
        *moduleMs = *bareMs = 0;
        for (int n = 0; n < recordTests; ++n) {
            auto start = Clock::now();
            sqlite3* db = openBare(bareDevice);
            int rc = bareRecord(db, n, root.host("/pim/reports/temp/g.png"), true);
            sqlite3_close(db);
            *bareMs += millisecondsSince(start);
            if (!check(rc, "bare recording"))
                return false;
            start = Clock::now();
            _RSSIvsFreq_ r = sweep(n, "g.png");
            rc = SQLREP_Add_RSSIvsFreq(&r);
            *moduleMs += millisecondsSince(start);
            if (!check(rc, "recording"))
                return false;
        }
        return true;
    };
    // A report made by the module holding tests tests, filled with bare calls
    // in one go.
    auto filledReport = [&](const std::string& device, int tests) {
        if (!newReport(device))
            return false;
        sqlite3* db = openBare(device);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 0; n < tests; ++n)
            bareRecord(db, n, root.host("/pim/reports/temp/g.png"), false);
        sqlite3_exec(db, "UPDATE RSSIvsFreq SET GraphFileName = ID || '.png'", nullptr, nullptr, nullptr);
        const bool ok = check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "filled report");
        sqlite3_close(db);
        return ok;
    };

    // (a) recording.
    if (!newReport("/pim/reports/bare.report") || !newReport("/pim/reports/Active.report"))
        return 2;
    double bareRecordMs = 0, recordMs = 0;
    if (!recordings("/pim/reports/bare.report", &recordMs, &bareRecordMs))
        return 2;

    // (b) reading a report of 2,000 tests (made with bare calls in one go).
    if (!filledReport("/pim/reports/big.report", kReadTests))
        return 2;
    // Rounds of the two sides in turn, each writing its graph files into a
    // folder of its own; the median round of each.
    std::vector<double> bareReads, reads;
    for (int round = 0; round < kReadRounds; ++round) {
        const std::string bareDir = root.host("/pim/reports/temp/bare" + std::to_string(round) + "/");
        const std::string moduleDir = "/pim/reports/temp/module" + std::to_string(round);
        std::filesystem::create_directories(bareDir);
        std::filesystem::create_directories(root.host(moduleDir));
        auto start = Clock::now();
        {
            // The floor prepares its query once, as a reader of many rows would.
            sqlite3* db = nullptr;
            sqlite3_open_v2(platform::devicePath("/pim/reports/big.report").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT * FROM RSSIvsFreq WHERE ID = ?", -1, &s, nullptr);
            for (int id = 1; id <= kReadTests; ++id) {
                sqlite3_bind_int(s, 1, id);
                if (sqlite3_step(s) != SQLITE_ROW)
                    return 2;
                const std::string name = bareDir + reinterpret_cast<const char*>(sqlite3_column_text(s, 7));
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0 || ::write(fd, sqlite3_column_blob(s, 8), size_t(sqlite3_column_bytes(s, 8))) < 0)
                    return 2;
                ::close(fd);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
        bareReads.push_back(millisecondsSince(start));
        SQLREP_ImageSaveDir = moduleDir;
        start = Clock::now();
        if (!check(SQLREP_OpenReportToContinue("/pim/reports/big.report"), "open to continue") ||
            !check(SQLREP_OpenDataBaseForRead("/pim/reports/big.report"), "open for read"))
            return 2;
        for (int id = 1; id <= kReadTests; ++id) {
            _RSSIvsFreq_ r{};
            if (!check(SQLREP_RVF_GetEntry(ReportDB, id, &r), "read"))
                return 2;
        }
        SQLREP_CloseCurrentDataBase();
        reads.push_back(millisecondsSince(start));
    }
    std::sort(bareReads.begin(), bareReads.end());
    std::sort(reads.begin(), reads.end());
    const double bareReadMs = bareReads[bareReads.size() / 2];
    const double readMs = reads[reads.size() / 2];

    // (c) the recordings of (a) into reports that already hold ten times as
    // many tests: the module's active report and the bare side's, alike.
    {
        namespace fs = std::filesystem;
        if (!filledReport("/pim/reports/large.report", 10 * recordTests))
            return 2;
        const auto over = fs::copy_options::overwrite_existing;
        fs::copy_file(root.host("/pim/reports/large.report"), root.host("/pim/reports/Active.report"), over);
        fs::copy_file(root.host("/pim/reports/large.report"), root.host("/pim/reports/bare.report"), over);
    }
    double bareLargeMs = 0, largeMs = 0;
    if (!recordings("/pim/reports/bare.report", &largeMs, &bareLargeMs))
        return 2;

    const double recordRatio = recordMs / bareRecordMs;
    const double largeRatio = largeMs / bareLargeMs;
    const double readRatio = readMs / bareReadMs;
    std::printf("\n%-44s %10s %10s %7s %6s\n", "", "module ms", "bare ms", "ratio", "goal");
    std::printf("%-44s %10.1f %10.1f %7.2f %6s\n",
                (std::to_string(recordTests) + " recordings, 30 KB graph each").c_str(), recordMs, bareRecordMs,
                recordRatio, "1.5");
    std::printf("%-44s %10.1f %10.1f %7.2f %6s\n",
                ("the same into a report of " + std::to_string(10 * recordTests) + " tests").c_str(), largeMs,
                bareLargeMs, largeRatio, "1.5");
    std::printf("%-44s %10.1f %10.1f %7.2f %6s\n", "open 2,000 tests, read each with its graph", readMs,
                bareReadMs, readRatio, "2.0");
    const bool missed = recordRatio >= 1.5 || largeRatio >= 1.5 || readRatio >= 2.0;
    if (missed)
        std::printf("report_db: goal missed\n");
    return missed ? 1 : 0;
}
