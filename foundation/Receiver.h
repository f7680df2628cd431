// The instrument's measuring receiver inside the hardware server: receive
// frequency, samples per reading, received level and phase, forward and
// reverse power, and the reflection coefficient S11. When a reading fails it
// returns simulated values (a level ramp, a reverse-power ramp) so screens
// keep moving. Results named "status" are the client's status codes
// (foundation/Client.h; 0 = "OK").
#pragma once

#include <atomic>
#include <functional>
#include <string>

class QObject;

class Receiver {
public:
    // A value set on one thread and read on another that still copies with
    // the receiver (the copy takes the value).
    template <typename T>
    struct Shared : std::atomic<T> {
        using std::atomic<T>::atomic;
        using std::atomic<T>::operator=;
        Shared(const Shared& other) : std::atomic<T>(other.load()) {}
        Shared& operator=(const Shared& other)
        {
            this->store(other.load());
            return *this;
        }
    };
    using SharedFlag = Shared<bool>;

    Receiver();
    virtual ~Receiver();

    // Per-model values, written by the model table.
    int NumberOfBands = 0;            // 1 or 2 receive bands
    double BandMinFreq[20] = {};      // band i edges, MHz (entries 0 and 1 used)
    double BandMaxFreq[20] = {};
    std::string BandName[20];         // such as "700MHz Low"
    int DefaultNOS = 0;               // sample count set at start-up
    double MinRSSI = 0.0;             // reading scale, dBm
    double MaxRSSI = 0.0;
    int NOS_Selectable = 0;           // 1: dialogs offer the sample count
    int HasFwdRevPower = 0;           // 1: forward/reverse powers are real
    double RevPowerAlarmLevel = 0.0;  // dBm at or above which VSWR_Alarm is raised
    // The result of the last level reading; set by a measurement worker,
    // read and cleared by the screen.
    SharedFlag VSWR_Alarm{false};
    double SimRevPower = 0.0;         // reverse power of the simulation, dBm

    // Simulation state shared by every receiver: the simulated level (dB)
    // of the level and S11 simulations and the simulated S11 phase (rad).
    static double LastdBm;
    static double LastRAD;

    // "rxfreq" as a long in kHz (rounded to 0.1 MHz, ties to even); status.
    int SetFrequency(double MHz);
    // Reads "rxfreq" back truncated to 0.1 MHz; failure leaves *MHz. Returns 0.
    int GetFrequency(double* MHz);
    // "rxnos": returns 201 without a connection, otherwise the status.
    int SetNumberOfSamples(long count);
    // Reads "rxnos" (0 on failure), prints the count; returns the status.
    int GetNumberOfSamples(long* count);
    int GetNumberOfSamples(int* count);
    // The same off the GUI thread, as a HardwareQueue job under the hardware
    // lock: the count is set first when set > 0 (the settings' choice,
    // SetSettingsSamples), then read back; done gets
    // what was read (0 on failure) on the GUI thread, not at all once
    // context is gone. Returns the job's ticket.
    unsigned long long PostNumberOfSamples(long set, QObject* context, std::function<void(long)> done);
    // SetSettingsSamples(DefaultNOS), once at start-up.
    int Initialize();

    // The sample count the settings choose: DefaultNOS from start-up, then
    // the choice of the meter and scale dialogs, of a remote client, of the
    // line-power limit. A run that reads with a count of its own sets it and
    // gives the receiver this one back at its end, a screen that reads with
    // one while shown at its Exit; none keeps a copy of the count it found.
    // 0 while none has been chosen.
    long SettingsSamples() const { return settingsSamples_.load(); }
    // The settings choose count, and it is sent ("rxnos"); returns
    // SetNumberOfSamples's result. A count the server refuses is lost (below).
    int SetSettingsSamples(long count);
    // The end of a run, or the Exit of a screen, that read with runCount
    // samples: the settings' count is given back, unless none was chosen or
    // it is runCount, and confirmed as a switch-off is: "rxnos" set and read
    // back, again after MEAS_OffRetryMs until it reads as sent, at most
    // MEAS_OffTries times (each try sends the settings' count of the moment).
    // 0 when nothing was sent or the count was confirmed; otherwise the
    // count is lost, and the last try's failed status (-1: it read back
    // another count). The tries' requests go out under the hardware lock.
    int GiveSettingsSamplesBack(long runCount);
    // The receiver may hold another count than the settings': their count
    // could not be sent or given back. Every screen and run shares it; it
    // holds until the settings' count is sent again and taken.
    bool SettingsSamplesLost() const { return settingsSamplesLost_.load(); }
    // A run that reads with the settings' count and sends none of its own,
    // on its worker before its first reading: while the count is lost, the
    // settings' count is sent and confirmed as a give-back is. 0 when
    // nothing was lost or it is confirmed; otherwise the status as above,
    // and the run ends as after a failed reading (no reading is taken with
    // a count nobody chose). Sends nothing while the count is not lost.
    int RestoreSettingsSamples();

    // One "rxmagangfwdrev" reading: level dBm, phase degrees, forward and
    // reverse power dBm; sets VSWR_Alarm from the reverse power. On failure:
    // 50 ms pause, simulated values, the failure status.
    int GetRSSI_dBm_Deg_Fwd_Rev(double* dBm, double* deg, double* fwdDBm, double* revDBm);
    // The same reading keeping only the level; returns its status.
    int GetRSSI(double* dBm);
    // The same reading as linear magnitude and radians; returns its status.
    int GetRSSI_Mag_Rad(double* mag, double* rad);
    // One "s11dbdeg" reading as linear magnitude and radians. On failure:
    // 50 ms pause and simulated values. Returns the status.
    int GetS11_Mag_Rad(double* mag, double* rad);
    // "rxmagang": level dBm and phase degrees; on failure a 250 ms pause and
    // simulated values. Returns the status.
    int GetRSSI_dBm_Deg(double* dBm, double* deg);

    // 1 when the frequency lies in a receive band (one band: edges widened
    // by 0.00001 MHz; two bands: edges exact), else 0.
    int FrequencyInRange(double MHz);
    // 0 or 1 for the band holding the frequency (edges widened by
    // 0.0001 MHz, both bands tested), else -1.
    int GetFreqBandOfFreq(double MHz);
    // Lowest and highest edge of the bands in use. Returns 0.
    int GetMinMaxFreq(double* lowMHz, double* highMHz);
    // Moves *MHz to the 0.2 MHz grid (ties to even). Returns 0.
    int GetClosestFreq(double* MHz);
    // Clamps *dBm to MinRSSI ... MaxRSSI. Returns 0.
    int PutRSSI_InLimits(double* dBm);
    // Does nothing; returns 0.
    int LoadFrequencyInfo();

private:
    // The settings' count sent and read back, as GiveSettingsSamplesBack.
    int confirmSettingsSamples();

    Shared<long> settingsSamples_{0};
    SharedFlag settingsSamplesLost_{false};
};
