#include "repgen/ReportReader.h"

#include <QUrl>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace {

// Tables whose names may come from a TestList row: only these are ever put
// into a statement.
bool knownTable(const QString& t)
{
    static const char* const tables[] = {"PIMvsFreq", "RSSIvsFreq", "DTX", "PIMvsTime", "PIM_RLoss",
                                         "PIM_RLoss_Point", "Sectors", "SiteRepInfo"};
    for (const char* name : tables)
        if (t == QLatin1String(name))
            return true;
    return false;
}

QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant();
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QVariant(QString::fromUtf8(p ? p : "", sqlite3_column_bytes(st, i)));
    }
    }
}

}  // namespace

RG_Reader::~RG_Reader()
{
    for (sqlite3_stmt* st : std::as_const(statements_))
        sqlite3_finalize(st);
    if (db_)
        sqlite3_close(db_);
}

bool RG_Reader::open(const std::string& hostPath, QString* error)
{
    struct stat st;
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = "not a readable file";
        return false;
    }
    // Read-only: the report is never changed, not even by a journal roll-back.
    QByteArray uri = "file:" + QUrl::toPercentEncoding(QString::fromStdString(hostPath), "/") + "?mode=ro";
    int rc = sqlite3_open_v2(uri.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        *error = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString("cannot open");
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    RG_Row header;
    bool found = false;
    if (!readRow("SiteRepInfo", 1, &header, &found) || !found) {
        *error = found ? error_ : (error_.isEmpty() ? QString("no header row") : error_);
        return false;
    }
    return true;
}

sqlite3_stmt* RG_Reader::statement(const QByteArray& sql)
{
    sqlite3_stmt* st = statements_.value(sql);
    if (st) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return nullptr;
    }
    statements_.insert(sql, st);
    // The columns of a statement's rows, the Graph and Logo cells left out.
    auto columns = std::make_shared<RG_Columns>();
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const char* name = sqlite3_column_name(st, i);
        if (std::strcmp(name, "Graph") == 0 || std::strcmp(name, "Logo") == 0)
            continue;
        // A name given twice stands for its last column.
        auto same = std::find_if(columns->names.begin(), columns->names.end(),
                                 [name](const auto& n) { return n.first == name; });
        if (same != columns->names.end())
            same->second = i;
        else
            columns->names.emplace_back(name, i);
    }
    columns_.insert(st, columns);
    return st;
}

bool RG_Reader::nextRow(sqlite3_stmt* st, const QString& table, RG_Row* row, bool* failed)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
            *failed = true;
        }
        return false;
    }
    row->table = table;
    row->columns = columns_.value(st);
    const int n = sqlite3_column_count(st);
    row->cells.resize(n);
    // A text equal to the one its column had in the row before (a date, a
    // time, a comment) shares that row's text instead of being made again.
    std::vector<LastText>& last = lastTexts_[st];
    last.resize(size_t(n));
    for (const auto& c : row->columns->names) {
        const int i = c.second;
        if (sqlite3_column_type(st, i) != SQLITE_TEXT) {
            row->cells[i] = columnValue(st, i);
            continue;
        }
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const size_t len = size_t(sqlite3_column_bytes(st, i));
        LastText& l = last[size_t(i)];
        if (!l.valid || l.bytes.size() != len || std::memcmp(l.bytes.data(), p, len) != 0) {
            l.bytes.assign(p ? p : "", p ? len : 0);
            l.text = QString::fromUtf8(l.bytes.data(), qsizetype(l.bytes.size()));
            l.valid = true;
        }
        row->cells[i] = QVariant(l.text);
    }
    row->id = row->integer("ID");
    for (int i = 0; i < n; ++i)
        if (sqlite3_column_type(st, i) == SQLITE_BLOB && !std::strcmp(sqlite3_column_name(st, i), "Graph"))
            row->graph = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    return true;
}

bool RG_Reader::readRow(const QString& table, int id, RG_Row* row, bool* found)
{
    *found = false;
    if (!knownTable(table))
        return true;
    sqlite3_stmt* st = statement("SELECT * FROM " + table.toLatin1() + " WHERE ID = ?");
    if (!st)
        return false;
    sqlite3_bind_int(st, 1, id);
    bool failed = false;
    *found = nextRow(st, table, row, &failed);
    if (*found)
        row->id = id;
    sqlite3_reset(st);
    return !failed;
}

