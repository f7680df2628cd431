// A fresh active report under a temporary device root, a fixed report clock,
// and a connection of the test's own to look into the file.
#pragma once

#include "TestRoot.h"
#include "core/Global.h"
#include "foundation/Settings.h"
#include "reports/ReportClock.h"
#include "reports/SQLReport.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

// Gives report tests a fresh report file, a clock that stands still and a second way into the
// file, so expected rows can be written out exactly. ReportTest creates the report before a test
// body runs; its helpers then feed the recording functions with filled structs, and Look reads
// back what reached the file over its own SQLite connection. The recording functions keep their
// place in globals, which RecordingState copies so that two moments can be compared.
inline const char* const kActive = "/pim/reports/Active.report";

// Local time as the report clock gives it.
inline struct timeval LocalTime(int year, int month, int day, int hour, int minute)
{
    struct tm t {};
    // tm counts years from 1900 and months from 0, so December 2026 goes in as 126 and 11.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Minus one lets mktime work out whether daylight saving applies on that date; a fixed 0 could
    // shift summer times by an hour.
    t.tm_isdst = -1;
    struct timeval tv {};
    tv.tv_sec = mktime(&t);
    return tv;
}

inline void SetReportClock(int year, int month, int day, int hour, int minute)
{
    const struct timeval tv = LocalTime(year, month, day, hour, minute);
    // The lambda holds tv by value, so the clock outlives this call and gives the same instant
    // until it is replaced.
    REPORT_SetClock([tv] { return tv; });
}

