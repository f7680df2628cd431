/*
 * Formats the version and a fixed build stamp into buffers the caller owns; the one-argument forms
 * pass VER_TextSize to the sized ones.
 */
#include "foundation/Version.h"

#include <cstdio>

char* VER_GetVersionString(char* buffer, size_t size)
{
    std::snprintf(buffer, size, "%d.%d.%d", VER_MAJOR, VER_MINOR, VER_BUILD);
    return buffer;
}

// The release's fixed stamp, not the compiler's, so every build identifies alike.
char* Ver_GetBuildDate(char* buffer, size_t size)
{
    std::snprintf(buffer, size, "%s", "Jul 23 2018");
    return buffer;
}

char* Ver_GetBuildTime(char* buffer, size_t size)
{
    std::snprintf(buffer, size, "%s", "19:32:43");
    return buffer;
}

char* VER_GetVersionString(char* buffer) { return VER_GetVersionString(buffer, VER_TextSize); }
// The date's 11 characters and its terminating zero fill the 12 bytes exactly.
char* Ver_GetBuildDate(char* buffer) { return Ver_GetBuildDate(buffer, VER_TextSize); }
char* Ver_GetBuildTime(char* buffer) { return Ver_GetBuildTime(buffer, VER_TextSize); }
