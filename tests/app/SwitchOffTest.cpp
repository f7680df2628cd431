// The running program's switch-off at the end of a PIM-vs-time test started
// over SCPI: an off request the server refuses once is tried again, and the
// test ends with both tones off in the hardware and no box; refused every
// time, the box says the transmitter may still be on, even over a remote
// client's error box. A start that arrives while a failed test's switch-off
// is still out runs once it is done. A finished test whose end could not
// switch tone 1 off gives no result to the trace queries until the retry
// confirms the switch-off, and a remote start that cannot run leaves it.
#include "ProgramBoxes.h"
#include "ProgramOnDisplay.h"
#include "HwSim.h"
#include "KivaroProcess.h"
#include "TestRoot.h"

#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kFailedBox = R"(MessageBox "Hardware Error": No valid reply from the hardware.\nTest stopped.)";

class ProgramSwitchOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        kproc::writeModel301(root);
        ASSERT_TRUE(kivaro.start(root.host("/kivaro.out")));
        ASSERT_TRUE(kivaro.waitForPorts(30000)) << output();
        fd = kproc::connectWithin(kivaro.scpiPort, 30000);
        ASSERT_GE(fd, 0) << output();
        send("CONF:PIM:SET");
        ASSERT_TRUE(reads("CONF:PIM:SET?", "1\n"));
        send("PIM:TES:DUR 2");
        ASSERT_EQ(query("PIM:TES:DUR?"), "2.0\n");
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
    }

    void send(const std::string& commands) { kproc::ask(fd, commands + "\n", ""); }
    std::string query(const std::string& q) { return kproc::ask(fd, q + "\n", "\n"); }
    std::string output() const { return root.read("/kivaro.out"); }
    std::string tone(int n) const
    {
        const std::string reply = sim.exchange("get:txonoff[" + std::to_string(n) + "]\n");
        return reply.substr(0, reply.find('\n'));
    }
    bool reads(const std::string& q, const std::string& want, int ms = 30000)
    {
        return kproc::readsWithin(fd, q, want, ms);
    }
    bool logged(const std::string& request, size_t from, int ms = 20000) const
    {
        return kproc::logged(sim, request, from, ms);
    }
    size_t occurrences(const std::string& text) const { return kproc::occurrences(output(), text); }
    // Starts the test and waits until both tones are on and it reads.
    void startAndWaitForAReading()
    {
        const size_t mark = sim.requests().size();
        send("INIT:PIM:MEAS PIM");
        ASSERT_TRUE(logged("get:rxmagangfwdrev\n", mark)) << output();
        ASSERT_EQ(tone(1), "OK 1");
        ASSERT_EQ(tone(2), "OK 1");
    }
    // The requests that switched a tone or read one back, from mark on.
    std::vector<std::string> onOff(size_t mark) const
    {
        std::vector<std::string> out;
        for (const std::string& r : sim.requests(mark))
            if (r.find("txonoff[") != std::string::npos)
                out.push_back(r);
        return out;
    }

    TestRoot root;
    HwSim sim;
    kproc::Kivaro kivaro;
    int fd = -1;
};

TEST_F(ProgramSwitchOff, AnOffRefusedOnceIsTriedAgainAndBothTonesEndOff)
{
    startAndWaitForAReading();
    const size_t mark = sim.requests().size();
    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 ERROR 1"), "OK");
    ASSERT_EQ(sim.send("sim.fault txonoff[2]@1 ERROR 1"), "OK");
    ASSERT_TRUE(reads("PIM:MEAS:STAT?", "0\n"));

    EXPECT_EQ(tone(1), "OK 0");
    EXPECT_EQ(tone(2), "OK 0");
    // Both offs, refused, and both again (the read-backs left aside).
    const std::vector<std::string> offs{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"};
    std::vector<std::string> sent = onOff(mark);
    sent.erase(std::remove_if(sent.begin(), sent.end(),
                              [](const std::string& r) { return r.rfind("get:", 0) == 0; }),
               sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{offs[0], offs[1], offs[0], offs[1]}));
    EXPECT_EQ(output().find("MessageBox \"Hardware Error\""), std::string::npos) << output();
    EXPECT_FALSE(kproc::ask(fd, "PIM:MEAS:DATA:PIM?\n", "\n\r").empty());
}