// The items of one TestList entry, as the report editor lists them, shown
// rows only: a PIM & return-loss set-up carries its readings (found through
// their PIM_RLossID), and a set-up without a shown reading is left out.
bool RG_Reader::readTest(const QString& testType, int testIndex, QList<RG_Test>* out)
{
    bool found = false;
    RG_Test test;
    if (testType == "PIMvsFreq" || testType == "DTX" || testType == "RSSIvsFreq" || testType == "PIMvsTime") {
        if (!readRow(testType, testIndex, &test.row, &found))
            return false;
        if (found && test.row.integer("Deleted") == 0)
            out->append(test);
        return true;
    }
    int vsTime;
    if (testType == "PIM_RLoss")
        vsTime = 0;
    else if (testType == "PIM_RLoss_vs_Time")
        vsTime = 1;
    else
        return true;  // readings are listed under their set-up; unknown kinds are skipped
    if (!readRow("PIM_RLoss", testIndex, &test.row, &found))
        return false;
    if (!found || test.row.integer("Deleted") != 0)
        return true;
    if (!readingsRead_ && !readReadings())
        return false;
    test.readings = readings_.value(qMakePair(testIndex, vsTime));
    if (!test.readings.isEmpty())
        out->append(test);
    return true;
}

namespace {

// An integer cell as SQL compares it with a bound integer: false for a cell
// that equals no integer.
bool integerCell(sqlite3_stmt* st, int i, int* value)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, i);
        *value = int(v);
        return v == *value;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, i);
        *value = int(v);
        return v == *value;
    }
    default: return false;
    }
}

}  // namespace

// The shown readings of every set-up, in one pass over the table (a query per
// set-up would scan the whole table each time: the readings are not indexed
// by set-up).
bool RG_Reader::readReadings()
{
    readingsRead_ = true;
    sqlite3_stmt* st = statement("SELECT * FROM PIM_RLoss_Point ORDER BY ID");
    if (!st)
        return false;
    const std::shared_ptr<const RG_Columns> columns = columns_.value(st);
    const int setupColumn = columns->index("PIM_RLossID"), vsTimeColumn = columns->index("PIMvsTime");
    bool failed = false;
    for (;;) {
        RG_Row reading;
        if (!nextRow(st, "PIM_RLoss_Point", &reading, &failed))
            break;
        int setup, vsTime;
        if (reading.integer("Deleted") != 0 || setupColumn < 0 || vsTimeColumn < 0 ||
            !integerCell(st, setupColumn, &setup) || !integerCell(st, vsTimeColumn, &vsTime))
            continue;
        readings_[qMakePair(setup, vsTime)].append(std::move(reading));
    }
    sqlite3_reset(st);
    return !failed;
}

bool RG_Reader::readAll(RG_Report* report)
{
    bool found = false;
    if (!readRow("SiteRepInfo", 1, &report->header, &found))
        return false;
    // Sectors and entries are stepped through while rows of other tables are
    // read: each has a statement of its own.
    sqlite3_stmt* sectors = statement("SELECT * FROM Sectors ORDER BY ID");
    if (!sectors)
        return false;
    bool failed = false;
    RG_Sector sector;
    while (nextRow(sectors, "Sectors", &sector.row, &failed)) {
        if (sector.row.integer("Deleted") == 0) {
            sqlite3_stmt* entries = statement("SELECT TestType, TestIndex FROM TestList WHERE SectorIndex = ? ORDER BY ID");
            if (!entries)
                return false;
            sqlite3_bind_int(entries, 1, sector.row.id);
            int rc;
            while ((rc = sqlite3_step(entries)) == SQLITE_ROW) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(entries, 0));
                if (!readTest(QString::fromUtf8(p ? p : ""), sqlite3_column_int(entries, 1), &sector.tests))
                    return false;
            }
            if (rc != SQLITE_DONE) {
                error_ = QString::fromUtf8(sqlite3_errmsg(db_));
                return false;
            }
            sqlite3_reset(entries);
            report->sectors.append(sector);
        }
        sector = RG_Sector();
    }
    return !failed;
}

bool RG_Reader::read(RG_Report* report, QString* error)
{
    // One read transaction: the report is read as one state, with one lock.
    bool ok = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    ok = ok && readAll(report);
    for (sqlite3_stmt* st : std::as_const(statements_))
        sqlite3_reset(st);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (!ok)
        *error = error_;
    return ok;
}
