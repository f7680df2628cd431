// Software version and build stamp shown by the about box and sent in the
// identity reply.
#pragma once

#define VER_MAJOR 5
#define VER_MINOR 0
#define VER_BUILD 22

char* VER_GetVersionString(char* buffer);
char* Ver_GetBuildDate(char* buffer);
char* Ver_GetBuildTime(char* buffer);