TEST_F(ProgramSwitchOff, AnOffRefusedEveryTimeSaysTheTransmitterMayBeOn)
{
    startAndWaitForAReading();
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    ASSERT_TRUE(reads("PIM:MEAS:STAT?", "0\n"));
    const auto end = kproc::Clock::now() + std::chrono::seconds(10);
    while (output().find(kMayBeOnBox) == std::string::npos && kproc::Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(output().find(kMayBeOnBox), std::string::npos) << output();
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    EXPECT_EQ(tone(1), "OK 1");
    EXPECT_EQ(tone(2), "OK 0");
}

// The same with a remote client's errors on screen: an unknown command's box
// and refusals during the test. At the end the warning takes the error box's
// place, and no box shown after it takes its text.
TEST_F(ProgramSwitchOff, TheMayBeOnWarningIsNotHeldBackByARemoteErrorBox)
{
    send("PIM:TES:DUR 6");
    ASSERT_EQ(query("PIM:TES:DUR?"), "6.0\n");
    startAndWaitForAReading();
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    // The errors and refusals come while a reading is held: the test runs.
    const size_t held = sim.requests().size();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 delay 1500"), "OK");
    ASSERT_TRUE(logged("get:rxmagangfwdrev\n", held)) << output();
    send("PIM:BOGUS 1");
    for (int i = 0; i < 3; ++i)
        send("CONF:DTX:SET");
    EXPECT_EQ(query("CONF:DTX:SET?"), "0\n");
    EXPECT_EQ(query("PIM:MEAS:STAT?"), "1\n");
    ASSERT_TRUE(reads("PIM:MEAS:STAT?", "0\n"));
    const auto end = kproc::Clock::now() + std::chrono::seconds(10);
    while (output().find(kMayBeOnBox) == std::string::npos && kproc::Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // what else the end shows
    const std::string out = output();
    const size_t warning = out.find(kMayBeOnBox);
    ASSERT_NE(warning, std::string::npos) << out;
    const size_t bogus = out.find(R"(MessageBox "SCPI Command Error": SCPI Command Error !!!\nPIM:BOGUS 1)");
    ASSERT_NE(bogus, std::string::npos) << out;
    EXPECT_LT(bogus, warning);
    const size_t busy = out.find("Kivaro is Busy");
    ASSERT_NE(busy, std::string::npos) << out;
    EXPECT_LT(busy, warning);
    EXPECT_EQ(kproc::occurrences(out, kMayBeOnBox), 1u) << out;
    EXPECT_EQ(out.find("MessageBox \"", warning + 1), std::string::npos) << out;
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    EXPECT_EQ(tone(1), "OK 1");
    EXPECT_EQ(tone(2), "OK 0");
}

// The test fails on a refused reading, and its end's tone-1 off is held back
// by the server. A start sent meanwhile finds the status reading running
// before and after it, and the new test switches the tones on once the
// failed one's switch-off has read them back off; no busy box.
TEST_F(ProgramSwitchOff, AStartWhileAFailedTestsSwitchOffIsOutRunsAfterIt)
{
    send("PIM:TES:DUR 30");
    ASSERT_EQ(query("PIM:TES:DUR?"), "30.0\n");
    startAndWaitForAReading();
    const size_t mark = sim.requests().size();
    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 1500"), "OK");
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 ERROR 5"), "OK");
    ASSERT_TRUE(logged("set:txonoff[1] 0\n", mark)) << output();

    EXPECT_EQ(query("PIM:MEAS:STAT?"), "1\n");
    EXPECT_EQ(kproc::ask(fd, "INIT:PIM:MEAS PIM\nPIM:MEAS:STAT?\n", "\n"), "1\n");
    // Sent while the off was still held: its read-back had not gone out.
    const std::vector<std::string> before = sim.requests(mark);
    ASSERT_EQ(std::find(before.begin(), before.end(), "get:txonoff[2]\n"), before.end());

    // Running all along, until the new test reads.
    const size_t reading = sim.requests().size();
    int idle = 0;
    const auto end = kproc::Clock::now() + std::chrono::seconds(20);
    while (!logged("get:rxmagangfwdrev\n", reading, 0) && kproc::Clock::now() < end) {
        idle += query("PIM:MEAS:STAT?") != "1\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(logged("get:rxmagangfwdrev\n", reading, 0)) << output();
    EXPECT_EQ(idle, 0);
    EXPECT_EQ(query("PIM:MEAS:STAT?"), "1\n");

    // The failed test's offs and read-back, then the new test's tones.
    const std::vector<std::string> sent = onOff(mark);
    const std::vector<std::string> expected{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                            "get:txonoff[2]\n", "set:txonoff[1] 1\n", "set:txonoff[2] 1\n"};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(tone(1), "OK 1");
    EXPECT_EQ(tone(2), "OK 1");
    // The failure's box is the only one.
    EXPECT_EQ(occurrences(kFailedBox), 1u) << output();
    EXPECT_EQ(occurrences("MessageBox \""), 1u) << output();
}

// PIM vs. Time on a virtual display, handed to the operator.
class PvtOnDisplay : public ProgramOnDisplay {
protected:
    PvtOnDisplay() : ProgramOnDisplay(R"({"return_loss_db": 15})") {}

    static constexpr const char* kScreen = "frm_PIMvsTime";
    static constexpr int kSideX = 718;
    static constexpr int kStartStopY = 98;  // Start Plot, and Stop Plot in its place
    static constexpr int kRecordY = 188;    // Record Plot
    static constexpr int kLocalY = 548;

    std::string query(const std::string& q) { return kproc::ask(fd, q + "\n", "\n"); }
    // The trace queries' replies, in order.
    std::vector<std::string> traceReplies()
    {
        return {kproc::ask(fd, "PIM:MEAS:HEAD?\n", "\n\r"), kproc::ask(fd, "PIM:MEAS:DATA:PIM?\n", "\n\r"),
                kproc::ask(fd, "PIM:MEAS:DATA:VSWR?\n", "\n\r"), query("PIM:MEAS:VAL?")};
    }
    size_t shown(const std::string& trace) const { return kproc::occurrences(output(), trace); }
    int sentSince(size_t from, const std::string& request) const
    {
        const std::vector<std::string> r = sim.requests(from);
        return int(std::count(r.begin(), r.end(), request));
    }
};

// A test started by touch whose end cannot switch tone 1 off: while the
// transmitter may still be on, the trace queries answer as before any test,
// and a remote start, its own switch-off first refused, does not run; taken,
// it cleared the data all the same. The retry that confirms the switch-off
// switches nothing on, and the queries still answer as before any test:
// the client reads only what its start measured.
TEST_F(PvtOnDisplay, NoResultWhileTheTransmitterMayBeOnAndARemoteStartThatCannotRunClearsIt)
{
    send("CONF:PIM:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 30000)) << output();
    send("PIM:TES:DUR 2");
    ASSERT_EQ(query("PIM:TES:DUR?"), "2.0\n");
    const std::vector<std::string> none = traceReplies();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kLocalY)) << display.titles();

    size_t from = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kStartStopY)) << display.titles();
    ASSERT_TRUE(kproc::logged(sim, "get:rxmagangfwdrev\n", from)) << output();
    ASSERT_EQ(sim.send("sim.fault txonoff[1] ERROR 1"), "OK");
    ASSERT_TRUE(answerMayBeOn(1)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "PIM:MEAS:STAT?", "0\n", 10000));
    EXPECT_EQ(traceReplies(), none);

    // The remote start: its switch-off first is refused, it ends there.
    from = sim.requests().size();
    send("INIT:PIM:MEAS PIM");
    ASSERT_TRUE(answerMayBeOn(2)) << output();
    ASSERT_TRUE(kproc::readsWithin(fd, "PIM:MEAS:STAT?", "0\n", 10000));
    EXPECT_EQ(sentSince(from, "set:txonoff[1] 1\n") + sentSince(from, "set:txonoff[2] 1\n"), 0);
    EXPECT_EQ(sentSince(from, "get:rxmagangfwdrev\n"), 0);
    EXPECT_EQ(traceReplies(), none);

    // The retry, answered.
    ASSERT_EQ(sim.send("sim.clear"), "OK");
    from = sim.requests().size();
    ASSERT_TRUE(display.tap(kScreen, kSideX, kStartStopY)) << display.titles();
    ASSERT_TRUE(kproc::logged(sim, "get:txonoff[2]\n", from)) << output();
    EXPECT_EQ(traceReplies(), none);
    EXPECT_EQ(sentSince(from, "set:txonoff[1] 1\n") + sentSince(from, "set:txonoff[2] 1\n"), 0);
}

