// One measurement at a time, through the servers of the running program: a
// run during which other clients' commands arrive ends with the result an
// undisturbed run gives, and between its first and last reading nothing but
// its own requests reach the hardware; the commands that would change the
// screen are refused with the busy box, and a client that asks again after
// the run gets its change.
#include "HwSim.h"
#include "KivaroProcess.h"
#include "Loopback.h"
#include "RemoteClient.h"
#include "SameRun.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace {

// The demo feed line: a PIM source of -100 dBm at 27 m, a fault at 42 m.
const char* const kScenario =
    R"({"cable": {"model": 301, "velocity": 0.88, "loss_db_per_100m": 10, "port": "line",)"
    R"( "reflectors": [{"distance_m": 42, "return_loss_db": 14}],)"
    R"( "pim_sources": [{"distance_m": 27, "level_dbm": -100}]}})";

// The busy box as the program's trace line shows it.
const char* const kBusyBox = R"(MessageBox "SCPI Command Error !!!": SCPI Command Error !!!\nKivaro is Busy)";

class OneMeasurementAtATime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        ASSERT_EQ(sim.send(std::string("sim.scenario ") + kScenario), "OK");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        kproc::writeModel301(root);
        ASSERT_TRUE(kivaro.start(root.host("/kivaro.out")));
        ASSERT_TRUE(kivaro.waitForPorts(30000)) << output();
        scpiPort = kivaro.scpiPort;
        jsonPort = kivaro.jsonPort;
        fd = kproc::connectWithin(scpiPort, 30000);
        ASSERT_GE(fd, 0) << output();
        ASSERT_TRUE(jsonServerAnswers(jsonPort, 15000)) << output();
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
    }

    // Commands without a reply.
    void send(const std::string& commands) { kproc::ask(fd, commands + "\n", ""); }
    std::string query(const std::string& q) { return kproc::ask(fd, q + "\n", "\n"); }
    std::string array(const std::string& q) { return kproc::ask(fd, q + "\n", "\n\r", 10000); }
    std::string json(const std::string& text) { return jsonRequest(jsonPort, text); }
    std::string output() const { return root.read("/kivaro.out"); }
    size_t boxes(const std::string& text) const { return kproc::occurrences(output(), text); }

    // Asks q until it reads want, for up to ms.
    bool reads(const std::string& q, const std::string& want, int ms = 30000)
    {
        return kproc::readsWithin(fd, q, want, ms);
    }
    // True once done() holds, asked every 10 ms for up to ms.
    bool within(int ms, const std::function<bool()>& done)
    {
        const auto end = kproc::Clock::now() + std::chrono::milliseconds(ms);
        while (kproc::Clock::now() < end) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    bool waitForLog(const std::string& request, size_t from, int ms = 20000)
    {
        return kproc::logged(sim, request, from, ms);
    }
    bool setPort(const char* state)
    {
        return sim.send(std::string(R"(sim.scenario {"cable": {"port": ")") + state + "\"}}") == "OK";
    }

    // The distance screen with its distance-to-PIM half calibrated on the
    // PIM standard, and that half alone on.
    void distanceToPimReady()
    {
        send("CONF:DTX:SET");
        ASSERT_TRUE(reads("CONF:DTX:SET?", "1\n"));
        ASSERT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTF_Active":false,"DTP_Active":true}})"), "");
        ASSERT_TRUE(setPort("pimstd"));
        send("DTP:CAL:LOAD");
        ASSERT_TRUE(reads("DTP:MEAS:STAT?", "0\n"));
        ASSERT_TRUE(setPort("line"));
        ASSERT_EQ(json(R"({"CMD":"DTX-Get","Parameter":2})"), "1") << output();
    }

    // The JSON sweep, started and waited for: its final status.
    std::string jsonSweep()
    {
        if (json(R"({"CMD":"DTX-Do","Do":"StartSweep"})") != "OK")
            return "<not started>";
        std::string status;
        for (int i = 0; i < 3000; ++i) {
            status = json(R"({"CMD":"DTX-Get","Parameter":1})");
            if (status != "1" && status != "2")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status;
    }

    TestRoot root;
    HwSim sim;
    kproc::Kivaro kivaro;
    int scpiPort = 0;
    int jsonPort = 0;
    int fd = -1;
};

