// What the ways-out tables of the distance screens check once a screen was
// left: nothing it started goes on.
#pragma once

#include "HwSim.h"
#include "SweepBoxAnswerer.h"

#include <gtest/gtest.h>

#include <string>

namespace waysout {

// Since the request from: no tone switched on, no tone level set, no reading
// of either distance half; the receiver's sample count reads rxnos ("OK n\n",
// written back by Exit), or, without one, none was set.
inline void expectNothingWentOn(const HwSim& sim, size_t from, const char* rxnos)
{
    EXPECT_EQ(countRequests(sim, from, "set:txonoff[1] 1"), 0);
    EXPECT_EQ(countRequests(sim, from, "set:txonoff[2] 1"), 0);
    EXPECT_EQ(countRequests(sim, from, "set:txlevel"), 0);
    EXPECT_EQ(countRequests(sim, from, "get:rxmagangfwdrev") + countRequests(sim, from, "get:s11dbdeg"), 0)
        << "a reading after the way out";
    if (rxnos)
        EXPECT_EQ(sim.exchange("get:rxnos\n"), rxnos);
    else
        EXPECT_EQ(countRequests(sim, from, "set:rxnos"), 0);
}

}  // namespace waysout
