// The generator and receiver against the simulator: the requests they send
// (read from the request log), what they make of the replies, the settings'
// sample count given back confirmed, and the receiver's simulated readings
// when a reading fails.
#include "foundation/Client.h"
#include "HwSim.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/Receiver.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One row of a request table. expectRequests runs the action, compares its return value with
// result, and compares the texts logged meanwhile with requests, in order and complete. An empty
// list therefore claims that nothing was sent, as for a bad tone number. The actions work on the
// test's live objects, so a row sees the state earlier rows left.
struct Sent {
    const char* what;
    std::function<int()> action;
    int result;
    std::vector<std::string> requests;
};

// Runs the rows in order against one simulator. A failing row is named by its trace text and the
// remaining rows still run, because the checks are EXPECT and not ASSERT.
void expectRequests(HwSim& sim, const std::vector<Sent>& cases)
{
    for (const Sent& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps growing over the test, so its length before the action marks where this
        // row's requests begin. Taken after the action, it would hide them.
        size_t mark = sim.requests().size();
        EXPECT_EQ(c.action(), c.result);
        EXPECT_EQ(sim.requests(mark), c.requests);
    }
}

}  // namespace

// Pins the exact wire text of the generator's requests. Frequencies go out as MHz times 1000 after
// moving to the nearest even tenth: 745.63 becomes 745.6 and is sent as 745600. Levels go out in
// thousandths cut toward zero: -0.0015 gives -1.5 and is sent as -1, and 42.9999 is sent as 42999,
// not 43000.
TEST(Generator, RequestTexts)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    Generator g;
    double achieved = 0;
    // The switch-on flags combine by bitwise or, and the requests follow in a fixed order: tone 1
    // before tone 2, a tone before its CW. DoRelevelPower numbers tones from 0 on the wire, so
    // tone 2 is sent as 1, while the bracketed requests use the caller's number. The relevel texts
    // also carry a space after "set:", which the comparison includes.
    expectRequests(sim, {
        {"SetFreq 1 733.0", [&] { return g.SetFreq(1, 733.0); }, 0, {"set:txfreq[1] 733000\n"}},
        {"SetFreq 2 745.63", [&] { return g.SetFreq(2, 745.63); }, 0, {"set:txfreq[2] 745600\n"}},
        {"SetFreq 760.05 to even", [&] { return g.SetFreq(1, 760.05); }, 0, {"set:txfreq[1] 760000\n"}},
        {"SetFreq 760.15 to even", [&] { return g.SetFreq(1, 760.15); }, 0, {"set:txfreq[1] 760200\n"}},
        {"SetFreq bad tone", [&] { return g.SetFreq(3, 733.0); }, -1, {}},
        {"SetTxLevel 43.0", [&] { return g.SetTxLevel(1, 43.0); }, 0, {"set:txlevel[1] 43000\n"}},
        {"SetTxLevel 20.5", [&] { return g.SetTxLevel(2, 20.5); }, 0, {"set:txlevel[2] 20500\n"}},
        {"SetTxLevel truncated", [&] { return g.SetTxLevel(1, -0.0015); }, 0, {"set:txlevel[1] -1\n"}},
        {"SetTxLevel 42.9999", [&] { return g.SetTxLevel(1, 42.9999); }, 0, {"set:txlevel[1] 42999\n"}},
        {"idle switch-on of tone 2", [&] { return MEAS_IdleSwitchOn(&g, GEN_Tone2); }, 0, {"set:txonoff[2] 1\n"}},
        {"SetOff", [&] { return g.SetOff(2); }, 0, {"set:txonoff[2] 0\n"}},
        {"SetOff bad tone", [&] { return g.SetOff(0); }, -1, {}},
        {"idle switch-on of both", [&] { return MEAS_IdleSwitchOn(&g, GEN_Tones); }, 0,
         {"set:txonoff[1] 1\n", "set:txonoff[2] 1\n"}},
        {"TurnOff", [&] { return g.TurnOff(); }, 0, {"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"}},
        {"idle switch-on of tone 1 and its CW", [&] { return MEAS_IdleSwitchOn(&g, GEN_Tone1 | GEN_Cw1); }, 0,
         {"set:txonoff[1] 1\n", "set:txcwonoff[1] 1\n"}},
        {"SetAttenuator", [&] { return g.SetAttenuator(2, 3); }, 0, {"set:txatt[2] 3\n"}},
        {"DoLevelPower", [&] { return g.DoLevelPower(1, 42.5, &achieved, false); }, 0, {"set:txlevel[1] 42000\n"}},
        {"DoRelevelPowerBoth", [&] { return g.DoRelevelPowerBoth(46.0, 0.5, nullptr); }, 0,
         {"set: txrelevel2p 46000 500\n"}},
        {"DoRelevelPower", [&] { return g.DoRelevelPower(2, 40.5, 0.25, nullptr); }, 0,
         {"set: txrelevelp 1 40500 250\n"}},
    });
    // DoLevelPower was asked for 42.5 but sent 42000, and it reports the level it sent, not the
    // one requested.
    EXPECT_DOUBLE_EQ(achieved, 42.0);

    // With NoCalTx set, the three levelling calls succeed without sending anything. DoLevelPower
    // then reports the requested 41.3 unchanged as achieved, where the sending path above turned
    // 42.5 into 42.0.
    g.NoCalTx = true;
    // The capture spans the whole table, so the three messages are compared as one string and
    // their order must match the order of the rows.
    testing::internal::CaptureStdout();
    expectRequests(sim, {
        {"DoLevelPower skipped", [&] { return g.DoLevelPower(2, 41.3, &achieved, false); }, 0, {}},
        {"DoRelevelPowerBoth skipped", [&] { return g.DoRelevelPowerBoth(46.0, 0.5, nullptr); }, 0, {}},
        {"DoRelevelPower skipped", [&] { return g.DoRelevelPower(1, 43.0, 0.5, nullptr); }, 0, {}},
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Skipping Level Power (NoCalTx == true)\nSkipping DoRelevelPowerBoth (NoCalTx == true)\n"
              "Skipping DoRelevelPower (NoCalTx == true)\n");
    EXPECT_DOUBLE_EQ(achieved, 41.3);

    // NoCalTx is still set here. A fresh capture is needed because GetCapturedStdout ended the
    // previous one.
    testing::internal::CaptureStdout();
    g.SetTxLevel(1, 30.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Generator Setting Power\n");
}

// Replies are forced through simulator faults, each set up just before the call it is meant for.
// The output variables carry their values from step to step, which is how the test tells a value
// left alone from one overwritten.
TEST(Generator, ReadBack)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    Generator g;
    double mhz = 1.0;
    // The reply 733099 must come back as 733.0 and not as 733.099.
    ASSERT_EQ(sim.send("sim.fault txfreq[1]@1 reply OK 733099\\n"), "OK");
    EXPECT_EQ(g.GetFrequency(1, &mhz), 0);
    EXPECT_DOUBLE_EQ(mhz, 733.0);
    ASSERT_EQ(sim.send("sim.fault txfreq[2]@1 ERROR 5"), "OK");
    EXPECT_EQ(g.GetFrequency(2, &mhz), 0);
    EXPECT_DOUBLE_EQ(mhz, 733.0);  // a failed read leaves the value
    // A bad tone number differs from a failed read: the output is overwritten with -1 as well as
    // -1 being returned.
    EXPECT_EQ(g.GetFrequency(3, &mhz), -1);
    EXPECT_DOUBLE_EQ(mhz, -1.0);

    // Starts at 9, which none of the expected results uses, so a call that failed to write the
    // output would show.
    int value = 9;
    MEAS_IdleSwitchOn(&g, GEN_Tone2);
    EXPECT_EQ(g.GetOnOff(2, &value), 0);
    EXPECT_EQ(value, 1);
    // A reply of "Error" without a number gives status 1 and sets the output to 0. The upper-case
    // "ERROR 17" below passes its own number through as the status.
    ASSERT_EQ(sim.send("sim.fault txatt[1]@1 Error busy"), "OK");
    EXPECT_EQ(g.GetAttenuator(1, &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(g.GetAttenuator(5, &value), -1);
    EXPECT_EQ(value, -1);

    // A refused set reports the server's status.
    ASSERT_EQ(sim.send("sim.fault txfreq[1]@1 ERROR 17"), "OK");
    EXPECT_EQ(g.SetFreq(1, 733.0), 17);
    ASSERT_EQ(sim.send("sim.refuse 600000"), "OK");
    EXPECT_EQ(g.SetFreq(1, 733.0), 70);
}

TEST(Generator, GridAndBands)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    Generator g;
    // Exact ties go to the even multiple of 0.2: 760.1 is 3800.5 steps and falls to 3800, or
    // 760.0, while 760.3 is 3801.5 steps and rises to 3802, or 760.4. The -0.0 row does not check
    // the sign of zero, since EXPECT_DOUBLE_EQ treats both zeros as equal.
    struct Case {
        double in, out;
    } grid[] = {{760.09, 760.0}, {760.11, 760.2}, {760.1, 760.0}, {760.3, 760.4}, {-0.1, -0.0}};
    for (const Case& c : grid) {
        double v = c.in;
        EXPECT_EQ(g.GetClosestFreq(&v), 0);
        EXPECT_DOUBLE_EQ(v, c.out) << c.in;
    }
    // The generic band table stays empty: nothing is in range.
    g.NumberOfBands = 1;
    EXPECT_EQ(g.FrequencyInRange(733.0), 0);
    EXPECT_EQ(g.GetFreqBandOfFreq(733.0), -1);
    // The limits go into index 1, which counts once NumberOfBands is 2. Until then 733.0 stays out
    // of range although the limits would hold it. The upper limit belongs to the band, as 800.0
    // shows.
    g.BandMinFreq[1] = 700;
    g.BandMaxFreq[1] = 800;
    EXPECT_EQ(g.FrequencyInRange(733.0), 0);
    g.NumberOfBands = 2;
    EXPECT_EQ(g.FrequencyInRange(800.0), 1);
    EXPECT_EQ(g.GetFreqBandOfFreq(733.0), 1);
    // These helpers round halves away from zero, 2.5 to 3 and -2.5 to -3, unlike the frequency
    // grid above, where ties go to the even step.
    EXPECT_EQ(roundToInt(2.5f), 3);
    EXPECT_EQ(roundToInt(-2.5f), -3);
    EXPECT_EQ(roundTolong(-2.4f), -2);
}

TEST(Receiver, RequestTextsAndReadBack)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    Receiver r;
    // Initialize sends this value as the sample count, so it must be set before the table runs.
    r.DefaultNOS = 64;
    expectRequests(sim, {
        {"SetFrequency to even", [&] { return r.SetFrequency(706.05); }, 0, {"set:rxfreq 706000\n"}},
        {"SetFrequency", [&] { return r.SetFrequency(720.4); }, 0, {"set:rxfreq 720400\n"}},
        {"Initialize", [&] { return r.Initialize(); }, 0, {"set:rxnos 64\n"}},
        {"reading", [&] { double a, b, c, d; return r.GetRSSI_dBm_Deg_Fwd_Rev(&a, &b, &c, &d); }, 0,
         {"get:rxmagangfwdrev\n"}},
        {"S11", [&] { double a, b; return r.GetS11_Mag_Rad(&a, &b); }, 0, {"get:s11dbdeg\n"}},
        {"rxmagang", [&] { double a, b; return r.GetRSSI_dBm_Deg(&a, &b); }, 0, {"get:rxmagang\n"}},
    });
    double mhz = 0;
    r.GetFrequency(&mhz);
    EXPECT_DOUBLE_EQ(mhz, 720.4);

    long count = 0;
    // The pointer type picks the overload: the long version prints the line checked here, and the
    // int version is called further down.
    testing::internal::CaptureStdout();
    EXPECT_EQ(r.GetNumberOfSamples(&count), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "int Receiver::GetNumberOfSamples(long* NOS): got 64\n");
    EXPECT_EQ(count, 64);
    int small = 0;
    // "Error 16" yields status 1 and a count of 0; the 16 is not taken as the status. "ERROR 4"
    // below does yield 4.
    ASSERT_EQ(sim.send("sim.fault rxnos@1 Error 16"), "OK");
    EXPECT_EQ(r.GetNumberOfSamples(&small), 1);
    EXPECT_EQ(small, 0);

    ASSERT_EQ(sim.send("sim.fault rxnos@1 ERROR 4"), "OK");
    EXPECT_EQ(r.SetNumberOfSamples(3), 4);
    ASSERT_EQ(sim.send("sim.refuse 600000"), "OK");
    EXPECT_EQ(r.SetNumberOfSamples(16), 201);
    EXPECT_EQ(r.SetFrequency(720.4), 70);
}

