// A small comma-separated line reader: one read file at a time, lines read
// into the module's buffer of PARSCSV_LineSize characters (a longer line
// continues as the next line) and split in place into at most
// PARSCSV_MaxFields fields. The field pointers a read returns point into that
// buffer and stay valid until the next read. GUI thread only.
#pragma once

#include <cstdio>

enum {
    PARSCSV_LineSize = 1000,  // at most 999 characters per read
    PARSCSV_MaxFields = 100,  // the size of the callers' field arrays
};

extern bool PARSCSV_ReadFileOpen;
extern bool PARSCSV_WriteFileOpen;  // no write function uses it
extern FILE* PARSCSV_in;

// Clears both open flags; 0.
int PARSCSV_Initialize();
// Opens a file (a device path) for reading at its start: 0; -2 while a read
// file is open; -1 when it cannot be opened.
int PARSCSV_OpenReadFile(const char* path);
// Closes the read file when one is open; 0.
int PARSCSV_CloseReadFile();
// Reads the next line and splits it into fields: 0; -10 without an open
// file; -2 at the end of the file or on a read error.
int PARSCSV_GetNextLineAndParsLine(int* count, char** fields);
// Splits a line in place: line ends removed at the end, blanks skipped at the
// start, fields separated by runs of commas (blanks around a comma stay in
// the fields). Returns the number of fields, also stored in *count.
int PARSCSV_ParsLine(char* line, int* count, char** fields);
