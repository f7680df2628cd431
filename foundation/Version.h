// Software version and build stamp shown by the about box and sent in the
// identity reply.
#pragma once

#include <cstddef>

#define VER_MAJOR 5
#define VER_MINOR 0
#define VER_BUILD 22

// Bytes every text below fits in, its terminating zero included.
enum { VER_TextSize = 12 };

// Each writes its text into buffer, a buffer of size bytes, cut to fit (always
// zero-terminated; nothing is written when size is 0), and returns buffer.
char* VER_GetVersionString(char* buffer, size_t size);
char* Ver_GetBuildDate(char* buffer, size_t size);
char* Ver_GetBuildTime(char* buffer, size_t size);
// The same into a buffer of at least VER_TextSize bytes.
char* VER_GetVersionString(char* buffer);
char* Ver_GetBuildDate(char* buffer);
char* Ver_GetBuildTime(char* buffer);
