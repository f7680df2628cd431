// The simulated feed line behind the instrument's port: reflectors and PIM
// sources at distances along a cable (velocity factor, loss, an optional
// antenna point beyond which the wave travels at c), the state of the port
// (the line itself or a calibration standard) and the instrument's own
// one-port error terms and receive-path phase. Scenario member "cable":
//
//   "model"            hardware ID 301 .. 308 (301): picks the phase signs
//   "velocity"         fraction of c, 0 < v <= 1 (0.88)
//   "loss_db_per_100m" one-way cable loss, >= 0 (0)
//   "antenna_m"        where the antenna begins, >= 0 (absent: no antenna)
//   "port"             "line", "open", "short", "load" or "pimstd" ("line")
//   "reflectors"       [{"distance_m", "return_loss_db"}, ...]; a reflector
//                      of return_loss_db 0 at the cable's length is a cable
//                      ended by an open: it reads twice the cable loss up to
//                      it at every frequency (the cable-loss measurement)
//   "pim_sources"      [{"distance_m", "level_dbm"}, ...] (levels with both
//                      tones at 43 dBm; they follow the scenario's pim_slope,
//                      pim_order_step_db and bad_connector_db)
//   "pim_standard_dbm" level of the PIM standard (-80)
//   "error_terms"      {"e00", "e11", "e10e01"}: each [magnitude, degrees,
//                      delay ns]; a term's phase at f is degrees - 360 f delay
//   "instrument_phase" [degrees, delay ns] of the receive path
//
// "sim.scenario" merges the member into the cable held, member by member
// ("error_terms" too); lists replace lists; a member set to null goes back to
// its default (an antenna, error terms or the instrument phase: none, i.e.
// ideal), and "cable": null removes the cable.
//
// Phases: a reflector or PIM source at round-trip delay tau appears with the
// phase s * 360 f tau degrees at the receive frequency f; the reflection sign
// s is +1 on models 301 to 307 and -1 on 308, the PIM sign -1 on 301 and 308
// and +1 on 302 to 307. A reflection reading is the one-port model
// e00 + e10e01 G / (1 - e11 G) of the true reflection G (open +1, short -1,
// load and PIM standard 0, the line the sum of its reflectors with their
// two-way cable loss up to the antenna).
#pragma once

#include <complex>
#include <jansson.h>
#include <optional>
#include <string>
#include <vector>

namespace hwsim {

// The largest magnitude a scenario's real number may have: far beyond any
// instrument, and small enough that the model's arithmetic stays finite in
// what it reports.
constexpr double ScenarioRealLimit = 1e6;

struct CableTerm {
    double magnitude = 0.0;
    double degrees = 0.0;
    double delayNs = 0.0;
    // The term at freqMHz.
    std::complex<double> at(double freqMHz) const;
};

struct Reflector {
    double distanceM = 0.0;
    double returnLossDB = 0.0;
};

struct PimSource {
    double distanceM = 0.0;
    double levelDBm = 0.0;
};

struct Cable {
    int model = 301;
    double velocity = 0.88;
    double lossDBPer100m = 0.0;
    std::optional<double> antennaM;
    std::string port = "line";
    std::vector<Reflector> reflectors;
    std::vector<PimSource> pimSources;
    double pimStandardDBm = -80.0;
    // Not ideal, so that a reading that skips the correction is plainly off.
    CableTerm e00{0.08, 35.0, 0.6};
    CableTerm e11{0.15, -60.0, 1.1};
    CableTerm e10e01{0.85, 20.0, 2.4};
    double instrumentDegrees = 40.0;
    double instrumentDelayNs = 3.5;

    // Round-trip delay to a distance along the line, seconds.
    double delayTo(double distanceM) const;
    // The reflection reading at freqMHz: magnitude (linear) and phase
    // (degrees) as the instrument reports them.
    void s11(double freqMHz, double& magnitude, double& degrees) const;
    // The PIM signal on an IM product at freqMHz, in sqrt(mW), with both
    // tones at 43 dBm, before the instrument phase and sign (levelShiftDB is
    // added to every level: the power slope and the order step).
    std::complex<double> pim(double freqMHz, double levelShiftDB) const;
    // The receive path's phase factor at freqMHz.
    std::complex<double> instrument(double freqMHz) const;
    // Signs of the reported phases.
    int reflectionSign() const { return model == 308 ? -1 : 1; }
    int pimSign() const { return model == 301 || model == 308 ? -1 : 1; }
};

// Merges a scenario's "cable" member into cable. Returns "" or the reason
// it is refused (cable then unchanged).
std::string mergeCable(json_t* member, std::optional<Cable>& cable);

}  // namespace hwsim
