// The user's instrument-wide choices that survive a power cycle, kept in the
// section "Global" of "/pim/setups/global.settings". The one value is the
// global SavedSettings (shell/Global.h); callers change its fields directly and
// then save the whole record.
#pragma once

#include <string>

class Settings {
public:
    // Sets the defaults: every number 1, "Testing123.setup", names "None".
    Settings();

    // Replaces the settings file by the record. 0, -1 the file cannot be
    // created or stored, or the first refused or failed write: -2 the header,
    // -3 "Rev", "DistanceUnits" or "VSWR_Units", -4 "TimeFormat", -5
    // "DateFormat", -6 "DefaultSetupFile", -7 "LastSiteName", -8
    // "LastTechName", -9 "LastOperator" (a text must not be empty). On any
    // failure the file keeps what it held.
    int SaveSettings();
    // Reads the record; a missing number becomes 1, a missing text empty. A
    // missing file is created from the record as it stands. Returns the lookup
    // code of "LastOperator" (0 when read), or -1 when the file could not be read.
    int LoadSettings();
    // Prints the record (without the operator). Returns 0.
    int Print();

    int Rev;            // revision of the record
    int DistanceUnits;  // 1 feet, 2 metres
    int VSWR_Units;     // 1 return loss in dB, 2 VSWR
    int TimeFormat;     // 1 24-hour clock, 2 12-hour clock
    int DateFormat;     // 1 month/day/year, 2 day/month/year
    std::string DefaultSetupFile;
    std::string LastOperator;
    std::string LastSiteName;
    std::string LastTechName;
};
