// The running program's switch-off at the end of a PIM-vs-time test started
// over SCPI: an off request the server refuses once is tried again, and the
// test ends with both tones off in the hardware and no box; refused every
// time, the box says the transmitter may still be on.
#include "HwSim.h"
#include "KivaroProcess.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kMayBeOnBox =
    R"(MessageBox "Hardware Error": No valid reply from the hardware.\nTest stopped.\nThe transmitter may still be on: check the instrument.)";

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
    // Starts the test and waits until both tones are on and it reads.
    void startAndWaitForAReading()
    {
        const size_t mark = sim.requests().size();
        send("INIT:PIM:MEAS PIM");
        const auto end = kproc::Clock::now() + std::chrono::seconds(20);
        for (;;) {
            const std::vector<std::string> log = sim.requests(mark);
            if (std::find(log.begin(), log.end(), "get:rxmagangfwdrev\n") != log.end())
                break;
            ASSERT_LT(kproc::Clock::now(), end) << output();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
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

}  // namespace
