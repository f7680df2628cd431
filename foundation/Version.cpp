#include "foundation/Version.h"

#include <cstdio>
#include <cstring>

char* VER_GetVersionString(char* buffer)
{
    sprintf(buffer, "%d.%d.%d", VER_MAJOR, VER_MINOR, VER_BUILD);
    return buffer;
}

// The release's fixed stamp, not the compiler's, so every build identifies alike.
char* Ver_GetBuildDate(char* buffer)
{
    strcpy(buffer, "Jul 23 2018");
    return buffer;
}

char* Ver_GetBuildTime(char* buffer)
{
    strcpy(buffer, "19:32:43");
    return buffer;
}
