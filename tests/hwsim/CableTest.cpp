// The simulated feed line: its scenario member, the reflection and PIM
// readings it gives, and a fault on the K-th next request of a key.
#include "HwSim.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cd = std::complex<double>;
constexpr double C = 299792458.0;

std::vector<double> values(const std::string& reply)
{
    std::istringstream words(reply);
    std::string ok;
    words >> ok;
    EXPECT_EQ(ok, "OK") << reply;
    std::vector<double> out;
    double v;
    while (words >> v)
        out.push_back(v / 1000.0);
    return out;
}

// The reflection reading at f MHz as a complex value.
cd s11(const HwSim& sim, long kHz)
{
    EXPECT_EQ(sim.exchange("set:rxfreq " + std::to_string(kHz) + "\n"), "OK\n");
    std::vector<double> v = values(sim.exchange("get:s11dbdeg\n"));
    EXPECT_EQ(v.size(), 2u);
    return std::polar(std::pow(10.0, v[0] / 20), v[1] * M_PI / 180);
}

void setPort(const HwSim& sim, const std::string& port)
{
    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"port": ")" + port + "\"}}"), "OK");
}

}  // namespace

// Ideal terms: the standards read +1, -1 and 0 (-200 dB); a reflector reads
// its return loss with the phase s 360 f tau, s by model, and the cable loss
// twice up to the antenna.
TEST(SimulatorCable, ReflectionReadings)
{
    HwSim sim(R"({"cable": {"error_terms": null, "reflectors": [{"distance_m": 30, "return_loss_db": 10}],
                            "loss_db_per_100m": 4, "velocity": 0.8}})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    setPort(sim, "open");
    EXPECT_NEAR(std::abs(s11(sim, 700000) - 1.0), 0, 2e-4);
    setPort(sim, "short");
    EXPECT_NEAR(std::abs(s11(sim, 700000) + 1.0), 0, 2e-4);
    for (const char* matched : {"load", "pimstd"}) {
        setPort(sim, matched);
        EXPECT_EQ(sim.exchange("get:s11dbdeg\n"), "OK -200000 0\n") << matched;
    }
    setPort(sim, "line");
    const double tau = 2 * 30 / (0.8 * C);
    for (int model : {301, 308}) {
        SCOPED_TRACE(model);
        ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"model": )" + std::to_string(model) + "}}"), "OK");
        cd reading = s11(sim, 1710400);
        EXPECT_NEAR(20 * std::log10(std::abs(reading)), -10 - 2 * 30 * 0.04, 1e-3);
        double expected = std::remainder((model == 308 ? -1 : 1) * 360 * 1710.4e6 * tau, 360.0);
        EXPECT_NEAR(std::remainder(std::arg(reading) * 180 / M_PI - expected, 360.0), 0, 2e-3);
    }
    // Beyond the antenna the wave travels at c and the cable loss stops there.
    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"model": 301, "antenna_m": 20}})"), "OK");
    cd reading = s11(sim, 900000);
    EXPECT_NEAR(20 * std::log10(std::abs(reading)), -10 - 2 * 20 * 0.04, 1e-3);
    double beyond = 2 * (20 / (0.8 * C) + 10 / C);
    EXPECT_NEAR(std::remainder(std::arg(reading) * 180 / M_PI - 360 * 900e6 * beyond, 360.0), 0, 2e-3);
    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"antenna_m": null}})"), "OK");
    EXPECT_NEAR(20 * std::log10(std::abs(s11(sim, 900000))), -10 - 2 * 30 * 0.04, 1e-3);
    // The slowest velocity and farthest reflector taken still give a reading.
    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"velocity": 1e-6, "loss_db_per_100m": 0, )"
                       R"("reflectors": [{"distance_m": 1e6, "return_loss_db": 10}]}})"),
              "OK");
    EXPECT_NEAR(20 * std::log10(std::abs(s11(sim, 2700000))), -10, 1e-3);
}

