// The simulator seen from outside: protocol, request log, control channel,
// faults and physics.
#include "HwSim.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/Receiver.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A quiet receiver: no noise jitter and a floor far below every signal.
const char* const Quiet = R"({"noise_floor_dbm": -170, "noise_jitter_db": 0})";

// A failed read is recorded but does not end the test; the caller then gets 0 dBm unless the
// receiver wrote a value, far above the levels the tests expect.
double level(Receiver& r)
{
    double dBm = 0;
    EXPECT_EQ(r.GetRSSI(&dBm), 0);
    return dBm;
}

// Both tones on at 43 dBm, 733.0 and 745.6 MHz.
void tonesOn(Generator& g)
{
    // The tones are 12.6 MHz apart, so the third-order products fall at 2 * 733.0 - 745.6 = 720.4
    // and 2 * 745.6 - 733.0 = 758.2 MHz. Frequencies and levels are set before the tones go on.
    // Tests below rely on these numbers.
    g.SetFreq(1, 733.0);
    g.SetFreq(2, 745.6);
    g.SetTxLevel(1, 43.0);
    g.SetTxLevel(2, 43.0);
    MEAS_IdleSwitchOn(&g, GEN_Tones);
}

// Asks the simulator for one key, given without the "get:" prefix. Only the status is checked
// here; the value stays -1 if the client writes none, which then fails the caller's comparison.
long getLong(const char* key)
{
    long value = -1;
    int status = -1;
    CLIENT_GetLong(key, &value, &status, HardwareServer);
    EXPECT_EQ(status, 0) << key;
    return value;
}

}  // namespace

TEST(Simulator, AnswersLogsAndKeepsState)
{
    // Declared before the simulator and therefore destroyed after it, so it covers the whole life
    // of the HwSim object. The other tests keep the same order.
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    EXPECT_EQ(sim.exchange("set:txfreq[1] 733000\n"), "OK\n");
    EXPECT_EQ(sim.exchange("get:txfreq[1]\n"), "OK 733000\n");
    EXPECT_EQ(sim.exchange("set:txlevel[2] 40000\n"), "OK 40000\n");
    // The error number tells the cases apart: 4 for a number the key does not accept, 3 for text
    // that is not a number, 2 for an unknown key. An unknown key in a get is answered with words
    // instead.
    EXPECT_EQ(sim.exchange("set:txonoff[1] 2\n"), "ERROR 4\n");
    EXPECT_EQ(sim.exchange("set:rxfreq 7x\n"), "ERROR 3\n");
    EXPECT_EQ(sim.exchange("set:nosuch 1\n"), "ERROR 2\n");
    EXPECT_EQ(sim.exchange("get:nosuch\n"), "Error unknown key\n");
    // The space before the line end, and the one after "set:" in the next request, belong to forms
    // the simulator must accept.
    EXPECT_EQ(sim.exchange("set:scpi_direct_on \n"), "OK\n");
    // The first number picks the tone, counted from zero: 1 is tone 2, whose level goes from 40000
    // to 41000. The forward power further down depends on this.
    EXPECT_EQ(sim.exchange("set: txrelevelp 1 41000 500\n"), "OK\n");
    EXPECT_EQ(sim.exchange("get:rxnos"), "OK 16\n");  // a request cut short by the peer's close
    // Control requests use send and are refused with a reason. They do not appear in the request
    // log compared below.
    EXPECT_EQ(sim.send("sim.scenario {\"nosuch\": 1}"), "Error unknown scenario member nosuch");
    EXPECT_EQ(sim.send("sim.fault rxnos bogus"), "Error unknown fault bogus");
    EXPECT_EQ(sim.send("sim.nosuch"), "Error unknown control request sim.nosuch");
    // The log keeps the requests in order and byte for byte, including the refused ones and the
    // last one, which has no line end.
    EXPECT_EQ(sim.requests(), (std::vector<std::string>{
                                  "set:txfreq[1] 733000\n", "get:txfreq[1]\n", "set:txlevel[2] 40000\n",
                                  "set:txonoff[1] 2\n", "set:rxfreq 7x\n", "set:nosuch 1\n", "get:nosuch\n",
                                  "set:scpi_direct_on \n", "set: txrelevelp 1 41000 500\n", "get:rxnos"}));
    // A new connection sees the state: tone 2's level came from the relevel
    // request, so tone 2 alone sends 41 dBm forward.
    EXPECT_EQ(sim.exchange("set:txonoff[2] 1\n"), "OK\n");
    // The reply holds level, phase, forward and reverse power in thousandths, so 41000 is 41 dBm.
    // Tone 1 never went on, because its request with the value 2 was refused.
    std::istringstream reading(sim.exchange("get:rxmagangfwdrev\n"));
    std::string ok;
    long level = 0, phase = 0, forward = 0;
    reading >> ok >> level >> phase >> forward;
    EXPECT_EQ(ok, "OK");
    EXPECT_EQ(forward, 41000);

    // Time stamps never go back.
    std::ifstream log(sim.logPath());
    double previous = 0, stamp;
    std::string rest;
    // Each log line starts with its time stamp; the rest is read only to reach the next line.
    // Equal stamps are allowed.
    while (log >> stamp && std::getline(log, rest)) {
        EXPECT_GE(stamp, previous);
        previous = stamp;
    }
    // Fails if the loop read no line at all, which would otherwise let the order check pass on an
    // empty or unreadable log.
    EXPECT_GT(previous, 0);
}

