/*
 * Reads and writes sectioned settings files through two objects shared by all the free functions,
 * so callers open, use and close without holding a handle. Reads look a text up by section and
 * key, and the number getters convert that text afterwards. Writes build a line, judge whether it
 * may be written and pass both the verdict and the line to the write object. The checks that write
 * nothing use the same separator as the writer, so both judge the same line.
 */
#include "foundation/IniFile.h"

#include "foundation/STR.h"
#include "foundation/SettingsFileCore.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace settingsfile;

namespace {

ReadFile iniReadFile(true);
WriteFile iniWriteFile;

// Between a key and its value.
const char* const kSeparator = " = ";

}  // namespace

void INI_Initialize()
{
    iniReadFile.close();
    iniWriteFile.discard();
}

int INI_OpenReadFile(const char* path) { return iniReadFile.open(path); }

int INI_CloseReadFile()
{
    iniReadFile.close();
    return 0;
}

int INI_GetValue(const char* section, const char* key, char* value, size_t size)
{
    return iniReadFile.lookup(section, key, value, size);
}

int INI_GetValue(const char* section, const char* key, char* value)
{
    return INI_GetValue(section, key, value, 200);
}

int INI_GetText(const char* section, const char* key, char* value, size_t size)
{
    // The last argument is the one difference from INI_GetValue: it lets a key with nothing after
    // the "=" count as found.
    return iniReadFile.lookup(section, key, value, size, true);
}

int INI_GetInt(const char* section, const char* key, int* value)
{
    char text[200];
    // The lookup's code goes in with the text because text is not initialised here: after a failed
    // lookup it may hold nothing to convert, and the caller's number has to stay as it was.
    return storeNumber(INI_GetValue(section, key, text, sizeof text), text, value);
}

int INI_GetLong(const char* section, const char* key, long* value)
{
    char text[200];
    return storeNumber(INI_GetValue(section, key, text, sizeof text), text, value);
}

int INI_GetDouble(const char* section, const char* key, double* value)
{
    char text[200];
    return storeNumber(INI_GetValue(section, key, text, sizeof text), text, value);
}

int INI_OpenWriteFile(const char* path) { return iniWriteFile.open(path); }

int INI_CloseWriteFile()
{
    return iniWriteFile.close();
}

int INI_WriteSection(const char* section)
{
    // section must not be null: it is joined into the header before isWritableName gets to judge
    // it.
    const std::string header = std::string("[") + section + "]";
    // The verdict is handed to write instead of being returned early, so that a refused name also
    // counts against the session and INI_CloseWriteFile keeps the previous file. The length is
    // judged on the header alone, without its line feeds.
    return iniWriteFile.write(isWritableName(section) && fitsOneLine(header), "\n" + header + "\n");
}

int INI_WriteKeyValue(const char* key, const char* value)
{
    std::string line;
    const bool accepted = composeEntry(key, kSeparator, value, line);
    return iniWriteFile.write(accepted, line + "\n");
}

int INI_WriteKeyValueInt(const char* key, int value) { return INI_WriteKeyValue(key, numberText(value).c_str()); }

int INI_WriteKeyValueLong(const char* key, long value)
{
    return INI_WriteKeyValue(key, numberText(value).c_str());
}

int INI_WriteKeyValueDouble(const char* key, double value)
{
    return INI_WriteKeyValue(key, numberText(value).c_str());
}

bool INI_DoubleWritable(const char* key, double value)
{
    std::string line;
    // Composes the line just as the write would and drops it, so no file needs to be open.
    return composeEntry(key, kSeparator, numberText(value).c_str(), line);
}

bool INI_TextWritable(const char* key, const char* value)
{
    return textHeld(key, kSeparator, value);
}

INI_TextFault INI_TextRefusal(const char* key, const char* value, int* room)
{
    size_t chars = 0;
    const TextFault fault = textFault(key, kSeparator, value, &chars);
    *room = int(chars);
    // There is no default on purpose of the flow below: TextFault::Other leaves the switch and
    // ends as INI_TextOther.
    switch (fault) {
    case TextFault::None: return INI_TextHeld;
    case TextFault::OuterBlank: return INI_TextOuterBlank;
    case TextFault::QuotesWithComment: return INI_TextQuotesWithComment;
    case TextFault::QuotesFirst: return INI_TextQuotesFirst;
    case TextFault::TooLong: return INI_TextTooLong;
    case TextFault::Other: break;
    }
    return INI_TextOther;
}

int INI_ParsLine(char* line, char* section, char* key, char* value)
{
    // Comes before classify so that blanks around the line, as in "  [A]  ", do not affect its
    // type. The caller's buffer is changed whatever the type turns out to be.
    STR_StripLeadingTrailingWS(line);
    const LineParts parts = classify(line, true);
    switch (parts.kind) {
    case LineParts::Empty:
        return 0;
    case LineParts::Comment:
        return 1;
    case LineParts::Section:
        // A header leaves key alone and an entry leaves section alone, so a caller that passes the
        // same buffers line after line still has the section name when its entries arrive.
        copyParts(parts, section, value);
        return 2;
    case LineParts::Entry:
        copyParts(parts, key, value);
        return 3;
    default:
        return -1;
    }
}

static const char* const kTestFile = "/TestFiles/TestWR.INI";

// Has to run before Test_INI_GetValue, which reads the file made here.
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
    // The last two pairs are absent from the file: Section2 is its last section, so the missing
    // key gives -3, and the missing section gives -2.
    const char* const keys[][2] = {{"Section1", "Text1"}, {"Section1", "Int1"}, {"Section1", "Real1"},
                                   {"Section2", "Text2"}, {"Section2", "Int2"}, {"Section2", "Real2"},
                                   {"Section2", "Missing"}, {"Missing", "Text1"}};
    for (const auto& k : keys) {
        // Cleared on each turn so that a failed lookup does not print the value of the pair
        // before.
        char value[200] = "";
        rc = INI_GetValue(k[0], k[1], value);
        printf("[%s] %s: Result = %d, Value = %s\n", k[0], k[1], rc, value);
    }
    INI_CloseReadFile();
}

void Test_INI_ParsLine()
{
    // The expected types are 2, 3, 1, 1 and -1, in this order.
    const char* const lines[] = {"[Section1]", "Key = Value", "# comment", "// comment", "no equal sign"};
    for (const char* sample : lines) {
        char line[200], section[200], key[200], value[200];
        // INI_ParsLine strips its line in place, so it gets a writable copy and not the literal.
        std::snprintf(line, sizeof line, "%s", sample);
        printf("Line {%s}: Type = %d\n", sample, INI_ParsLine(line, section, key, value));
    }
}
