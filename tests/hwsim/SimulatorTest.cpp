// The simulator seen from outside: its request log, control channel,
// persistence and physics.
#include "HwSim.h"

#include <gtest/gtest.h>

TEST(Simulator, AnswersLogsAndKeepsState)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    EXPECT_EQ(sim.exchange("set:txfreq[1] 733000\n"), "OK\n");
    EXPECT_EQ(sim.exchange("get:txfreq[1]\n"), "OK 733000\n");
    EXPECT_EQ(sim.send("sim.fault rxnos ERROR 5"), "OK");
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "ERROR 5\n");
    EXPECT_EQ(sim.requests(), (std::vector<std::string>{"set:txfreq[1] 733000\n", "get:txfreq[1]\n", "get:rxnos\n"}));
}
