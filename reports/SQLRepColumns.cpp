/*
 * Moves plain C records to and from SQLite rows, guided by tables that give each column's name,
 * kind and byte offset. Inserts build their SQL from such a table and bind the values in its
 * order; reads take whatever columns the row has and match them to fields by name. Both run
 * through a statement wrapper that remembers its first failure, so calls can be chained and only
 * the final result checked. Reals are rounded on the way in and texts are cut to the field on the
 * way out.
 */
#include "reports/SQLRepColumns.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <string>

// The value is rounded by printing it: 1.23456789 with 5 decimals becomes "1.23457" and is read
// back as 1.23457. The largest double has 309 digits before the point, so 400 bytes leave ample
// room for the few decimals used.
bool SQLCOL_RoundReal(double value, int decimals, double* out)
{
    if (!std::isfinite(value))
        return false;
    // Written and read back in fixed notation, independent of the locale.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return false;
    double v = 0.0;
    std::from_chars(buf, r.ptr, v, std::chars_format::fixed);
    *out = v;
    return true;
}

// The loop looks at the first byte left out. With width 4 and the five bytes of "abéx", n starts
// at 3, where the second byte of é stands; it steps back to 2, the first byte of é, and the field
// becomes "ab". A width of 0 writes nothing, not even the terminator.
void SQLCOL_CopyText(char* field, size_t width, const char* text, size_t length)
{
    if (width == 0)
        return;
    size_t n = length < width - 1 ? length : width - 1;
    if (n < length) {
        // Do not end inside a multi-byte character.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    if (n > 0)
        std::memcpy(field, text, n);
    field[n] = '\0';
}

// ---------------------------------------------------------------------------

SQLCOL_Statement::SQLCOL_Statement(sqlite3* db, const char* sql, const char* op)
    : db_(db), op_(op)
{
    if (!db) {
        // With this code set and stmt_ still null, later binds are skipped and step() returns the
        // code, so callers need no null check of their own.
        rc_ = SQLITE_MISUSE;
        std::printf("%s(...): Error %d, no open report\n", op_, rc_);
        return;
    }
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (rc_ != SQLITE_OK)
        std::printf("%s(...): Error %d, %s\n", op_, rc_, sqlite3_errmsg(db_));
}

SQLCOL_Statement::~SQLCOL_Statement()
{
    sqlite3_finalize(stmt_);
}

SQLCOL_Statement& SQLCOL_Statement::bind(int value)
{
    // After a failure the remaining binds do nothing, which keeps the first error code for step()
    // to return.
    if (rc_ == SQLITE_OK)
        rc_ = sqlite3_bind_int(stmt_, next_, value);
    ++next_;
    return *this;
}

SQLCOL_Statement& SQLCOL_Statement::bindText(const char* text)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's buffer may change or vanish
    // before step(). A null pointer is stored as empty text, not as NULL.
    if (rc_ == SQLITE_OK)
        rc_ = sqlite3_bind_text(stmt_, next_, text ? text : "", -1, SQLITE_TRANSIENT);
    ++next_;
    return *this;
}

int SQLCOL_Statement::step()
{
    if (rc_ != SQLITE_OK)
        return rc_;
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // Kept so that a further step() returns the same code instead of running the statement
        // again.
        rc_ = rc;
        std::printf("%s(...): Error %d, %s\n", op_, rc, sqlite3_errmsg(db_));
    }
    return rc;
}