// The settings' sample count given back at the end of a run that read with
// a count of its own is confirmed as a switch-off is: set, read back, up to
// three tries 200 ms apart. A count that cannot be confirmed is lost, and the
// next run that reads with the settings' count sends it first; while none is
// lost, that sends nothing.
TEST(Receiver, SettingsSamplesGivenBackConfirmed)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    Receiver r;
    // Builds the log expected for n tries. A try is a set followed by a read back, and the read is
    // sent even when the set was refused, so two tries make four requests and none makes an empty
    // list.
    const auto tries = [](int n) {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i)
            v.insert(v.end(), {"set:rxnos 128\n", "get:rxnos\n"});
        return v;
    };
    // In the fourth row the set is the first rxnos request and the read back the second, so "#2"
    // falsifies the read back: 32 is not 128, and a second try follows. The last row must stay
    // last, because the checks after the loop start from the lost count it leaves.
    const struct {
        const char* name;
        const char* fault;  // hwsim fault during the give-back, or nullptr
        long runCount;      // what the run read with
        int result;
        int tries;
        bool lost;
        const char* left;  // the receiver's count afterwards
    } cases[] = {
        {"answered at once", nullptr, 64, 0, 1, false, "OK 128\n"},
        {"the run read with the settings' count", nullptr, 128, 0, 0, false, "OK 128\n"},
        {"refused once, then answered", "rxnos@1 ERROR 5", 64, 0, 2, false, "OK 128\n"},
        {"read back as another count once", "rxnos#2 reply OK 32\\n", 64, 0, 2, false, "OK 128\n"},
        {"refused always", "rxnos ERROR 5", 64, 5, 3, true, "OK 64\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        ASSERT_EQ(r.SetSettingsSamples(128), 0);
        ASSERT_FALSE(r.SettingsSamplesLost());
        // Sent past the Receiver, straight to the simulator, so the device holds the run's count
        // while the Receiver still remembers 128 as the settings' count.
        ASSERT_EQ(sim.exchange("set:rxnos " + std::to_string(c.runCount) + "\n"), "OK\n");
        // Taken after the set-up requests, so just the give-back is compared. The sim.fault
        // command sent after it does not show up in the request log.
        const size_t mark = sim.requests().size();
        if (c.fault) {
            ASSERT_EQ(sim.send(std::string("sim.fault ") + c.fault), "OK");
        }
        EXPECT_EQ(r.GiveSettingsSamplesBack(c.runCount), c.result);
        EXPECT_EQ(sim.requests(mark), tries(c.tries));
        EXPECT_EQ(r.SettingsSamplesLost(), c.lost);
        // The fault must go before the count is asked for, or the lasting one in the last row
        // would answer this read with an error too.
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        EXPECT_EQ(sim.exchange("get:rxnos\n"), c.left);
    }

    // Lost (the last case): the next run's send is refused, and the count
    // stays lost; then it is taken, and nothing is lost any more.
    ASSERT_TRUE(r.SettingsSamplesLost());
    size_t mark = sim.requests().size();
    ASSERT_EQ(sim.send("sim.fault rxnos ERROR 5"), "OK");
    EXPECT_EQ(r.RestoreSettingsSamples(), 5);
    EXPECT_EQ(sim.requests(mark), tries(3));
    EXPECT_TRUE(r.SettingsSamplesLost());
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    mark = sim.requests().size();
    EXPECT_EQ(r.RestoreSettingsSamples(), 0);
    EXPECT_EQ(sim.requests(mark), tries(1));
    EXPECT_FALSE(r.SettingsSamplesLost());
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK 128\n");
    // Nothing is lost now, so the call returns 0 and the log must not grow.
    mark = sim.requests().size();
    EXPECT_EQ(r.RestoreSettingsSamples(), 0);
    EXPECT_EQ(sim.requests(mark), std::vector<std::string>{});

    // A count the settings choose that the server refuses is lost as well.
    ASSERT_EQ(sim.send("sim.fault rxnos@1 ERROR 5"), "OK");
    EXPECT_EQ(r.SetSettingsSamples(256), 5);
    EXPECT_TRUE(r.SettingsSamplesLost());
    // A successful choice of count clears the lost state by itself, without
    // RestoreSettingsSamples.
    EXPECT_EQ(r.SetSettingsSamples(256), 0);
    EXPECT_FALSE(r.SettingsSamplesLost());
}