// Every request the application sends gets "OK" and as many values as its
// form expects, in one line of at most 100 bytes.
TEST(Simulator, AnswersEveryKeyOfTheProtocol)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    // The count leaves out the leading "OK". Setting a level is the one set request here that
    // returns a value, the level in force. The rows run in order on one simulator, so earlier
    // settings stay for later rows.
    struct Row {
        const char* request;
        size_t values;
    } rows[] = {
        {"set:txfreq[1] 733000\n", 0},   {"set:txfreq[2] 745600\n", 0},   {"get:txfreq[1]\n", 1},
        {"get:txfreq[2]\n", 1},          {"set:txonoff[1] 1\n", 0},       {"set:txonoff[2] 0\n", 0},
        {"get:txonoff[1]\n", 1},         {"get:txonoff[2]\n", 1},         {"set:txcwonoff[1] 1\n", 0},
        {"set:txcwonoff[2] 0\n", 0},     {"set:txatt[1] 3\n", 0},         {"set:txatt[2] 0\n", 0},
        {"get:txatt[1]\n", 1},           {"get:txatt[2]\n", 1},           {"set:txlevel[1] 43000\n", 1},
        {"set:txlevel[2] 20500\n", 1},   {"set: txrelevel2p 46000 500\n", 0},
        {"set: txrelevelp 1 43000 500\n", 0},                            {"set:rxfreq 720400\n", 0},
        {"get:rxfreq\n", 1},             {"set:rxnos 64\n", 0},           {"get:rxnos\n", 1},
        {"get:rxmagangfwdrev\n", 4},     {"get:rxmagang\n", 2},           {"get:s11dbdeg\n", 2},
        {"get:firmwarerevmajor\n", 1},   {"get:firmwarerevminor\n", 1},   {"get:firmwarerevbugfix\n", 1},
        {"get:deviceid\n", 1},           {"set:scpi_direct_on \n", 0},    {"set:scpi_direct_off \n", 0},
        {"get:directtxon\n", 1},         {"get:patemp[1]\n", 1},          {"get:patemp[2]\n", 1},
        {"get:pllslocked\n", 1},         {"get:supplyvoltage\n", 1},      {"get:pastemp\n", 1},
        {"get:alarms\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        std::string reply = sim.exchange(row.request);
        // An empty reply must end the test here, since reply.size() - 1 below would wrap around.
        ASSERT_FALSE(reply.empty());
        EXPECT_LE(reply.size(), 100u);
        // The first line end found is also the last byte, so the reply is exactly one line.
        EXPECT_EQ(reply.find('\n'), reply.size() - 1);
        std::istringstream words(reply);
        std::string word;
        std::vector<std::string> all;
        while (words >> word)
            all.push_back(word);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0], "OK");
        EXPECT_EQ(all.size() - 1, row.values);
        for (size_t i = 1; i < all.size(); ++i) {
            // The parse must stop at the end of the word: each value is a whole number, with no
            // decimal point or unit.
            char* end = nullptr;
            std::strtol(all[i].c_str(), &end, 10);
            EXPECT_EQ(*end, '\0') << all[i];
        }
    }
}