int SQLCOL_Statement::run()
{
    int rc;
    // Any rows are discarded; the loop only drives the statement to its end.
    while ((rc = step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? 0 : rc;
}

void SQLCOL_Statement::print() const
{
    if (!stmt_)
        return;
    // The expanded text is allocated by SQLite and must be released with sqlite3_free; it is null
    // when memory runs out, and then the text with its bare placeholders is printed.
    char* sql = sqlite3_expanded_sql(stmt_);
    std::printf("%s(): %s\n", op_, sql ? sql : sqlite3_sql(stmt_));
    sqlite3_free(sql);
}

int SQLCOL_Run(sqlite3* db, const char* sql, const char* op)
{
    // The temporary statement lives until the end of the full expression, so it is finalized only
    // after run() has produced the result.
    return SQLCOL_Statement(db, sql, op).run();
}

int SQLCOL_SetDeleted(sqlite3* db, const char* table, int id, int deleted, const char* op)
{
    // A parameter cannot stand for a table name, so the name is put into the text and must be a
    // valid SQL identifier.
    const std::string sql = std::string("UPDATE ") + table + " SET Deleted = ? WHERE ID = ?";
    return SQLCOL_Statement(db, sql.c_str(), op).bind(deleted).bind(id).run();
}

int SQLCOL_QueryInts(sqlite3* db, const char* sql, int param, const char* text,
                     std::vector<int>* out, const char* op)
{
    SQLCOL_Statement q(db, sql, op);
    // The integer is bound first, so its placeholder must come before the one for the text in the
    // SQL.
    q.bind(param);
    if (text)
        q.bindText(text);
    int rc;
    // Values are appended as they arrive, so rows read before a failure stay in the list.
    while ((rc = q.step()) == SQLITE_ROW)
        out->push_back(sqlite3_column_int(q.get(), 0));
    return rc == SQLITE_DONE ? 0 : rc;
}

// ---------------------------------------------------------------------------

int SQLCOL_Insert(sqlite3* db, const SQLCOL_Table& t, const void* rec, int* id, const char* op)
{
    std::string sql = std::string("INSERT INTO ") + t.table + " (";
    std::string values;
    // Names and placeholders grow in step, so column i belongs to parameter i + 1. A table with
    // columns Deleted and Site gives "(Deleted, Site) VALUES (?, ?)".
    for (size_t i = 0; i < t.count; ++i) {
        sql += (i ? ", " : "") + std::string(t.columns[i].name);
        values += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + values + ")";

    SQLCOL_Statement ins(db, sql.c_str(), op);
    if (!ins.get())
        return ins.step();
    const char* base = static_cast<const char*>(rec);
    for (size_t i = 0; i < t.count; ++i) {
        const SQLCOL_Column& c = t.columns[i];
        const char* field = base + c.offset;
        int rc = SQLITE_OK;
        switch (c.kind) {
        case SQLCOL_Kind::Int: {
            int v;
            // The offset leads to raw bytes, so the descriptor's kind must match the field's real
            // type: int for Int, double for Real.
            std::memcpy(&v, field, sizeof v);
            rc = sqlite3_bind_int(ins.get(), int(i) + 1, v);
            break;
        }
        case SQLCOL_Kind::Real: {
            double v, rounded;
            std::memcpy(&v, field, sizeof v);
            // NaN and infinity are stored as NULL, which SQLCOL_Read turns back into NaN.
            rc = SQLCOL_RoundReal(v, c.decimals, &rounded)
                     ? sqlite3_bind_double(ins.get(), int(i) + 1, rounded)
                     : sqlite3_bind_null(ins.get(), int(i) + 1);
            break;
        }
        case SQLCOL_Kind::Text:
            // strnlen stops at the field's width, so a text that fills its array without a
            // terminator is not read past the end.
            rc = sqlite3_bind_text(ins.get(), int(i) + 1, field, int(strnlen(field, c.width)),
                                   SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK) {
            std::printf("%s(...): Error %d binding %s\n", op, rc, c.name);
            return rc;
        }
    }
    int rc = ins.run();
    // SQLite keeps the last row ID per connection, so it is fetched right after the insert and
    // only when that succeeded.
    if (rc == 0 && id)
        *id = int(sqlite3_last_insert_rowid(db));
    return rc;
}

int SQLCOL_Read(sqlite3* db, const SQLCOL_Table& t, int id, void* rec, int* found, const char* op)
{
    if (found)
        *found = 0;
    std::string sql = std::string("SELECT * FROM ") + t.table + " WHERE ID = ?";
    SQLCOL_Statement q(db, sql.c_str(), op);
    q.bind(id);
    int rc = q.step();
    if (rc == SQLITE_DONE)
        return 0;
    if (rc != SQLITE_ROW)
        return rc;
    char* base = static_cast<char*>(rec);
    sqlite3_stmt* s = q.get();
    // Matching by name makes the column order irrelevant. Columns without a descriptor are
    // skipped, and a field whose column the table lacks keeps the value it had before the call.
    for (int col = 0; col < sqlite3_column_count(s); ++col) {
        const char* name = sqlite3_column_name(s, col);
        for (size_t i = 0; i < t.count; ++i) {
            const SQLCOL_Column& c = t.columns[i];
            if (std::strcmp(c.name, name) != 0)
                continue;
            char* field = base + c.offset;
            switch (c.kind) {
            case SQLCOL_Kind::Int: {
                int v = sqlite3_column_int(s, col);
                std::memcpy(field, &v, sizeof v);
                break;
            }
            case SQLCOL_Kind::Real: {
                double v = sqlite3_column_type(s, col) == SQLITE_NULL
                               ? std::numeric_limits<double>::quiet_NaN()
                               : sqlite3_column_double(s, col);
                std::memcpy(field, &v, sizeof v);
                break;
            }
            case SQLCOL_Kind::Text: {
                // The text is fetched before its length because that call may convert the value,
                // and the byte count must be that of the converted text.
                const unsigned char* text = sqlite3_column_text(s, col);
                int len = sqlite3_column_bytes(s, col);
                SQLCOL_CopyText(field, c.width, text ? reinterpret_cast<const char*>(text) : "",
                                text ? size_t(len) : 0);
                break;
            }
            }
            break;
        }
    }
    if (found)
        *found = 1;
    return 0;
}

void SQLCOL_Print(const SQLCOL_Table& t, const void* rec, const char* title)
{
    std::printf("%s:\n", title);
    const char* base = static_cast<const char*>(rec);
    for (size_t i = 0; i < t.count; ++i) {
        const SQLCOL_Column& c = t.columns[i];
        const char* field = base + c.offset;
        switch (c.kind) {
        case SQLCOL_Kind::Int: {
            int v;
            std::memcpy(&v, field, sizeof v);
            std::printf("  %s = %d\n", c.name, v);
            break;
        }
        case SQLCOL_Kind::Real: {
            double v;
            std::memcpy(&v, field, sizeof v);
            std::printf("  %s = %.*f\n", c.name, c.decimals, v);
            break;
        }
        case SQLCOL_Kind::Text:
            std::printf("  %s = \"%.*s\"\n", c.name, int(strnlen(field, c.width)), field);
            break;
        }
    }
}
