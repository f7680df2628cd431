#include "repgen/ReportReader.h"

#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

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

bool RG_Reader::readRow(const QString& table, int id, RG_Row* row, bool* found)
{
    *found = false;
    if (!knownTable(table))
        return true;
    const QByteArray sql = "SELECT * FROM " + table.toLatin1() + " WHERE ID = ?";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    sqlite3_bind_int(st, 1, id);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        *found = true;
        row->table = table;
        row->id = id;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
            if (name == "Graph" || name == "Logo") {
                if (name == "Graph" && sqlite3_column_type(st, i) == SQLITE_BLOB)
                    row->graph = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                            sqlite3_column_bytes(st, i));
                continue;
            }
            row->values.insert(name, columnValue(st, i));
        }
        rc = SQLITE_DONE;
    }
    if (rc != SQLITE_DONE)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

bool RG_Reader::queryInts(const QString& sql, const QList<QVariant>& params, QList<int>* out)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].typeId() == QMetaType::QString)
            sqlite3_bind_text(st, i + 1, params[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_int(st, i + 1, params[i].toInt());
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out->append(sqlite3_column_int(st, 0));
    if (rc != SQLITE_DONE)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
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
    QList<int> ids;
    if (!queryInts("SELECT ID FROM PIM_RLoss_Point WHERE PIM_RLossID = ? AND PIMvsTime = ? ORDER BY ID",
                   {testIndex, vsTime}, &ids))
        return false;
    for (int id : ids) {
        RG_Row reading;
        if (!readRow("PIM_RLoss_Point", id, &reading, &found))
            return false;
        if (found && reading.integer("Deleted") == 0)
            test.readings.append(reading);
    }
    if (!test.readings.isEmpty())
        out->append(test);
    return true;
}

bool RG_Reader::read(RG_Report* report, QString* error)
{
    bool found = false;
    bool ok = readRow("SiteRepInfo", 1, &report->header, &found);
    QList<int> sectorIds;
    ok = ok && queryInts("SELECT ID FROM Sectors ORDER BY ID", {}, &sectorIds);
    for (int i = 0; ok && i < sectorIds.size(); ++i) {
        RG_Sector sector;
        ok = readRow("Sectors", sectorIds[i], &sector.row, &found);
        if (!ok || !found || sector.row.integer("Deleted") != 0)
            continue;
        QList<int> entries;
        ok = queryInts("SELECT ID FROM TestList WHERE SectorIndex = ? ORDER BY ID", {sectorIds[i]},
                       &entries);
        for (int j = 0; ok && j < entries.size(); ++j) {
            sqlite3_stmt* st = nullptr;
            ok = sqlite3_prepare_v2(db_, "SELECT TestType, TestIndex FROM TestList WHERE ID = ?", -1, &st, nullptr) ==
                 SQLITE_OK;
            if (!ok) {
                error_ = QString::fromUtf8(sqlite3_errmsg(db_));
                break;
            }
            sqlite3_bind_int(st, 1, entries[j]);
            QString type;
            int index = 0;
            if (sqlite3_step(st) == SQLITE_ROW) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                type = QString::fromUtf8(p ? p : "");
                index = sqlite3_column_int(st, 1);
            }
            sqlite3_finalize(st);
            ok = readTest(type, index, &sector.tests);
        }
        report->sectors.append(sector);
    }
    if (!ok)
        *error = error_;
    return ok;
}
