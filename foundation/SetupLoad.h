// What the screens' set-up loaders share. A key of the open state file
// (foundation/IniFile.h) is taken only when the field's own keypad or remote
// setter would take its value; a value that is refused, or is not one finite
// number that the file can hold again under its key (INI_DoubleWritable), is
// skipped like a missing key and leaves the field as it was, with the trace
// line "<who>::LoadSetUpData(): <key> refused". Every check compares the
// number as written, before it is converted to the field's type. A text
// value is refused the same way when the file could not hold it again
// (INI_TextWritable).
#pragma once

#include <functional>
#include <string>

// Return codes of the loads: taken, missing, refused.
enum { SETUP_TAKEN = 0, SETUP_MISSING = -1, SETUP_REFUSED = -2 };

// The key's value as one finite number that the file can hold again:
// SETUP_TAKEN (value set), else SETUP_MISSING (not there, or no file) or
// SETUP_REFUSED.
int SETUP_ReadNumber(const char* section, const char* key, double* value);
// A real field, taken when allowed(value).
int SETUP_LoadReal(const char* who, const char* section, const char* key,
                   const std::function<bool(double)>& allowed, double* field);
// A whole-number field: a number within the range of an int that allowed
// takes as written is then cut to a whole one, as the keypads cut what they
// are given. A number beyond an int is refused before allowed sees it.
int SETUP_LoadWhole(const char* who, const char* section, const char* key,
                    const std::function<bool(double)>& allowed, int* field);
// Two keys that make one range, such as a start and an end: a missing key
// stands for its field's value, and both fields are taken when
// allowed(low, high), else neither (each key that is there is refused).
// SETUP_MISSING only when both keys are missing.
int SETUP_LoadRange(const char* who, const char* section, const char* lowKey, const char* highKey,
                    const std::function<bool(double, double)>& allowed, double* low, double* high);
// A text field: the key's value as read (INI_GetText: a key with nothing
// after the "=" is the empty text), taken when the file can hold it again
// under its key (a value the reader takes whole may be too long for the
// writer's line, which has blanks around the "=" and may need quotes); else
// refused, the field left as it was.
int SETUP_LoadText(const char* who, const char* section, const char* key, std::string* field);
