/*
 * Simulates the instrument's radio behind a text protocol: two tones, a receiver and the heating
 * of the power amplifiers. handle brings the temperatures up to date, then set changes the tone
 * and receiver settings or get computes a reply from them and from knobs. Receiver readings
 * combine noise, the IM products that fall on the receive frequency and the interferers heard
 * there, either as powers or, with a cable, as complex amplitudes. They draw from rng_, so each
 * reading also affects the random values of later ones.
 */
#include "hwsim/Model.h"

#include "hwsim/Text.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace hwsim {

namespace {

double toMilliwatt(double dBm) { return std::pow(10.0, dBm / 10.0); }
// -200 stands for no power at all, where the logarithm has no finite value.
double toDBm(double mW) { return mW > 0 ? 10.0 * std::log10(mW) : -200.0; }
// Thousandths of a value; a result beyond what a reply carries is held at the
// nearest end (far beyond anything the hardware reports).
long milli(double value)
{
    constexpr double Limit = 1e15;
    const double scaled = value * 1000.0;
    // Clamping would let a NaN through, and lround has no defined result for it.
    if (std::isnan(scaled))
        return 0;
    return std::lround(std::clamp(scaled, -Limit, Limit));
}

// Levels and tolerances in thousandths of a dB(m) that requests may set: far
// beyond any hardware, and small enough that no sum or difference of them
// leaves a long.
constexpr long LevelLimit = 1000000;
bool levelInRange(long value) { return value >= -LevelLimit && value <= LevelLimit; }

std::string ok() { return "OK\n"; }
std::string ok(long value) { return "OK " + std::to_string(value) + "\n"; }
std::string ok(const std::vector<long>& values)
{
    std::string line = "OK";
    for (long v : values)
        line += " " + std::to_string(v);
    return line + "\n";
}

// Server error numbers of numeric sets.
const std::string UnknownKey = "ERROR 2\n";
const std::string BadValue = "ERROR 3\n";
const std::string OutOfRange = "ERROR 4\n";

}  // namespace

Model::Model(uint64_t seed) : rng_(seed) {}

double Interferer::levelAt(double now) const
{
    if (periodS <= 0.0 || depthDB == 0.0)
        return levelDBm;
    const double phase = std::fmod(now, periodS) / periodS;
    // depthDB is the full swing, half on either side of the level: 6 dB moves it between +3 and -3
    // dB over each period.
    return levelDBm + depthDB / 2.0 * std::sin(2.0 * M_PI * phase);
}

// 0 or 1 for "base[1]" / "base[2]", -1 otherwise.
int Model::toneIndex(const std::string& key, const char* base) const
{
    std::string b(base);
    if (key == b + "[1]")
        return 0;
    if (key == b + "[2]")
        return 1;
    return -1;
}

// Either switch makes the tone transmit, and an overheated amplifier silences both tones whatever
// the switches say.
bool Model::transmitting(int i) const { return (tone_[i].on || tone_[i].cw) && !shutDown_; }

double Model::forwardDBm() const
{
    double mW = 0.0;
    // Powers add in mW, not in dB: two tones at 43 dBm make about 46 dBm. With none transmitting
    // the meter shows -50.
    for (int i = 0; i < 2; ++i)
        if (transmitting(i))
            mW += toMilliwatt(tone_[i].levelMilli / 1000.0);
    return mW > 0 ? toDBm(mW) : -50.0;
}

