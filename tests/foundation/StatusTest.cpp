// Status and alarm polling against the simulator with scripted replies.
#include "ScopedGlobal.h"
#include "SimReplies.h"
#include "foundation/Status.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Scripts the simulator's reply for each named request, calls the status functions, and compares
// the return code, the output argument and the published global. The globals outlive a single
// test, so the fixture gives them known starting values. GoogleTest builds a new fixture for each
// test, so stopping the simulator in one does not affect the next.
class StatusPoll : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no poll runs without a
        // simulator.
        ASSERT_TRUE(sim.ok()) << sim.why();
    }
    ScopedGlobal<std::atomic<double>> temperature{STATUS_PAsTemp, 20.0};
    ScopedGlobal<std::atomic<int>> alarms{STATUS_Alarms, 0};
    ScopedGlobal<std::atomic<bool>> shutDown{STATUS_PAsTempShutDown_Alarm, false};
    HwSim sim;
    CLIENT_BlockingAllowed allow{"the test polls the status itself"};
};

TEST_F(StatusPoll, RepliesToCodesAndGlobals)
{
    // Both requests get the same reply: 51250 becomes 51.25 as a temperature (divided by 1000) but
    // stays 51250 as the alarm word. Failing rows expect the preset 20.0 and 7 to survive.
    struct Case {
        const char* reply;
        int rc;
        double temperature;  // STATUS_PAsTemp afterwards
        int alarms;          // STATUS_Alarms afterwards
    } cases[] = {
        {"OK 51250\n", 0, 51.25, 51250},
        {"OK -1500", 0, -1.5, -1500},
        {"OK\n", 0, 0.0, 0},                  // a missing value reads as 0
        {"OK 1 2\n", -100, 20.0, 7},
        {"OK 12 # a comment\n", -100, 20.0, 7},  // no comment cut here
        {"ERROR 3\n", -101, 20.0, 7},
        {"Error\n", -102, 20.0, 7},
        {"ok 5\n", -102, 20.0, 7},
        {"", -102, 20.0, 7},
    };
    for (const auto& c : cases) {
        simReply(sim, "pastemp", c.reply);
        simReply(sim, "alarms", c.reply);
        // Preset again for each row; otherwise a value left by an earlier row could hide a wrong
        // write.
        STATUS_PAsTemp = 20.0;
        STATUS_Alarms = 7;
        // No row expects -99, so a failed call that writes its output shows up.
        double degrees = -99.0;
        int word = -99;
        EXPECT_EQ(STATUS_GetPasTemp(&degrees), c.rc) << c.reply;
        EXPECT_EQ(STATUS_GetAlarms(&word), c.rc) << c.reply;
        EXPECT_DOUBLE_EQ(STATUS_PAsTemp, c.temperature) << c.reply;
        EXPECT_EQ(STATUS_Alarms, c.alarms) << c.reply;
        EXPECT_DOUBLE_EQ(degrees, c.rc == 0 ? c.temperature : -99.0) << c.reply;
        EXPECT_EQ(word, c.rc == 0 ? c.alarms : -99) << c.reply;
    }
    auto requests = sim.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0], "get:pastemp\n");
    EXPECT_EQ(requests[1], "get:alarms\n");
}

TEST_F(StatusPoll, AlarmRisesAndFallsAndSurvivesALostServer)
{
    simReply(sim, "pastemp", "OK 61000\n");
    simReply(sim, "alarms", "OK 1\n");
    EXPECT_EQ(STATUS_Update(), 0);
    EXPECT_TRUE(STATUS_PAsTempShutDown_Alarm);
    EXPECT_DOUBLE_EQ(STATUS_PAsTemp, 61.0);

    simReply(sim, "alarms", "OK 0\n");
    STATUS_Update();
    EXPECT_FALSE(STATUS_PAsTempShutDown_Alarm);

    // 4 raises the alarm just as 1 did, so the flag does not depend on the lowest bit alone.
    simReply(sim, "alarms", "OK 4\n");
    STATUS_Update();
    EXPECT_TRUE(STATUS_PAsTempShutDown_Alarm);

    // The server stops answering: the raised alarm stays raised.
    simReply(sim, "alarms", "ERROR 1\n");
    STATUS_Update();
    EXPECT_TRUE(STATUS_PAsTempShutDown_Alarm);
    sim.stop();
    double degrees = 0;
    EXPECT_EQ(STATUS_GetPasTemp(&degrees), 70);
    // Update still returns 0 with the server gone; its result does not reveal the lost connection.
    EXPECT_EQ(STATUS_Update(), 0);
    EXPECT_TRUE(STATUS_PAsTempShutDown_Alarm);
    EXPECT_DOUBLE_EQ(STATUS_PAsTemp, 61.0);
}

TEST_F(StatusPoll, StatusScreenReadings)
{
    simReply(sim, "patemp[1]", "OK 48500\n");
    simReply(sim, "patemp[2]", "Error 4\n");
    simReply(sim, "pllslocked", "OK 5\n");
    simReply(sim, "supplyvoltage", "OK 27100\n");

    double pa1 = -1, pa2 = -1, volts = -1;
    EXPECT_EQ(STATUS_GetPATemp(1, &pa1), 0);
    // An error reply here still gives 0 and a reading of 0.0, unlike STATUS_GetPasTemp, which
    // returns a negative code.
    EXPECT_EQ(STATUS_GetPATemp(2, &pa2), 0);
    EXPECT_DOUBLE_EQ(pa1, 48.5);
    EXPECT_DOUBLE_EQ(pa2, 0.0);
    // An unchanged request count proves that indexes 0 and 3 are rejected before anything is sent.
    size_t mark = sim.requests().size();
    double untouched = 3.0;
    EXPECT_EQ(STATUS_GetPATemp(3, &untouched), -1);
    EXPECT_EQ(STATUS_GetPATemp(0, &untouched), -1);
    EXPECT_EQ(sim.requests().size(), mark);
    EXPECT_EQ(untouched, 3.0);

    char tx1 = 9, tx2 = 9, rx = 9;
    // 5 is binary 101: the two set bits give rx and tx2, the clear middle bit tx1. Starting at 9
    // shows that each output is written.
    EXPECT_EQ(STATUS_GetPLLState(&tx1, &tx2, &rx), 0);
    EXPECT_EQ(rx, 1);
    EXPECT_EQ(tx1, 0);
    EXPECT_EQ(tx2, 1);
    EXPECT_EQ(STATUS_GetPsVoltage(&volts), 0);
    EXPECT_DOUBLE_EQ(volts, 27.1);

    sim.stop();
    // A lost server overwrites the earlier 27.1 with 0.0.
    EXPECT_EQ(STATUS_GetPsVoltage(&volts), 1);
    EXPECT_DOUBLE_EQ(volts, 0.0);
    EXPECT_EQ(STATUS_GetPLLState(&tx1, &tx2, &rx), 0);
    EXPECT_EQ(rx + tx1 + tx2, 0);
}

}  // namespace
