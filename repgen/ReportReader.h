// Reading a report database file for the generator: opened read-only (the
// file is never changed), its header row, its shown sectors and, per sector,
// its shown tests in the order the report editor lists them. A report is read
// in one read transaction, each query prepared once.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The columns of a query's rows by name, in query order. Looked up by a
// plain name, with no text made for the look-up.
struct RG_Columns {
    std::vector<std::pair<std::string, int>> names;
    int index(const char* column) const
    {
        for (const auto& n : names)
            if (std::strcmp(n.first.c_str(), column) == 0)
                return n.second;
        return -1;
    }
};

// One row: its values (integers, reals and texts) by column name, with the
// Graph cell kept apart. The rows of one query share their column names.
struct RG_Row {
    QString table;
    int id = 0;
    std::shared_ptr<const RG_Columns> columns;
    QList<QVariant> cells;
    QByteArray graph;

    QVariant value(const char* column) const
    {
        if (!columns)
            return QVariant();
        const int i = columns->index(column);
        return i < 0 ? QVariant() : cells.at(i);
    }
    QString text(const char* column) const { return value(column).toString(); }
    double real(const char* column) const { return value(column).toDouble(); }
    int integer(const char* column) const { return value(column).toInt(); }
};

// A test as listed: a single row, or a PIM & return-loss set-up with its
// shown readings.
struct RG_Test {
    RG_Row row;
    QList<RG_Row> readings;
};

struct RG_Sector {
    RG_Row row;
    QList<RG_Test> tests;
};

struct RG_Report {
    RG_Row header;
    QList<RG_Sector> sectors;
};

class RG_Reader {
public:
    ~RG_Reader();
    // Opens the host file read-only. false when it is not a readable report
    // (missing, not SQLite, no header row); error says why.
    bool open(const std::string& hostPath, QString* error);
    // Reads the shown contents. false when a query fails.
    bool read(RG_Report* report, QString* error);

private:
    // One statement per text, prepared on first use and kept (reset) after.
    sqlite3_stmt* statement(const QByteArray& sql);
    // Steps st to its next row into *row: false at the end, and false with
    // *failed set (and error_) when the step fails.
    bool nextRow(sqlite3_stmt* st, const QString& table, RG_Row* row, bool* failed);
    bool readRow(const QString& table, int id, RG_Row* row, bool* found);
    bool readTest(const QString& testType, int testIndex, QList<RG_Test>* out);
    bool readReadings();
    bool readAll(RG_Report* report);

    sqlite3* db_ = nullptr;
    QString error_;
    QHash<QByteArray, sqlite3_stmt*> statements_;
    QHash<sqlite3_stmt*, std::shared_ptr<const RG_Columns>> columns_;
    // Per statement and column, the last text read and its bytes.
    struct LastText {
        std::string bytes;
        QString text;
        bool valid = false;
    };
    QHash<sqlite3_stmt*, std::vector<LastText>> lastTexts_;
    // Shown readings by set-up ID and vs-time flag, in ID order.
    bool readingsRead_ = false;
    QHash<QPair<int, int>, QList<RG_Row>> readings_;
};