TEST(Simulator, FaultsCountAndClear)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    // The "*@1" fault applies to any key but is used up by one request, while a fault without a
    // count stays until it is cleared.
    HwSim sim(R"({"faults": ["*@1 ERROR 9", "rxfreq Error down"]})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    EXPECT_EQ(sim.exchange("get:rxfreq\n"), "Error down\n");  // its own fault first
    // The rxfreq request above was answered by its own fault and did not use up the wildcard, so
    // this first rxnos request meets it and the next one is normal again.
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "ERROR 9\n");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 16\n");
    EXPECT_EQ(sim.exchange("get:rxfreq\n"), "Error down\n");
    EXPECT_EQ(sim.send("sim.clear rxfreq"), "OK");
    EXPECT_EQ(sim.exchange("get:rxfreq\n"), "OK 0\n");
    EXPECT_EQ(sim.send("sim.fault rxnos@2 few"), "OK");
    EXPECT_EQ(sim.send("sim.fault txfreq[1] crlf"), "OK");
    // Without a key, clear removes every fault, including the counted one on rxnos that has not
    // fired yet.
    EXPECT_EQ(sim.send("sim.clear"), "OK");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 16\n");
    EXPECT_EQ(sim.exchange("get:txfreq[1]\n"), "OK 0\n");
}

TEST(Simulator, DelayedReplyHoldsUpNoOtherConnection)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    ASSERT_EQ(sim.send("sim.fault rxnos@1 delay 400"), "OK");
    auto start = Clock::now();
    std::string delayed;
    // The request runs in its own thread because exchange returns only with the reply, 400 ms
    // later.
    std::thread slow([&] { delayed = sim.exchange("get:rxnos\n"); });
    // Wait until the delayed request is in, then ask something else.
    while (sim.requests().empty() && Clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sim.exchange("get:deviceid\n"), "OK 301\n");
    // The clock started before the delayed request was sent, so an answer within 400 ms must have
    // come while that reply was still held.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(400));
    // The thread writes the string without a lock, so it may be read only after the join.
    slow.join();
    EXPECT_EQ(delayed, "OK 16\n");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(400));
}

// A held reply goes out as soon as the test releases it, with the reply it
// would have had.
TEST(Simulator, ReleaseSendsAHeldReplyAtOnce)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    // The delay of 60 seconds is twice the limit checked at the end, so a pass means that the
    // release ended the wait and not the delay itself.
    ASSERT_EQ(sim.send("sim.fault rxnos@1 delay 60000"), "OK");
    auto start = Clock::now();
    std::string delayed;
    std::thread slow([&] { delayed = sim.exchange("get:rxnos\n"); });
    // The request must be in before the release is sent; an earlier release could find no reply to
    // let go.
    while (sim.requests().empty() && Clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sim.send("sim.release"), "OK");
    slow.join();
    EXPECT_EQ(delayed, "OK 16\n");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
}

// A refused connection: the request that meets the fault is reset, then
// every connection is refused until the time is over.
TEST(Simulator, RefusedConnections)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    ASSERT_EQ(sim.send("sim.fault rxnos@1 refuse 1000"), "OK");
    int status;
    long value;
    // The two results differ by stage: 205 when the connection is reset after the request was
    // sent, 201 with status 70 when no connection can be made. The second call must come within
    // the 1000 ms of the refusal.
    EXPECT_EQ(CLIENT_GetLong("rxnos", &value, &status, HardwareServer), 205);
    EXPECT_EQ(CLIENT_SetLong("rxfreq", 720400, &status, HardwareServer), 201);
    EXPECT_EQ(status, 70);
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // Repeats until the simulator accepts connections again, for at most 10 seconds. The status of
    // the last attempt and the value read back then show that the request really took effect.
    while (CLIENT_SetLong("rxfreq", 720400, &status, HardwareServer) != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(getLong("rxfreq"), 720400);
}

TEST(Simulator, SameSeedSameReadings)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    // Each call starts a new simulator and takes its readings from the beginning of the seed's
    // sequence. Reusing one simulator would continue the sequence, and equal seeds would no longer
    // give equal lists.
    auto readings = [](unsigned long seed) {
        HwSim sim("", seed);
        EXPECT_TRUE(sim.ok()) << sim.why();
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(sim.exchange("get:rxmagangfwdrev\n"));
        return out;
    };
    EXPECT_EQ(readings(7), readings(7));
    // One differing reading among the five is enough.
    EXPECT_NE(readings(7), readings(8));
}

