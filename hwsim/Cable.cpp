/*
 * Reads the scenario's cable description from JSON and computes the reflection and PIM signals
 * that cable would give. mergeCable works on a copy, sends each member through mergeMember and its
 * typed readers, and stores the copy only once all of them are accepted; a refusal travels back as
 * text in why. The signals are sums of complex phasors: delayTo turns a distance into a round-trip
 * delay and turns makes the phase factor from it. s11 applies the reflection sign itself, while
 * pim leaves the PIM sign and the instrument's phase factor to its caller.
 */
#include "hwsim/Cable.h"

#include <algorithm>
#include <cmath>

namespace hwsim {

namespace {

constexpr double SpeedOfLight = 299792458.0;
constexpr double Pi = 3.141592653589793;

// A unit phasor for a phase counted in cycles: 0.25 gives i, and whole cycles drop out.
std::complex<double> turns(double cycles) { return std::polar(1.0, 2.0 * Pi * cycles); }

// Amplitude in sqrt(mW), hence 20 and not 10: its square is the power. 0 dBm gives 1 and -80 dBm
// gives 0.0001.
double amplitudeOfDBm(double dBm) { return std::pow(10.0, dBm / 20.0); }

bool readNumber(json_t* value, const char* name, double& out, std::string& why)
{
    if (!json_is_number(value)) {
        why = std::string(name) + " must be a number";
        return false;
    }
    out = json_number_value(value);
    // Written as a negated comparison so that a NaN is refused as well. The value is already in
    // out by now, so after a refusal out must not be used.
    if (!(std::fabs(out) <= ScenarioRealLimit)) {
        why = std::string(name) + " is out of range";
        return false;
    }
    return true;
}

bool readNonNegative(json_t* value, const char* name, double& out, std::string& why)
{
    if (!readNumber(value, name, out, why))
        return false;
    if (out < 0) {
        why = std::string(name) + " must not be negative";
        return false;
    }
    return true;
}

// [n1, n2, ...] of exactly count numbers.
bool readNumbers(json_t* value, const char* name, size_t count, double* out, std::string& why)
{
    // The length must match exactly, because out is a plain array with room for count numbers.
    if (!json_is_array(value) || json_array_size(value) != count) {
        why = std::string(name) + " must be a list of " + std::to_string(count) + " numbers";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        json_t* item = json_array_get(value, i);
        if (!json_is_number(item)) {
            why = std::string(name) + " must be a list of " + std::to_string(count) + " numbers";
            return false;
        }
        out[i] = json_number_value(item);
        if (!(std::fabs(out[i]) <= ScenarioRealLimit)) {
            why = std::string(name) + " is out of range";
            return false;
        }
    }
    return true;
}

bool readTerm(json_t* value, const char* name, CableTerm& term, std::string& why)
{
    if (json_is_null(value)) {
        // Null makes the term ideal: the factor e10e01 becomes 1 and the added terms 0, so that
        // with all three reset s11 reports the bare reflection.
        term = CableTerm{std::string(name) == "e10e01" ? 1.0 : 0.0, 0.0, 0.0};
        return true;
    }
    double v[3];
    if (!readNumbers(value, name, 3, v, why))
        return false;
    if (v[0] < 0) {
        why = std::string(name) + " magnitude must not be negative";
        return false;
    }
    term = {v[0], v[1], v[2]};
    return true;
}

// A list of {"distance_m", second} objects.
template <typename Item>
bool readList(json_t* value, const char* name, const char* second, double Item::*field, bool secondNonNegative,
              std::vector<Item>& out, std::string& why)
{
    // Cleared before anything else, so a list replaces the one held and null leaves it empty.
    out.clear();
    if (json_is_null(value))
        return true;
    if (!json_is_array(value)) {
        why = std::string(name) + " must be a list";
        return false;
    }
    size_t i;
    json_t* entry;
    json_array_foreach(value, i, entry)
    {
        json_t* d = json_object_get(entry, "distance_m");
        json_t* s = json_object_get(entry, second);
        // jansson's lookup gives a null pointer for an absent member or a non-object, and that
        // fails the number test. The size of 2 refuses entries with additional members.
        if (!json_is_object(entry) || !json_is_number(d) || !json_is_number(s) || json_object_size(entry) != 2) {
            why = std::string("each of ") + name + " needs the numbers distance_m and " + second;
            return false;
        }
        Item item;
        item.distanceM = json_number_value(d);
        item.*field = json_number_value(s);
        if (!(std::fabs(item.distanceM) <= ScenarioRealLimit && std::fabs(item.*field) <= ScenarioRealLimit)) {
            why = std::string(name) + " is out of range";
            return false;
        }
        // Losses are checked only where the caller asks: PIM levels in dBm are normally negative.
        if (item.distanceM < 0 || (secondNonNegative && item.*field < 0)) {
            why = std::string(name) + ": distances" + (secondNonNegative ? " and losses" : "") +
                  " must not be negative";
            return false;
        }
        out.push_back(item);
    }
    return true;
}

bool mergeTerms(json_t* value, Cable& cable, std::string& why)
{
    // Null means ideal terms here, not the non-ideal ones that a new Cable starts with. An object
    // changes only the terms it names.
    if (json_is_null(value)) {
        cable.e00 = {0.0, 0.0, 0.0};
        cable.e11 = {0.0, 0.0, 0.0};
        cable.e10e01 = {1.0, 0.0, 0.0};
        return true;
    }
    if (!json_is_object(value)) {
        why = "error_terms must be an object";
        return false;
    }
    const char* name;
    json_t* term;
    json_object_foreach(value, name, term)
    {
        std::string n(name);
        CableTerm* target = n == "e00" ? &cable.e00 : n == "e11" ? &cable.e11 : n == "e10e01" ? &cable.e10e01 : nullptr;
        if (!target) {
            why = "unknown error term " + n;
            return false;
        }
        if (!readTerm(term, name, *target, why))
            return false;
    }
    return true;
}

bool mergeMember(const std::string& name, json_t* value, Cable& cable, std::string& why)
{
    // Supplies the value that a member set to null goes back to.
    const Cable defaults;
    bool reset = json_is_null(value);
    if (name == "model") {
        if (reset) {
            cable.model = defaults.model;
            return true;
        }
        if (!json_is_integer(value) || json_integer_value(value) < 301 || json_integer_value(value) > 308) {
            why = "model must be a hardware ID from 301 to 308";
            return false;
        }
        cable.model = int(json_integer_value(value));
        return true;
    }
    if (name == "velocity") {
        if (reset) {
            cable.velocity = defaults.velocity;
            return true;
        }
        double v;
        if (!readNumber(value, "velocity", v, why))
            return false;
        // Zero is excluded because delayTo divides by the velocity.
        if (!(v > 0.0 && v <= 1.0)) {
            why = "velocity must lie in (0, 1]";
            return false;
        }
        // Delays are distances over the velocity: they stay in range too.
        if (v < 1.0 / ScenarioRealLimit) {
            why = "velocity is out of range";
            return false;
        }
        cable.velocity = v;
        return true;
    }
    if (name == "loss_db_per_100m") {
        // The default goes in first: null stops there, and a number then overwrites it.
        cable.lossDBPer100m = defaults.lossDBPer100m;
        return reset || readNonNegative(value, "loss_db_per_100m", cable.lossDBPer100m, why);
    }
    if (name == "antenna_m") {
        cable.antennaM.reset();
        double a;
        if (reset)
            return true;
        if (!readNonNegative(value, "antenna_m", a, why))
            return false;
        cable.antennaM = a;
        return true;
    }
    if (name == "port") {
        if (reset) {
            cable.port = defaults.port;
            return true;
        }
        std::string port = json_is_string(value) ? json_string_value(value) : "";
        if (port != "line" && port != "open" && port != "short" && port != "load" && port != "pimstd") {
            why = "port must be line, open, short, load or pimstd";
            return false;
        }
        cable.port = port;
        return true;
    }
    // The member pointer tells readList which field takes the second number, so one template
    // serves reflectors and PIM sources.
    if (name == "reflectors")
        return readList(value, "reflectors", "return_loss_db", &Reflector::returnLossDB, true, cable.reflectors,
                        why);
    if (name == "pim_sources")
        return readList(value, "pim_sources", "level_dbm", &PimSource::levelDBm, false, cable.pimSources, why);
    if (name == "pim_standard_dbm") {
        cable.pimStandardDBm = defaults.pimStandardDBm;
        return reset || readNumber(value, "pim_standard_dbm", cable.pimStandardDBm, why);
    }
    if (name == "error_terms")
        return mergeTerms(value, cable, why);
    if (name == "instrument_phase") {
        // Null leaves both at 0, which makes the phase factor 1, unlike the 40 degrees and 3.5 ns
        // of a new Cable.
        double v[2] = {0.0, 0.0};
        if (!reset && !readNumbers(value, "instrument_phase", 2, v, why))
            return false;
        cable.instrumentDegrees = v[0];
        cable.instrumentDelayNs = v[1];
        return true;
    }
    why = "unknown cable member " + name;
    return false;
}

}  // namespace

std::complex<double> CableTerm::at(double freqMHz) const
{
    // MHz times 1e6 and ns times 1e-9 give cycles: a delay of 1 ns at 1000 MHz takes off one whole
    // turn.
    return magnitude * turns(degrees / 360.0 - freqMHz * 1e6 * delayNs * 1e-9);
}

double Cable::delayTo(double distanceM) const
{
    if (!antennaM || distanceM <= *antennaM)
        return 2.0 * distanceM / (velocity * SpeedOfLight);
    // The part up to the antenna runs at the cable's velocity and the rest at c. With the antenna
    // at 10 m and velocity 0.88, a point at 12 m is 2 * (10 / 0.88 + 2) / c, about 89.2 ns, away
    // and back.
    return 2.0 * (*antennaM / (velocity * SpeedOfLight) + (distanceM - *antennaM) / SpeedOfLight);
}

void Cable::s11(double freqMHz, double& magnitude, double& degrees) const
{
    // A load or PIM standard keeps this 0, so the reading is e00 alone.
    std::complex<double> g = 0.0;
    if (port == "open")
        g = 1.0;
    else if (port == "short")
        g = -1.0;
    else if (port == "line")
        for (const Reflector& r : reflectors) {
            // Only the cable before the antenna attenuates; a reflector beyond it has the loss of
            // the whole cable and no more.
            double cableM = antennaM ? std::min(r.distanceM, *antennaM) : r.distanceM;
            // The wave passes the cable twice: 50 m at 4 dB per 100 m costs 4 dB.
            double lossDB = 2.0 * cableM * lossDBPer100m / 100.0;
            g += std::pow(10.0, -(r.returnLossDB + lossDB) / 20.0) * turns(freqMHz * 1e6 * delayTo(r.distanceM));
        }
    // The divisor accounts for repeated reflections between port and line. It can reach 0 when e11
    // times g is 1, and Model::get answers a non-finite result with an error.
    std::complex<double> m = e00.at(freqMHz) + e10e01.at(freqMHz) * g / (1.0 - e11.at(freqMHz) * g);
    magnitude = std::abs(m);
    // The model's sign applies to the phase only, after the sum, and leaves the magnitude as it
    // is.
    degrees = reflectionSign() * std::arg(m) * 180.0 / Pi;
}

std::complex<double> Cable::pim(double freqMHz, double levelShiftDB) const
{
    // An open, short or load makes no PIM and keeps this 0.
    std::complex<double> sum = 0.0;
    // The standard sits at the port, so it has no delay and its phase is 0 at every frequency.
    if (port == "pimstd")
        sum = amplitudeOfDBm(pimStandardDBm + levelShiftDB);
    else if (port == "line")
        for (const PimSource& p : pimSources)
            sum += amplitudeOfDBm(p.levelDBm + levelShiftDB) * turns(freqMHz * 1e6 * delayTo(p.distanceM));
    return sum;
}

std::complex<double> Cable::instrument(double freqMHz) const
{
    return turns(instrumentDegrees / 360.0 - freqMHz * 1e6 * instrumentDelayNs * 1e-9);
}

std::string mergeCable(json_t* member, std::optional<Cable>& cable)
{
    if (json_is_null(member)) {
        cable.reset();
        return "";
    }
    if (!json_is_object(member))
        return "cable must be an object";
    // Starts from the cable held, so unnamed members keep their values, or from the defaults when
    // there is none. Since the changes go into a copy, a bad later member also undoes the good
    // ones before it.
    Cable next = cable ? *cable : Cable();
    const char* name;
    json_t* value;
    json_object_foreach(member, name, value)
    {
        std::string why;
        if (!mergeMember(name, value, next, why))
            return why;
    }
    cable = next;
    return "";
}

}  // namespace hwsim
