// The older distance-to-PIM screen's set-up section "PIMvsDistance" and its
// calibration file (name + ".DTPCal").
#include "measure/distance/PIMvsDistance_Form.h"

#include "core/Global.h"
#include "foundation/IniFile.h"
#include "foundation/SetupLoad.h"
#include "measure/distance/Cable.h"
#include "measure/distance/DTP_CalFile.h"
#include "measure/distance/PIMvsDistanceGraph.h"
#include "platform/DevicePath.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char* const kPvdSection = "PIMvsDistance";
// Calibration files are read only from the set-up files' folder.
const char* const kSetupFolder = "/pim/setups";

// The section is opened here, before the first key, so the calibration keys that
// SaveSetUpAndCalData adds after this call follow in the same section. Any key added here needs
// its counterpart in readCommon.
void writeCommon(const PIMvsDistance_Form& f, bool withPoints)
{
    INI_WriteSection(kPvdSection);
    INI_WriteKeyValueInt("Metric", f.Metric);
    INI_WriteKeyValueDouble("RxFreqStep", f.RxFreqStep);
    INI_WriteKeyValueDouble("StartRxFreq", f.StartRxFreq);
    INI_WriteKeyValueDouble("EndRxFreq", f.EndRxFreq);
    if (withPoints)
        INI_WriteKeyValueInt("NumberOfFreqPoints", f.NumberOfPoints);
    INI_WriteKeyValue(CABLE_PartNumberKey, f.CablePartNumber.toUtf8().constData());
    INI_WriteKeyValueDouble("CableRelVelocity", f.CableRelVelocity);
    INI_WriteKeyValueDouble("AntennaDistance", f.AntennaDistance);
}

// Both callers hold GLOBAL_AppLock around this call, because it writes straight into the screen's
// fields.
void readCommon(PIMvsDistance_Form& f, bool withPoints)
{
    INI_GetInt(kPvdSection, "Metric", &f.Metric);
    INI_GetDouble(kPvdSection, "RxFreqStep", &f.RxFreqStep);
    INI_GetDouble(kPvdSection, "StartRxFreq", &f.StartRxFreq);
    INI_GetDouble(kPvdSection, "EndRxFreq", &f.EndRxFreq);
    // The count is read into a local first, so a value out of range never reaches NumberOfPoints,
    // which bounds loops over arrays of 1000 points. With 1200 in the file, the count the screen
    // already had stays.
    if (withPoints) {
        int points = f.NumberOfPoints;
        if (INI_GetInt(kPvdSection, "NumberOfFreqPoints", &points) == 0 && points >= 1 && points <= 1000)
            f.NumberOfPoints = points;
    }
    INI_GetDouble(kPvdSection, "CableRelVelocity", &f.CableRelVelocity);
    std::string name;
    if (SETUP_LoadText("PIMvsDistance_Form", kPvdSection, CABLE_PartNumberKey, &name) == SETUP_TAKEN)
        f.CablePartNumber = QString::fromStdString(name);
    INI_GetDouble(kPvdSection, "AntennaDistance", &f.AntennaDistance);
}

}  // namespace

int PIMvsDistance_Form::SaveSetUpData()
{
    writeCommon(*this, false);
    return 0;
}

int PIMvsDistance_Form::LoadSetUpData()
{
    {
        // The lock covers the fields and the graph's unit, which has to follow the Metric just
        // read; it is released before the graph is cleared and the screen updated.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        readCommon(*this, false);
        Graph->SetDistanceUnits(Metric);
    }
    Graph->Clear();
    UpdateScreen();
    return 0;
}

int PIMvsDistance_Form::SaveSetUpAndCalData(const char* name)
{
    writeCommon(*this, true);
    // An uncalibrated screen stores a zero "CalDataAvailable", so a later load does not look for a
    // file at all and "NONE" is never taken for a path.
    if (NeedsCalibration) {
        INI_WriteKeyValueInt("CalDataAvailable", 0);
        INI_WriteKeyValueInt("Calibrated", 0);
        INI_WriteKeyValue("CalDataFileName", "NONE");
        return 0;
    }
    // The whole file name is stored under "CalDataFileName" as well, and loading goes by that key.
    // A name "A" gives "A.DTPCal"; a null name counts as empty.
    const std::string file = std::string(name ? name : "") + ".DTPCal";
    INI_WriteKeyValueInt("CalDataAvailable", 1);
    INI_WriteKeyValueInt("Calibrated", 1);
    INI_WriteKeyValue("CalDataFileName", file.c_str());
    DTP_JSON_MakeAndSaveCalData({CalData, NumberOfPoints, StartRxFreq, EndRxFreq, RxFreqStep}, file.c_str());
    return 0;
}

// The name argument is not used: the state file itself says which calibration file belongs to it.
int PIMvsDistance_Form::LoadSetUpAndCalData(const char*)
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        // This has to come before the calibration file is judged, since the file's point count is
        // compared with the NumberOfPoints read here.
        readCommon(*this, true);
        int available = 0, calibrated = 0;
        INI_GetInt(kPvdSection, "CalDataAvailable", &available);
        const bool haveCalibrated = INI_GetInt(kPvdSection, "Calibrated", &calibrated) == 0;
        char file[260] = "";
        INI_GetValue(kPvdSection, "CalDataFileName", file, sizeof file);
        Graph->SetDistanceUnits(Metric);
        // Without the key the flag keeps its value. With it, the flag is still provisional: a file
        // that is refused below sets it back to true.
        if (haveCalibrated)
            NeedsCalibration = calibrated == 0;
        if (available != 0) {
            // A reference of another plan, or a file that does not read whole,
            // is not taken: the screen then needs calibration.
            static float read[1000][2];
            // The buffer is static and keeps the points of an earlier load. Filling it with NaN
            // makes every point the decoder does not write fail the isfinite test below, so stale
            // values cannot pass as a reference.
            for (auto& p : read)
                p[0] = p[1] = NAN;
            _DTP_JSON_CAL_INFO_ info{};
            info.points = read;
            // The count goes in as the room in the buffer and is compared afterwards as the number
            // of points in the file.
            info.count = 1000;
            _DJSON_FILE_INFO_ fileInfo{};
            std::string path;
            // The order matters: path is used only once it has been resolved inside the set-up
            // folder, and the count is looked at only after a successful decode.
            bool ok = platform::resolveClientPath(file, kSetupFolder, path) &&
                      DTP_JSON_LoadAndDecodeCalData(&info, &fileInfo, path.c_str()) == 0 &&
                      info.count == NumberOfPoints && info.count >= 1 && info.count <= 1000;
            for (int i = 0; ok && i < info.count; ++i)
                ok = std::isfinite(read[i][0]) && std::isfinite(read[i][1]);
            if (ok) {
                // CalData is written only after the whole file has passed, so a refused file
                // leaves the previous reference untouched instead of half replaced.
                for (int i = 0; i < info.count; ++i) {
                    CalData[i][0] = read[i][0];
                    CalData[i][1] = read[i][1];
                }
            } else {
                printf("PIMvsDistance_Form::LoadSetUpAndCalData(): calibration file \"%s\" not taken\n", file);
                NeedsCalibration = true;
            }
        }
    }
    Graph->Clear();
    UpdateScreen();
    return 0;
}
