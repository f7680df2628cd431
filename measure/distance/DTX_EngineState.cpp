// The distance measurement's sections of a state file: "DTXTest" with the
// settings and which halves are calibrated, then "DTP_CalData" (the
// distance-to-PIM reference) and "DTF_CalData" (the distance-to-fault error
// terms) for each half that is. A calibration is taken from a file of
// revision 302 only, and only whole: one that does not fit the model's plan,
// or holds a value that is not a number, leaves its half uncalibrated.
#include "measure/distance/DTX_Engine.h"

#include "core/Global.h"
#include "foundation/DToolBox.h"
#include "foundation/IniFile.h"
#include "foundation/SetupLoad.h"
#include "measure/distance/Cable.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using AppLock = QMutexLocker<AppLockMutex>;

const char* const kSection = "DTXTest";
const char* const kDTPCal = "DTP_CalData";
const char* const kDTFCal = "DTF_CalData";

// The name the loads' trace lines give.
const char* const kWho = "DTX_Form";

// A whole number of the open state file: SETUP_TAKEN, SETUP_MISSING, or
// SETUP_REFUSED (not one finite whole number).
int readInt(const char* section, const char* key, int* out)
{
    double v = 0.0;
    const int rc = SETUP_ReadNumber(section, key, &v);
    if (rc != SETUP_TAKEN)
        return rc;
    if (v != std::trunc(v) || v < -2147483648.0 || v > 2147483647.0)
        return SETUP_REFUSED;
    *out = int(v);
    return SETUP_TAKEN;
}

// A whole number taken when it is one of the values its setters give, each
// compared with the number as written, before any conversion.
void loadChoice(const char* key, int* field, std::initializer_list<int> choices)
{
    SETUP_LoadWhole(kWho, kSection, key, [&choices](double v) {
        return std::any_of(choices.begin(), choices.end(), [v](int choice) { return v == double(choice); });
    }, field);
}

// A loss per 100 m that the loss setters store: 0 to 100 dB per 100 m or per
// 100 ft, in whichever unit it is entered. The file keeps six decimals, so
// the top of the range in feet may read back up to half a unit in the last
// of them above it.
bool lossAllowed(double perHundredMetres)
{
    return perHundredMetres >= 0.0 && perHundredMetres <= 100.0 * DTOOL_FeetPerMetre + 0.5e-6;
}

}  // namespace

int DTX_Engine::SaveState() const
{
    const DTX_Settings& s = Settings;
    AppLock lock(&GLOBAL_AppLock);
    INI_WriteSection(kSection);
    INI_WriteKeyValueDouble("Graph_StartDistance", s.Graph_StartDistance);
    INI_WriteKeyValueDouble("Graph_EndDistance", s.Graph_EndDistance);
    INI_WriteKeyValueInt("DisplayAntenna", s.DisplayAntenna ? 1 : 0);
    INI_WriteKeyValueDouble("AntennaDistance", s.AntennaDistance);
    INI_WriteKeyValue(CABLE_PartNumberKey, s.CablePartNumber.c_str());
    INI_WriteKeyValueDouble("CableRelVolocity", s.CableRelVolocity);
    INI_WriteKeyValueDouble("CableLossPer100Meters", s.CableLossPer100Meters);
    INI_WriteKeyValueInt("PIM_Units", s.PIM_Units);
    INI_WriteKeyValueInt("VSWR_Units", s.VSWR_Units);
    INI_WriteKeyValueInt("Distance_Units", s.Distance_Units);
    INI_WriteKeyValueInt("DTP_Active", s.DTP_Active ? 1 : 0);
    INI_WriteKeyValueInt("DTP_PIM", s.DTP_PIM);
    INI_WriteKeyValueDouble("DTP_TxPowerLevel", s.DTP_TxPowerLevel);
    INI_WriteKeyValueInt("DTP_Calibrated", Data.PimCalibrated ? 1 : 0);
    INI_WriteKeyValueInt("DTF_Active", s.DTF_Active ? 1 : 0);
    INI_WriteKeyValueInt("DTF_Calibrated", Data.FaultCalibrated ? 1 : 0);
    if (Data.PimCalibrated)
        savePimCal();
    if (Data.FaultCalibrated)
        saveFaultCal();
    return 0;
}

