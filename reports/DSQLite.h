// Files in and out of a report's BLOB cells, and row counts.
// Paths are device paths; table and column names are the code's own.
#pragma once

#include <string>

struct sqlite3;

// Stores the whole file at path into column of row id of table. 0, or -1 the
// file cannot be opened, -2 its size cannot be read, -3 no memory, -4 fewer
// bytes read than its size, -5 the update cannot be prepared, -6 it does not
// complete, -7 finalizing it fails. No row with that ID is no failure.
int DSQLite_LoadFileAndStorInDB(sqlite3* db, const char* table, int id, const char* column,
                                const std::string& path);

// Writes the cell column of row id of table into a new file at path (created
// exclusively, mode 0600). 0, also when a file of that name exists (it is
// left alone); -1 when the row cannot be read; -2 when the file cannot be
// created or written (no partial file is left).
int DSQLite_GetAndSaveFileFromDB(sqlite3* db, const char* table, int id, const char* column,
                                 const std::string& path);

// *n = number of rows of table. 0, SQLite's code when the query cannot be
// prepared, -1 when it yields no row.
int DSQLite_GetNumberOfRowsInTable(sqlite3* db, const char* table, int* n);

// True when name can be joined to a folder: not empty, no "/", not "." or "..".
bool DSQLite_IsBareFileName(const char* name);
