// Exact replies of the hardware-server simulator for the foundation tests.
#pragma once

#include "HwSim.h"
#include "hwsim/Text.h"

#include <gtest/gtest.h>
#include <string>

// Makes the simulator answer every request of key with exactly these bytes
// ("" closes the connection without a reply).
inline void simReply(const HwSim& sim, const std::string& key, const std::string& bytes)
{
    std::string control =
        bytes.empty() ? "sim.fault " + key + " empty" : "sim.fault " + key + " reply " + hwsim::escape(bytes);
    ASSERT_EQ(sim.send(control), "OK") << control;
}
