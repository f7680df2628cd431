/*
 * Moves whole files into and out of a single cell of a table row, and counts the rows of a table.
 * SQL cannot bind table and column names as parameters, so plainIdentifier checks them before they
 * are joined into the statement's text, while the ID and the file's bytes are bound. Each database
 * call prepares and finalizes a statement of its own on the caller's connection, which stays open,
 * and reports a failure by a trace line and a nonzero result.
 */
#include "reports/DSQLite.h"
#include "platform/DevicePath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Table and column names are the code's own; anything else is refused
// before it could reach a statement.
bool plainIdentifier(const char* name)
{
    if (!name || !*name)
        return false;
    for (const char* p = name; *p; ++p) {
        // Compared by ASCII ranges, so the locale has no say in what counts as a letter.
        const char c = *p;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// write may take fewer bytes than asked: if it takes 6 of 10, p moves on by 6 and the loop comes
// round for the other 4. A call interrupted by a signal is simply repeated.
bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as a failure too, since repeating a write that makes no progress
        // might never end.
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

// A name that passes can be appended to a folder path and still names an entry of that very
// folder.
bool DSQLite_IsBareFileName(const char* name)
{
    return name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// Stores the file's bytes in the cell of an existing row. An id without a row updates nothing,
// which SQLite does not treat as an error, so the result is 0 then as well.
int DSQLite_LoadFileAndStorInDB(sqlite3* db, const char* table, int id, const char* column,
                                const std::string& path)
{
    if (!db || !plainIdentifier(table) || !plainIdentifier(column)) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error, no report or bad table or column name\n");
        return -5;
    }
    FILE* f = std::fopen(platform::devicePath(path).c_str(), "rb");
    if (!f) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error %d, can't open \"%s\"\n", errno,
                    path.c_str());
        return -1;
    }
    struct stat st {};
    // Asked of the open handle, so type and size belong to the file that will be read. The type
    // matters because fopen can open a folder for reading.
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error %d, can't get the size of \"%s\"\n",
                    errno, path.c_str());
        std::fclose(f);
        return -2;
    }
    const size_t size = size_t(st.st_size);
    // malloc(0) may return null, which would pass for lack of memory. The one byte also gives an
    // empty file a non-null pointer to bind, so an empty blob is stored and not NULL.
    void* buffer = std::malloc(size ? size : 1);
    if (!buffer) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error, no memory for %zu bytes\n", size);
        std::fclose(f);
        return -3;
    }
    const size_t got = size ? std::fread(buffer, 1, size, f) : 0;
    std::fclose(f);
    // Fewer bytes than fstat announced, for example from a file cut short meanwhile, must not
    // reach the database as if complete.
    if (got < size) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error, read %zu of %zu bytes\n", got, size);
        std::free(buffer);
        return -4;
    }

    const std::string sql = std::string("UPDATE ") + table + " SET " + column + " = ? WHERE ID = ?";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error %d, in sqlite3_prepare_v2(...)\n", rc);
        sqlite3_finalize(stmt);
        std::free(buffer);
        return -5;
    }
    // SQLITE_STATIC makes SQLite use the buffer without copying it, so the buffer may be freed
    // only after the statement is finalized.
    sqlite3_bind_blob(stmt, 1, buffer, int(size), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, id);
    rc = sqlite3_step(stmt);
    int result = 0;
    if (rc != SQLITE_DONE) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error %d, in sqlite3_step(...)\n", rc);
        result = -6;
    }
    rc = sqlite3_finalize(stmt);
    // After a failed step sqlite3_finalize returns that error again; the test on result keeps the
    // -6 already set.
    if (result == 0 && rc != SQLITE_OK) {
        std::printf("DSQLite_LoadFileAndStorInDB(...): Error %d, in sqlite3_finalize(...)\n", rc);
        result = -7;
    }
    std::free(buffer);
    return result;
}

// Writes the cell to a new file. A file already at path is left untouched and counts as success,
// with its contents not compared. A NULL or empty cell gives an empty file.
int DSQLite_GetAndSaveFileFromDB(sqlite3* db, const char* table, int id, const char* column,
                                 const std::string& path)
{
    if (!db || !plainIdentifier(table) || !plainIdentifier(column)) {
        std::printf("DSQLite_GetAndSaveFileFromDB(...): Error, no report or bad table or column name\n");
        return -1;
    }
    const std::string sql = std::string("SELECT ") + column + " FROM " + table + " WHERE ID = ?";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(stmt, 1, id);
        rc = sqlite3_step(stmt);
    }
    // rc holds either the error of the prepare or the outcome of the step, so this one test covers
    // bad SQL, a failed step and a missing row.
    if (rc != SQLITE_ROW) {
        std::printf("DSQLite_GetAndSaveFileFromDB(...): Error %d, no row %d in %s\n", rc, id, table);
        sqlite3_finalize(stmt);
        return -1;
    }
    // These bytes belong to the statement and are gone once it is finalized, which is why that
    // waits until the file is written.
    const void* bytes = sqlite3_column_blob(stmt, 0);
    const size_t size = size_t(sqlite3_column_bytes(stmt, 0));

    int result = 0;
    const std::string host = platform::devicePath(path);
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EEXIST) {
            std::printf("DSQLite_GetAndSaveFileFromDB(...): Error %d, can't create \"%s\"\n", errno,
                        path.c_str());
            result = -2;
        }
    } else {
        bool ok = size == 0 || writeAll(fd, bytes, size);
        // Some file systems report a failed write only at close, so its result counts too.
        if (::close(fd) != 0)
            ok = false;
        // A partial file must go: left in place, it would make the next call meet EEXIST and
        // report success.
        if (!ok) {
            std::printf("DSQLite_GetAndSaveFileFromDB(...): Error %d, can't write \"%s\"\n", errno,
                        path.c_str());
            ::unlink(host.c_str());
            result = -2;
        }
    }
    sqlite3_finalize(stmt);
    return result;
}

// Returns 0 with the count in *n; on failure *n is not written, and the result is an SQLite code
// or -1.
int DSQLite_GetNumberOfRowsInTable(sqlite3* db, const char* table, int* n)
{
    if (!db || !plainIdentifier(table)) {
        std::printf("DSQLite_GetNumberOfRowsInTable(...) Error, no report or bad table name\n");
        return SQLITE_MISUSE;
    }
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        std::printf("DSQLite_GetNumberOfRowsInTable(...) Error %d, in sqlite3_prepare_v2(...)\n", rc);
        sqlite3_finalize(stmt);
        return rc;
    }
    int result = 0;
    // COUNT(*) yields one row even for an empty table, with the value 0, so getting no row means
    // the step failed.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        *n = sqlite3_column_int(stmt, 0);
    } else {
        std::printf("DSQLite_GetNumberOfRowsInTable(...) Error getting row count\n");
        result = -1;
    }
    sqlite3_reset(stmt);
    sqlite3_finalize(stmt);
    return result;
}
