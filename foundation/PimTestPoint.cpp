#include "foundation/PimTestPoint.h"

#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/Receiver.h"
#include "foundation/IMCalc.h"
#include "foundation/ReportNeedFlags.h"
#include "core/Global.h"

namespace {

const char* const kSection = "GLOBAL_TEST";

// The values whose change counts as a new set-up. The IM frequency is not one
// of them: it follows from the others, and a stored one loads as it stands.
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

    // A missing key leaves its field as it was.
    INI_GetDouble(kSection, "F1", &F1);
    INI_GetDouble(kSection, "F2", &F2);
    INI_GetDouble(kSection, "IMFrequency", &IMFrequency);
    INI_GetInt(kSection, "IM", &IM);
    INI_GetInt(kSection, "IM_Side", &IM_Side);
    INI_GetDouble(kSection, "MargIMLevel", &MargIMLevel);
    INI_GetDouble(kSection, "PassIMLevel", &PassIMLevel);
    INI_GetInt(kSection, "BuzzerOn", &BuzzerOn);

    // A new power asks for levelling; loading never clears the request.
    double power = TargetTxPower;
    if (INI_GetDouble(kSection, "TargetTxPower", &power) == 0 && power != TargetTxPower) {
        NeedCal = true;
        TargetTxPower = power;
    }

    if (Gp_Buzzer)
        Gp_Buzzer->Mute = (BuzzerOn != 1);

    if (!(SetupValues(*this) == before))
        SetupChanged();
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
