/*
 * Writes the measurement settings held in this object's fields out as JSON and reads them back,
 * either as one of three groups (GEN, PRL, DTX) or as one whole string. The key texts are the only
 * link between a writer and its reader, so a key renamed or added on one side has to change on the
 * other too. The group writers fill an encoder that the caller owns, while the whole-string writer
 * uses its own. Readers store straight into the fields, one key after another, and no lock is
 * taken here.
 */
#include "foundation/MeasurementSetup.h"

#include "foundation/DJson.h"

#include <cstdio>

namespace {

// Prints a line when a method is entered and another when its scope is left, by whichever return.
// It keeps only the pointer to the name, so the text must outlive the object; the string literals
// passed here do.
struct Trace {
    explicit Trace(const char* name) : name(name) { std::printf("MeasurementSetup::%s(): Entering\n", name); }
    ~Trace() { std::printf("MeasurementSetup::%s(): Exiting\n", name); }
    const char* name;
};

}  // namespace

MeasurementSetup::MeasurementSetup() = default;

int MeasurementSetup::GEN_ToJSON(DJsonEncoder* e)
{
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement and print its exit line before the work begins.
    Trace t("GEN_ToJSON");
    // Drops what the caller's encoder held, so the GEN group cannot be combined with fields added
    // before this call.
    e->Clear();
    // Two decimals are kept: 1930.126 goes out as 1930.13, and reading it back gives the rounded
    // value.
    e->Add_Double("TX1_Freq", TX1_Freq, "%.2f");
    e->Add_Double("TX2_Freq", TX2_Freq, "%.2f");
    e->Add_Double("RX_Freq", RX_Freq, "%.2f");
    e->Add_Int("RX_NOS", RX_NOS);
    e->Add_Int("IM", IM);
    e->Add_Double("TX_Power", TX_Power, "%.2f");
    e->Add_Double("IM_PassLimit", IM_PassLimit, "%.2f");
    e->Add_Double("IM_FailLimit", IM_FailLimit, "%.2f");
    return 0;
}

int MeasurementSetup::PRL_ToJSON(DJsonEncoder* e)
{
    Trace t("PRL_ToJSON");
    e->Clear();
    e->Add_Double("PRL_TestTime", PRL_TestTime, "%.2f");
    e->Add_Int("PRL_VsTime", PRL_VsTime);
    return 0;
}

// Unlike the GEN and PRL writers, this one does not clear the encoder: its fields join whatever
// the caller has already put there. Distances and the power level keep one decimal, so 12.34 goes
// out as 12.3.
int MeasurementSetup::DTX_ToJSON(DJsonEncoder* e)
{
    Trace t("DTX_ToJSON");
    std::printf("DTX_EndDist = %.1f\n", DTX_EndDist);
    e->Add_Double("DTX_StartDist", DTX_StartDist, "%.1f");
    e->Add_Double("DTX_EndDist", DTX_EndDist, "%.1f");
    // Flags are reduced to exactly 1 or 0 before they are encoded.
    e->Add_Bool("DTX_AntActive", DTX_AntActive ? 1 : 0);
    e->Add_Double("DTX_AntDist", DTX_AntDist, "%.1f");
    e->Add_Bool("DTP_Active", DTP_Active ? 1 : 0);
    e->Add_Bool("DTP_Calibrated", DTP_Calibrated ? 1 : 0);
    e->Add_Bool("DTP_HaveValidData", DTP_HaveValidData ? 1 : 0);
    e->Add_Double("DTP_TxPowerLevel", DTP_TxPowerLevel, "%.1f");
    e->Add_Int("DTP_IM", DTP_IM);
    e->Add_Bool("DTF_Active", DTF_Active ? 1 : 0);
    e->Add_Bool("DTF_Calibrated", DTF_Calibrated ? 1 : 0);
    e->Add_Bool("DTF_HaveValidData", DTF_HaveValidData ? 1 : 0);
    e->Add_Int("DTP_PIMUnits", DTP_PIMUnits);
    e->Add_Int("DTF_RLossUnits", DTF_RLossUnits);
    e->Add_Int("DTX_DistUnits", DTX_DistUnits);
    return 0;
}

// Covers the GEN and PRL groups plus the buzzer and RVF settings, the same keys that FromJson
// reads from an object. The DTX group is not part of it and has to be carried separately.
int MeasurementSetup::ToJSON_String(std::string* text)
{
    Trace t("ToJSON_String");
    DJsonEncoderString e;
    e.Add_Double("TX1_Freq", TX1_Freq, "%.2f");
    e.Add_Double("TX2_Freq", TX2_Freq, "%.2f");
    e.Add_Double("RX_Freq", RX_Freq, "%.2f");
    e.Add_Int("RX_NOS", RX_NOS);
    e.Add_Int("BuzzerOn", BuzzerOn);
    e.Add_Int("IM", IM);
    e.Add_Double("TX_Power", TX_Power, "%.2f");
    e.Add_Double("IM_PassLimit", IM_PassLimit, "%.2f");
    e.Add_Double("IM_FailLimit", IM_FailLimit, "%.2f");
    e.Add_Double("PRL_TestTime", PRL_TestTime, "%.2f");
    e.Add_Int("PRL_VsTime", PRL_VsTime);
    e.Add_Double("RVF_StartFreq", RVF_StartFreq, "%.2f");
    e.Add_Double("RVF_StopFreq", RVF_StopFreq, "%.2f");
    // With two decimals a step below 0.005 is written as zero: 0.004 becomes 0.00.
    e.Add_Double("RVF_FreqStep", RVF_FreqStep, "%.2f");
    e.Add_Int("RVF_Band", RVF_Band);
    int error = 0;
    *text = e.GetJSON(&error);
    // The encoder's error code is the result; text has been assigned by then whatever the code is,
    // so a caller checks the code before using it.
    return error;
}

