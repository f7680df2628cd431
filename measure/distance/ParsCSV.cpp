/*
 * Reads comma-separated text through one module-wide file pointer and one static line buffer. A
 * caller opens a file, fetches lines until the result is not 0 and closes it before opening the
 * next; each fetch overwrites the text behind the fields handed out before.
 */
#include "measure/distance/ParsCSV.h"

#include "platform/DevicePath.h"

#include <cstring>

bool PARSCSV_ReadFileOpen = false;
bool PARSCSV_WriteFileOpen = false;
FILE* PARSCSV_in = nullptr;

namespace {

char g_line[PARSCSV_LineSize];

}  // namespace

int PARSCSV_Initialize()
{
    PARSCSV_ReadFileOpen = false;
    PARSCSV_WriteFileOpen = false;
    return 0;
}

int PARSCSV_OpenReadFile(const char* path)
{
    // Opening over an open file would lose the only pointer to it.
    if (PARSCSV_ReadFileOpen)
        return -2;
    PARSCSV_in = std::fopen(platform::devicePath(path).c_str(), "r");
    if (!PARSCSV_in)
        return -1;
    std::rewind(PARSCSV_in);
    PARSCSV_ReadFileOpen = true;
    return 0;
}

int PARSCSV_CloseReadFile()
{
    if (PARSCSV_ReadFileOpen && PARSCSV_in)
        std::fclose(PARSCSV_in);
    PARSCSV_in = nullptr;
    PARSCSV_ReadFileOpen = false;
    return 0;
}

int PARSCSV_GetNextLineAndParsLine(int* count, char** fields)
{
    if (!PARSCSV_ReadFileOpen || !PARSCSV_in)
        return -10;
    if (!std::fgets(g_line, sizeof g_line, PARSCSV_in))
        return -2;
    PARSCSV_ParsLine(g_line, count, fields);
    return 0;
}

int PARSCSV_ParsLine(char* line, int* count, char** fields)
{
    *count = 0;
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = '\0';
    char* p = line;
    while (*p == ' ')
        ++p;
    // Empty columns vanish: "a,,b" gives two fields, so b moves up to index 1. A leading comma
    // does give an empty first field.
    while (*p != '\0' && *count < PARSCSV_MaxFields) {
        fields[(*count)++] = p;
        while (*p != '\0' && *p != ',')
            ++p;
        while (*p == ',')
            *p++ = '\0';
    }
    return *count;
}