void Model::updateTemperatures(double now)
{
    // A negative lastUpdate_ marks the first call, which has no elapsed time and starts both tones
    // at ambient temperature.
    double dt = lastUpdate_ < 0 ? 0.0 : now - lastUpdate_;
    if (lastUpdate_ < 0)
        for (Tone& t : tone_)
            t.tempC = knobs.paAmbientC;
    lastUpdate_ = now;
    double hottest = -1e9;
    for (int i = 0; i < 2; ++i) {
        double watts = transmitting(i) ? toMilliwatt(tone_[i].levelMilli / 1000.0) / 1000.0 : 0.0;
        double target = knobs.paAmbientC + knobs.paCPerWatt * watts;
        // The share of the remaining gap closed in dt, about 63% after one time constant. The
        // exponential form gives the same result for one long step as for several short ones under
        // constant power, and never overshoots. Without a positive time constant the target is
        // reached at once.
        double k = knobs.paTauS > 0 ? 1.0 - std::exp(-dt / knobs.paTauS) : 1.0;
        tone_[i].tempC += (target - tone_[i].tempC) * k;
        hottest = std::max(hottest, tone_[i].tempC);
    }
    // Between the restart and shutdown temperatures the state stays as it was, so the tones do not
    // flicker on and off around one limit.
    if (hottest >= knobs.paShutdownC)
        shutDown_ = true;
    else if (hottest < knobs.paRestartC)
        shutDown_ = false;
}

double Model::noiseDBm()
{
    double samples = std::max<long>(rxNos_, 1);
    // The floor is quoted for 16 samples: 64 samples lower it by about 6 dB and halve the jitter.
    double floor = knobs.noiseFloorDBm - 10.0 * std::log10(samples / 16.0);
    // A normal distribution needs a positive deviation: no jitter otherwise.
    double sigma = knobs.noiseJitterDB / std::sqrt(samples / 16.0);
    double jitter = sigma > 0 ? std::normal_distribution<double>(0.0, sigma)(rng_) : 0.0;
    return floor + jitter;
}

// The level shifts in dB, one for each IM product of order 3, 5, 7 or 9 that lies on the receive
// frequency. Empty unless both tones transmit, as one tone alone makes no product.
std::vector<double> Model::productShifts() const
{
    std::vector<double> shifts;
    if (!transmitting(0) || !transmitting(1))
        return shifts;
    // Frequencies in kHz: the tones and the receiver are set in whole kHz,
    // so IM products are compared exactly.
    double rx = double(rxFreqKHz_);
    double fLow = double(std::min(tone_[0].freqKHz, tone_[1].freqKHz));
    double fHigh = double(std::max(tone_[0].freqKHz, tone_[1].freqKHz));
    // Halves the sum of the two levels and converts thousandths to dBm in one division.
    double meanLevel = (tone_[0].levelMilli + tone_[1].levelMilli) / 2000.0;
    for (int order = 3; order <= 9; order += 2) {
        int m = (order + 1) / 2;
        // The products below and above the tones. For order 3, m is 2, so tones at 1930000 and
        // 1990000 kHz give 1870000 and 2050000.
        double products[] = {m * fLow - (m - 1) * fHigh, m * fHigh - (m - 1) * fLow};
        // Order 3 has no step, order 5 one and order 7 two. The power slope counts from 43 dBm per
        // tone, where it adds nothing.
        double shift = knobs.badConnectorDB - knobs.pimOrderStepDB * (order - 3) / 2 +
                       knobs.pimSlope * (meanLevel - 43.0);
        for (double f : products) {
            if (std::fabs(rx - f) > knobs.pimMatchKHz)
                continue;
            // A hot spot near the product sets its level; the tone power
            // still raises it.
            double productShift = shift;
            for (const PimHotspot& h : knobs.pimHotspots)
                if (std::fabs(f - std::round(h.freqMHz * 1000.0)) <= knobs.pimMatchKHz) {
                    // pimIm3DBm is taken off because receivedDBm adds it back, which leaves the
                    // hot spot's own level. The connector and order shifts do not apply here; the
                    // first matching hot spot wins.
                    productShift = h.levelDBm - knobs.pimIm3DBm + knobs.pimSlope * (meanLevel - 43.0);
                    break;
                }
            shifts.push_back(productShift);
        }
    }
    return shifts;
}

std::vector<const Interferer*> Model::interferersHeard() const
{
    std::vector<const Interferer*> heard;
    // widthKHz is the whole width, so the receiver hears half of it on each side of the centre.
    for (const Interferer& i : knobs.interferers)
        if (std::fabs(double(rxFreqKHz_) - std::round(i.freqMHz * 1000.0)) <= i.widthKHz / 2.0)
            heard.push_back(&i);
    return heard;
}