// The getters' results are not looked at, so the 0 returned does not tell whether each key was
// present.
int MeasurementSetup::GEN_FromJSON(const json_t* o)
{
    Trace t("GEN_FromJSON");
    DJSON_GetDouble(o, "TX1_Freq", &TX1_Freq);
    DJSON_GetDouble(o, "TX2_Freq", &TX2_Freq);
    DJSON_GetDouble(o, "RX_Freq", &RX_Freq);
    DJSON_GetInteger(o, "RX_NOS", &RX_NOS);
    DJSON_GetInteger(o, "IM", &IM);
    DJSON_GetDouble(o, "TX_Power", &TX_Power);
    DJSON_GetDouble(o, "IM_PassLimit", &IM_PassLimit);
    DJSON_GetDouble(o, "IM_FailLimit", &IM_FailLimit);
    return 0;
}

int MeasurementSetup::PRL_FromJSON(const json_t* o)
{
    Trace t("PRL_FromJSON");
    DJSON_GetDouble(o, "PRL_TestTime", &PRL_TestTime);
    DJSON_GetInteger(o, "PRL_VsTime", &PRL_VsTime);
    return 0;
}

int MeasurementSetup::DTX_FromJSON(const json_t* o)
{
    Trace t("DTX_FromJSON");
    DJSON_GetDouble(o, "DTX_StartDist", &DTX_StartDist);
    DJSON_GetDouble(o, "DTX_EndDist", &DTX_EndDist);
    DJSON_GetBool(o, "DTX_AntActive", &DTX_AntActive);
    DJSON_GetDouble(o, "DTX_AntDist", &DTX_AntDist);
    DJSON_GetBool(o, "DTP_Active", &DTP_Active);
    DJSON_GetBool(o, "DTP_Calibrated", &DTP_Calibrated);
    DJSON_GetBool(o, "DTP_HaveValidData", &DTP_HaveValidData);
    DJSON_GetDouble(o, "DTP_TxPowerLevel", &DTP_TxPowerLevel);
    DJSON_GetInteger(o, "DTP_IM", &DTP_IM);
    DJSON_GetBool(o, "DTF_Active", &DTF_Active);
    DJSON_GetBool(o, "DTF_Calibrated", &DTF_Calibrated);
    DJSON_GetBool(o, "DTF_HaveValidData", &DTF_HaveValidData);
    DJSON_GetInteger(o, "DTP_PIMUnits", &DTP_PIMUnits);
    DJSON_GetInteger(o, "DTF_RLossUnits", &DTF_RLossUnits);
    DJSON_GetInteger(o, "DTX_DistUnits", &DTX_DistUnits);
    return 0;
}

// Takes the keys of ToJSON_String from an already parsed object. Fields change one at a time, with
// no copy kept to go back to.
int MeasurementSetup::FromJson(const json_t* o)
{
    Trace t("FromJson");
    DJSON_GetDouble(o, "TX1_Freq", &TX1_Freq);
    DJSON_GetDouble(o, "TX2_Freq", &TX2_Freq);
    DJSON_GetDouble(o, "RX_Freq", &RX_Freq);
    DJSON_GetInteger(o, "RX_NOS", &RX_NOS);
    DJSON_GetInteger(o, "BuzzerOn", &BuzzerOn);
    DJSON_GetInteger(o, "IM", &IM);
    DJSON_GetDouble(o, "TX_Power", &TX_Power);
    DJSON_GetDouble(o, "IM_PassLimit", &IM_PassLimit);
    DJSON_GetDouble(o, "IM_FailLimit", &IM_FailLimit);
    DJSON_GetDouble(o, "PRL_TestTime", &PRL_TestTime);
    DJSON_GetInteger(o, "PRL_VsTime", &PRL_VsTime);
    DJSON_GetDouble(o, "RVF_StartFreq", &RVF_StartFreq);
    DJSON_GetDouble(o, "RVF_StopFreq", &RVF_StopFreq);
    DJSON_GetDouble(o, "RVF_FreqStep", &RVF_FreqStep);
    DJSON_GetInteger(o, "RVF_Band", &RVF_Band);
    return 0;
}

int MeasurementSetup::FromJson(const std::string&)
{
    return 0;
}