// The level reading and the reverse-power alarm at the model's threshold.
TEST(Receiver, ReadingAndVswrAlarm)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    Receiver r;
    r.RevPowerAlarmLevel = 40.0;
    struct Case {
        const char* reply;
        int status;
        double dBm, deg, fwd, rev;
        bool alarm;
    } cases[] = {
        {"OK -97000 12500 43000 39999", 0, -97.0, 12.5, 43.0, 39.999, false},
        {"OK -97000 12500 43000 40000", 0, -97.0, 12.5, 43.0, 40.0, true},
        {"OK -97000 12500 43000 15000", 0, -97.0, 12.5, 43.0, 15.0, false},
    };
    // One Receiver serves all rows, so the third shows that the alarm is not latched: it rises at
    // 40.0, the threshold itself, and clears again at 15.0. The reply carries thousandths, so
    // 39999 is 39.999 and stays just below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ASSERT_EQ(sim.send(std::string("sim.fault rxmagangfwdrev@1 reply ") + c.reply + "\\n"), "OK");
        double dBm, deg, fwd, rev;
        EXPECT_EQ(r.GetRSSI_dBm_Deg_Fwd_Rev(&dBm, &deg, &fwd, &rev), c.status);
        EXPECT_DOUBLE_EQ(dBm, c.dBm);
        EXPECT_DOUBLE_EQ(deg, c.deg);
        EXPECT_DOUBLE_EQ(fwd, c.fwd);
        EXPECT_DOUBLE_EQ(rev, c.rev);
        EXPECT_EQ(r.VSWR_Alarm, c.alarm);
    }
    // Too few values: the failure status with simulated values.
    Receiver::LastdBm = 0.0;
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 reply OK -97000 12500 43000\\n"), "OK");
    double dBm, deg, fwd, rev;
    EXPECT_EQ(r.GetRSSI_dBm_Deg_Fwd_Rev(&dBm, &deg, &fwd, &rev), 205);
    EXPECT_EQ(dBm, -140.0);
    EXPECT_EQ(deg, 45.0);
    EXPECT_EQ(fwd, 40.123);
    EXPECT_EQ(rev, 15.0);

    // Magnitude and radians of the same reading.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 reply OK -20000 90000 0 0\\n"), "OK");
    double mag, rad;
    EXPECT_EQ(r.GetRSSI_Mag_Rad(&mag, &rad), 0);
    EXPECT_NEAR(mag, 0.1, 1e-12);
    EXPECT_NEAR(rad, M_PI / 2, 1e-12);
    ASSERT_EQ(sim.send("sim.fault s11dbdeg@1 reply OK -6000 -180000\\n"), "OK");
    EXPECT_EQ(r.GetS11_Mag_Rad(&mag, &rad), 0);
    EXPECT_NEAR(mag, std::pow(10.0, -0.3), 1e-12);
    EXPECT_NEAR(rad, -M_PI, 1e-12);
}