TEST(Simulator, NoiseFloorFallsWithSampleCount)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    // The floor is stated for 16 samples, the count the simulator starts with. Without jitter the
    // reading can be compared to 0.001 dB.
    HwSim sim(R"({"noise_floor_dbm": -125, "noise_jitter_db": 0})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    Receiver r;
    for (int count : {4, 16, 64}) {
        r.SetNumberOfSamples(count);
        // Four times the samples lower the floor by 6.02 dB: 4 samples read -118.98, 16 read -125
        // and 64 read -131.02 dBm.
        EXPECT_NEAR(level(r), -125.0 + 10 * std::log10(16.0 / count), 0.001) << count;
    }
}

// PIM appears only while both tones are on and the receiver sits on an IM
// product; each order is lower than the one before, and the level rises
// with tone power and with a bad connector.
TEST(Simulator, PimOnImProductsWithBothTonesOn)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim(Quiet);
    ASSERT_TRUE(sim.ok()) << sim.why();
    Generator g;
    Receiver r;
    tonesOn(g);
    // With 12.6 MHz between the tones the products step outwards by 12.6 MHz on both sides, and
    // each order is 10 dB lower: third at -120 down to ninth at -150. The last three rows are just
    // beside a product, midway between the tones and on a tone itself; all read the floor.
    struct Case {
        double rx;
        double dBm;
    } cases[] = {
        {720.4, -120}, {758.2, -120}, {707.8, -130}, {770.8, -130}, {695.2, -140}, {783.4, -140},
        {682.6, -150}, {796.0, -150}, {720.6, -170}, {739.3, -170}, {733.0, -170},
    };
    for (const Case& c : cases) {
        r.SetFrequency(c.rx);
        // The tolerance leaves room for the floor: -170 dBm of noise added to a product at -150
        // dBm raises it by about 0.04 dB.
        EXPECT_NEAR(level(r), c.dBm, 0.1) << c.rx;
    }
    r.SetFrequency(720.4);
    g.SetTxLevel(1, 40.0);
    g.SetTxLevel(2, 40.0);
    // Both tones drop by 3 dB and the product by 9, from -120 to -129 dBm: 3 dB for each dB. The
    // bad connector then adds its 20 dB in full.
    EXPECT_NEAR(level(r), -129, 0.1);
    ASSERT_EQ(sim.send(R"(sim.scenario {"bad_connector_db": 20})"), "OK");
    EXPECT_NEAR(level(r), -109, 0.1);
    g.SetOff(2);
    EXPECT_NEAR(level(r), -170, 0.1);
    // Tone 2 goes on before tone 1 goes off, so the last reading has the other tone alone. Neither
    // tone makes PIM by itself.
    MEAS_IdleSwitchOn(&g, GEN_Tone2);
    g.SetOff(1);
    EXPECT_NEAR(level(r), -170, 0.1);
}

TEST(Simulator, PimHotspotsSetTheLevelOfProductsNearThem)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim(Quiet);
    ASSERT_TRUE(sim.ok()) << sim.why();
    // The scenario is merged into the running one: the quiet floor of -170 dBm still holds for the
    // readings below.
    ASSERT_EQ(sim.send(R"(sim.scenario {"pim_hotspots": [{"freq_mhz": 720.4, "level_dbm": -95},)"
                       R"( {"freq_mhz": 770.8, "level_dbm": -100}]})"),
              "OK");
    Generator g;
    Receiver r;
    tonesOn(g);
    // A hot spot replaces the level of the product at its frequency and leaves the product on the
    // other side of the tones at its default.
    struct Case {
        double rx;
        double dBm;
    } cases[] = {
        {720.4, -95},   // IM3 below: the hot spot
        {758.2, -120},  // IM3 above: the default
        {770.8, -100},  // IM5 above: the hot spot in place of the order step
        {707.8, -130},
        {720.6, -170},  // beside the product: nothing
    };
    for (const Case& c : cases) {
        r.SetFrequency(c.rx);
        EXPECT_NEAR(level(r), c.dBm, 0.1) << c.rx;
    }
    // The tone power raises it like the others.
    r.SetFrequency(720.4);
    g.SetTxLevel(1, 40.0);
    g.SetTxLevel(2, 40.0);
    // The same slope as for ordinary products: 3 dB less on both tones takes -95 to -104 dBm.
    EXPECT_NEAR(level(r), -104, 0.1);
    // Tones that move the product away leave the hot spot silent.
    g.SetFreq(2, 746.0);
    EXPECT_NEAR(level(r), -170, 0.1);
    g.SetFreq(2, 745.6);
    g.SetOff(1);
    EXPECT_NEAR(level(r), -170, 0.1);

    // Refused in turn: an object where a list is needed, an entry without a level, and a level out
    // of range.
    for (const char* bad : {R"({"pim_hotspots": {"freq_mhz": 1}})", R"({"pim_hotspots": [{"freq_mhz": 710.0}]})",
                            R"({"pim_hotspots": [{"freq_mhz": 710.0, "level_dbm": 1e308}]})"})
        EXPECT_EQ(sim.send(std::string("sim.scenario ") + bad).rfind("Error ", 0), 0u) << bad;
    // A refused list leaves the last one.
    MEAS_IdleSwitchOn(&g, GEN_Tone1);
    EXPECT_NEAR(level(r), -104, 0.1);
}

