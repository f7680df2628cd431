/*
 * Exchanges named integer requests with the hardware server and turns the replies into dBm,
 * degrees, radians and MHz. When a level or S11 reading fails, the method pauses, fills its
 * outputs from simulated ramps and still returns the failure status, so callers must check it
 * before trusting the values. The ramps share static state, so level and S11 simulations move each
 * other's next value. The sample count chosen by the settings is remembered here. Giving it back
 * after a run and resending it once lost both go through one set-and-read-back routine, which also
 * updates the lost flag.
 */
#include "foundation/Receiver.h"

#include "foundation/Client.h"
#include "foundation/ConfirmedTries.h"
#include "foundation/DMath.h"
#include "foundation/HardwareQueue.h"

#include <chrono>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

// 0.0 lies above the top of the level ramp, so the first simulated level is -140. A first
// simulated S11 reading goes to 0.25 and wraps to -5 dB.
double Receiver::LastdBm = 0.0;
double Receiver::LastRAD = 0.0;

Receiver::Receiver() = default;
Receiver::~Receiver() = default;

static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Next value of the simulated level ramp: 1 dB up, back to -140 above -60.
static double nextSimulatedLevel(double level)
{
    // -61 gives -60, which is kept; -60 gives -59, which wraps to -140.
    level += 1.0;
    return level > -60.0 ? -140.0 : level;
}

int Receiver::SetFrequency(double MHz)
{
    int status = 0;
    CLIENT_SetLong("rxfreq", CLIENT_MHzToKHz(MHz), &status, HardwareServer);
    return status;
}

int Receiver::GetFrequency(double* MHz)
{
    long kHz = 0;
    int status = 0;
    CLIENT_GetLong("rxfreq", &kHz, &status, HardwareServer);
    if (status == 0)
        *MHz = CLIENT_KHzToMHz(kHz);
    return 0;
}

int Receiver::SetNumberOfSamples(long count)
{
    int status = 0;
    return CLIENT_SetLong("rxnos", count, &status, HardwareServer);
}

int Receiver::GetNumberOfSamples(long* count)
{
    int status = 0;
    CLIENT_GetLong("rxnos", count, &status, HardwareServer);
    printf("int Receiver::GetNumberOfSamples(long* NOS): got %ld\n", *count);
    return status;
}

int Receiver::GetNumberOfSamples(int* count)
{
    // Read as a long and clamped, so a count beyond the range of int becomes INT_MAX or INT_MIN
    // instead of wrapping.
    long value = 0;
    int status = GetNumberOfSamples(&value);
    *count = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
    return status;
}

int Receiver::Initialize() { return SetSettingsSamples(DefaultNOS); }

int Receiver::SetSettingsSamples(long count)
{
    // Stored before sending, so a refused count is still the one RestoreSettingsSamples sends
    // later, and a confirmation already retrying picks it up on its next try.
    settingsSamples_ = count;
    const int status = SetNumberOfSamples(count);
    // A count of zero or less is no choice to restore, so its outcome leaves the lost flag as it
    // was.
    if (count > 0)
        settingsSamplesLost_ = status != 0;
    return status;
}

int Receiver::GiveSettingsSamplesBack(long runCount)
{
    const long count = settingsSamples_.load();
    if (count <= 0 || count == runCount)
        return 0;
    return confirmSettingsSamples();
}

int Receiver::RestoreSettingsSamples()
{
    if (!settingsSamplesLost_.load())
        return 0;
    // With no chosen count there is nothing to send, so the flag is dropped and the run may go on.
    if (settingsSamples_.load() <= 0) {
        settingsSamplesLost_ = false;
        return 0;
    }
    std::printf("The receiver's sample count was lost: the settings' count is sent again\n");
    return confirmSettingsSamples();
}

int Receiver::confirmSettingsSamples()
{
    int status = 0;
    long count = 0;
    // status and count are captured by reference, so after the last try they still hold what that
    // try sent and got back.
    const bool confirmed = MEAS_TryConfirmed([this, &status, &count] {
        // The settings' count of the moment: a remote client's choice made
        // meanwhile is the one to confirm.
        count = settingsSamples_.load();
        long read = 0;
        // Held across both requests, so no other holder of the lock can change the count between
        // setting and reading it. It is released at the end of each try.
        std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
        status = SetNumberOfSamples(count);
        const int readStatus = GetNumberOfSamples(&read);
        // A failed set keeps its own status; the read's status counts only when the set succeeded.
        if (status == 0)
            status = readStatus;
        return status == 0 && read == count;
    });
    if (confirmed) {
        settingsSamplesLost_ = false;
        return 0;
    }
    settingsSamplesLost_ = true;
    std::printf("Sample count %ld not confirmed after %d tries\n", count, MEAS_OffTries);
    // A status of 0 here means both requests worked but another count was read back, hence -1.
    return status != 0 ? status : -1;
}

