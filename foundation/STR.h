// In-place text edits and the check of user file names.
#pragma once

// The characters allowed in names that the user gives to reports, set-up files
// and snapshots, followed by zero bytes.
extern const char CONST_ValidFileNameChars[200];

#include <string>

// Whether text begins with prefix.
bool STR_StartsWith(const std::string& text, const char* prefix);

char* STR_ToUpper(char* text);
char* STR_ToLower(char* text);
// Removes white space from both ends, moving the rest to the start of the buffer.
char* STR_StripLeadingTrailingWS(char* text);
char* strstrip(char* text);
// Replaces every byte not in allowed by replacement. Returns 0.
int STR_ReplaceInvalidChar(char* text, const char* allowed, char replacement);
// 0 when every byte of text is in allowed (badChar and position set to 0);
// otherwise 1 with the first bad byte and its zero-based position.
int STR_ValidateString(const char* text, const char* allowed, char* badChar, int* position);

void Test_STR_Mis();