TEST(Simulator, ReversePowerFromReturnLoss)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim(R"({"return_loss_db": 3})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    Generator g;
    Receiver r;
    // The alarm compares the reverse power with this level, so it is set before the first reading.
    r.RevPowerAlarmLevel = 40.0;
    g.SetTxLevel(1, 43.0);
    g.SetTxLevel(2, 43.0);
    MEAS_IdleSwitchOn(&g, GEN_Tones);
    double dBm, deg, fwd, rev;
    EXPECT_EQ(r.GetRSSI_dBm_Deg_Fwd_Rev(&dBm, &deg, &fwd, &rev), 0);
    // Two tones of 43 dBm add up to 46.01 dBm. The reverse power is that less the return loss:
    // 43.01 dBm at 3 dB, above the alarm level of 40, and 26.01 dBm at 20 dB, below it.
    EXPECT_NEAR(fwd, 46.01, 0.01);
    EXPECT_NEAR(rev, 43.01, 0.01);
    EXPECT_TRUE(r.VSWR_Alarm);
    ASSERT_EQ(sim.send(R"(sim.scenario {"return_loss_db": 20})"), "OK");
    // The alarm flag follows a reading, so a new one is needed after the change before the flag
    // can be expected to clear.
    EXPECT_EQ(r.GetRSSI_dBm_Deg_Fwd_Rev(&dBm, &deg, &fwd, &rev), 0);
    EXPECT_NEAR(rev, 26.01, 0.01);
    EXPECT_FALSE(r.VSWR_Alarm);
    double mag, rad;
    EXPECT_EQ(r.GetS11_Mag_Rad(&mag, &rad), 0);
    // The magnitude is linear, 0.1 for a return loss of 20 dB, and is turned back into dB for the
    // comparison.
    EXPECT_NEAR(20 * std::log10(mag), -20.0, 1e-9);
}

TEST(Simulator, PaTemperatureAndShutDown)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    // With a time constant of 0 the temperature follows the power at once, so the test needs no
    // waiting. Readings come in thousandths of a degree.
    HwSim sim(R"({"pa_tau_s": 0, "pa_ambient_c": 25, "pa_c_per_watt": 1.5, "pa_shutdown_c": 80})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    Generator g;
    EXPECT_EQ(getLong("pastemp"), 25000);
    g.SetTxLevel(1, 43.0);
    MEAS_IdleSwitchOn(&g, GEN_Tone1);
    // 43 dBm is 19.95 W: 25 + 1.5 * 19.95 degrees.
    EXPECT_NEAR(getLong("patemp[1]"), 54929, 1);
    // Only the amplifier of the tone that is on heats up; the other stays at ambient.
    EXPECT_EQ(getLong("patemp[2]"), 25000);
    EXPECT_EQ(getLong("alarms"), 0);
    // Raising the ambient to 60 puts the heated amplifier at about 60 + 29.9 = 89.9 degrees, past
    // the limit of 80, and the alarm is set.
    ASSERT_EQ(sim.send(R"(sim.scenario {"pa_ambient_c": 60})"), "OK");
    EXPECT_GE(getLong("pastemp"), 80000);
    EXPECT_EQ(getLong("alarms"), 1);
}

