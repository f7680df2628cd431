// The measurement settings exchanged with a remote client as JSON: the PIM
// set-up ("GEN"), the PIM-vs-time test time ("PRL"), the interference sweep
// range ("RVF") and the distance-screen settings ("DTX"). It only holds values
// and turns them into JSON and back; it does not act on the instrument.
#pragma once

#include <jansson.h>

#include <string>

class DJsonEncoder;

class MeasurementSetup {
public:
    MeasurementSetup();
    virtual ~MeasurementSetup() = default;

    double TX1_Freq = 1810.0;
    double TX2_Freq = 1870.0;
    double RX_Freq = 1750.0;
    int RX_NOS = 64;
    int BuzzerOn = 1;
    int IM = -3;
    double TX_Power = 43.0;
    double IM_PassLimit = -105.0;
    double IM_FailLimit = -85.0;
    double PRL_TestTime = 30.0;
    int PRL_VsTime = 1;
    double RVF_StartFreq = 1710.0;
    double RVF_StopFreq = 1980.0;
    double RVF_FreqStep = 2.0;
    int RVF_Band = 0;
    double DTX_StartDist = 0.0;
    double DTX_EndDist = 0.0;
    bool DTX_AntActive = false;
    double DTX_AntDist = 0.0;
    bool DTP_Active = false;
    bool DTP_Calibrated = false;
    bool DTP_HaveValidData = false;
    double DTP_TxPowerLevel = 0.0;
    int DTP_IM = 0;
    bool DTF_Active = false;
    bool DTF_Calibrated = false;
    bool DTF_HaveValidData = false;
    int DTP_PIMUnits = 0;
    int DTF_RLossUnits = 0;
    int DTX_DistUnits = 0;

    // Writers: GEN and PRL clear the encoder first, DTX appends.
    int GEN_ToJSON(DJsonEncoder* encoder);
    int PRL_ToJSON(DJsonEncoder* encoder);
    int DTX_ToJSON(DJsonEncoder* encoder);
    // The whole non-DTX set, closed, into text.
    int ToJSON_String(std::string* text);

    // Readers: each member through the reader of its type; an absent member
    // leaves its field unchanged.
    int GEN_FromJSON(const json_t* object);
    int PRL_FromJSON(const json_t* object);
    int DTX_FromJSON(const json_t* object);
    int FromJson(const json_t* object);
    int FromJson(const std::string& text);
};
