// The report generator writing the HTML of a report of PIM & return-loss
// readings (10 sectors, set-ups of 10 readings each) beside the sqlite3 shell
// reading the same tables of the same file, both as child processes with
// their output thrown away; runs interleaved, medians. Then the same with ten
// times the readings, to see how the generator's time grows.
//   repgen_html [readings] [runs]     (10,000 and 5)
// Exits with 1 when the generator takes 5 times the shell or more, or ten
// times the readings take twelve times the time or more.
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
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Takes its own copy, so sorting leaves the caller's runs in order. An even count gives the upper
// of the two middle values: with 4 values it is index 2. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs a program with its output to /dev/null; its wall time in ms, or -1
// when it does not end with status 0.
double timedRun(const std::vector<std::string>& args)
{
    // The clock starts before the fork, so creating the process and loading the program count in
    // the time for both the generator and the shell.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only standard output is thrown away; what the child writes to standard error still
        // shows.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        // execvp wants a null-terminated array of plain pointers. They point into the strings of
        // args, which the child has in its own copy of the memory until the new program replaces
        // it.
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // A program that cannot be started makes the child leave with 127, so it comes out below as -1
    // and not as a very fast run.
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// A report made by the module (its tables and header row), filled with bare
// calls in one transaction: 10 sectors, set-ups of 10 shown readings.
bool makeReport(const std::string& device, int readings)
{
    // Clears a report left under the same name; the result is ignored because there may be none.
    std::remove(platform::devicePath(device).c_str());
    if (SQLREP_CreateNewReportDB(device) != 0)
        return false;
    std::strcpy(SQL_SiteInfo.Site, "Bench");
    SQL_SiteInfo.Blank = 0;
    SQLREP_HaveSiteInfo = 1;
    if (SQLREP_Update_SiteInfo() != 0)
        return false;
    // The module lets go of the report before the same file is opened again below with a separate
    // handle.
    SQLREP_CloseCurrentDataBase();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(platform::devicePath(device).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    // Without the surrounding transaction each INSERT would be committed by itself. 10,000
    // readings take 12,010 of them: 10 sectors, 1,000 set-ups, 1,000 test list entries and 10,000
    // points.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *sector, *setup, *entry, *point;
    sqlite3_prepare_v2(db, "INSERT INTO Sectors (Deleted, Site, Sector, Feeder) VALUES (0, 'Bench', ?, 'F1')", -1,
                       &sector, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO PIM_RLoss (Deleted, SectorID, Date, Time, MaxIMPass, MaxIMMarg, F1, F2, FIM, "
                       "IM, PowerLevel, HaveVSWR, PIMvsTime, TestLength, SampleIntervel, DisplayGraphs) VALUES "
                       "(0, ?, '12/14/2026', '10:00', -153.0, -150.0, 1930.0, 1990.0, 1870.0, 3, 43.0, 1, 0, 0, "
                       "0, 0)",
                       -1, &setup, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO TestList (Deleted, SectorIndex, TestType, TestIndex) VALUES (0, ?, ?, ?)",
                       -1, &entry, nullptr);
    // The comment text holds &, < and >, which have a meaning of their own in HTML, so the
    // readings are not just plain words.
    sqlite3_prepare_v2(db,
                       "INSERT INTO PIM_RLoss_Point (Deleted, SectorID, PIM_RLossID, Date, Time, TestPoint, "
                       "Comment, PassFail, RLoss, PIM, PeakPIM, TxOn, SweepTime, PIMvsTime, DisplayGraph, "
                       "GraphFileName) VALUES (0, ?, ?, '12/14/2026', '10:01', ?, 'Jumper & <connector>', ?, "
                       "?, ?, ?, 1, 0, 0, 0, '')",
                       -1, &point, nullptr);
    const int sectors = 10, perSetup = 10;
    // The count has to be a multiple of 100 to come out whole. 10,000 gives 100 set-ups per
    // sector; 1,050 gives 10, hence only 1,000 readings, and the check at the end returns false.
    const int setupsPerSector = std::max(1, readings / perSetup / sectors);
    int made = 0;
    for (int s = 1; s <= sectors; ++s) {
        const std::string name = "Sector " + std::to_string(s);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the life
        // of the local string.
        sqlite3_bind_text(sector, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(sector);
        sqlite3_reset(sector);
        // Has to be read before the next INSERT on this connection, which would replace it; the
        // set-ups, list entries and points below all refer to this id.
        const int sectorId = int(sqlite3_last_insert_rowid(db));
        for (int u = 0; u < setupsPerSector && made < readings; ++u) {
            sqlite3_bind_int(setup, 1, sectorId);
            sqlite3_step(setup);
            sqlite3_reset(setup);
            const int setupId = int(sqlite3_last_insert_rowid(db));
            // The list entry ties the set-up to its sector by table name and row id.
            sqlite3_bind_int(entry, 1, sectorId);
            sqlite3_bind_text(entry, 2, "PIM_RLoss", -1, SQLITE_STATIC);
            sqlite3_bind_int(entry, 3, setupId);
            sqlite3_step(entry);
            sqlite3_reset(entry);
            for (int p = 0; p < perSetup && made < readings; ++p, ++made) {
                const std::string label = "Antenna " + std::to_string(made);
                sqlite3_bind_int(point, 1, sectorId);
                sqlite3_bind_int(point, 2, setupId);
                sqlite3_bind_text(point, 3, label.c_str(), -1, SQLITE_TRANSIENT);
                // Pass/fail runs through 1, 2, 3; the three values after it cycle over 20.0 to
                // 24.9, -160.0 to -153.1 and -158.0 to -155.1, so every run builds the same data.
                sqlite3_bind_int(point, 4, 1 + made % 3);
                sqlite3_bind_double(point, 5, 20.0 + (made % 50) * 0.1);
                sqlite3_bind_double(point, 6, -160.0 + (made % 70) * 0.1);
                sqlite3_bind_double(point, 7, -158.0 + (made % 30) * 0.1);
                sqlite3_step(point);
                sqlite3_reset(point);
            }
        }
    }
    // The statements go first, since sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (sqlite3_stmt* st : {sector, setup, entry, point})
        sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok && made == readings;
}

// Medians over the runs on one report.
struct Times {
    double repgenMs = 0, shellMs = 0;
};

// Interleaved runs of the generator and the shell on one report.
bool measure(const TestRoot& root, const std::string& device, int runs, Times* t)
{
    // The generator is given the device path, while the shell, which knows nothing of the test
    // root, needs the host path of the same file.
    const std::vector<std::string> repgen = {KIVARO_REPGEN_PATH, device, "/pim/reports/temp/", "bench", "-H"};
    const std::vector<std::string> shell = {"sqlite3", "-readonly", root.host(device),
                                            "SELECT * FROM SiteRepInfo; SELECT * FROM Sectors; "
                                            "SELECT * FROM TestList; SELECT * FROM PIM_RLoss; "
                                            "SELECT * FROM PIM_RLoss_Point;"};
    std::vector<double> r, s;
    // Taking turns spreads a change in machine load over both programs instead of letting it fall
    // on one.
    for (int i = 0; i < runs; ++i) {
        r.push_back(timedRun(repgen));
        s.push_back(timedRun(shell));
        if (r.back() < 0 || s.back() < 0) {
            std::fprintf(stderr, "repgen_html: %s failed\n", r.back() < 0 ? "repgen" : "the sqlite3 shell");
            return false;
        }
    }
    t->repgenMs = median(r);
    t->shellMs = median(s);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int readings = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // atoi turns text that is not a number into 0, so that ends here as well.
    if (readings < 100 || runs < 1) {
        std::fprintf(stderr, "usage: repgen_html [readings >= 100] [runs]\n");
        return 2;
    }
    TestRoot root;
    Times small, large;
    if (!makeReport("/pim/reports/small.report", readings) || !makeReport("/pim/reports/large.report", readings * 10)) {
        std::fprintf(stderr, "repgen_html: cannot make the reports\n");
        return 2;
    }
    // The large report gets fewer runs because each takes longer: 5 runs become 3, and 1 stays 1.
    if (!measure(root, "/pim/reports/small.report", runs, &small) ||
        !measure(root, "/pim/reports/large.report", std::max(1, runs / 2 + 1), &large))
        return 2;
    const double ratio = small.repgenMs / small.shellMs;
    // Time growing in step with the readings gives 10. The limit of 12 leaves a fifth on top: 100
    // ms for the small report allows just under 1,200 ms for the large one.
    const double growth = large.repgenMs / small.repgenMs;
    std::printf("\n%-36s %10s %10s %7s %6s\n", "", "repgen ms", "shell ms", "ratio", "goal");
    std::printf("%-36s %10.1f %10.1f %7.2f %6s\n", (std::to_string(readings) + " readings").c_str(),
                small.repgenMs, small.shellMs, ratio, "5");
    std::printf("%-36s %10.1f %10.1f %7.2f\n", (std::to_string(readings * 10) + " readings").c_str(), large.repgenMs,
                large.shellMs, large.repgenMs / large.shellMs);
    std::printf("%-36s %10.2f %10s %7s %6s\n", "ten times the readings: time x", growth, "", "", "12");
    // Only the small report's ratio to the shell counts here; the large one's is printed for
    // information.
    const bool missed = ratio >= 5.0 || growth >= 12.0;
    if (missed)
        std::printf("repgen_html: goal missed\n");
    // A missed goal gives 1, whereas bad arguments and failed set-up or runs gave 2 above.
    return missed ? 1 : 0;
}