TEST(Simulator, IdentityLocksSupplyAndInterferers)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    // Major, minor and bugfix numbers differ, so a mix-up among these three keys shows.
    HwSim sim(R"({"device_id": 302, "firmware_major": 3, "firmware_minor": 4, "firmware_bugfix": 5,
                  "plls_locked": 5, "supply_mv": 11800, "noise_floor_dbm": -170, "noise_jitter_db": 0,
                  "interferers": [{"freq_mhz": 710.0, "level_dbm": -90, "width_khz": 400}]})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    EXPECT_EQ(getLong("deviceid"), 302);
    EXPECT_EQ(getLong("firmwarerevmajor"), 3);
    EXPECT_EQ(getLong("firmwarerevminor"), 4);
    EXPECT_EQ(getLong("firmwarerevbugfix"), 5);
    EXPECT_EQ(getLong("pllslocked"), 5);
    EXPECT_EQ(getLong("supplyvoltage"), 11800);
    Receiver r;
    // A width of 400 kHz reaches 200 kHz to each side of 710.0 MHz: 710.2 is the edge and still
    // reads -90 dBm, 710.4 lies outside and reads the floor.
    for (auto [rx, dBm] : {std::pair{710.0, -90.0}, {710.2, -90.0}, {710.4, -170.0}}) {
        r.SetFrequency(rx);
        EXPECT_NEAR(level(r), dBm, 0.01) << rx;
    }
}

// A fading interferer: each reading's level is the sine of the time of the
// request on the monotonic clock the test shares with the simulator.
TEST(Simulator, ModulatedInterfererSwingsWithTheClock)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim(R"({"noise_floor_dbm": -170, "noise_jitter_db": 0,
                  "interferers": [{"freq_mhz": 710.0, "level_dbm": -90, "period_s": 1.0, "depth_db": 20},
                                  {"freq_mhz": 720.0, "level_dbm": -95, "depth_db": 20}]})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    auto monotonic = [] {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + t.tv_nsec / 1e9;
    };
    // The depth is the whole swing, not the amplitude: 20 dB around -90 runs from -100 to -80 dBm.
    // The fraction of the period gives the phase, so both sides must read the same clock.
    auto expected = [](double t) { return -90.0 + 10.0 * std::sin(2.0 * M_PI * std::fmod(t, 1.0)); };
    Receiver r;
    r.SetFrequency(710.0);
    double low = 0.0, high = -200.0;
    for (int i = 0; i < 24; ++i) {
        // The exact moment the simulator takes for the request is unknown, but it lies between
        // these two clock readings.
        const double before = monotonic();
        const double dBm = level(r);
        const double after = monotonic();
        // The level somewhere between the request's start and its reply.
        double lo = 1e9, hi = -1e9;
        // Samples the expected sine across that interval in about 50 steps. The lower bound on the
        // step keeps the loop moving when both times are equal, and the small addition to the end
        // lets the last sample in despite rounding.
        for (double t = before; t <= after + 1e-9; t += std::max((after - before) / 50.0, 1e-6)) {
            lo = std::min(lo, expected(t));
            hi = std::max(hi, expected(t));
        }
        EXPECT_GE(dBm, lo - 0.01);
        EXPECT_LE(dBm, hi + 0.01);
        low = std::min(low, dBm);
        high = std::max(high, dBm);
        // 24 pauses of 50 ms take at least 1.2 seconds, longer than the period of 1 second, so
        // both extremes are passed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Over more than one period the level runs through nearly all its swing.
    EXPECT_GT(high - low, 17.0);
    EXPECT_LE(high, -80.0 + 0.01);
    EXPECT_GE(low, -100.0 - 0.01);
    // Without a period the depth changes nothing.
    r.SetFrequency(720.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(level(r), -95.0, 0.01);
    // Refused in turn: a negative period, a negative depth, a period given as text and a depth out
    // of range.
    for (const char* bad : {R"({"interferers": [{"freq_mhz": 710, "level_dbm": -90, "period_s": -1}]})",
                            R"({"interferers": [{"freq_mhz": 710, "level_dbm": -90, "depth_db": -3}]})",
                            R"({"interferers": [{"freq_mhz": 710, "level_dbm": -90, "period_s": "2"}]})",
                            R"({"interferers": [{"freq_mhz": 710, "level_dbm": -90, "depth_db": 1e7}]})"})
        EXPECT_EQ(sim.send(std::string("sim.scenario ") + bad).rfind("Error ", 0), 0u) << bad;
}

TEST(Simulator, DirectModeTransmitFlag)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    int status;
    Generator g;
    MEAS_IdleSwitchOn(&g, GEN_Tone1);
    // A tone is on but direct mode is not, so the flag is 0. The tone stays on through the rest of
    // the test, so the later changes come from the mode alone.
    EXPECT_EQ(getLong("directtxon"), 0);
    CLIENT_Set("scpi_direct_on", "", &status, HardwareServer);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(getLong("directtxon"), 1);
    CLIENT_Set("scpi_direct_off", "", &status, HardwareServer);
    EXPECT_EQ(getLong("directtxon"), 0);
}

