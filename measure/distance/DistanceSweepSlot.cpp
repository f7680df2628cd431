/*
 * Translates the distance screens' owner codes into calls on MeasurementSlot, which holds the
 * shared state. Claims go through take(), either by the free functions, where the caller must
 * release, or by a scoped object that keeps its own hold.
 */
#include "DistanceSweepSlot.h"

namespace {

MeasurementSlot::Hold take(DistanceSweepOwner who, MeasurementKind kind)
{
    // None never reaches the slot; the 0 returned means no hold, so claimed() is false.
    if (who == DistanceSweepOwner::None)
        return 0;
    return MeasurementSlot::Take(kind, who == DistanceSweepOwner::Remote ? MeasurementOrigin::Remote
                                                                         : MeasurementOrigin::Local);
}

}  // namespace

bool DTX_ClaimSweep(DistanceSweepOwner who)
{
    return take(who, MeasurementKind::Distance) != 0;
}

void DTX_ReleaseSweep()
{
    // Clear() gets no hold, so unlike the scoped claim this release does not say whose run it
    // ends.
    MeasurementSlot::Clear();
}

DistanceSweepOwner DTX_SweepOwner()
{
    if (!MeasurementSlot::Held())
        return DistanceSweepOwner::None;
    return MeasurementSlot::Origin() == MeasurementOrigin::Remote ? DistanceSweepOwner::Remote
                                                                  : DistanceSweepOwner::Local;
}

DistanceSweepClaim::DistanceSweepClaim(DistanceSweepOwner who, MeasurementKind kind) : m_hold(take(who, kind)) {}

DistanceSweepClaim::~DistanceSweepClaim()
{
    MeasurementSlot::GiveBack(m_hold);
}