// A finished test is the test of the settings it was measured with: a
// change of one of them, by a JSON client or SCPI, withdraws it from every
// query at once; a change that does not alter what was measured (a limit)
// keeps it.
TEST_F(PvtOnDisplay, ASettingTheTestWasMeasuredWithWithdrawsIt)
{
    send("CONF:PIM:SET");
    ASSERT_TRUE(kproc::readsWithin(fd, "CONF:PIM:SET?", "1\n", 30000)) << output();
    send("PIM:TES:DUR 2");
    ASSERT_EQ(query("PIM:TES:DUR?"), "2.0\n");
    const std::vector<std::string> none = traceReplies();
    const struct {
        const char* name;
        std::function<void()> change;
        bool withdraws;
    } cases[] = {
        {"JSON tone 1's frequency", [&] { EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"TX1_Freq":761.0}})"), ""); }, true},
        {"JSON power", [&] { EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"TX_Power":40.0}})"), ""); }, true},
        {"JSON sample count", [&] { EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"RX_NOS":256}})"), ""); }, true},
        {"JSON pass limit", [&] { EXPECT_EQ(json(R"({"CMD":"GEN-SetSettings","Settings":{"IM_PassLimit":-101.0}})"), ""); }, false},
        {"SCPI tone 1's frequency", [&] { send("PIM:FREQ:F1 762000000"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send("INIT:PIM:MEAS PIM");
        // The test is over once its status reads 0 and its answers are those
        // of the finished test (they come with the end's read-back), twice
        // running.
        std::vector<std::string> finished;
        for (int i = 0; i < 500; ++i) {
            if (query("PIM:MEAS:STAT?") == "0\n" && (finished = traceReplies()) != none && traceReplies() == finished)
                break;
            finished.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(finished.empty()) << output();
        c.change();
        EXPECT_EQ(traceReplies(), c.withdraws ? none : finished) << output();
    }
}

}  // namespace