// Levels from requests and numbers from the scenario are range-checked before
// any arithmetic: the extremes get the key's error reply (or the scenario is
// refused), nothing overflows (the sanitizers would stop the simulator), and
// the simulator answers on.
TEST(Simulator, NumbersOutOfRangeAreRefused)
{
    CLIENT_BlockingAllowed allow("the test talks to the simulator through the client itself");
    HwSim sim(Quiet);
    ASSERT_TRUE(sim.ok()) << sim.why();
    // Levels are in thousandths of a dB and accepted up to 1000000 either way; 1000001 gets error
    // 4. A number that does not fit a long fails earlier, in parsing, with error 3. The accepted
    // rows come last because their settings are what the readings after the loop use.
    struct Row {
        const char* request;
        const char* reply;
    } rows[] = {
        {"set:txlevel[1] 9223372036854775807\n", "ERROR 4\n"},
        {"set:txlevel[2] -9223372036854775808\n", "ERROR 4\n"},
        {"set:txlevel[1] 1000001\n", "ERROR 4\n"},
        {"set: txrelevel2p -9223372036854775808 500\n", "ERROR 4\n"},
        {"set: txrelevel2p 46000 9223372036854775807\n", "ERROR 4\n"},
        {"set: txrelevelp 0 9223372036854775807 500\n", "ERROR 4\n"},
        {"set: txrelevelp 1 -9223372036854775808 500\n", "ERROR 4\n"},
        {"set:txlevel[1] 9223372036854775808\n", "ERROR 3\n"},  // not a long at all
        // The largest accepted levels still give finite readings.
        {"set:txlevel[1] 1000000\n", "OK 1000000\n"},
        {"set:txlevel[2] 1000000\n", "OK 1000000\n"},
        {"set: txrelevel2p -1000000 1000000\n", "OK\n"},
        {"set: txrelevelp 0 1000000 -1000000\n", "OK\n"},
        {"set:txonoff[1] 1\n", "OK\n"},
        {"set:txonoff[2] 1\n", "OK\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sim.exchange(row.request), row.reply) << row.request;
    // These readings are worked out from the extreme levels just set, with both tones on. Only the
    // status matters: the simulator must still give a number that the client can read.
    for (const char* key : {"rxmagangfwdrev", "patemp[1]", "pastemp"}) {
        int status = -1;
        long value = 0;
        CLIENT_GetLong(key, &value, &status, HardwareServer);
        EXPECT_EQ(status, 0) << key;
    }

    const std::string refused[] = {
        R"({"noise_floor_dbm": 1e300})",
        R"({"bad_connector_db": -1000001})",
        R"({"device_id": 9223372036854775807})",
        R"({"interferers": [{"freq_mhz": 710.0, "level_dbm": 1e308}]})",
    };
    // The search is tied to position 0, so any result other than npos means that the reply starts
    // with "Error ".
    for (const auto& scenario : refused)
        EXPECT_NE(sim.send("sim.scenario " + scenario).rfind("Error ", 0), std::string::npos) << scenario;
    // The limit itself is accepted, as with the levels.
    EXPECT_EQ(sim.send(R"(sim.scenario {"return_loss_db": 1000000, "pa_c_per_watt": 1000000})"), "OK");
    // The simulator is still running, and the refused device ID has not replaced the old one.
    EXPECT_EQ(sim.exchange("get:deviceid\n"), "OK 301\n");
    std::istringstream words(sim.exchange("get:s11dbdeg\n"));
    std::string ok;
    long returnLoss = 0;
    words >> ok >> returnLoss;
    EXPECT_EQ(ok, "OK");
    // 1000000 dB in thousandths, with the sign of a reflection reading; the value still fits in 32
    // bits.
    EXPECT_EQ(returnLoss, -1000000000L);
}
