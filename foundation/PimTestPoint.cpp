#include "foundation/PimTestPoint.h"

#include "foundation/Buzzer.h"
#include "foundation/DJson.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/Receiver.h"
#include "foundation/IMCalc.h"
#include "foundation/ReportNeedFlags.h"
#include "core/Global.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const kSection = "GLOBAL_TEST";

// The values whose change counts as a new set-up. The IM frequency is not one
// of them: it follows from the others.
struct SetupValues {
    double f1, f2, power;
    int im, side;
    double pass, fail;

    explicit SetupValues(const PimTestPoint& tp)
        : f1(tp.F1), f2(tp.F2), power(tp.TargetTxPower),
          im(tp.IM), side(tp.IM_Side), pass(tp.PassIMLevel), fail(tp.MargIMLevel) {}

    bool operator==(const SetupValues& o) const
    {
        return f1 == o.f1 && f2 == o.f2 && power == o.power
            && im == o.im && side == o.side && pass == o.pass && fail == o.fail;
    }
};

// The ranges of the test point's values, as the remote settings check them;
// without the device objects only finiteness is checked.
bool toneAllowed(int tone, double MHz)
{
    return !Gp_Generator || Gp_Generator->ToneFreqAllowed(tone, MHz);
}

bool powerAllowed(double dBm)
{
    return !Gp_Generator || (dBm >= Gp_Generator->MinTxPower && dBm <= Gp_Generator->MaxTxPower);
}

bool levelAllowed(double dBm)
{
    const double low = Gp_Receiver ? Gp_Receiver->MinRSSI : -140.0;
    const double high = Gp_Receiver ? Gp_Receiver->MaxRSSI : -60.0;
    return dBm >= low && dBm <= high;
}

bool orderAllowed(int order)
{
    return order == 3 || order == 5 || order == 7 || order == 9;
}

// Reads a real of the set-up section into *field when it is there, finite,
// allowed and one the section can hold again; true when it was taken.
bool loadReal(const char* key, bool (*allowed)(double), double* field)
{
    double v = 0.0;
    if (INI_GetDouble(kSection, key, &v) != 0)
        return false;
    if (!std::isfinite(v) || !allowed(v) || !INI_DoubleWritable(key, v)) {
        std::printf("PimTestPoint::LoadSetUpData(): %s = %g skipped\n", key, v);
        return false;
    }
    *field = v;
    return true;
}

} // namespace

int PimTestPoint::LoadDefaultValues()
{
    return 0;
}

int PimTestPoint::SaveSetUpData()
{
    INI_WriteSection(kSection);
    INI_WriteKeyValueDouble("F1", F1);
    INI_WriteKeyValueDouble("F2", F2);
    INI_WriteKeyValueDouble("TargetTxPower", TargetTxPower);
    INI_WriteKeyValueDouble("IMFrequency", IMFrequency);
    INI_WriteKeyValueInt("IM", IM);
    INI_WriteKeyValueInt("IM_Side", IM_Side);
    INI_WriteKeyValueDouble("MargIMLevel", MargIMLevel);
    INI_WriteKeyValueDouble("PassIMLevel", PassIMLevel);
    INI_WriteKeyValueInt("BuzzerOn", BuzzerOn);
    return 0;
}

int PimTestPoint::LoadSetUpData()
{
    const SetupValues before(*this);

    // A missing key leaves its field as it was, and so does a value that is
    // not finite or lies outside the range the remote settings take.
    loadReal("F1", [](double v) { return toneAllowed(1, v); }, &F1);
    loadReal("F2", [](double v) { return toneAllowed(2, v); }, &F2);
    // "IMFrequency" is not read: the receive frequency is the product of the
    // loaded tones, order and side, whatever the file holds.
    int order = IM;
    if (INI_GetInt(kSection, "IM", &order) == 0) {
        if (orderAllowed(order))
            IM = order;
        else
            std::printf("PimTestPoint::LoadSetUpData(): IM = %d skipped\n", order);
    }
    // The side is one the IM choice offers: 0 below the lower tone, 1 above
    // the upper.
    int side = IM_Side;
    if (INI_GetInt(kSection, "IM_Side", &side) == 0) {
        if (side == 0 || side == 1)
            IM_Side = side;
        else
            std::printf("PimTestPoint::LoadSetUpData(): IM_Side = %d skipped\n", side);
    }
    loadReal("MargIMLevel", levelAllowed, &MargIMLevel);
    loadReal("PassIMLevel", levelAllowed, &PassIMLevel);
    INI_GetInt(kSection, "BuzzerOn", &BuzzerOn);

    // A new power asks for levelling; loading never clears the request.
    double power = TargetTxPower;
    if (loadReal("TargetTxPower", powerAllowed, &power) && power != TargetTxPower) {
        NeedCal = true;
        TargetTxPower = power;
    }

    if (Gp_Buzzer)
        Gp_Buzzer->Mute = (BuzzerOn != 1);

    if (!(SetupValues(*this) == before))
        SetupChanged();
    else
        CalculateRxFreq();
    return 0;
}

int PimTestPoint::CalculateRxFreq()
{
    IMCalc calc;
    calc.F1 = F1;
    calc.F2 = F2;
    if (IMCalc::OrderStep(IM) == 0 || (IM_Side != 0 && IM_Side != 1) || calc.CalculateIMs(IM_Side) != 0)
        return -1;
    IMFrequency = calc.Product(IM);
    const bool inBand = Gp_Receiver && Gp_Receiver->FrequencyInRange(IMFrequency) == 1;
    IMOutOfRxBand = inBand ? 0 : 1;
    return inBand ? 0 : -1;
}

