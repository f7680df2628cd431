/*
 * Small helpers for C strings: prefix test, case change, trimming, and checking or replacing
 * characters against an allowed set. Apart from the prefix test and the validation, they edit the
 * caller's buffer in place and never lengthen the text, so no extra room is needed.
 */
#include "foundation/STR.h"

#include <cstdio>
#include <cstring>
#include <string>

const char CONST_ValidFileNameChars[200] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";

// A text shorter than the prefix compares unequal, and an empty prefix matches every text.
bool STR_StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

char* STR_ToUpper(char* text)
{
    if (!text)
        return text;
    // Only ASCII letters change, whatever the locale; other bytes stay as they are.
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');
    return text;
}

char* STR_ToLower(char* text)
{
    if (!text)
        return text;
    for (char* p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
    return text;
}

static bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Strips white space from both ends of text in place. The work copy is as
// long as the text itself, so a text of any length is stripped whole.
static char* stripInPlace(char* text)
{
    if (!text)
        return nullptr;
    const char* start = text;
    while (*start && isWhite(*start))
        ++start;
    // Copied out first because start points into text itself, and memcpy must not be given
    // overlapping ranges.
    std::string rest(start);
    std::memcpy(text, rest.c_str(), rest.size() + 1);
    size_t n = rest.size();
    // Text of white space only is already empty here, and the n > 0 test keeps the index from
    // going below zero.
    while (n > 0 && isWhite(text[n - 1]))
        text[--n] = '\0';
    return text;
}

char* STR_StripLeadingTrailingWS(char* text) { return stripInPlace(text); }
char* strstrip(char* text) { return stripInPlace(text); }

int STR_ReplaceInvalidChar(char* text, const char* allowed, char replacement)
{
    if (!text || !allowed)
        return 0;
    for (char* p = text; *p; ++p)
        if (!std::strchr(allowed, *p))
            *p = replacement;
    return 0;
}

int STR_ValidateString(const char* text, const char* allowed, char* badChar, int* position)
{
    if (badChar)
        *badChar = 0;
    if (position)
        *position = 0;
    if (!text || !allowed)
        return 0;
    // Stops at the first character not allowed: "ab/c" checked against letters gives '/' and
    // position 2. Position 0 can also mean a bad first character, so the return value decides.
    for (int i = 0; text[i]; ++i) {
        if (!std::strchr(allowed, text[i])) {
            if (badChar)
                *badChar = text[i];
            if (position)
                *position = i;
            return 1;
        }
    }
    return 0;
}

void Test_STR_Mis()
{
    char text[100] = "   Sample Text With Blanks   ";
    printf("Orig String={%s}\n", text);
    STR_StripLeadingTrailingWS(text);
    printf("Strip String={%s}\n", text);
    STR_ToUpper(text);
    printf("To Upper String={%s}\n", text);
    STR_ToLower(text);
    printf("To Lower String={%s}\n", text);
}
