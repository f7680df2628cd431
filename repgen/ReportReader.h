// Reading a report database file for the generator: opened read-only (the
// file is never changed), its header row, its shown sectors and, per sector,
// its shown tests in the order the report editor lists them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <string>

struct sqlite3;

// One row: column name to value (integers, reals and texts), with the Graph
// cell kept apart.
struct RG_Row {
    QString table;
    int id = 0;
    QMap<QString, QVariant> values;
    QByteArray graph;

    QString text(const char* column) const { return values.value(column).toString(); }
    double real(const char* column) const { return values.value(column).toDouble(); }
    int integer(const char* column) const { return values.value(column).toInt(); }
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
    bool readRow(const QString& table, int id, RG_Row* row, bool* found);
    bool queryInts(const QString& sql, const QList<QVariant>& params, QList<int>* out);
    bool readTest(const QString& testType, int testIndex, QList<RG_Test>* out);

    sqlite3* db_ = nullptr;
    QString error_;
};