// A JSON distance sweep during which an SCPI client asks for the
// PIM-vs-time screen and a new power, and a JSON client for new generator
// settings: the screen stays, the sweep's result is the undisturbed one.
TEST_F(OneMeasurementAtATime, ARemoteDistanceSweepIsNotDisturbedByOtherClients)
{
    distanceToPimReady();
    // Each reading is slowed so the other clients' commands land inside the run.
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 30"), "OK");
    size_t mark = sim.requests().size();
    ASSERT_EQ(jsonSweep(), "3");
    const std::vector<double> undisturbed = kproc::arrayValues(array("DTP:MEAS:DATA?"));
    const std::vector<std::string> alone = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");
    ASSERT_EQ(undisturbed.size(), 500u);
    ASSERT_FALSE(alone.empty());

    mark = sim.requests().size();
    ASSERT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    ASSERT_TRUE(waitForLog("get:rxmagangfwdrev\n", mark));
    const size_t busyBefore = boxes(kBusyBox);
    send("CONF:PIM:SET");
    send("PIM:OUT:POW 40");
    // Taken by the test point (every run copies it), except the sample
    // count, which the receiver would take at once: the whole request waits.
    EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"IM":5,"RX_NOS":256}})"), "");
    EXPECT_EQ(json(R"({"CMD":"DTX-Get","Parameter":1})"), "1");  // still sweeping
    std::string status;
    for (int i = 0; i < 3000; ++i) {
        status = json(R"({"CMD":"DTX-Get","Parameter":1})");
        if (status != "1" && status != "2")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(status, "3");
    EXPECT_EQ(query("CONF:DTX:SET?"), "1\n");
    EXPECT_GT(boxes(kBusyBox), busyBefore) << output();

    const std::vector<std::string> window = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");
    kproc::expectSameRun(undisturbed, kproc::arrayValues(array("DTP:MEAS:DATA?")), alone, window);

    // Asked again after the run, the change is taken.
    EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"IM":5,"RX_NOS":256}})"), "");
    EXPECT_NE(json(R"({"CMD":"GEN-GetSettings"})").find("\"RX_NOS\":256"), std::string::npos);
}

// The same for a distance-to-PIM half started over SCPI: the mailbox stays
// free while it runs, so the status query answers at once, a second half
// gets the busy box, and the screen stays.
TEST_F(OneMeasurementAtATime, AnScpiDistanceHalfLeavesTheMailboxFreeAndIsNotDisturbed)
{
    distanceToPimReady();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 30"), "OK");
    size_t mark = sim.requests().size();
    ASSERT_EQ(jsonSweep(), "3");
    const std::vector<double> undisturbed = kproc::arrayValues(array("DTP:MEAS:DATA?"));
    const std::vector<std::string> alone = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");

    mark = sim.requests().size();
    send("INIT:PIM:MEAS DTP");
    ASSERT_TRUE(waitForLog("get:rxmagangfwdrev\n", mark));
    const auto asked = kproc::Clock::now();
    EXPECT_EQ(query("DTP:MEAS:STAT?"), "1\n");
    EXPECT_LT(kproc::millisecondsSince(asked), 1000.0);
    const size_t busyBefore = boxes(kBusyBox);
    send("INIT:PIM:MEAS DTP");
    send("CONF:PIM:SET");
    EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":256}})"), "");
    ASSERT_TRUE(reads("DTP:MEAS:STAT?", "0\n", 60000));
    EXPECT_EQ(query("CONF:DTX:SET?"), "1\n");
    EXPECT_GE(boxes(kBusyBox), busyBefore + 2) << output();

    const std::vector<std::string> window = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");
    kproc::expectSameRun(undisturbed, kproc::arrayValues(array("DTP:MEAS:DATA?")), alone, window);
}

