// The generator's entry dialogs for a tone frequency and the transmit power,
// both on the shared numeric keypad.
#include "foundation/Generator.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "toolkit/KeyPad.h"

#include <mutex>

namespace {

bool emptyRange(double min, double max) { return min == 0.0 && max == 0.0; }

}  // namespace

int Generator::OpenSetFreqMenu(int tone, int apply, double* MHz, char* accepted)
{
    KeyPad* pad = Gp_NumericKeyPad;
    pad->setValue(*MHz);
    pad->setUnits("MHz");
    if (tone == 1 || tone == 2) {
        pad->setCap(tone == 1 ? "Set Tone 1 Frequency" : "Set Tone 2 Frequency");
        pad->SetPrompt(tone == 1 ? "F1 Freq" : "F2 Freq");
        const double* mins = tone == 1 ? F1_MinFreq : F2_MinFreq;
        const double* maxs = tone == 1 ? F1_MaxFreq : F2_MaxFreq;
        // A tone whose second range is empty (0 to 0) gets its first range
        // only, so 0 MHz is not accepted as a frequency.
        if (NumberOfBands == 1 || (NumberOfBands == 2 && emptyRange(mins[1], maxs[1])))
            pad->SetLimits(mins[0], maxs[0]);
        else if (NumberOfBands == 2)
            pad->SetDualLimits(mins[0], maxs[0], mins[1], maxs[1]);
    }
    *accepted = 0;
    if (pad->exec() != 1)
        return 0;
    double value = pad->getValue();
    GetClosestFreq(&value);
    *MHz = value;
    *accepted = 1;
    if (apply == 1) {
        // Sent and read back through the hardware queue: the keypad's value
        // is already on the grid the tone is read back in.
        const double value = *MHz;
        MEAS_PostIdle([this, tone, value] {
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            double readBack = 0.0;
            SetFreq(tone, value);
            GetFrequency(tone, &readBack);
        });
    }
    return 0;
}

int Generator::AskTxPower(double* dBm, char* accepted)
{
    KeyPad* pad = Gp_NumericKeyPad;
    pad->setValue(*dBm);
    pad->setUnits("dBm");
    pad->setCap("Set Tx Power Per Channel");
    pad->SetLimits(MinTxPower, MaxTxPower);
    pad->SetPrompt("Tx Power");
    *accepted = 0;
    if (pad->exec() != 1)
        return 0;
    *dBm = pad->getValue();
    *accepted = 1;
    return 0;
}

int Generator::OpenSetPowerMenu(char, double* dBm, char* accepted)
{
    char asked = 0;
    AskTxPower(dBm, &asked);
    *accepted = 0;
    if (!asked)
        return 0;
    // The entry is confirmed only once both tones took the level, and the
    // caller learns which one refused it: the answer is needed before this
    // returns. No screen uses this entry.
    CLIENT_BlockingAllowed confirm("the power entry reports which tone refused the level");
    // Not while a measurement holds the slot: its run keeps its levels.
    if (!MEAS_IdleMaySend())
        return -3;
    if (SetTxLevel(1, *dBm) != 0)
        return -1;
    if (SetTxLevel(2, *dBm) != 0)
        return -2;
    *accepted = 1;
    return 0;
}