// The readings go through the one-port error terms, so the standards read
// e00 + e10e01 G / (1 - e11 G) at each frequency.
TEST(SimulatorCable, ErrorTerms)
{
    HwSim sim(R"({"cable": {"error_terms": {"e00": [0.1, 30, 1], "e11": [0.2, -45, 0.5], "e10e01": [0.8, 10, 2]}}})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    auto term = [](double mag, double deg, double ns, double mhz) {
        return std::polar(mag, (deg - 360 * mhz * 1e6 * ns * 1e-9) * M_PI / 180);
    };
    const double f = 832.6;
    cd e00 = term(0.1, 30, 1, f), e11 = term(0.2, -45, 0.5, f), e10e01 = term(0.8, 10, 2, f);
    for (auto [port, g] : {std::pair<const char*, double>{"open", 1}, {"short", -1}, {"load", 0}}) {
        SCOPED_TRACE(port);
        setPort(sim, port);
        cd expected = e00 + e10e01 * g / (1.0 - e11 * g);
        EXPECT_NEAR(std::abs(s11(sim, 832600) - expected), 0, 2e-4 * std::abs(expected));
    }
    // Members merge one by one; a term set to null becomes ideal.
    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"error_terms": {"e00": null}}})"), "OK");
    setPort(sim, "load");
    EXPECT_EQ(sim.exchange("get:s11dbdeg\n"), "OK -200000 0\n");
    setPort(sim, "open");
    EXPECT_NEAR(std::abs(s11(sim, 832600) - e10e01 / (1.0 - e11)), 0, 2e-4);
}

// A cable ended by an open (a reflector of 0 dB return loss at its end) reads
// twice the cable loss at every frequency, whatever the model's phase sign.
TEST(SimulatorCable, CableEndedByAnOpenReadsTwiceItsLoss)
{
    HwSim sim(R"({"cable": {"error_terms": null, "loss_db_per_100m": 8,
                            "reflectors": [{"distance_m": 50, "return_loss_db": 0}]}})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    for (int model : {301, 305}) {
        ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"model": )" + std::to_string(model) + "}}"), "OK");
        for (long kHz : {698000L, 722000L, 1710000L, 1785000L})
            EXPECT_NEAR(20 * std::log10(std::abs(s11(sim, kHz))), -8.0, 1e-3) << model << " " << kHz;
    }
}

// PIM: the standard's or the sources' level with their delays through the
// instrument phase, only while both tones sit on an IM product; noise alone
// elsewhere; without a cable the wave-1 reading.
TEST(SimulatorCable, PimReadings)
{
    HwSim sim(R"({"noise_floor_dbm": -200, "noise_jitter_db": 0,
                  "cable": {"model": 302, "instrument_phase": [0, 0], "velocity": 1,
                            "pim_sources": [{"distance_m": 15, "level_dbm": -95}]}})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    for (const char* r : {"set:txfreq[1] 800000\n", "set:txfreq[2] 820000\n", "set:txonoff[1] 1\n",
                          "set:txonoff[2] 1\n", "set:rxfreq 840000\n"})
        ASSERT_EQ(sim.exchange(r), "OK\n");
    std::vector<double> v = values(sim.exchange("get:rxmagangfwdrev\n"));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], -95.0, 1e-3);
    const double tau = 2 * 15 / C;
    EXPECT_NEAR(std::remainder(v[1] - 360 * 840e6 * tau, 360.0), 0, 2e-3);  // +1 on model 302

    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": {"model": 301, "port": "pimstd", "pim_standard_dbm": -70}})"),
              "OK");
    v = values(sim.exchange("get:rxmagangfwdrev\n"));
    EXPECT_NEAR(v[0], -70.0, 1e-3);
    EXPECT_NEAR(v[1], 0.0, 1e-3);
    EXPECT_NEAR(v[2], 46.0, 0.02);
    // The power slope moves the sources as it moves every IM product.
    ASSERT_EQ(sim.exchange("set:txlevel[1] 42000\n"), "OK 42000\n");
    ASSERT_EQ(sim.exchange("set:txlevel[2] 42000\n"), "OK 42000\n");
    EXPECT_NEAR(values(sim.exchange("get:rxmagangfwdrev\n"))[0], -73.0, 1e-3);
    for (const char* port : {"load", "open", "short", "line"}) {
        setPort(sim, port);
        if (std::string(port) == "line") {
            ASSERT_EQ(sim.exchange("set:rxfreq 841000\n"), "OK\n");  // off every product
        }
        EXPECT_NEAR(values(sim.exchange("get:rxmagangfwdrev\n"))[0], -200.0, 1e-3) << port;
    }
    ASSERT_EQ(sim.send(R"(sim.scenario {"cable": null})"), "OK");
    EXPECT_EQ(sim.exchange("get:s11dbdeg\n"), "OK -20000 0\n");
}