double Model::receivedDBm()
{
    // Without a cable the contributions have no phase relation, so their powers are added.
    double mW = toMilliwatt(noiseDBm());
    for (double shift : productShifts())
        mW += toMilliwatt(knobs.pimIm3DBm + shift);
    for (const Interferer* i : interferersHeard())
        mW += toMilliwatt(i->levelAt(now_));
    return toDBm(mW);
}

// Needs a cable in knobs, which get checks before the call.
void Model::cableReading(double& dBm, double& degrees)
{
    const Cable& cable = *knobs.cable;
    const double rxMHz = rxFreqKHz_ / 1000.0;
    std::uniform_real_distribution<double> turn(0.0, 2.0 * M_PI);
    std::complex<double> signal = 0.0;
    // Added as complex amplitudes, so sources along the line can strengthen or cancel each other
    // depending on the receive frequency.
    for (double shift : productShifts())
        signal += cable.pim(rxMHz, shift);
    // Must come before the noise and interferers are added: only the PIM signal is turned by the
    // receive path, the others get a random phase of their own.
    signal *= cable.instrument(rxMHz);
    signal += std::polar(std::pow(10.0, noiseDBm() / 20.0), turn(rng_));
    for (const Interferer* i : interferersHeard())
        signal += std::polar(std::pow(10.0, i->levelAt(now_) / 20.0), turn(rng_));
    double magnitude = std::abs(signal);
    dBm = magnitude > 0 ? 20.0 * std::log10(magnitude) : -200.0;
    // The sign turns the phase into the direction this cable's model reports.
    degrees = cable.pimSign() * std::arg(signal) * 180.0 / M_PI;
}

std::string Model::handle(const std::string& verb, const std::string& key, const std::string& value, double now)
{
    // Accounts for the time since the last request under the old settings, before this one can
    // change them.
    updateTemperatures(now);
    // Interferer levels vary with time and are computed from this.
    now_ = now;
    std::string reply;
    if (verb == "set")
        reply = set(key, value);
    else if (verb == "get")
        reply = get(key);
    else
        reply = "Error unknown request\n";
    // No time has passed since the first update, so with a positive time constant the temperatures
    // stay put.
    updateTemperatures(now);
    return reply;
}

std::string Model::set(const std::string& key, const std::string& value)
{
    // Handled before the value is parsed, so any value sent with these keys is ignored.
    if (key == "scpi_direct_on" || key == "scpi_direct_off") {
        direct_ = key == "scpi_direct_on";
        return ok();
    }
    // Every word must be a whole number before any setting is touched, so a bad value changes
    // nothing.
    std::vector<std::string> words = split(value);
    std::vector<long> numbers;
    for (const std::string& w : words) {
        long n;
        if (!parseLong(w, n))
            return BadValue;
        numbers.push_back(n);
    }
    if (key == "txrelevel2p" || key == "txrelevelp") {
        size_t count = key == "txrelevel2p" ? 2 : 3;
        if (numbers.size() != count)
            return BadValue;
        // Checks the last two numbers; the first of the three in txrelevelp is a tone index and
        // has its own check below.
        for (size_t i = count - 2; i < count; ++i)
            if (!levelInRange(numbers[i]))
                return OutOfRange;
        if (key == "txrelevel2p") {
            // Both tones share the total power.
            long each = numbers[0] - 3010;
            // Half the power is 3.01 dB less: a total of 46010 gives each tone 43000.
            tone_[0].levelMilli = tone_[1].levelMilli = each;
        } else {
            if (numbers[0] != 0 && numbers[0] != 1)
                return OutOfRange;
            tone_[numbers[0]].levelMilli = numbers[1];
        }
        return ok();
    }
    // All the keys below take exactly one number; an unknown key with another count is therefore
    // answered as a bad value.
    if (numbers.size() != 1)
        return BadValue;
    long n = numbers[0];
    int t;
    if ((t = toneIndex(key, "txfreq")) >= 0) {
        tone_[t].freqKHz = n;
        return ok();
    }
    if ((t = toneIndex(key, "txlevel")) >= 0) {
        if (!levelInRange(n))
            return OutOfRange;
        tone_[t].levelMilli = n;
        return ok(n);
    }
    // t keeps the index of whichever name matched, and the key's prefix then selects the switch to
    // set.
    if ((t = toneIndex(key, "txonoff")) >= 0 || (t = toneIndex(key, "txcwonoff")) >= 0) {
        if (n != 0 && n != 1)
            return OutOfRange;
        (key.compare(0, 4, "txcw") == 0 ? tone_[t].cw : tone_[t].on) = int(n);
        return ok();
    }
    if ((t = toneIndex(key, "txatt")) >= 0) {
        tone_[t].att = int(n);
        return ok();
    }
    if (key == "rxfreq") {
        rxFreqKHz_ = n;
        return ok();
    }
    if (key == "rxnos") {
        if (n <= 0)
            return OutOfRange;
        rxNos_ = n;
        return ok();
    }
    return UnknownKey;
}

