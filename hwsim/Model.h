// What the simulated hardware server holds and how it answers: the state set
// by requests (tones, levels, receive frequency, sample count, direct mode),
// which persists across connections, and a small deterministic physics model
// (noise floor, PIM on the IM products, forward and reverse power, PA
// temperature with the shut-down alarm, receive-band interferers).
#pragma once

#include "hwsim/Cable.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace hwsim {

struct Interferer {
    double freqMHz = 0.0;
    double levelDBm = -100.0;
    double widthKHz = 200.0;  // the signal is seen while rx lies within half of it
    // Optional slow fading: with a period above 0 and a depth, the level
    // swings sinusoidally by half the depth either side of levelDBm, one
    // cycle per period on the simulator's monotonic clock.
    double periodS = 0.0;
    double depthDB = 0.0;

    // The level at monotonic time now (seconds).
    double levelAt(double now) const;
};

// A frequency where the line's PIM is stronger: an IM product near it reads
// its level (at 43 dBm tones) in place of pim_im3_dbm.
struct PimHotspot {
    double freqMHz = 0.0;
    double levelDBm = -100.0;
};

// The scenario's knobs (names as in the scenario file, see Scenario.h).
struct Knobs {
    int deviceId = 301;
    int firmwareMajor = 2;
    int firmwareMinor = 1;
    int firmwareBugfix = 7;
    int supplyMv = 12000;
    int pllsLocked = 7;  // bit 0 receiver, bit 1 tone 1, bit 2 tone 2

    double noiseFloorDBm = -125.0;  // at 16 samples; 6 dB per factor 4
    double noiseJitterDB = 0.5;     // standard deviation at 16 samples

    double pimIm3DBm = -120.0;      // IM3 with both tones at 43 dBm
    double pimOrderStepDB = 10.0;   // each higher order this much lower
    double pimSlope = 3.0;          // dB of PIM per dB of tone power
    double badConnectorDB = 0.0;    // added to every IM product
    double pimMatchKHz = 50.0;      // rx within this of an IM product sees it

    double returnLossDB = 20.0;     // reverse power = forward power - this

    double paAmbientC = 25.0;
    double paCPerWatt = 1.5;        // temperature rise per watt of a tone
    double paTauS = 30.0;           // thermal time constant (0: immediate)
    double paShutdownC = 80.0;      // alarm raised at or above
    double paRestartC = 75.0;       // alarm cleared below

    std::vector<Interferer> interferers;
    std::vector<PimHotspot> pimHotspots;

    // The feed line behind the port (see Cable.h); without it the readings
    // know no distances.
    std::optional<Cable> cable;
};

class Model {
public:
    explicit Model(uint64_t seed);

    Knobs knobs;

    // Answers one request (verb "get", "set" or "do", key, value text after
    // the key) at monotonic time now (seconds). Returns the reply line.
    std::string handle(const std::string& verb, const std::string& key, const std::string& value, double now);

private:
    struct Tone {
        long freqKHz = 0;
        long levelMilli = 43000;
        int on = 0;
        int cw = 0;
        int att = 0;
        double tempC = 25.0;
    };
    Tone tone_[2];
    long rxFreqKHz_ = 0;
    long rxNos_ = 16;
    bool direct_ = false;
    bool shutDown_ = false;
    double lastUpdate_ = -1.0;
    double now_ = 0.0;  // monotonic time of the request being answered
    std::mt19937_64 rng_;

    std::string set(const std::string& key, const std::string& value);
    std::string get(const std::string& key);
    void updateTemperatures(double now);
    bool transmitting(int i) const;
    double forwardDBm() const;
    double receivedDBm();
    // Noise of one reading, dBm: the floor for the sample count with its jitter.
    double noiseDBm();
    // Level shift (dB against IM3 with both tones at 43 dBm, the bad
    // connector included) of each IM product of the tones that the receiver
    // sits on.
    std::vector<double> productShifts() const;
    std::vector<const Interferer*> interferersHeard() const;
    // Level (dBm) and phase (degrees) of a reading with a cable.
    void cableReading(double& dBm, double& degrees);
    int toneIndex(const std::string& key, const char* base) const;
};

}  // namespace hwsim
