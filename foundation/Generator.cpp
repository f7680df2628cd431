/*
 * Turns transmitter operations into requests to the hardware server. Most methods check the tone
 * number, build a key with the tone in brackets, scale the value to an integer and hand it to a
 * client call, whose status they return. Switching off and reading back several switches goes out
 * as one batch, while relevelling sends a ready-made request line and drops its status. The
 * frequency tests work on the limit tables in the object and send nothing; no setter calls them,
 * so a caller has to test a frequency before setting it.
 */
#include "foundation/Generator.h"

#include "foundation/Client.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

bool validTone(int tone) { return tone == 1 || tone == 2; }

// The per-tone key, such as "txfreq[1]".
std::string toneKey(const char* base, int tone) { return std::string(base) + "[" + std::to_string(tone) + "]"; }

// The relevelling requests print their numbers with %d, so a long outside the int range is held at
// the nearest limit instead of wrapping.
int clampToInt(long value) { return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value); }

// A numeric set of the tone's key through CLIENT_SetInt or CLIENT_SetLong.
template <class T>
int setTone(int (*set)(const char*, T, int*, _Server_), const char* base, int tone, T value)
{
    if (!validTone(tone))
        return -1;
    // The outcome arrives through this variable; the return value of set is not used. T is deduced
    // from both set and value, so the two types must match exactly: long with CLIENT_SetLong, int
    // with CLIENT_SetInt.
    int status = 0;
    set(toneKey(base, tone).c_str(), value, &status, HardwareServer);
    return status;
}

int getToneInt(const char* base, int tone, int* value)
{
    if (!validTone(tone)) {
        *value = -1;
        return -1;
    }
    int status = 0;
    CLIENT_GetInt(toneKey(base, tone).c_str(), value, &status, HardwareServer);
    return status;
}

}  // namespace

Generator::Generator() = default;
Generator::~Generator() = default;

int Generator::SetFreq(int tone, double MHz) { return setTone(CLIENT_SetLong, "txfreq", tone, CLIENT_MHzToKHz(MHz)); }

int Generator::GetFrequency(int tone, double* MHz)
{
    if (!validTone(tone)) {
        *MHz = -1.0;
        return -1;
    }
    long kHz = 0;
    int status = 0;
    CLIENT_GetLong(toneKey("txfreq", tone).c_str(), &kHz, &status, HardwareServer);
    // The status goes no further: a failed read also returns 0. A caller that has to know can
    // preset *MHz to an impossible value and see whether it changed.
    if (status == 0)
        *MHz = CLIENT_KHzToMHz(kHz);
    return 0;
}

int Generator::SetOnOff(int tone, int on) { return setTone(CLIENT_SetInt, "txonoff", tone, on); }

int Generator::SetOff(int tone) { return SetOnOff(tone, 0); }

// Leaves the "txcwonoff" switches as they are; SwitchOff takes the GEN_Cw bits for those.
int Generator::TurnOff() { return SwitchOff(GEN_Tones); }

int Generator::SwitchOff(unsigned switches)
{
    // Tone by tone: the tone's switch, then its unmodulated tone's.
    std::string keys[4];
    // For GEN_Tone2 | GEN_Cw2 (10) the keys become "txonoff[2]" and "txcwonoff[2]" and count is 2.
    // At most four can be set, which is the size of the arrays.
    int count = 0;
    for (int tone = 1; tone <= 2; ++tone) {
        if (switches & (tone == 1 ? GEN_Tone1 : GEN_Tone2))
            keys[count++] = toneKey("txonoff", tone);
        if (switches & (tone == 1 ? GEN_Cw1 : GEN_Cw2))
            keys[count++] = toneKey("txcwonoff", tone);
    }
    const char* texts[4];
    // The zeros are the values sent: each switch listed is set to off.
    int values[4] = {};
    int statuses[4] = {};
    for (int i = 0; i < count; ++i)
        texts[i] = keys[i].c_str();
    CLIENT_SetIntEach(texts, values, statuses, count, HardwareServer);
    // By now the whole batch has been handed over, so a failure of one switch does not keep the
    // others from being asked.
    for (int i = 0; i < count; ++i)
        if (statuses[i] != 0)
            return statuses[i];
    return 0;
}

// Only the tone bits select a read. A set without them reads nothing and gives *off true with 0.
int Generator::ReadOff(unsigned switches, bool* off)
{
    std::string keys[2];
    int count = 0;
    for (int tone = 1; tone <= 2; ++tone)
        if (switches & (tone == 1 ? GEN_Tone1 : GEN_Tone2))
            keys[count++] = toneKey("txonoff", tone);
    const char* texts[2];
    int values[2] = {};
    int statuses[2] = {};
    for (int i = 0; i < count; ++i)
        texts[i] = keys[i].c_str();
    CLIENT_GetIntEach(texts, values, statuses, count, HardwareServer);
    *off = true;
    for (int i = 0; i < count; ++i) {
        // A switch whose state is unknown must not pass for off, so a failed read also clears
        // *off.
        if (statuses[i] != 0) {
            *off = false;
            return statuses[i];
        }
        // No early return: if tone 1 reads 1 and the read of tone 2 fails, the caller still gets
        // the failed status.
        if (values[i] != 0)
            *off = false;
    }
    return 0;
}

int Generator::SetCW_OnOff(int tone, int on) { return setTone(CLIENT_SetInt, "txcwonoff", tone, on); }

