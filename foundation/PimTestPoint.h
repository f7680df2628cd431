// The one PIM test set-up of the instrument (global Gp_LastPIMTestPoint):
// tones, power per tone, IM order and side with the resulting receive
// frequency, pass and fail limits, display units and the buzzer switch. Every
// PIM screen and both remote servers share it; the model table gives its
// start values and set-up files save it as the section "GLOBAL_TEST".
#pragma once

#include <jansson.h>

#include <string>

// What a screen gives a PIM level in: the test point's units, its limits and
// the power of the dBc reference. A screen that keeps a held result draws it
// again when these change.
struct PimLevelView {
    int units = -1;
    double pass = 0.0;
    double fail = 0.0;
    double power = 0.0;
    bool operator==(const PimLevelView& o) const
    {
        return units == o.units && pass == o.pass && fail == o.fail && power == o.power;
    }
};

class PimTestPoint {
public:
    PimTestPoint() = default;
    virtual ~PimTestPoint() = default;

    // Start-up hook; the values come from the model table. Returns 0.
    int LoadDefaultValues();

    // Section "GLOBAL_TEST" of the set-up file that the state manager holds
    // open for reading or writing. Both return 0. A load takes IMFrequency
    // only as the product of the tones, order and side it ends with
    // (CalculateRxFreq), whatever the file holds.
    int LoadSetUpData();
    int SaveSetUpData();

    // IMFrequency from the tones, IM and IM_Side; IMOutOfRxBand from the
    // receive bands. 0 in band, -1 out of band (IMFrequency still updated);
    // -1 with nothing changed for equal tones or an unknown order or side.
    int CalculateRxFreq();

    // 0 while the generator skips power levelling, else NeedCal.
    int GetNeedCal() const;

    // BuzzerOn = on; the buzzer is muted when off and silenced at once.
    int SetBuzzer(bool on);

    // Reading colour code of a PIM reading in dBm: 1 pass (at or below
    // PassIMLevel), 2 marginal (up to and including MargIMLevel), 3 fail.
    int ClassifyReading(double dBm) const;

    // Units, limits and power as a level is given in them.
    PimLevelView LevelView() const { return PimLevelView{Units, PassIMLevel, MargIMLevel, TargetTxPower}; }

    // Changes of the set-up. Each one ends in SetupChanged().
    void SetTones(double f1, double f2);
    void SetTxPower(double dBm); // also marks the powers for levelling
    void SetIM(int order, int side);
    void SetLimits(double passLevel, double failLevel);

    // Every change of tones, power, IM order or side, or limits ends here,
    // so that what must follow a new set-up is done in one place: the
    // receive frequency is recomputed for it and the report's need flags
    // (foundation/ReportNeedFlags.h) are raised. Also called by a set-up file load
    // that changed any of them. Returns CalculateRxFreq's result.
    int SetupChanged();

    // The "GEN" settings document of a remote client. The caller holds the
    // application lock, and talks to the receiver itself before taking it or
    // after leaving it. RMT_GetSetting writes the document, with the sample
    // count the caller read from the receiver, into reply and returns 0.
    // RMT_SetSetting changes only the members the object holds, each checked
    // against the model's limits: one that is out of range or not finite
    // changes nothing (a trace line names it) and gives -1; the reply stays
    // empty. "RX_Freq" is not taken: the IM frequency follows from the tones.
    // "RX_NOS", when present and the rest is taken, is left in *samples for
    // the caller to send to the receiver (else *samples is 0).
    int RMT_GetSetting(std::string* reply, int samples);
    int RMT_SetSetting(const json_t* settings, std::string* reply, int* samples);

    bool NeedCal = false;       // powers to be levelled before the next transmit
    double F1 = 0.0;            // MHz
    double F2 = 0.0;            // MHz; either tone may be the higher
    double TargetTxPower = 0.0; // dBm per tone
    double IMFrequency = 0.0;   // MHz, the receive frequency
    int IM = 0;                 // order 3, 5, 7 or 9
    int IM_Side = 0;            // 0 below the lower tone, 1 above the upper
    int IMOutOfRxBand = 0;      // the last CalculateRxFreq left the bands
    double PassIMLevel = 0.0;   // dBm; a reading at or below it passes
    double MargIMLevel = 0.0;   // dBm; a reading above it fails
    int Units = 0;              // 0 dBc, 1 dBm
    bool Calibrated = false;    // a levelling completed (informative)
    double LevelTolerance = 0.0; // dB, for the generator's levelling
    int BuzzerOn = 0;           // 1: beep while a reading fails
};