// A PIM-vs-time test started over SCPI runs to its end while another client
// asks for the distance screen and new generator settings, and the open of
// its own screen is dropped.
TEST_F(OneMeasurementAtATime, APimVsTimeTestRunsToItsEndUndisturbed)
{
    send("CONF:PIM:SET");
    ASSERT_TRUE(reads("CONF:PIM:SET?", "1\n"));
    send("PIM:TES:DUR 3");
    ASSERT_EQ(query("PIM:TES:DUR?"), "3.0\n");
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev delay 40"), "OK");
    size_t mark = sim.requests().size();
    send("INIT:PIM:MEAS PIM");
    ASSERT_TRUE(reads("PIM:MEAS:STAT?", "0\n"));
    const std::vector<double> undisturbed = kproc::arrayValues(array("PIM:MEAS:DATA:PIM?"));
    const std::vector<std::string> alone = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");
    ASSERT_GE(undisturbed.size(), 5u);
    const std::vector<double> undisturbedHead = kproc::arrayValues(array("PIM:MEAS:HEAD?"));
    ASSERT_EQ(undisturbedHead.size(), 3u);
    const double undisturbedLast = undisturbedHead[1];

    mark = sim.requests().size();
    send("INIT:PIM:MEAS PIM");
    ASSERT_TRUE(waitForLog("get:rxmagangfwdrev\n", mark));
    const size_t busyBefore = boxes(kBusyBox);
    send("CONF:DTX:SET");
    send("CONF:PIM:SET");
    EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":256}})"), "");
    EXPECT_EQ(query("PIM:MEAS:STAT?"), "1\n");
    ASSERT_TRUE(reads("PIM:MEAS:STAT?", "0\n"));
    EXPECT_EQ(query("CONF:PIM:SET?"), "1\n");
    EXPECT_EQ(boxes(kBusyBox), busyBefore + 1) << output();

    const std::vector<double> disturbed = kproc::arrayValues(array("PIM:MEAS:DATA:PIM?"));
    ASSERT_FALSE(disturbed.empty());
    // A whole test: its last reading as late as the undisturbed one's, give
    // or take a reading's interval (how many readings fit in it depends on
    // how busy the machine is).
    const std::vector<double> head = kproc::arrayValues(array("PIM:MEAS:HEAD?"));
    ASSERT_EQ(head.size(), 3u);
    EXPECT_EQ(head[2], double(disturbed.size()));
    EXPECT_NEAR(head[1], undisturbedLast, 0.5);
    EXPECT_NEAR(*std::max_element(disturbed.begin(), disturbed.end()),
                *std::max_element(undisturbed.begin(), undisturbed.end()), 0.5);
    const std::vector<std::string> window = kproc::requestsDuringRun(sim.requests(mark), "rxmagangfwdrev");
    const std::set<std::string> own(alone.begin(), alone.end());
    for (const std::string& r : window)
        EXPECT_TRUE(own.count(r)) << "foreign request during the test: " << r;
}

// A remote start answers only what it measures: after a finished test, a
// start whose switch-on the hardware refuses reads as done at once, and
// the head and data queries, asked in the same packet as the start and
// after it, answer as before any test, not the earlier test's readings.
TEST_F(OneMeasurementAtATime, APimVsTimeRemoteStartAnswersOnlyWhatItMeasured)
{
    send("CONF:PIM:SET");
    ASSERT_TRUE(reads("CONF:PIM:SET?", "1\n"));
    const std::string noHead = array("PIM:MEAS:HEAD?");
    const std::string noData = array("PIM:MEAS:DATA:PIM?");
    send("PIM:TES:DUR 3");
    send("INIT:PIM:MEAS PIM");
    ASSERT_TRUE(reads("PIM:MEAS:STAT?", "0\n"));
    const std::string head = array("PIM:MEAS:HEAD?");
    ASSERT_NE(head, noHead);
    ASSERT_FALSE(kproc::arrayValues(array("PIM:MEAS:DATA:PIM?")).empty());

    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 ERROR 5"), "OK");
    const size_t mark = sim.requests().size();
    EXPECT_EQ(kproc::ask(fd, "INIT:PIM:MEAS PIM;PIM:MEAS:HEAD?\n", "\n\r", 10000), noHead);
    ASSERT_TRUE(waitForLog("set:txonoff[1] 1\n", mark)) << output();
    ASSERT_TRUE(reads("PIM:MEAS:STAT?", "0\n"));
    EXPECT_EQ(array("PIM:MEAS:HEAD?"), noHead);
    EXPECT_EQ(array("PIM:MEAS:DATA:PIM?"), noData);
    const std::vector<std::string> sent = sim.requests(mark);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "get:rxmagangfwdrev\n"), 0);
}