std::string Model::get(const std::string& key)
{
    int t;
    if ((t = toneIndex(key, "txfreq")) >= 0)
        return ok(tone_[t].freqKHz);
    if ((t = toneIndex(key, "txonoff")) >= 0)
        return ok(tone_[t].on);
    // The instrument never reads it: the unmodulated tone's switch, for tests.
    if ((t = toneIndex(key, "txcwonoff")) >= 0)
        return ok(tone_[t].cw);
    if ((t = toneIndex(key, "txatt")) >= 0)
        return ok(tone_[t].att);
    if ((t = toneIndex(key, "patemp")) >= 0)
        return ok(milli(tone_[t].tempC));
    if (key == "rxfreq")
        return ok(rxFreqKHz_);
    if (key == "rxnos")
        return ok(rxNos_);
    if (key == "rxmagangfwdrev" || key == "rxmagang") {
        std::vector<long> values;
        if (knobs.cable) {
            double dBm, degrees;
            cableReading(dBm, degrees);
            values = {milli(dBm), milli(degrees)};
        } else {
            // Without a cable there is no path to derive a phase from, so it is random on every
            // reading.
            std::uniform_real_distribution<double> phase(-180.0, 180.0);
            values = {milli(receivedDBm()), milli(phase(rng_))};
        }
        if (key == "rxmagangfwdrev") {
            double fwd = forwardDBm();
            values.push_back(milli(fwd));
            // The reverse power is the forward power less the return loss, even from the -50 shown
            // when nothing transmits.
            values.push_back(milli(fwd - knobs.returnLossDB));
        }
        return ok(values);
    }
    if (key == "s11dbdeg") {
        if (!knobs.cable)
            return ok(std::vector<long>{milli(-knobs.returnLossDB), 0});
        double magnitude, degrees;
        knobs.cable->s11(rxFreqKHz_ / 1000.0, magnitude, degrees);
        // Caught here because milli would turn a NaN or an infinity into an ordinary-looking
        // number.
        if (!std::isfinite(magnitude) || !std::isfinite(degrees))
            return "Error no reading\n";
        return ok(std::vector<long>{milli(magnitude > 0 ? 20.0 * std::log10(magnitude) : -200.0), milli(degrees)});
    }
    if (key == "firmwarerevmajor")
        return ok(knobs.firmwareMajor);
    if (key == "firmwarerevminor")
        return ok(knobs.firmwareMinor);
    if (key == "firmwarerevbugfix")
        return ok(knobs.firmwareBugfix);
    if (key == "deviceid")
        return ok(knobs.deviceId);
    // Needs direct mode and a tone really transmitting, so an overheated amplifier makes it 0.
    if (key == "directtxon")
        return ok(direct_ && (transmitting(0) || transmitting(1)) ? 1 : 0);
    if (key == "pastemp")
        return ok(milli(std::max(tone_[0].tempC, tone_[1].tempC)));
    if (key == "alarms")
        return ok(shutDown_ ? 1 : 0);
    if (key == "pllslocked")
        return ok(knobs.pllsLocked);
    if (key == "supplyvoltage")
        return ok(knobs.supplyMv);
    return "Error unknown key\n";
}

}  // namespace hwsim