// The test's own look into a report file.
class Look {
public:
    explicit Look(const std::string& hostPath)
    {
        // A constructor cannot use the ASSERT macros, which return, so a failed open is recorded
        // and the test goes on.
        if (sqlite3_open_v2(hostPath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << hostPath;
        // Waits up to five seconds for a lock instead of failing at once, as the code under test
        // uses the same file.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Look() { sqlite3_close(db_); }
    sqlite3* db() const { return db_; }

    // Every row, each value as text ("NULL" for NULL), joined by "|".
    std::vector<std::string> rows(const std::string& sql) const
    {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                if (i)
                    row += "|";
                const unsigned char* t = sqlite3_column_text(s, i);
                // SQLite hands out a null pointer for SQL NULL, and the text pointer lasts only
                // until the next step, so the text is copied here.
                row += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            out.push_back(row);
        }
        sqlite3_finalize(s);
        return out;
    }
    std::string one(const std::string& sql) const
    {
        auto r = rows(sql);
        // Tells no row at all apart from a row holding NULL or an empty text.
        return r.empty() ? std::string("<none>") : r.front();
    }
    int count(const std::string& table) const { return std::stoi(one("SELECT COUNT(*) FROM " + table)); }
    void exec(const std::string& sql) const
    {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (msg ? msg : "");
        sqlite3_free(msg);
    }

private:
    sqlite3* db_ = nullptr;
};

// The recording state a failed operation must leave as it was.
struct RecordingState {
    _SiteRepInfo_ site;
    int haveSite, haveSector, sector, last, lastVsTime, need, needVsTime;
    std::string name;

    static RecordingState Now()
    {
        return {SQL_SiteInfo,
                SQLREP_HaveSiteInfo,
                SQLREP_HaveSectorInfo,
                SQLREP_CurrentSectorIndex,
                SQLREP_LastPIM_RLossIndex,
                SQLREP_LastPIM_RLoss_vs_TimeIndex,
                SQLREP_PRL_NeedNewTestInfo.load(),
                SQLREP_PRLT_NeedNewTestInfo.load(),
                SQLREP_CurrentReportName};
    }
    bool operator==(const RecordingState& o) const
    {
        // Compares the site bytes as a whole, so a change in a field that no test names still
        // counts.
        return std::memcmp(&site, &o.site, sizeof site) == 0 && haveSite == o.haveSite &&
               haveSector == o.haveSector && sector == o.sector && last == o.last &&
               lastVsTime == o.lastVsTime && need == o.need && needVsTime == o.needVsTime && name == o.name;
    }
};

class ReportTest : public ::testing::Test {
public:
    TestRoot root;

    void SetUp() override
    {
        SavedSettings.TimeFormat = 1;
        SavedSettings.DateFormat = 1;
        // Day 13 cannot pass for a month and hour 14 needs a 24-hour clock, so a wrong format
        // shows in the expected texts.
        SetReportClock(2026, 12, 13, 14, 5);
        SQLREP_ImageLoadDir = "/pim/reports/temp";
        SQLREP_ImageSaveDir = "/pim/reports/temp";
        SQLREP_EditorRunning = 0;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(SQLREP_CreateNewReportDB(kActive), 0);
    }

    void TearDown() override
    {
        REPORT_SetClock({});
        SQLREP_CloseCurrentDataBase();
        SQLREP_CurrentReportName.clear();
    }

    std::string host(const std::string& device = kActive) const { return root.host(device); }

    // Site information entered, as the site dialog does it.
    void EnterSite(const char* site = "Site 7")
    {
        std::strcpy(SQL_SiteInfo.Company, "Company");
        std::strcpy(SQL_SiteInfo.Site, site);
        std::strcpy(SQL_SiteInfo.Tech, "Tech");
        SQL_SiteInfo.Blank = 0;
        SQL_SiteInfo.Changed = 1;
        SQLREP_HaveSiteInfo = 1;
        // On failure this returns from EnterSite alone; the calling test carries on.
        ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
    }

    int AddSector(const char* name, const char* feeder = "Feeder 1")
    {
        _Sector_ s{};
        std::strcpy(s.Sector, name);
        std::strcpy(s.Feeder, feeder);
        int id = 0;
        EXPECT_EQ(SQLREP_Add_NewSector(&s, &id), 0);
        SQLREP_HaveSectorInfo = 1;
        return id;
    }

    // A graph file in the scratch folder; returns its bytes.
    std::string WriteGraph(const char* name, size_t bytes = 300)
    {
        // The PNG signature, followed by letters, not a drawable image. It holds no zero byte, so
        // Look::one can return a stored copy whole as text.
        std::string data = "\x89PNG\r\n\x1a\n";
        while (data.size() < bytes)
            data += char('a' + data.size() % 26);
        root.write(std::string("/pim/reports/temp/") + name, data);
        return data;
    }

    static _PIM_RLoss_ Setup(double f1 = 1930.0, int vsTime = 0)
    {
        _PIM_RLoss_ s{};
        s.F1 = f1;
        s.F2 = 1990.0;
        // Equals 2 * 1930 - 1990, the third-order product of the default tones; it stays 1870 when
        // f1 differs.
        s.FIM = 1870.0;
        s.IM = 3;
        s.MaxIMPass = -110.0;
        s.MaxIMMarg = -100.0;
        s.PowerLevel = 43.0;
        s.HaveVSWR = 1;
        s.PIMvsTime = vsTime;
        s.TestLength = 30.0;
        s.SampleIntervel = 1.0;
        return s;
    }

    static _PIM_RLOSS_POINT Point(const char* label, const char* graph = "")
    {
        _PIM_RLOSS_POINT p{};
        std::strcpy(p.TestPoint, label);
        std::strcpy(p.Comment, "comment");
        std::strcpy(p.GraphFileName, graph);
        p.PassFail = 2;
        p.RLoss = 21.04;
        // Has a second decimal, which storing rounds away: -121.26 becomes -121.3.
        p.PIM = -121.26;
        p.PeakPIM = -118.0;
        p.TxOn = 1;
        p.SweepTime = 30.0;
        return p;
    }

    static _RSSIvsFreq_ Sweep(const char* label, const char* graph)
    {
        _RSSIvsFreq_ r{};
        std::strcpy(r.TestPoint, label);
        std::strcpy(r.GraphFileName, graph);
        r.FStart = 1850.0;
        r.FEnd = 1910.0;
        r.FStep = 0.1;
        r.MaxRSSIPass = -100.0;
        r.MaxRSSIMarg = -90.0;
        r.MaxRSSI = -95.04;
        r.MaxRSSIFreq = 1880.26;
        r.PassFail = 2;
        return r;
    }
};
