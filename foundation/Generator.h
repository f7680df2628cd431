// The instrument's two-tone transmitter inside the hardware server: tone 1
// (F1) and tone 2 (F2). Frequencies are given in MHz and sent in kHz rounded
// to a whole 0.1 MHz (a half tenth to the even tenth); levels in dBm are sent
// in thousandths of a dBm, truncated. Tone numbers are 1 and 2; any other is
// refused with -1 before anything is sent. Results named "status" are the
// client's status codes (foundation/Client.h; 0 = "OK").
#pragma once

// The transmitter's switches, as a set of bits.
enum GeneratorSwitch : unsigned {
    GEN_Tone1 = 1,  // "txonoff[1]"
    GEN_Tone2 = 2,  // "txonoff[2]"
    GEN_Tones = GEN_Tone1 | GEN_Tone2,
    GEN_Cw1 = 4,    // "txcwonoff[1]"
    GEN_Cw2 = 8,    // "txcwonoff[2]"
};

// The switch of tone n (1 or 2) and of its unmodulated tone; 0 for any other.
constexpr unsigned GEN_ToneSwitch(int tone) { return tone == 1 ? GEN_Tone1 : tone == 2 ? GEN_Tone2 : 0u; }
constexpr unsigned GEN_CwSwitch(int tone) { return tone == 1 ? GEN_Cw1 : tone == 2 ? GEN_Cw2 : 0u; }

class Generator {
public:
    Generator();
    virtual ~Generator();

    // Per-model values, written by the model table.
    int NumberOfBands = 0;          // 1 or 2 frequency ranges per tone
    double BandMinFreq[20] = {};    // generic band table; nothing fills it
    double BandMaxFreq[20] = {};
    int F1_NumberOfRanges = 1;
    int F2_NumberOfRanges = 1;
    double F1_MinFreq[20] = {};     // range i of tone 1 (entries 0 and 1 used), MHz
    double F1_MaxFreq[20] = {};
    double F2_MinFreq[20] = {};
    double F2_MaxFreq[20] = {};
    double MinTxPower = 0.0;        // dBm per tone
    double MaxTxPower = 0.0;
    bool NoCalTx = false;           // set: levelling and relevelling are skipped

    // "txfreq[n]" as a long in kHz; returns the status.
    int SetFreq(int tone, double MHz);
    // Reads "txfreq[n]" back, truncated to 0.1 MHz; a failed read leaves
    // *MHz unchanged. Returns 0 (bad tone: *MHz = -1.0, returns -1).
    int GetFrequency(int tone, double* MHz);
    // "txonoff[n] 0"; returns the status. (A switch goes on only through
    // the transmitter's gate, foundation/TxGate.h: a run's switch-on, the
    // older live cycle's, MEAS_IdleSwitchOn outside any run.)
    int SetOff(int tone);
    // Both tones off (SwitchOff of both): 0 when the server answered "OK" to
    // each, else the first other status.
    int TurnOff();
    // The off requests of the switches given (GeneratorSwitch bits), tone 1's
    // first and each tone's switch before its unmodulated tone's, every one
    // sent before any answer is awaited, so that a silent server holds them
    // up once, not once per switch. 0 when each was answered "OK", else the
    // first other status.
    int SwitchOff(unsigned switches);
    // Reads the "txonoff[n]" of the tones among the switches, at once as
    // above: *off is true when each answered "OK" with 0 (an unmodulated
    // tone is off with its tone). 0, or the first failed read's status.
    int ReadOff(unsigned switches, bool* off);
    // Prints "Generator Setting Power", sends "txlevel[n]"; returns the status.
    int SetTxLevel(int tone, double dBm);
    // Power levelling: with NoCalTx set nothing is sent and the target is
    // reported as achieved (returns 0); otherwise "txlevel[n]" with the
    // target rounded to a whole dBm, the achieved level read from the reply.
    int DoLevelPower(int tone, double targetDBm, double* achievedDBm, bool unused);
    // Relevelling of both tones / one tone; skipped with NoCalTx. Return 0.
    int DoRelevelPowerBoth(double totalDBm, double toleranceDB, double* unused);
    int DoRelevelPower(int tone, double dBm, double toleranceDB, double* unused);
    // Moves *MHz to the 0.2 MHz grid (ties to even). Returns 0.
    int GetClosestFreq(double* MHz);
    // Tests of the generic band table (1/0; band 0, 1 or -1).
    int FrequencyInRange(double MHz);
    int GetFreqBandOfFreq(double MHz);
    // Do nothing; return 0.
    int FreqInRange(int tone, double MHz);
    // Whether a tone frequency lies within the tone's ranges as the keypad
    // offers them (a second range of 0 to 0 counts as none). A value that is
    // not finite is never allowed.
    bool ToneFreqAllowed(int tone, double MHz) const;
    int LoadFrequencyInfo();
    // "txatt[n]" set / get and "txonoff[n]" get; values 0 on a failed get,
    // -1 for a bad tone. Return the status.
    int SetAttenuator(int tone, int step);
    int GetAttenuator(int tone, int* step);
    int GetOnOff(int tone, int* on);

    // Entry dialogs on the shared numeric keypad (GeneratorEntry.cpp).
    // Tone frequency within the tone's range(s): an accepted value is moved
    // to the 0.2 MHz grid, stored in *MHz and, with apply 1, sent and read
    // back through the HardwareQueue (HardwareQueue::WaitForAll waits for
    // it; MEAS_PostIdle: nothing is sent while another measurement holds the
    // measurement slot). *accepted is 1 when the user entered a value, else
    // 0 with *MHz unchanged. Returns 0.
    int OpenSetFreqMenu(int tone, int apply, double* MHz, char* accepted);
    // Transmit power per tone within MinTxPower..MaxTxPower, sent to both
    // tones. Returns 0, or -1 / -2 when tone 1 / tone 2 refused the level,
    // -3 (nothing sent) while a measurement holds the measurement slot
    // (*accepted then stays 0).
    int OpenSetPowerMenu(char unused, double* dBm, char* accepted);
    // The same keypad without sending: *accepted 1 with the value entered in
    // *dBm, else 0 with *dBm unchanged. Returns 0.
    int AskTxPower(double* dBm, char* accepted);

private:
    // The switches' requests: "txonoff[n]" and "txcwonoff[n]" (the
    // unmodulated tone of the DAS transmit screen), 1 on, 0 off; the
    // status. Only the transmitter's gate sends them, so that no switch-on
    // goes out without its stop being asked for first.
    int SetOnOff(int tone, int on);
    int SetCW_OnOff(int tone, int on);
    friend class TxGate;
};

// Round half away from zero.
int roundToInt(float value);
int roundTolong(float value);
