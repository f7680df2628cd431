/*
 * Keeps one read file and one write file for flat key/value text and passes the calls on to them.
 * Numbers travel as text: the typed getters look the value up and convert it, and the typed
 * writers format it and use the common entry writer. Since the two files are shared by all
 * callers, an open must be paired with its close.
 */
#include "foundation/DKeyValueFile.h"

#include "foundation/STR.h"
#include "foundation/SettingsFileCore.h"

#include <string>

using namespace settingsfile;

namespace {

ReadFile dkvReadFile(false);
WriteFile dkvWriteFile;

}  // namespace

int DKV_Initialize()
{
    dkvReadFile.close();
    // Discarding instead of closing keeps a half-written session from replacing the previous file.
    dkvWriteFile.discard();
    return 0;
}

int DKV_OpenReadFile(const char* path) { return dkvReadFile.open(path); }

int DKV_CloseReadFile()
{
    dkvReadFile.close();
    return 0;
}

int DKV_GetValue(const char* key, char* value, size_t size)
{
    // Flat files have no sections, so the section name is empty.
    return dkvReadFile.lookup("", key, value, size);
}

int DKV_GetValue(const char* key, char* value)
{
    return DKV_GetValue(key, value, 200);
}

int DKV_GetInt(const char* key, int* value)
{
    char text[200];
    // The lookup runs before storeNumber is entered, so text is filled by then; its code goes
    // along so that a failed lookup leaves the target alone.
    return storeNumber(DKV_GetValue(key, text, sizeof text), text, value);
}

int DKV_GetLong(const char* key, long* value)
{
    char text[200];
    return storeNumber(DKV_GetValue(key, text, sizeof text), text, value);
}

int DKV_GetDouble(const char* key, double* value)
{
    char text[200];
    return storeNumber(DKV_GetValue(key, text, sizeof text), text, value);
}

int DKV_OpenWriteFile(const char* path) { return dkvWriteFile.open(path); }

int DKV_CloseWriteFile()
{
    return dkvWriteFile.close();
}

int DKV_WriteKeyValue(const char* key, const char* value)
{
    // An empty value reads back as a missing key, and the readers of these
    // files keep what the field held then: it is refused.
    std::string line;
    const bool accepted = *value && composeEntry(key, "=", value, line);
    // A refused entry is still passed on, marked as not accepted, so that the session records it
    // and the later close reports -1.
    return dkvWriteFile.write(accepted, line + "\n");
}

int DKV_WriteKeyValueInt(const char* key, int value) { return DKV_WriteKeyValue(key, numberText(value).c_str()); }

int DKV_WriteKeyValueLong(const char* key, long value)
{
    return DKV_WriteKeyValue(key, numberText(value).c_str());
}

int DKV_WriteKeyValueDouble(const char* key, double value)
{
    return DKV_WriteKeyValue(key, numberText(value).c_str());
}

int DKV_ParsLine(char* line, char* key, char* value)
{
    // The caller's line is changed in place, so it must be writable.
    STR_StripLeadingTrailingWS(line);
    const LineParts parts = classify(line, false);
    switch (parts.kind) {
    case LineParts::Empty:
        return 0;
    case LineParts::Comment:
        return 1;
    case LineParts::Entry:
        copyParts(parts, key, value);
        return 2;
    default:
        return -1;
    }
}
