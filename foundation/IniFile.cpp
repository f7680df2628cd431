#include "foundation/IniFile.h"

#include "foundation/STR.h"
#include "foundation/SettingsFileCore.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

using namespace settingsfile;

namespace {

// Every section header and key line of a file, read once. A lookup searches
// only the first section of a name and takes the first line of a key in it,
// so only those are kept.
class IniIndex {
public:
    void clear()
    {
        sections_.clear();
        current_ = nullptr;
    }

    void add(char* line)
    {
        char section[kLineChars + 1], key[kLineChars + 1], value[kLineChars + 1];
        switch (INI_ParsLine(line, section, key, value)) {
        case 2:
            if (current_)
                current_->endsAtHeader = true;
            {
                auto inserted = sections_.emplace(section, Section());
                current_ = inserted.second ? &inserted.first->second : nullptr;
            }
            break;
        case 3:
            if (current_)
                current_->keys.emplace(key, value);
            break;
        default:
            break;
        }
    }

    int find(const std::string& section, const std::string& key, char* value) const
    {
        auto s = sections_.find(section);
        if (s == sections_.end())
            return -2;
        auto k = s->second.keys.find(key);
        if (k == s->second.keys.end())
            return s->second.endsAtHeader ? -4 : -3;
        copyOut(k->second, value);
        return 0;
    }

private:
    struct Section {
        std::unordered_map<std::string, std::string> keys;
        bool endsAtHeader = false;  // another header follows before the end of the file
    };
    std::unordered_map<std::string, Section> sections_;
    Section* current_ = nullptr;  // the section whose lines are being read, if searchable
};

ReadFile<IniIndex> readFile;
WriteFile writeFile;

}  // namespace

void INI_Initialize()
{
    readFile.close();
    writeFile.close();
}

int INI_OpenReadFile(const char* path) { return readFile.open(path); }

int INI_CloseReadFile()
{
    readFile.close();
    return 0;
}

int INI_GetValue(const char* section, const char* key, char* value)
{
    const std::string s = upperCase(section), k = upperCase(key);
    return readFile.lookup([&](const IniIndex& index) { return index.find(s, k, value); });
}

int INI_GetInt(const char* section, const char* key, int* value)
{
    char text[200];
    return storeNumber(INI_GetValue(section, key, text), text, value);
}

int INI_GetLong(const char* section, const char* key, long* value)
{
    char text[200];
    return storeNumber(INI_GetValue(section, key, text), text, value);
}

int INI_GetDouble(const char* section, const char* key, double* value)
{
    char text[200];
    return storeNumber(INI_GetValue(section, key, text), text, value);
}

int INI_OpenWriteFile(const char* path) { return writeFile.open(path); }

int INI_CloseWriteFile()
{
    return writeFile.close();
}

int INI_WriteSection(const char* section)
{
    const std::string header = std::string("[") + section + "]";
    return writeFile.write(fitsOneLine(header), "\n" + header + "\n");
}

int INI_WriteKeyValue(const char* key, const char* value)
{
    std::string line;
    const bool accepted = composeEntry(key, " = ", value, line);
    return writeFile.write(accepted, line + "\n");
}

int INI_WriteKeyValueInt(const char* key, int value) { return INI_WriteKeyValue(key, std::to_string(value).c_str()); }

int INI_WriteKeyValueLong(const char* key, long value)
{
    return INI_WriteKeyValue(key, std::to_string(value).c_str());
}

int INI_WriteKeyValueDouble(const char* key, double value)
{
    return INI_WriteKeyValue(key, std::to_string(value).c_str());
}

int INI_ParsLine(char* line, char* section, char* key, char* value)
{
    STR_StripLeadingTrailingWS(line);
    const size_t length = std::strlen(line);
    if (length == 0)
        return 0;
    if (isComment(line))
        return 1;
    if (line[0] == '[' && line[length - 1] == ']') {
        copyOut(upperCase(trimmed(std::string(line + 1, std::strcspn(line + 1, "]")))), section);
        return 2;
    }
    std::string k, v;
    if (!parseEntry(line, k, v))
        return -1;
    copyOut(k, key);
    copyOut(v, value);
    return 3;
}

static const char* const kTestFile = "/TestFiles/TestWR.INI";

void Test_INI_MakeFile()
{
    int rc = INI_OpenWriteFile(kTestFile);
    printf("Test_INI_MakeFile(): Open %s, Result = %d\n", kTestFile, rc);
    if (rc != 0)
        return;
    INI_WriteSection("Section1");
    INI_WriteKeyValue("Text1", "Hello World");
    INI_WriteKeyValueInt("Int1", 1234);
    INI_WriteKeyValueDouble("Real1", 55.987);
    INI_WriteSection("Section2");
    INI_WriteKeyValue("Text2", "Second Text");
    INI_WriteKeyValueInt("Int2", -5);
    INI_WriteKeyValueDouble("Real2", 0.25);
    INI_CloseWriteFile();
}

void Test_INI_GetValue()
{
    int rc = INI_OpenReadFile(kTestFile);
    printf("Test_INI_GetValue(): Open %s, Result = %d\n", kTestFile, rc);
    if (rc != 0)
        return;
    const char* const keys[][2] = {{"Section1", "Text1"}, {"Section1", "Int1"}, {"Section1", "Real1"},
                                   {"Section2", "Text2"}, {"Section2", "Int2"}, {"Section2", "Real2"},
                                   {"Section2", "Missing"}, {"Missing", "Text1"}};
    for (const auto& k : keys) {
        char value[200] = "";
        rc = INI_GetValue(k[0], k[1], value);
        printf("[%s] %s: Result = %d, Value = %s\n", k[0], k[1], rc, value);
    }
    INI_CloseReadFile();
}

void Test_INI_ParsLine()
{
    const char* const lines[] = {"[Section1]", "Key = Value", "# comment", "// comment", "no equal sign"};
    for (const char* sample : lines) {
        char line[200], section[200], key[200], value[200];
        std::snprintf(line, sizeof line, "%s", sample);
        printf("Line {%s}: Type = %d\n", sample, INI_ParsLine(line, section, key, value));
    }
}