// With no server every reading is simulated: the level climbs from -140 to
// -60 dBm and starts again (81 values), the reverse power from 15 to 30 dBm
// (31 values); each reading pauses 50 ms. S11 continues from the same level.
TEST(Receiver, SimulatedReadingsWithoutServer)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    ASSERT_EQ(sim.send("sim.refuse 600000"), "OK");
    // Both statics are shared by all Receivers, so without these resets the expected sequence
    // would depend on the tests run earlier.
    Receiver::LastdBm = 0.0;
    Receiver::LastRAD = 0.0;
    Receiver r;
    r.RevPowerAlarmLevel = 30.0;
    auto start = std::chrono::steady_clock::now();
    // Reading 81 reaches -60 and reading 82 shows the wrap to -140. The reverse power has its own
    // shorter cycle: reading 31 gives 30.0 and reading 32 is back at 15.0, so the alarm is
    // expected at readings 31 and 62.
    for (int i = 1; i <= 82; ++i) {
        SCOPED_TRACE(i);
        double dBm, deg, fwd, rev;
        ASSERT_EQ(r.GetRSSI_dBm_Deg_Fwd_Rev(&dBm, &deg, &fwd, &rev), 205);
        double level = i <= 81 ? -140.0 + (i - 1) : -140.0;
        EXPECT_EQ(dBm, level);
        EXPECT_EQ(rev, 15.0 + 0.5 * ((i - 1) % 31));
        EXPECT_EQ(fwd, 40.123);
        EXPECT_EQ(deg, 45.0);
        EXPECT_EQ(r.VSWR_Alarm, rev >= 30.0);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(82 * 50));

    // LastRAD is not reset here, yet the first S11 phase is 0.1, so the 82 level readings did not
    // advance it. From a level of 0.0, S11 starts at -5 dB and climbs by 0.25 dB per reading, its
    // phase by 0.1.
    Receiver::LastdBm = 0.0;
    double mag, rad;
    EXPECT_EQ(r.GetS11_Mag_Rad(&mag, &rad), 205);
    EXPECT_NEAR(20 * std::log10(mag), -5.0, 1e-12);
    EXPECT_NEAR(mag, 0.5623, 1e-4);
    EXPECT_NEAR(rad, 0.1, 1e-12);
    EXPECT_EQ(r.GetS11_Mag_Rad(&mag, &rad), 205);
    EXPECT_NEAR(20 * std::log10(mag), -4.75, 1e-12);
    EXPECT_NEAR(rad, 0.2, 1e-12);
    // The level simulation goes on from where S11 left it.
    double dBm;
    // The level S11 left is above the -60 dBm top of the range, so this reading wraps to -140. The
    // next one steps to -139, which is the magnitude checked last.
    EXPECT_EQ(r.GetRSSI(&dBm), 205);
    EXPECT_EQ(dBm, -140.0);
    EXPECT_EQ(r.GetRSSI_Mag_Rad(&mag, &rad), 205);
    EXPECT_NEAR(mag, std::pow(10.0, -139.0 / 20), 1e-15);
}