int Receiver::GetRSSI_dBm_Deg_Fwd_Rev(double* dBm, double* deg, double* fwdDBm, double* revDBm)
{
    long level = 0, phase = 0, fwd = 0, rev = 0;
    int status = 0;
    CLIENT_Get4xLong("rxmagangfwdrev", &level, &phase, &fwd, &rev, &status, HardwareServer);
    if (status == 0) {
        *dBm = level / 1000.0;
        *deg = phase / 1000.0;
        *fwdDBm = fwd / 1000.0;
        *revDBm = rev / 1000.0;
    } else {
        pause(50);
        LastdBm = std::max(nextSimulatedLevel(LastdBm), -140.0);
        *dBm = LastdBm;
        *deg = 45.0;
        // Rises from 15 to 30 dBm in 0.5 dB steps, then starts again at 15; the initial 0 also
        // lands on 15.
        SimRevPower += 0.5;
        if (SimRevPower < 15.0 || SimRevPower > 30.0)
            SimRevPower = 15.0;
        *revDBm = SimRevPower;
        *fwdDBm = 40.123;
    }
    // Evaluated after either branch, so simulated reverse power can raise or clear the alarm too.
    VSWR_Alarm = *revDBm >= RevPowerAlarmLevel;
    return status;
}

int Receiver::GetRSSI(double* dBm)
{
    double deg, fwd, rev;
    // The full reading is made although only the level is kept, so VSWR_Alarm is updated as well.
    return GetRSSI_dBm_Deg_Fwd_Rev(dBm, &deg, &fwd, &rev);
}

int Receiver::GetRSSI_Mag_Rad(double* mag, double* rad)
{
    double dBm, deg, fwd, rev;
    int status = GetRSSI_dBm_Deg_Fwd_Rev(&dBm, &deg, &fwd, &rev);
    *mag = DMATH_dB2Mag(dBm);
    *rad = DMATH_Deg2Rad(deg);
    // A failed reading is reported: the simulated values must not pass for
    // a measurement.
    return status;
}

int Receiver::GetS11_Mag_Rad(double* mag, double* rad)
{
    long dB = 0, deg = 0;
    int status = 0;
    CLIENT_Get2xLong("s11dbdeg", &dB, &deg, &status, HardwareServer);
    if (status == 0) {
        *mag = std::pow(10.0, (dB / 1000.0) / 20.0);
        *rad = (deg / 1000.0) * M_PI / 180.0;
    } else {
        pause(50);
        // Continues from whatever level the last simulation left: after -100 dBm the next S11
        // value is -99.75 dB. Above 0 it falls back to -5.
        LastdBm += 0.25;
        if (LastdBm > 0.0)
            LastdBm = -5.0;
        *mag = std::pow(10.0, LastdBm / 20.0);
        LastRAD += 0.1;
        *rad = LastRAD;
    }
    // A failed reading is reported: the simulated values must not pass for
    // a measurement.
    return status;
}

int Receiver::GetRSSI_dBm_Deg(double* dBm, double* deg)
{
    long level = 0, phase = 0;
    int status = 0;
    // This request brings no reverse power, so VSWR_Alarm keeps its earlier state.
    CLIENT_Get2xLong("rxmagang", &level, &phase, &status, HardwareServer);
    if (status == 0) {
        *dBm = level / 1000.0;
        *deg = phase / 1000.0;
    } else {
        pause(250);
        LastdBm = nextSimulatedLevel(LastdBm);
        *dBm = LastdBm;
        *deg = 45.0;
    }
    return status;
}

int Receiver::FrequencyInRange(double MHz)
{
    if (NumberOfBands == 1)
        return BandMinFreq[0] - 0.00001 <= MHz && MHz <= BandMaxFreq[0] + 0.00001 ? 1 : 0;
    // Any band count other than 1 or 2 falls through to 0, so no frequency is in range until the
    // model values are set.
    if (NumberOfBands == 2) {
        for (int i = 0; i < 2; ++i)
            if (BandMinFreq[i] <= MHz && MHz <= BandMaxFreq[i])
                return 1;
    }
    return 0;
}

int Receiver::GetFreqBandOfFreq(double MHz)
{
    // Both entries are tested whatever NumberOfBands says; where bands overlap, the lower index
    // wins.
    for (int i = 0; i < 2; ++i)
        if (BandMinFreq[i] - 0.0001 <= MHz && MHz <= BandMaxFreq[i] + 0.0001)
            return i;
    return -1;
}

int Receiver::GetMinMaxFreq(double* lowMHz, double* highMHz)
{
    *lowMHz = BandMinFreq[0];
    *highMHz = BandMaxFreq[0];
    // The second entry counts only with two bands; unused edges left at 0 would pull the low limit
    // down to 0.
    if (NumberOfBands == 2) {
        *lowMHz = std::min(*lowMHz, BandMinFreq[1]);
        *highMHz = std::max(*highMHz, BandMaxFreq[1]);
    }
    return 0;
}

// For example, 1730.13 times 5 is 8650.65, which rounds to 8651 and gives 1730.2 MHz.
int Receiver::GetClosestFreq(double* MHz)
{
    *MHz = std::nearbyint(*MHz * 5.0) / 5.0;
    return 0;
}

int Receiver::PutRSSI_InLimits(double* dBm)
{
    if (*dBm < MinRSSI)
        *dBm = MinRSSI;
    if (*dBm > MaxRSSI)
        *dBm = MaxRSSI;
    return 0;
}

int Receiver::LoadFrequencyInfo() { return 0; }

unsigned long long Receiver::PostNumberOfSamples(long set, QObject* context, std::function<void(long)> done)
{
    // Shared by the job and the completion callback, because this function returns before either
    // needs to have run.
    auto read = std::make_shared<long>(0);
    return HardwareQueue::Instance().Post(
        [this, set, read] {
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            if (set > 0)
                SetSettingsSamples(set);
            GetNumberOfSamples(read.get());
        },
        context, [read, done = std::move(done)] { done(*read); });
}
