// Flat key/value files: "key=value" lines without sections (the network
// settings file). The same entry syntax and codes as the sectioned files
// (IniFile.h), with a read file and a write file of their own, so a flat file
// and a sectioned file can be open at once.
//
// Line types returned by DKV_ParsLine: 0 empty, 1 comment ("#" or "//"),
// 2 key and value, -1 anything else.
#pragma once

#include <cstddef>

// Closes the read file and discards a write file this thread left open (its
// new contents go; the file keeps what it held). Returns 0.
int DKV_Initialize();

int DKV_OpenReadFile(const char* path);
int DKV_CloseReadFile();
// Copies the value of the first line with the key into value, a buffer of
// size bytes. 0 found, -2 the file has no such key, -10 no read file open, -5
// the value does not fit (value then holds "").
int DKV_GetValue(const char* key, char* value, size_t size);
// The same into a buffer of at least 200 bytes (every value fits).
int DKV_GetValue(const char* key, char* value);
// The same, converted; the target is changed only when the code is 0. A whole
// number beyond the target's range gives the nearest end of it.
int DKV_GetInt(const char* key, int* value);
int DKV_GetLong(const char* key, long* value);
int DKV_GetDouble(const char* key, double* value);

// Write sessions belong to a thread as in IniFile.h.
int DKV_OpenWriteFile(const char* path);
// 0; -1 when an entry was refused or a write, the flush or the close failed
// (the previous file stays).
int DKV_CloseWriteFile();
// "%s=%s\n". A value that would not read back bare is written in quotes.
// -10 no write file, -1 the write failed or the entry cannot be written as
// one line that reads back whole (nothing is written then; see IniFile.h).
int DKV_WriteKeyValue(const char* key, const char* value);
int DKV_WriteKeyValueInt(const char* key, int value);        // "%d"
int DKV_WriteKeyValueLong(const char* key, long value);      // "%ld"
int DKV_WriteKeyValueDouble(const char* key, double value);  // "%f"

// Strips line in place and classifies it; a key line fills key and value,
// each of which must hold the line.
int DKV_ParsLine(char* line, char* key, char* value);
