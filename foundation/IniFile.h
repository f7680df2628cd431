// Sectioned settings files: "[Section]" headers followed by "key = value"
// lines. Used for the global settings, the set-up state files and the distance
// calibration sections.
//
// The process has one file open for reading and one open for writing at a
// time. Paths are device paths. Codes: 0 success, -2 a file is already open,
// -1 a file cannot be opened (or a write failed or was refused), -10 no file
// is open. Section and key names are matched without regard to case; values
// keep their case and lose the white space around them.
//
// Line types returned by INI_ParsLine: 0 empty, 1 comment ("#" or "//"),
// 2 section header, 3 key and value, -1 anything else.
#pragma once

#include <cstddef>

// Closes the read file and discards a write file this thread left open (its
// new contents go; the file keeps what it held).
void INI_Initialize();

int INI_OpenReadFile(const char* path);
int INI_CloseReadFile();
// Copies the value of the first line with the key in the first section of that
// name into value, a buffer of size bytes. 0 found, -10 no read file, -2 no such
// section, -3 the file ended inside the section without the key, -4 the next
// section header came first, -5 the value does not fit (value then holds "").
int INI_GetValue(const char* section, const char* key, char* value, size_t size);
// The same into a buffer of at least 200 bytes (every value fits).
int INI_GetValue(const char* section, const char* key, char* value);
// The same for a text the writer may have written empty: a key with nothing
// after the "=" is found as the empty text (0), where INI_GetValue finds no
// key. The first line of the key counts, with a value or without.
int INI_GetText(const char* section, const char* key, char* value, size_t size);
// The same, converted; the target is changed only when the code is 0. A whole
// number beyond the target's range gives the nearest end of it.
int INI_GetInt(const char* section, const char* key, int* value);
int INI_GetLong(const char* section, const char* key, long* value);
int INI_GetDouble(const char* section, const char* key, double* value);

// A write session belongs to the thread that opens it until it closes it: a
// second thread's open waits for the close, and writes from a thread without a
// session get -10. Opening again on the same thread gives -2.
int INI_OpenWriteFile(const char* path);
// 0; -1 when an entry was refused or a write, the flush or the close failed:
// the file then keeps its previous contents (a new file is written beside it
// and replaces it only once it is stored whole).
int INI_CloseWriteFile();
// "\n[%s]\n". -10 no write file, -1 the write failed or the name would not
// read back (empty, blank at either end, holding "=" or "]", starting with "#"
// or "//", or longer than a reader takes in one line).
int INI_WriteSection(const char* section);
// "%s = %s\n". A value that would not read back bare is written in quotes;
// an empty value as "%s = \n", which INI_GetText reads back as the empty text.
// -10 no write file, -1 the write failed or the entry cannot be written as
// one line that reads back whole (nothing is written then): a key that would
// not read back (as a section name, or starting with "["), a line feed,
// longer than one line, a value holding both quote characters and "#" or ";".
// Numbers are written in the C locale.
int INI_WriteKeyValue(const char* key, const char* value);
int INI_WriteKeyValueInt(const char* key, int value);        // "%d"
int INI_WriteKeyValueLong(const char* key, long value);      // "%ld"
int INI_WriteKeyValueDouble(const char* key, double value);  // "%f"
// Whether INI_WriteKeyValueDouble(key, value) would write its entry: "%f" of
// a large number makes a line too long to read back whole.
bool INI_DoubleWritable(const char* key, double value);
// Whether INI_WriteKeyValue(key, value) would write its entry, to read back
// (INI_GetText) as value, character for character: not too long for the
// writer's line (a value read whole from a line without the blanks around the
// "=", or without the quotes the writer adds, may be), not both quote
// characters with "#" or ";", no line feed, no blank at either end. The empty
// text is held. Whoever takes a text in for the file checks it with this.
bool INI_TextWritable(const char* key, const char* value);
// Why INI_TextWritable(key, value) refuses value: the first rule it breaks
// (TextFault in foundation/SettingsFileCore.h), as INI_TextOuterBlank and
// the others below; INI_TextHeld when it is taken. *room: how many
// characters a value like it may have.
enum INI_TextFault { INI_TextHeld, INI_TextOuterBlank, INI_TextQuotesWithComment, INI_TextQuotesFirst,
                     INI_TextTooLong, INI_TextOther };
INI_TextFault INI_TextRefusal(const char* key, const char* value, int* room);

// Strips line in place and classifies it. A header fills section, a key line
// key and value; each buffer must hold the line.
int INI_ParsLine(char* line, char* section, char* key, char* value);

// Self-tests that nothing calls: write "/TestFiles/TestWR.INI", read it back, and
// classify sample lines, printing what they find.
void Test_INI_MakeFile();
void Test_INI_GetValue();
void Test_INI_ParsLine();
