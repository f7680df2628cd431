#include "DistanceSweepSlot.h"

#include <atomic>

namespace {
std::atomic<int> g_owner{static_cast<int>(DistanceSweepOwner::None)};
}

bool DTX_ClaimSweep(DistanceSweepOwner who)
{
    if (who == DistanceSweepOwner::None) return false;
    int expected = static_cast<int>(DistanceSweepOwner::None);
    return g_owner.compare_exchange_strong(expected, static_cast<int>(who));
}

void DTX_ReleaseSweep()
{
    g_owner.store(static_cast<int>(DistanceSweepOwner::None));
}

DistanceSweepOwner DTX_SweepOwner()
{
    return static_cast<DistanceSweepOwner>(g_owner.load());
}
