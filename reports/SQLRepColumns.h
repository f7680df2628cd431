// Column descriptors of the report records: one table per record names its
// columns in the table's order with how each value is written (integer, REAL
// rounded to a number of decimals, or text of a field width). Inserts, reads
// and trace prints of every table go through them. Used inside reports/ only.
#pragma once

#include <cstddef>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

enum class SQLCOL_Kind { Int, Real, Text };

struct SQLCOL_Column {
    const char* name;   // column and field name
    SQLCOL_Kind kind;
    int decimals;       // Real: digits kept after the point
    size_t offset;      // of the field in the record
    size_t width;       // Text: bytes of the field
};

struct SQLCOL_Table {
    const char* table;
    const SQLCOL_Column* columns;
    size_t count;
};

#define SQLCOL_INT(rec, f) {#f, SQLCOL_Kind::Int, 0, offsetof(rec, f), 0}
#define SQLCOL_REAL(rec, f, d) {#f, SQLCOL_Kind::Real, d, offsetof(rec, f), 0}
#define SQLCOL_TEXT(rec, f) {#f, SQLCOL_Kind::Text, 0, offsetof(rec, f), sizeof(((rec*)nullptr)->f)}

// Inserts the record as a new row naming every described column; *id = the
// new ID. A failure prints "<op>(...): Error <code>, <message>".
int SQLCOL_Insert(sqlite3* db, const SQLCOL_Table& t, const void* rec, int* id, const char* op);
// Reads the row with that ID, copying every column whose name is described
// into its field (texts cut to the width less one on a character boundary).
// *found = 1 when the row exists; without it the record is untouched.
int SQLCOL_Read(sqlite3* db, const SQLCOL_Table& t, int id, void* rec, int* found, const char* op);
// Prints every field, one "  name = value" line each.
void SQLCOL_Print(const SQLCOL_Table& t, const void* rec, const char* title);

// value rounded to decimals as printf("%.*f") writes it; false when not finite.
bool SQLCOL_RoundReal(double value, int decimals, double* out);
// Copies text into a field of width bytes, cut to width - 1 bytes without
// splitting a UTF-8 character.
void SQLCOL_CopyText(char* field, size_t width, const char* text, size_t length);

// One statement with its values bound in order; finalized when destroyed.
// Failures print "<op>(...): Error <code>, <message>" once.
class SQLCOL_Statement {
public:
    SQLCOL_Statement(sqlite3* db, const char* sql, const char* op);
    ~SQLCOL_Statement();
    SQLCOL_Statement(const SQLCOL_Statement&) = delete;
    SQLCOL_Statement& operator=(const SQLCOL_Statement&) = delete;

    SQLCOL_Statement& bind(int value);
    SQLCOL_Statement& bindText(const char* text);
    // SQLITE_ROW, SQLITE_DONE, or the failing code (also a failed prepare or bind).
    int step();
    // Steps to the end: 0 or the failing code.
    int run();
    // Prints the statement with its bound values.
    void print() const;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    const char* op_;
    int rc_ = 0;   // first failure of prepare or bind
    int next_ = 1; // next parameter
};

// Runs a statement without values (CREATE TABLE): 0 or the failing code.
int SQLCOL_Run(sqlite3* db, const char* sql, const char* op);
// UPDATE <table> SET Deleted = deleted WHERE ID = id: 0 or the failing code.
int SQLCOL_SetDeleted(sqlite3* db, const char* table, int id, int deleted, const char* op);

// Runs a one-column integer query with the bound integer param (and text,
// when not null), appending the values in row order. 0 or the failing code.
int SQLCOL_QueryInts(sqlite3* db, const char* sql, int param, const char* text,
                     std::vector<int>* out, const char* op);