// Checks the band edges, where the two lookups differ in tolerance. With one band,
// FrequencyInRange accepts 0.000005 MHz beyond the edge but not 0.00002; with two bands it refuses
// even 0.000005. GetFreqBandOfFreq still names the band at 0.00005 outside and gives -1 at 0.0002,
// so a frequency can have a band and yet be out of range.
TEST(Receiver, Bands)
{
    CLIENT_BlockingAllowed allow("the test drives the device itself");
    Receiver one;
    one.NumberOfBands = 1;
    one.BandMinFreq[0] = 698.0;
    one.BandMaxFreq[0] = 722.0;
    // Copied once band 0 is filled in, so both receivers share its limits. The second band goes
    // into the copy and leaves the first receiver with one.
    Receiver two = one;
    two.NumberOfBands = 2;
    two.BandMinFreq[1] = 779.6;
    two.BandMaxFreq[1] = 798.0;
    struct Case {
        const Receiver* r;
        double f;
        int inRange, band;
    } cases[] = {
        {&one, 722.000005, 1, 0}, {&one, 722.00002, 0, 0},  {&one, 697.999995, 1, 0}, {&one, 722.0002, 0, -1},
        {&two, 722.000005, 0, 0}, {&two, 779.6, 1, 1},      {&two, 750.0, 0, -1},    {&two, 779.59995, 0, 1},
    };
    for (const Case& c : cases) {
        Receiver r = *c.r;
        EXPECT_EQ(r.FrequencyInRange(c.f), c.inRange) << r.NumberOfBands << " " << c.f;
        EXPECT_EQ(r.GetFreqBandOfFreq(c.f), c.band) << r.NumberOfBands << " " << c.f;
    }
    double low, high;
    // The result runs from the lowest band's start to the highest band's end and ignores the gap:
    // 750.0 lies within 698 to 798 but belongs to no band.
    two.GetMinMaxFreq(&low, &high);
    EXPECT_EQ(low, 698.0);
    EXPECT_EQ(high, 798.0);
    one.GetMinMaxFreq(&low, &high);
    EXPECT_EQ(high, 722.0);

    one.MinRSSI = -140;
    one.MaxRSSI = -60;
    // The value is clamped in place to the nearer limit: -150 rises to -140 and -20 falls to -60.
    double v = -150;
    one.PutRSSI_InLimits(&v);
    EXPECT_EQ(v, -140);
    v = -20;
    one.PutRSSI_InLimits(&v);
    EXPECT_EQ(v, -60);
    v = 760.11;
    one.GetClosestFreq(&v);
    EXPECT_DOUBLE_EQ(v, 760.2);
}