int PimTestPoint::GetNeedCal() const
{
    if (Gp_Generator && Gp_Generator->NoCalTx)
        return 0;
    return NeedCal ? 1 : 0;
}

int PimTestPoint::SetBuzzer(bool on)
{
    BuzzerOn = on ? 1 : 0;
    if (Gp_Buzzer) {
        Gp_Buzzer->Mute = !on;
        if (!on)
            Gp_Buzzer->TurnOff();
    }
    return 0;
}

int PimTestPoint::ClassifyReading(double dBm) const
{
    if (dBm <= PassIMLevel)
        return 1;
    if (dBm <= MargIMLevel)
        return 2;
    return 3;
}

void PimTestPoint::SetTones(double f1, double f2)
{
    F1 = f1;
    F2 = f2;
    SetupChanged();
}

void PimTestPoint::SetTxPower(double dBm)
{
    TargetTxPower = dBm;
    NeedCal = true;
    SetupChanged();
}

void PimTestPoint::SetIM(int order, int side)
{
    IM = order;
    IM_Side = side;
    SetupChanged();
}

void PimTestPoint::SetLimits(double passLevel, double failLevel)
{
    PassIMLevel = passLevel;
    MargIMLevel = failLevel;
    SetupChanged();
}

std::atomic<int> SQLREP_PRL_NeedNewTestInfo{0};
std::atomic<int> SQLREP_PRLT_NeedNewTestInfo{0};

int PimTestPoint::SetupChanged()
{
    // The next reading of either kind starts a new set-up row in the report.
    SQLREP_PRL_NeedNewTestInfo = 1;
    SQLREP_PRLT_NeedNewTestInfo = 1;
    return CalculateRxFreq();
}

int PimTestPoint::RMT_GetSetting(std::string* reply, int samples)
{
    std::printf("PimTestPoint::RMT_GetSetting(): Entering\n");
    MeasurementSetup setup;
    setup.TX1_Freq = F1;
    setup.TX2_Freq = F2;
    setup.RX_Freq = IMFrequency;
    setup.RX_NOS = samples;
    setup.IM = IM;
    setup.TX_Power = TargetTxPower;
    setup.IM_PassLimit = PassIMLevel;
    setup.IM_FailLimit = MargIMLevel;
    DJsonEncoder encoder;
    setup.GEN_ToJSON(&encoder);
    *reply = encoder.GetJSON();
    std::printf("PimTestPoint::RMT_GetSetting(): Respons = %s\n", reply->c_str());
    return 0;
}

namespace {

// A member of the settings object: -1 absent, 0 read, 1 present but refused.
int readReal(const json_t* o, const char* name, double low, double high, double* value)
{
    if (!json_object_get(o, name))
        return -1;
    double v = 0.0;
    if (DJSON_GetDouble(o, name, &v) != 0 || !std::isfinite(v) || v < low || v > high) {
        std::printf("Error: GEN-SetSettings: %s out of range\n", name);
        return 1;
    }
    *value = v;
    return 0;
}

int readInt(const json_t* o, const char* name, bool (*valid)(int), int* value)
{
    if (!json_object_get(o, name))
        return -1;
    int v = 0;
    if (DJSON_GetInteger(o, name, &v) != 0 || !valid(v)) {
        std::printf("Error: GEN-SetSettings: %s out of range\n", name);
        return 1;
    }
    *value = v;
    return 0;
}

bool toneInRange(int tone, double MHz)
{
    return Gp_Generator && Gp_Generator->ToneFreqAllowed(tone, MHz);
}

} // namespace

int PimTestPoint::RMT_SetSetting(const json_t* settings, std::string* reply, int* samplesToSend)
{
    reply->clear();
    *samplesToSend = 0;
    if (!json_is_object(settings))
        return -1;
    const double minPower = Gp_Generator ? Gp_Generator->MinTxPower : 0.0;
    const double maxPower = Gp_Generator ? Gp_Generator->MaxTxPower : 0.0;
    const double minLevel = Gp_Receiver ? Gp_Receiver->MinRSSI : -140.0;
    const double maxLevel = Gp_Receiver ? Gp_Receiver->MaxRSSI : -60.0;

    double f1 = F1, f2 = F2, power = TargetTxPower, pass = PassIMLevel, fail = MargIMLevel;
    int order = IM, samples = 0;
    int r[7] = {
        readReal(settings, "TX1_Freq", -HUGE_VAL, HUGE_VAL, &f1),
        readReal(settings, "TX2_Freq", -HUGE_VAL, HUGE_VAL, &f2),
        readReal(settings, "TX_Power", minPower, maxPower, &power),
        readReal(settings, "IM_PassLimit", minLevel, maxLevel, &pass),
        readReal(settings, "IM_FailLimit", minLevel, maxLevel, &fail),
        readInt(settings, "IM", orderAllowed, &order),
        readInt(settings, "RX_NOS", [](int v) { return v > 0 && v <= 65535; }, &samples),
    };
    if (r[0] == 0 && !toneInRange(1, f1)) {
        std::printf("Error: GEN-SetSettings: TX1_Freq out of range\n");
        r[0] = 1;
    }
    if (r[1] == 0 && !toneInRange(2, f2)) {
        std::printf("Error: GEN-SetSettings: TX2_Freq out of range\n");
        r[1] = 1;
    }
    for (int code : r)
        if (code == 1)
            return -1;

    const bool powerChanged = r[2] == 0 && power != TargetTxPower;
    F1 = f1;
    F2 = f2;
    TargetTxPower = power;
    PassIMLevel = pass;
    MargIMLevel = fail;
    IM = order;
    if (powerChanged)
        NeedCal = true;
    SetupChanged();
    if (r[6] == 0)
        *samplesToSend = samples;
    return 0;
}
