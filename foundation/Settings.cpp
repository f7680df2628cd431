/*
 * Keeps one record of instrument-wide choices in memory and moves it to and from a sectioned text
 * file through the INI_ calls. Saving writes the fields one by one in a write session, whose close
 * decides whether the old file is replaced. Loading looks each field up by key, so the order of
 * lines in the file does not matter, and puts a fallback in a field whose lookup fails. When the
 * file is missing, loading calls saving to create it from the fields in memory.
 */
#include "foundation/Settings.h"

#include "foundation/IniFile.h"
#include "platform/FileOps.h"

#include <cstdio>

static const char* const kSettingsFile = "/pim/setups/global.settings";
static const char* const kGlobalSection = "Global";

// These texts reach the file when LoadSettings finds none. They are not its fallbacks for a
// missing key: an absent "LastOperator" loads as empty, not "None".
Settings::Settings()
    : Rev(1), DistanceUnits(1), VSWR_Units(1), TimeFormat(1), DateFormat(1), DefaultSetupFile("Testing123.setup"),
      LastOperator("None"), LastSiteName("None"), LastTechName("None")
{
}

int Settings::SaveSettings()
{
    INI_Initialize();
    if (INI_OpenWriteFile(kSettingsFile) != 0) {
        puts("Error !!!: Settings::SaveSettings(), Error -1");
        return -1;
    }
    int code = 0;
    // The chain stops at the first refused write, and its code survives the close below. If
    // "DistanceUnits" is refused, code is -3 and nothing from "VSWR_Units" on is tried.
    if (INI_WriteSection(kGlobalSection) != 0)
        code = -2;
    else if (INI_WriteKeyValueInt("Rev", Rev) != 0 || INI_WriteKeyValueInt("DistanceUnits", DistanceUnits) != 0 ||
             INI_WriteKeyValueInt("VSWR_Units", VSWR_Units) != 0)
        code = -3;
    else if (INI_WriteKeyValueInt("TimeFormat", TimeFormat) != 0)
        code = -4;
    else if (INI_WriteKeyValueInt("DateFormat", DateFormat) != 0)
        code = -5;
    else if (INI_WriteKeyValue("DefaultSetupFile", DefaultSetupFile.c_str()) != 0)
        code = -6;
    else if (INI_WriteKeyValue("LastSiteName", LastSiteName.c_str()) != 0)
        code = -7;
    else if (INI_WriteKeyValue("LastTechName", LastTechName.c_str()) != 0)
        code = -8;
    else if (INI_WriteKeyValue("LastOperator", LastOperator.c_str()) != 0)
        code = -9;
    // The file is replaced only when everything was accepted and stored; a
    // refused entry leaves the session failed, so the close keeps the old file.
    if (INI_CloseWriteFile() != 0 && code == 0)
        code = -1;
    if (code != 0)
        printf("Error !!!: Settings::SaveSettings(), Error %d\n", code);
    if (code == 0) {
        puts("Saved Settings File");
        Print();
    }
    return code;
}

int Settings::LoadSettings()
{
    INI_Initialize();
    puts("Settings::LoadSettings()");
    if (INI_OpenReadFile(kSettingsFile) != 0) {
        // Only a missing file is replaced; one that exists but cannot be read
        // keeps its contents.
        if (platform::fileExists(kSettingsFile)) {
            puts("Error !!!: Settings::LoadSettings(), Error -1");
            return -1;
        }
        puts("Error !!!: Settings::LoadSettings(), Error -1, creating New Setting file");
        // The fields stay as they were, and the caller gets -1 even when the new file was stored.
        SaveSettings();
        return -1;
    }

    // A failed lookup sets the field to 1 whether or not it is reported, and never affects the
    // return value.
    const struct {
        const char* key;
        int* field;
        bool report;
    } numbers[] = {
        {"DistanceUnits", &DistanceUnits, true}, {"VSWR_Units", &VSWR_Units, false}, {"Rev", &Rev, false},
        {"TimeFormat", &TimeFormat, true},       {"DateFormat", &DateFormat, true},
    };
    for (const auto& n : numbers) {
        int rc = INI_GetInt(kGlobalSection, n.key, n.field);
        if (rc == 0)
            continue;
        *n.field = 1;
        if (n.report)
            printf("Error !!!: Settings::LoadSettings(), %s, Error %d\n", n.key, rc);
    }

    // "LastOperator" must stay last, because rc keeps only the final lookup's code. With
    // "LastSiteName" missing but "LastOperator" present, the result is 0.
    const struct {
        const char* key;
        std::string* field;
    } texts[] = {
        {"DefaultSetupFile", &DefaultSetupFile},
        {"LastSiteName", &LastSiteName},
        {"LastTechName", &LastTechName},
        {"LastOperator", &LastOperator},
    };
    int rc = 0;
    for (const auto& t : texts) {
        // An empty text is saved as the key with nothing after the "=".
        char value[256];
        rc = INI_GetText(kGlobalSection, t.key, value, sizeof value);
        if (rc == 0) {
            *t.field = value;
        } else {
            t.field->clear();
            printf("Error !!!: Settings::LoadSettings(), %s, Error %d\n", t.key, rc);
        }
    }

    // The module has a single read file, so leaving it open would make the next open fail.
    INI_CloseReadFile();
    puts("Loaded Settings File");
    Print();
    return rc;
}

int Settings::Print()
{
    printf("Rev              = %d\n", Rev);
    printf("DistanceUnits \t = %d\n", DistanceUnits);
    printf("VSWR_Units    \t = %d\n", VSWR_Units);
    printf("TimeFormat    \t = %d\n", TimeFormat);
    printf("DateFormat    \t = %d\n", DateFormat);
    printf("DefualtSetupFile = %s\n", DefaultSetupFile.c_str());
    printf("LastSiteName  \t = %s\n", LastSiteName.c_str());
    printf("LastTechName  \t = %s\n", LastTechName.c_str());
    return 0;
}

// The global settings object (declared in core/Global.h).
Settings SavedSettings;
