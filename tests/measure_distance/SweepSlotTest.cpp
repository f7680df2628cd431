/*
 * Checks that the sweep slot has one holder at a time, whether claimed through a scoped object or
 * by threads at once.
 */
#include "measure/distance/DistanceSweepSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(DistanceSweepSlot, OneOwnerAtATimeAndScopedRelease)
{
    ASSERT_EQ(DTX_SweepOwner(), DistanceSweepOwner::None);
    {
        DistanceSweepClaim local(DistanceSweepOwner::Local);
        ASSERT_TRUE(local.claimed());
        DistanceSweepClaim remote(DistanceSweepOwner::Remote);
        EXPECT_FALSE(remote.claimed());
        EXPECT_EQ(DTX_SweepOwner(), DistanceSweepOwner::Local);
    } // the refused claim must not free the slot the other one holds
    EXPECT_EQ(DTX_SweepOwner(), DistanceSweepOwner::None);
    // Refused even though the slot is free here, since None marks an empty slot.
    EXPECT_FALSE(DTX_ClaimSweep(DistanceSweepOwner::None));
}

TEST(DistanceSweepSlot, ThreadsRacingForTheSlotGetOneWinner)
{
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    // All eight ask as the same owner, so a repeated claim by the holder's own kind must fail too.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { if (DTX_ClaimSweep(DistanceSweepOwner::Remote)) ++winners; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(winners.load(), 1);
    // A bare claim has no scope to end it; left held, the slot would fail a later test that
    // expects None.
    DTX_ReleaseSweep();
}
