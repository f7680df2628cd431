/*
 * Builds a large set-up state as plain data and writes such data through the INI_ calls, which
 * work on one open file at a time. The calibration values are computed from the point index, so a
 * reader's result can be checked point by point.
 */
#include "StateFileSample.h"

#include "foundation/IniFile.h"

// Gives six decimals, so 0.5 becomes "0.500000"; the decimal sign follows the C locale.
static std::string real(double value) { return std::to_string(value); }

std::vector<IniSection> model308StateFile()
{
    std::vector<IniSection> file = {
        {"GLOBAL", {{"Rev", "302"}}},
        {"GLOBAL_TEST",
         {{"F1", real(729)}, {"F2", real(757)}, {"TargetTxPower", real(43)}, {"IMFrequency", real(701)},
          {"IM", "3"}, {"IM_Side", "0"}, {"MargIMLevel", real(-150)}, {"PassIMLevel", real(-153)},
          {"BuzzerOn", "1"}}},
        {"PIM&RLossTest", {}},
        {"PIMvsTimeTest", {{"Mode", "1"}, {"CTestTime", "60"}, {"DCTestTime", "600"}, {"DCTestEvery", "10"},
                           {"DCAvg", "4"}}},
        {"PIMSweepTest", {{"MinRxFreq", real(703)}, {"MaxRxFreq", real(748)}, {"FreqStep", real(0.5)}}},
        {"FreqSweepTest",
         {{"F1", real(703)}, {"F2", real(748)}, {"F3", real(758)}, {"F4", real(803)}, {"FreqStep", real(0.2)}}},
        {"DTXTest",
         {{"Graph_StartDistance", real(0)}, {"Graph_EndDistance", real(100)}, {"DisplayAntenna", "1"},
          {"AntennaDistance", real(42.5)}, {"CablePartNumber", "LDF4-50A"}, {"CableRelVolocity", real(0.88)},
          {"CableLossPer100Meters", real(6.6)}, {"PIM_Units", "0"}, {"VSWR_Units", "0"}, {"Distance_Units", "1"},
          {"DTP_Active", "1"}, {"DTP_PIM", "3"}, {"DTP_TxPowerLevel", real(43)}, {"DTP_Calibrated", "1"},
          {"DTF_Active", "1"}, {"DTF_Calibrated", "1"}}},
    };

    // Both parts are exact in binary and change with each point: from -70 and -3 at point 0 to
    // -58.875 and 2.5625 at point 89. NumberOfPoints must match the loop's limit.
    IniSection dtp{"DTP_CalData", {{"NumberOfPoints", "90"}}};
    for (int i = 0; i < 90; ++i) {
        const std::string n = std::to_string(i);
        dtp.entries.push_back({n + "_Freq", real(0)});
        dtp.entries.push_back({n + "_RE", real(-70.0 + i * 0.125)});
        dtp.entries.push_back({n + "_IM", real(-3.0 + i * 0.0625)});
    }
    file.push_back(dtp);

    IniSection dtf{"DTF_CalData", {{"NumberOfPoints", "226"}}};
    for (int i = 0; i < 226; ++i) {
        const std::string n = std::to_string(i);
        dtf.entries.push_back({n + "_Freq", real(0)});
        // The characters' codes set the terms apart: at point 0, _C11_Re is 0 - 49 + 82 = 33,
        // _C11_Im 24, _C22_Re 32 and _C22_Im 23. _C12 equals _C11, as only the first digit counts.
        for (const char* term : {"_C11_Re", "_C11_Im", "_C12_Re", "_C12_Im", "_C22_Re", "_C22_Im"})
            dtf.entries.push_back({n + term, real(i * 0.001 - term[2] + term[5])});
    }
    file.push_back(dtf);
    return file;
}

// Stops at the first failing code and leaves closing to the caller. A section without entries
// still gets its header.
static int writeSections(const std::vector<IniSection>& sections)
{
    for (const auto& section : sections) {
        if (int rc = INI_WriteSection(section.name.c_str()))
            return rc;
        for (const auto& [key, value] : section.entries)
            if (int rc = INI_WriteKeyValue(key.c_str(), value.c_str()))
                return rc;
    }
    return 0;
}

int writeIniFile(const char* devicePath, const std::vector<IniSection>& sections)
{
    int rc = INI_OpenWriteFile(devicePath);
    if (rc != 0)
        return rc;
    rc = writeSections(sections);
    // Closed even after a failed write, so the writer is not left open; the write's code then wins
    // over the close's.
    const int closed = INI_CloseWriteFile();
    return rc != 0 ? rc : closed;
}