// A status query sent in the same packet right after the start reads 1:
// the run is under way from the moment the server takes the command.
TEST_F(OneMeasurementAtATime, StatusReadsRunningFromTheMomentTheStartIsTaken)
{
    ASSERT_TRUE(kproc::calibrateFault(fd, sim, std::chrono::microseconds(2000), 30000)) << output();
    ASSERT_EQ(json(R"({"CMD":"DTX-Get","Parameter":3})"), "1") << output();
    ASSERT_EQ(json(R"({"CMD":"DTX-SetSettings","Settings":{"DTF_Active":true,"DTP_Active":false}})"), "");
    // The first reading is held, so the half cannot have ended when asked.
    ASSERT_EQ(sim.send("sim.fault s11dbdeg#1 delay 1500"), "OK");
    EXPECT_EQ(kproc::ask(fd, "INIT:PIM:MEAS DTF\nDTF:MEAS:STAT?\n", "\n"), "1\n");
    EXPECT_EQ(kproc::ask(fd, "INIT:PIM:MEAS DTF;DTP:MEAS:STAT?\n", "\n"), "1\n");
    ASSERT_TRUE(reads("DTF:MEAS:STAT?", "0\n", 60000));
}

// A start that arrives while a new sample count goes out to the receiver
// (its reply held) does not run under it: it is refused visibly, and no
// request of a sweep reaches the hardware before the count is taken. (The
// JSON server takes one request at a time: its own start cannot fall in
// between.)
TEST_F(OneMeasurementAtATime, AStartDuringASampleCountChangeIsRefused)
{
    distanceToPimReady();
    ASSERT_EQ(sim.send("sim.fault rxnos@1 delay 1500"), "OK");
    const size_t mark = sim.requests().size();
    const size_t busyBefore = boxes(kBusyBox);
    auto set = jsonRequestAsync(jsonPort, R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":256}})");
    ASSERT_TRUE(waitForLog("set:rxnos 256\n", mark));
    send("INIT:PIM:MEAS DTP");
    EXPECT_TRUE(within(10000, [&] { return boxes(kBusyBox) > busyBefore; })) << output();
    ASSERT_EQ(set.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    EXPECT_EQ(set.get().reply, "");
    for (const std::string& r : sim.requests(mark))
        EXPECT_TRUE(r.rfind("set:rxnos", 0) == 0 || (r.rfind("get:", 0) == 0 && r != "get:rxmagangfwdrev\n"))
            << "a sweep's request while the sample count changed: " << r;
    EXPECT_EQ(query("DTP:MEAS:STAT?"), "0\n");
    EXPECT_NE(json(R"({"CMD":"GEN-GetSettings"})").find("\"RX_NOS\":256"), std::string::npos);
}

}  // namespace

// A finished distance-to-PIM run, then a remote start whose switch-on is
// refused (over SCPI, then JSON, each after a run of its own): it takes no
// reading, and the queries answer only what it measured: no data, and a head
// of the window with no points.
TEST_F(OneMeasurementAtATime, ARemoteDistanceStartThatTakesNoReadingLeavesNoData)
{
    distanceToPimReady();
    const struct {
        const char* name;
        std::function<void()> start;
    } starts[] = {
        {"SCPI", [&] { send("INIT:PIM:MEAS DTP"); }},
        {"JSON", [&] { EXPECT_EQ(json(R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK"); }},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(sim.send("sim.clear"), "OK");
        ASSERT_EQ(jsonSweep(), "3");
        ASSERT_GT(kproc::arrayValues(array("DTP:MEAS:DATA?")).size(), 100u);
        // The window (in the units of the program's settings) and the points.
        const std::string head = array("DTP:MEAS:HEAD?");
        ASSERT_EQ(head.substr(head.rfind(',')), ",500.0\n\r") << head;
        ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 ERROR 5"), "OK");
        const size_t mark = sim.requests().size();
        s.start();
        ASSERT_TRUE(waitForLog("set:txonoff[1] 1\n", mark)) << output();
        ASSERT_TRUE(reads("DTP:MEAS:STAT?", "0\n"));
        const std::vector<std::string> sent = sim.requests(mark);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "get:rxmagangfwdrev\n"), 0);
        EXPECT_EQ(array("DTP:MEAS:DATA?"), "\n\r");
        EXPECT_EQ(array("DTP:MEAS:HEAD?"), head.substr(0, head.rfind(',')) + ",0.0\n\r");
    }
}
