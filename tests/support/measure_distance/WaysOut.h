// What the ways-out tables of the distance screens check once a screen was
// left: nothing it started goes on.
#pragma once

#include "HwSim.h"
#include "SweepBoxAnswerer.h"

#include "foundation/Client.h"
#include "foundation/Receiver.h"

#include <gtest/gtest.h>

#include <string>

namespace waysout {

// The settings choose the receiver's sample count (it is sent at once), as
// start-up or a remote client does.
inline void settingsSamples(Receiver& receiver, long count)
{
    CLIENT_BlockingAllowed allow("the test sets the receiver itself");
    ASSERT_EQ(receiver.SetSettingsSamples(count), 0);
}

// Since the request from: no tone switched on, no tone level set, no reading
// of either distance half; the receiver's sample count reads the settings'
// count, and no other count was set (a run that the way out ended gives the
// settings' count back).
inline void expectNothingWentOn(const HwSim& sim, size_t from, long settingsCount)
{
    EXPECT_EQ(countRequests(sim, from, "set:txonoff[1] 1"), 0);
    EXPECT_EQ(countRequests(sim, from, "set:txonoff[2] 1"), 0);
    EXPECT_EQ(countRequests(sim, from, "set:txlevel"), 0);
    EXPECT_EQ(countRequests(sim, from, "get:rxmagangfwdrev") + countRequests(sim, from, "get:s11dbdeg"), 0)
        << "a reading after the way out";
    const std::string count = std::to_string(settingsCount);
    EXPECT_EQ(sim.exchange("get:rxnos\n"), "OK " + count + "\n");
    EXPECT_EQ(countRequests(sim, from, "set:rxnos"), countRequests(sim, from, "set:rxnos " + count + "\n"));
}

}  // namespace waysout
