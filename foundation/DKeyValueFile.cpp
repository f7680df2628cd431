#include "foundation/DKeyValueFile.h"

#include "foundation/STR.h"
#include "foundation/SettingsFileCore.h"

#include <string>
#include <unordered_map>

using namespace settingsfile;

namespace {

// The first value of every key of a file, read once.
class DkvIndex {
public:
    void clear() { keys_.clear(); }

    void add(char* line)
    {
        char key[kLineChars + 1], value[kLineChars + 1];
        if (DKV_ParsLine(line, key, value) == 2)
            keys_.emplace(key, value);
    }

    int find(const std::string& key, char* value) const
    {
        auto k = keys_.find(key);
        if (k == keys_.end())
            return -2;
        copyOut(k->second, value);
        return 0;
    }

private:
    std::unordered_map<std::string, std::string> keys_;
};

ReadFile<DkvIndex> readFile;
WriteFile writeFile;

}  // namespace

int DKV_Initialize()
{
    readFile.close();
    writeFile.close();
    return 0;
}

int DKV_OpenReadFile(const char* path) { return readFile.open(path); }

int DKV_CloseReadFile()
{
    readFile.close();
    return 0;
}

int DKV_GetValue(const char* key, char* value)
{
    const std::string k = upperCase(key);
    return readFile.lookup([&](const DkvIndex& index) { return index.find(k, value); });
}

int DKV_GetInt(const char* key, int* value)
{
    char text[200];
    return storeNumber(DKV_GetValue(key, text), text, value);
}

int DKV_GetLong(const char* key, long* value)
{
    char text[200];
    return storeNumber(DKV_GetValue(key, text), text, value);
}

int DKV_GetDouble(const char* key, double* value)
{
    char text[200];
    return storeNumber(DKV_GetValue(key, text), text, value);
}

int DKV_OpenWriteFile(const char* path) { return writeFile.open(path); }

int DKV_CloseWriteFile()
{
    return writeFile.close();
}

int DKV_WriteKeyValue(const char* key, const char* value)
{
    std::string line;
    const bool accepted = composeEntry(key, "=", value, line);
    return writeFile.write(accepted, line + "\n");
}

int DKV_WriteKeyValueInt(const char* key, int value) { return DKV_WriteKeyValue(key, std::to_string(value).c_str()); }

int DKV_WriteKeyValueLong(const char* key, long value)
{
    return DKV_WriteKeyValue(key, std::to_string(value).c_str());
}

int DKV_WriteKeyValueDouble(const char* key, double value)
{
    return DKV_WriteKeyValue(key, std::to_string(value).c_str());
}

int DKV_ParsLine(char* line, char* key, char* value)
{
    STR_StripLeadingTrailingWS(line);
    if (!*line)
        return 0;
    if (isComment(line))
        return 1;
    std::string k, v;
    if (!parseEntry(line, k, v))
        return -1;
    copyOut(k, key);
    copyOut(v, value);
    return 2;
}