int Generator::SetTxLevel(int tone, double dBm)
{
    // Checked here as well as in setTone, so that a refused tone prints no message.
    if (!validTone(tone))
        return -1;
    puts("Generator Setting Power");
    return setTone(CLIENT_SetLong, "txlevel", tone, CLIENT_Thousandths(dBm));
}

int Generator::DoLevelPower(int tone, double targetDBm, double* achievedDBm, bool)
{
    if (!validTone(tone))
        return -1;
    if (NoCalTx) {
        puts("Skipping Level Power (NoCalTx == true)");
        *achievedDBm = targetDBm;
        return 0;
    }
    long achieved = 0;
    int status = 0;
    // The target is rounded with ties to even: 12.5 dBm is requested as 12000, 13.5 as 14000. The
    // reply is in thousandths too, so 11970 is reported as 11.97. *achievedDBm is written whatever
    // the status, so use it only when 0 is returned.
    CLIENT_SetLong_GetLong(toneKey("txlevel", tone).c_str(), CLIENT_Thousandths(std::nearbyint(targetDBm)),
                           &achieved, &status, HardwareServer);
    *achievedDBm = achieved / 1000.0;
    return status;
}

// Sends a complete levelling request as a numeric set; its status is not
// reported.
static void sendLevelling(const char* request)
{
    char reply[CLIENT_ReplyBuffer];
    int status = 0;
    CLIENT_SendVarFormattid(request, reply, &status, HardwareServer);
}

int Generator::DoRelevelPowerBoth(double totalDBm, double toleranceDB, double*)
{
    if (NoCalTx) {
        puts("Skipping DoRelevelPowerBoth (NoCalTx == true)");
        return 0;
    }
    char request[CLIENT_MaxRequest];
    // Written out by hand because it carries two values: 20.0 dBm with a tolerance of 0.25 dB
    // gives "set: txrelevel2p 20000 250".
    std::snprintf(request, sizeof request, "set: txrelevel2p %d %d\n", clampToInt(CLIENT_Thousandths(totalDBm)),
                  clampToInt(CLIENT_Thousandths(toleranceDB)));
    sendLevelling(request);
    return 0;
}

int Generator::DoRelevelPower(int tone, double dBm, double toleranceDB, double*)
{
    if (!validTone(tone))
        return -1;
    if (NoCalTx) {
        puts("Skipping DoRelevelPower (NoCalTx == true)");
        return 0;
    }
    char request[CLIENT_MaxRequest];
    // The tone is counted from 0 in this request, unlike the bracketed keys: tone 2 at 30.0 dBm
    // within 0.25 dB gives "set: txrelevelp 1 30000 250".
    std::snprintf(request, sizeof request, "set: txrelevelp %d %d %d\n", tone - 1,
                  clampToInt(CLIENT_Thousandths(dBm)), clampToInt(CLIENT_Thousandths(toleranceDB)));
    sendLevelling(request);
    return 0;
}

// One grid step is a fifth of a MHz, hence the factor 5: 1800.5 gives 9002.5, rounded to the even
// 9002, so 1800.4; 1801.5 gives 9007.5, then 9008, so 1801.6.
int Generator::GetClosestFreq(double* MHz)
{
    *MHz = std::nearbyint(*MHz * 5.0) / 5.0;
    return 0;
}

int Generator::FrequencyInRange(double MHz)
{
    auto inBand = [&](int i) { return BandMinFreq[i] <= MHz && MHz <= BandMaxFreq[i]; };
    if (NumberOfBands == 1)
        return inBand(0) ? 1 : 0;
    if (NumberOfBands == 2)
        return inBand(0) || inBand(1) ? 1 : 0;
    return 0;
}

int Generator::GetFreqBandOfFreq(double MHz)
{
    // Looks at both entries whatever NumberOfBands says, and the lower index wins where bands
    // overlap. An entry left at 0 to 0 matches only 0 MHz.
    for (int i = 0; i < 2; ++i)
        if (BandMinFreq[i] <= MHz && MHz <= BandMaxFreq[i])
            return i;
    return -1;
}

int Generator::FreqInRange(int, double) { return 0; }

bool Generator::ToneFreqAllowed(int tone, double MHz) const
{
    if ((tone != 1 && tone != 2) || !std::isfinite(MHz))
        return false;
    const double* mins = tone == 1 ? F1_MinFreq : F2_MinFreq;
    const double* maxs = tone == 1 ? F1_MaxFreq : F2_MaxFreq;
    if (MHz >= mins[0] && MHz <= maxs[0])
        return true;
    // Without the test for 0 to 0, an unset second range would admit 0 MHz. With ranges 935 to 960
    // and 1805 to 1880 and two bands, 1810 fails the first test and passes this one, while 1000
    // fails both.
    const bool secondRange = NumberOfBands == 2 && !(mins[1] == 0.0 && maxs[1] == 0.0);
    return secondRange && MHz >= mins[1] && MHz <= maxs[1];
}
int Generator::LoadFrequencyInfo() { return 0; }

int Generator::SetAttenuator(int tone, int step) { return setTone(CLIENT_SetInt, "txatt", tone, step); }
int Generator::GetAttenuator(int tone, int* step) { return getToneInt("txatt", tone, step); }
int Generator::GetOnOff(int tone, int* on) { return getToneInt("txonoff", tone, on); }

// The cast cuts toward zero, so half is first added away from zero: 2.5 becomes 3, -2.5 becomes
// -3, -0.4 becomes 0. The result must fit an int, for roundTolong too, since it goes through this
// function.
int roundToInt(float value) { return int(value < 0 ? value - 0.5f : value + 0.5f); }
int roundTolong(float value) { return roundToInt(value); }