TEST(SimulatorCable, RefusedMembersChangeNothing)
{
    HwSim sim(R"({"cable": {"error_terms": null, "port": "open"}})");
    ASSERT_TRUE(sim.ok()) << sim.why();
    struct Case {
        const char* cable;
        const char* reason;
    } cases[] = {
        {R"("line")", "cable must be an object"},
        {R"({"port": "termination"})", "port must be line, open, short, load or pimstd"},
        {R"({"port": 1})", "port must be line, open, short, load or pimstd"},
        {R"({"velocity": 0})", "velocity must lie in (0, 1]"},
        {R"({"velocity": 1.2})", "velocity must lie in (0, 1]"},
        {R"({"velocity": "fast"})", "velocity must be a number"},
        {R"({"loss_db_per_100m": -1})", "loss_db_per_100m must not be negative"},
        {R"({"antenna_m": -5})", "antenna_m must not be negative"},
        {R"({"model": 309})", "model must be a hardware ID from 301 to 308"},
        {R"({"reflectors": {"distance_m": 1}})", "reflectors must be a list"},
        {R"({"reflectors": [{"distance_m": -1, "return_loss_db": 10}]})",
         "reflectors: distances and losses must not be negative"},
        {R"({"reflectors": [{"distance_m": 1, "return_loss_db": -10}]})",
         "reflectors: distances and losses must not be negative"},
        {R"({"reflectors": [{"distance_m": 1}]})", "each of reflectors needs the numbers distance_m and return_loss_db"},
        {R"({"pim_sources": [{"distance_m": 1, "level_dbm": -90, "x": 1}]})",
         "each of pim_sources needs the numbers distance_m and level_dbm"},
        {R"({"pim_sources": [7]})", "each of pim_sources needs the numbers distance_m and level_dbm"},
        {R"({"error_terms": {"e00": [1, 2]}})", "e00 must be a list of 3 numbers"},
        {R"({"error_terms": {"e01": [1, 2, 3]}})", "unknown error term e01"},
        {R"({"error_terms": [1]})", "error_terms must be an object"},
        {R"({"instrument_phase": [1, 2, 3]})", "instrument_phase must be a list of 2 numbers"},
        {R"({"colour": "blue"})", "unknown cable member colour"},
        {R"({"port": "short", "velocity": 2})", "velocity must lie in (0, 1]"},
        {R"({"velocity": 5e-324})", "velocity is out of range"},
        {R"({"loss_db_per_100m": 1e300})", "loss_db_per_100m is out of range"},
        {R"({"antenna_m": 1e7})", "antenna_m is out of range"},
        {R"({"pim_standard_dbm": -1e300})", "pim_standard_dbm is out of range"},
        {R"({"reflectors": [{"distance_m": 1e300, "return_loss_db": 10}]})", "reflectors is out of range"},
        {R"({"pim_sources": [{"distance_m": 1, "level_dbm": 1e7}]})", "pim_sources is out of range"},
        {R"({"error_terms": {"e00": [0.1, 0, 1e300]}})", "e00 is out of range"},
        {R"({"instrument_phase": [1e300, 0]})", "instrument_phase is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cable);
        EXPECT_EQ(sim.send(std::string(R"(sim.scenario {"cable": )") + c.cable + "}"),
                  std::string("Error ") + c.reason);
    }
    // Still the open port with ideal terms.
    EXPECT_EQ(sim.exchange("get:s11dbdeg\n"), "OK 0 0\n");
}

TEST(SimulatorCable, FaultOnTheKthNextRequest)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    ASSERT_EQ(sim.send("sim.fault rxnos#3 reply OK -20000 0 43000 0\\n"), "OK");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 16\n");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 16\n");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK -20000 0 43000 0\n");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 16\n");
    ASSERT_EQ(sim.send("sim.fault rxfreq#1 Error"), "OK");
    EXPECT_EQ(sim.exchange("get:rxfreq\n"), "Error\n");
    EXPECT_EQ(sim.exchange("get:rxfreq\n"), "OK 0\n");
    EXPECT_EQ(sim.send("sim.fault rxnos#0 Error"), "Error bad count in rxnos#0");
    EXPECT_EQ(sim.send("sim.fault rxnos@1#2 Error"), "Error a fault takes @N or #K, not both: rxnos@1#2");
}
