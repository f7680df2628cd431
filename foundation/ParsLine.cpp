/*
 * Splits server replies into words and requests into a verb and an argument. Both parsers change
 * the caller's text, so it must be writable. The words point into one shared array that the next
 * PARS_ParsLine call overwrites from its start.
 */
#include "foundation/ParsLine.h"

#include <cstring>
#include <string_view>

int PARS_argc = 0;
char* PARS_argv[PARS_MaxWords];
char PARS_argArray[PARS_ArgArraySize];

static bool isSeparator(char c) { return c == ' ' || c == '\n'; }

int PARS_ParsLine(char* text, int* count, char** words)
{
    // The last byte of the area stays zero: a word that no longer fits
    // points there, so no stored pointer ever refers to stale text.
    const size_t capacity = sizeof PARS_argArray - 1;
    PARS_argArray[capacity] = '\0';
    size_t used = 0;
    int n = 0;
    char* p = text;
    while (p && *p) {
        while (isSeparator(*p))
            ++p;
        if (!*p)
            break;
        char* start = p;
        while (*p && !isSeparator(*p))
            ++p;
        // Ends the word for strlen and steps past the separator; at the end of the text p stays on
        // the zero, which stops the loop.
        if (*p)
            *p++ = '\0';
        if (n < PARS_MaxWords) {
            size_t len = std::strlen(start);
            if (used + len + 1 <= capacity) {
                std::memcpy(PARS_argArray + used, start, len + 1);
                words[n] = PARS_argArray + used;
                used += len + 1;
            } else {
                // The word reads as empty. used stays put, so a shorter word after it may still
                // fit.
                words[n] = PARS_argArray + capacity;
            }
        }
        // Counts unstored words too: 60 words give 60 with 50 pointers, so loops over words must
        // stop at PARS_MaxWords.
        ++n;
    }
    *count = n;
    return n;
}

int PARS_RemoveLeadingTrailingWS(char* text)
{
    char* begin = text;
    // begin only bounds the trimming, so a text of nothing but blanks stays unchanged.
    while (*begin == ' ')
        ++begin;
    size_t len = std::strlen(begin);
    while (len > 0 && begin[len - 1] == ' ')
        begin[--len] = '\0';
    return 0;
}

int PARS_SQLParsRequest(char* text, int* verb, char* argument)
{
    return PARS_SQLParsRequest(text, verb, argument, std::strlen(text) + 1);
}

int PARS_SQLParsRequest(char* text, int* verb, char* argument, size_t size)
{
    PARS_RemoveLeadingTrailingWS(text);
    const char* colon = std::strchr(text, ':');
    if (!colon || colon - text > 20)
        return 101;
    static const char* const verbs[] = {"get", "set", "do", "raw"};
    std::string_view name(text, size_t(colon - text));
    *verb = 5;
    for (int i = 0; i < 4; ++i)
        if (name == verbs[i])
            *verb = i + 1;
    if (*verb == 5)
        return 102;
    const size_t length = std::strlen(colon + 1);  // trailing blanks are already gone
    // The terminator needs a byte as well: a size of 4 takes three characters.
    if (length >= size) {
        if (size > 0)
            argument[0] = '\0';
        return 103;
    }
    std::memcpy(argument, colon + 1, length + 1);
    return 0;
}