int DTX_Engine::savePimCal() const
{
    INI_WriteSection(kDTPCal);
    INI_WriteKeyValueInt("NumberOfPoints", Data.PimReference.NumberOfPoints);
    for (int i = 0; i < Data.PimReference.NumberOfPoints && i < DIST_VectorCapacity; ++i) {
        const std::string n = std::to_string(i);
        INI_WriteKeyValueDouble((n + "_Freq").c_str(), 0.0);
        INI_WriteKeyValueDouble((n + "_RE").c_str(), Data.PimReference.Points[i].Value.real());
        INI_WriteKeyValueDouble((n + "_IM").c_str(), Data.PimReference.Points[i].Value.imag());
    }
    return 0;
}

int DTX_Engine::saveFaultCal() const
{
    const DTX_Settings& s = Settings;
    INI_WriteSection(kDTFCal);
    INI_WriteKeyValueInt("NumberOfPoints", s.DTF_NumberOfPoints);
    for (int i = 0; i < s.DTF_NumberOfPoints && i < VNA_CalTracePoints; ++i) {
        const std::string n = std::to_string(i);
        const S11_3TermCalPoint& p = Data.FaultCal.Points[i];
        INI_WriteKeyValueDouble((n + "_Freq").c_str(), 0.0);
        INI_WriteKeyValueDouble((n + "_C11_Re").c_str(), p.C11.real());
        INI_WriteKeyValueDouble((n + "_C11_Im").c_str(), p.C11.imag());
        INI_WriteKeyValueDouble((n + "_C12_Re").c_str(), p.C12.real());
        INI_WriteKeyValueDouble((n + "_C12_Im").c_str(), p.C12.imag());
        INI_WriteKeyValueDouble((n + "_C22_Re").c_str(), p.C22.real());
        INI_WriteKeyValueDouble((n + "_C22_Im").c_str(), p.C22.imag());
    }
    return 0;
}

int DTX_Engine::LoadState()
{
    AppLock lock(&GLOBAL_AppLock);
    // Nothing goes into a run under way (this engine's, a flow's between its
    // runs, or another measurement's that goes on): it keeps the reference
    // and the calibration it measures against.
    if (Holding() || SlotTaken()) {
        std::printf("DTX_Form::LoadSetUpData(): not loaded, a measurement runs\n");
        return -1;
    }
    loadState();
    // What the loaded set-up changed of what shapes the result withdraws it.
    CheckSettings();
    return 0;
}

void DTX_Engine::loadState()
{
    DTX_Settings& s = Settings;
    // The graph's distance window as the remote setters take it: both ends
    // distances and the end beyond the start, taken together or not at all.
    SETUP_LoadRange(kWho, kSection, "Graph_StartDistance", "Graph_EndDistance",
                    [](double start, double end) {
                        return DTX_Settings::DistanceAllowed(start) && DTX_Settings::DistanceAllowed(end) &&
                               end > start;
                    },
                    &s.Graph_StartDistance, &s.Graph_EndDistance);
    int flag = 0;
    if (readInt(kSection, "DisplayAntenna", &flag) == 0)
        s.DisplayAntenna = flag == 1;
    SETUP_LoadReal(kWho, kSection, "AntennaDistance", DTX_Settings::DistanceAllowed, &s.AntennaDistance);
    SETUP_LoadText(kWho, kSection, CABLE_PartNumberKey, &s.CablePartNumber);
    SETUP_LoadReal(kWho, kSection, "CableRelVolocity", DTX_Settings::VelocityAllowed, &s.CableRelVolocity);
    SETUP_LoadReal(kWho, kSection, "CableLossPer100Meters", lossAllowed, &s.CableLossPer100Meters);
    loadChoice("PIM_Units", &s.PIM_Units, {0, 1});
    loadChoice("VSWR_Units", &s.VSWR_Units, {0, 1});
    loadChoice("Distance_Units", &s.Distance_Units, {DIST_Meters, DIST_Feet});
    if (readInt(kSection, "DTP_Active", &flag) == 0)
        s.DTP_Active = flag == 1;
    SETUP_LoadWhole(kWho, kSection, "DTP_PIM", DTX_Settings::IMOrderAllowed, &s.DTP_PIM);
    SETUP_LoadReal(kWho, kSection, "DTP_TxPowerLevel", DTX_Settings::PowerAllowed, &s.DTP_TxPowerLevel);
    if (readInt(kSection, "DTF_Active", &flag) == 0)
        s.DTF_Active = flag == 1;

    int rev = 0;
    if (readInt("GLOBAL", "Rev", &rev) != 0)
        return;
    if (rev == 301) {
        Data.PimCalibrated = false;
        Data.FaultCalibrated = false;
    } else if (rev == 302) {
        int cal = 0;
        Data.PimCalibrated = false;
        if (readInt(kSection, "DTP_Calibrated", &cal) == 0 && cal == 1 && loadPimCal() == 0)
            Data.PimCalibrated = true;
        cal = 0;
        Data.FaultCalibrated = false;
        if (readInt(kSection, "DTF_Calibrated", &cal) == 0 && cal == 1 && loadFaultCal() == 0)
            Data.FaultCalibrated = true;
    }
}

int DTX_Engine::loadPimCal()
{
    // Read whole before anything is taken: a section that does not fit the
    // model's plan or holds a value that is not a number leaves the half
    // uncalibrated.
    const DTX_Settings& s = Settings;
    int count = Data.PimReference.NumberOfPoints;
    readInt(kDTPCal, "NumberOfPoints", &count);
    if (count != s.DTP_NumberOfSteps || count <= 0 || count > DIST_VectorCapacity) {
        std::printf("DTX_Form::DTP_LoadCalData(): %d points do not fit the sweep plan (%d), not loaded\n", count,
                    s.DTP_NumberOfSteps);
        return -1;
    }
    std::vector<std::complex<double>> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        double re = 0.0, im = 0.0;
        if (SETUP_ReadNumber(kDTPCal, (n + "_RE").c_str(), &re) != SETUP_TAKEN ||
            SETUP_ReadNumber(kDTPCal, (n + "_IM").c_str(), &im) != SETUP_TAKEN) {
            std::printf("DTX_Form::DTP_LoadCalData(): point %d missing or not a number, not loaded\n", i);
            return -1;
        }
        std::printf("Got Point %d, Re = %.2f, Im = %.2f\n", i, re, im);
        values[size_t(i)] = {re, im};
    }
    Data.PimReference.NumberOfPoints = count;
    for (int i = 0; i < count; ++i)
        Data.PimReference.Points[i].Value = values[size_t(i)];
    calibrationChanged();
    CalLoadedFromFile = true;
    return 0;
}

int DTX_Engine::loadFaultCal()
{
    const DTX_Settings& s = Settings;
    int count = -1;
    readInt(kDTFCal, "NumberOfPoints", &count);
    if (count != s.DTF_NumberOfPoints || count <= 0 || count > VNA_CalTracePoints) {
        std::printf("DTX_Form::DTF_LoadCalData(): %d points do not fit the sweep plan (%d), not loaded\n", count,
                    s.DTF_NumberOfPoints);
        return -1;
    }
    static const char* const kTerms[6] = {"_C11_Re", "_C11_Im", "_C12_Re", "_C12_Im", "_C22_Re", "_C22_Im"};
    std::vector<double> v(static_cast<size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        for (int k = 0; k < 6; ++k) {
            if (SETUP_ReadNumber(kDTFCal, (n + kTerms[k]).c_str(), &v[size_t(i) * 6 + size_t(k)]) != SETUP_TAKEN) {
                std::printf("DTX_Form::DTF_LoadCalData(): point %d missing or not a number, not loaded\n", i);
                return -1;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        S11_3TermCalPoint& p = Data.FaultCal.Points[i];
        const double* t = &v[size_t(i) * 6];
        p.C11 = {t[0], t[1]};
        p.C12 = {t[2], t[3]};
        p.C22 = {t[4], t[5]};
    }
    calibrationChanged();
    CalLoadedFromFile = true;
    return 0;
}
